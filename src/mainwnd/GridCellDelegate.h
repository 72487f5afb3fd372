#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Draws the phrase grid's cells: the background as usual, a picture cell's
// picture in the middle of the cell instead of before the text, and around
// the current cell, while the grid has the focus, a frame that stands out
// from both the selection and the plain cells.
class CGridCellDelegate : public QStyledItemDelegate
{
public:
    // Where a cell's picture goes; CGridCtrl::PICTURE_CENTERED centres it.
    static constexpr int kPlacementRole = Qt::UserRole + 1;
    // Pixels of the focus frame, inside the cell.
    static constexpr int kFocusFrameWidth = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Black or white, whichever stands out more from the background.
    static QColor FocusFrameColor(const QColor& background);

private:
    static void PaintCentredPicture(QPainter* pPainter, const QStyleOptionViewItem& option,
                                    const QPixmap& pixmap);
    static void PaintFocusFrame(QPainter* pPainter, const QStyleOptionViewItem& option);
};

/*
 * Paints the grid's cells through the widget's style, adding centred pictures and a focus frame
 * that stands out on the selection. paint takes the focus flag away from the style, draws the cell
 * in one of two ways and puts the frame on top last. The frame is black or white, whichever
 * contrasts more with the background by relative luminance.
 */
#include "mainwnd/GridCellDelegate.h"

#include "mainwnd/GridCtrl.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

// The relative luminance of a colour, 0 for black to 1 for white.
double Luminance(const QColor& color)
{
    // Undoes the sRGB encoding, since luminance is a weighted sum of linear light. The weights
    // below add up to 1, so white gives 1.
    const auto linear = [](double dChannel) {
        return dChannel <= 0.04045 ? dChannel / 12.92 : std::pow((dChannel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

} // namespace

void CGridCellDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    // The style's own focus mark is all but invisible on the selection.
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_HasFocus;
    const QVariant picture = index.data(Qt::DecorationRole);
    if (index.data(kPlacementRole).toInt() == CGridCtrl::PICTURE_CENTERED &&
        picture.canConvert<QPixmap>()) {
        QStyleOptionViewItem background = plain;
        // This fills in the icon and text from the model, so they are cleared only after it. The
        // style then draws just the background and the selection, and the picture follows on top.
        initStyleOption(&background, index);
        background.icon = QIcon();
        background.features &= ~QStyleOptionViewItem::HasDecoration;
        background.text.clear();
        const QWidget* pWidget = option.widget;
        QStyle* pStyle = pWidget ? pWidget->style() : QApplication::style();
        pStyle->drawControl(QStyle::CE_ItemViewItem, &background, pPainter, pWidget);
        PaintCentredPicture(pPainter, option, picture.value<QPixmap>());
    } else {
        QStyledItemDelegate::paint(pPainter, plain, index);
    }
    // Asks the original option, as the flag was removed from the copy.
    if (option.state & QStyle::State_HasFocus)
        PaintFocusFrame(pPainter, option);
}

void CGridCellDelegate::PaintCentredPicture(QPainter* pPainter, const QStyleOptionViewItem& option,
                                            const QPixmap& pixmap)
{
    // The size is in logical pixels: a pixmap of 64 by 64 with a device pixel ratio of 2 covers 32
    // by 32.
    QRect target(QPoint(0, 0), pixmap.deviceIndependentSize().toSize());
    target.moveCenter(option.rect.center());
    pPainter->drawPixmap(target, pixmap);
}

void CGridCellDelegate::PaintFocusFrame(QPainter* pPainter, const QStyleOptionViewItem& option)
{
    const bool bSelected = option.state & QStyle::State_Selected;
    const QColor background =
        option.palette.color(bSelected ? QPalette::Highlight : QPalette::Base);
    const QColor frame = FocusFrameColor(background);
    const QRect& rect = option.rect;
    const int nWidth = kFocusFrameWidth;
    pPainter->fillRect(QRect(rect.left(), rect.top(), rect.width(), nWidth), frame);
    // QRect's bottom is the last row inside it, hence the + 1: with top 0, height 20 and a frame
    // width of 2 the strip starts at 19 - 2 + 1 = 18 and covers rows 18 and 19.
    pPainter->fillRect(QRect(rect.left(), rect.bottom() - nWidth + 1, rect.width(), nWidth), frame);
    pPainter->fillRect(QRect(rect.left(), rect.top(), nWidth, rect.height()), frame);
    pPainter->fillRect(QRect(rect.right() - nWidth + 1, rect.top(), nWidth, rect.height()), frame);
}

// The root is about 0.229, so backgrounds with a luminance above about 0.179 get a black frame and
// darker ones a white one. Even at that limit the contrast is about 0.229 / 0.05 = 4.6.
QColor CGridCellDelegate::FocusFrameColor(const QColor& background)
{
    // Contrast with black is (L + 0.05) / 0.05, with white 1.05 / (L + 0.05):
    // they are equal where L + 0.05 = sqrt(1.05 * 0.05).
    return Luminance(background) + 0.05 > std::sqrt(1.05 * 0.05) ? QColor(Qt::black)
                                                                 : QColor(Qt::white);
}

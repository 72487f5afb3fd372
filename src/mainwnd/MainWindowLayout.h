#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

// Lays out the main window's client area, designed at one size, for any
// other size. Controls not added keep the place they were given: the
// buttons and the options panel. In a larger area the grid takes the extra
// width and height, and the preview and the status bar keep their distance
// from the bottom edge and take the extra width. Once the area is wide
// enough for a second grid beside the design, the grid moves to the right
// of the panel and runs from top to bottom, and the preview takes the grid's
// place under the panel: a maximised window on an ordinary screen then
// shows every phrase. Below the design size only the grid gives up height,
// down to its minimum, so a small screen costs rows rather than controls.
class CMainWindowLayout : public QLayout
{
public:
    // designSize: the client size the rectangles below are given for.
    CMainWindowLayout(QWidget* pParent, const QSize& designSize);
    ~CMainWindowLayout() override;

    // Each widget with its place at the design size. The grid shrinks to
    // nMinHeight at least; beside the panel its top is nSideTop.
    void SetGrid(QWidget* pGrid, const QRect& rect, int nMinHeight, int nSideTop);
    void SetPreview(QWidget* pPreview, const QRect& rect);
    void SetStatusBar(QWidget* pStatusBar, const QRect& rect);

    // Whether an area of size has the grid beside the panel.
    bool IsSideBySide(const QSize& size) const;

    void addItem(QLayoutItem* pItem) override;
    QLayoutItem* itemAt(int nIndex) const override;
    QLayoutItem* takeAt(int nIndex) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override;

private:
    enum Role
    {
        ROLE_GRID,
        ROLE_PREVIEW,
        ROLE_STATUS_BAR,
        ROLE_COUNT
    };

    void SetItem(Role role, QWidget* pWidget, const QRect& rect);
    // The places in an area of size, one design above the other.
    void PlaceStacked(const QSize& size, QRect places[ROLE_COUNT]) const;
    // The places with the grid beside the panel.
    void PlaceSideBySide(const QSize& size, QRect places[ROLE_COUNT]) const;

    QSize m_designSize;
    QLayoutItem* m_items[ROLE_COUNT] = {};
    QRect m_designRects[ROLE_COUNT];
    int m_nGridMinHeight = 0;
    int m_nGridSideTop = 0;
};

/*
 * Places the grid, the preview and the status bar by stretching or moving their design rectangles.
 * SetItem fills one slot per role, and empty slots are passed over when items are counted, looked
 * up or placed. setGeometry raises the size to the minimum, lets IsSideBySide choose one of the
 * two placement functions, and hands the resulting rectangles to the items.
 */
#include "mainwnd/MainWindowLayout.h"

#include <QWidget>
#include <QWidgetItem>

#include <utility>

CMainWindowLayout::CMainWindowLayout(QWidget* pParent, const QSize& designSize)
    : QLayout(pParent), m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
}

CMainWindowLayout::~CMainWindowLayout()
{
    for (QLayoutItem*& pItem : m_items) {
        delete pItem;
        pItem = nullptr;
    }
}

void CMainWindowLayout::SetItem(Role role, QWidget* pWidget, const QRect& rect)
{
    addChildWidget(pWidget);
    delete m_items[role];
    // Deleting the former item leaves its widget alone, since a QWidgetItem does not own the
    // widget it wraps.
    m_items[role] = new QWidgetItem(pWidget);
    m_designRects[role] = rect;
    invalidate();
}

void CMainWindowLayout::SetGrid(QWidget* pGrid, const QRect& rect, int nMinHeight, int nSideTop)
{
    // Capped at the design height, so that the shrink worked out in minimumSize is not negative.
    m_nGridMinHeight = qMin(nMinHeight, rect.height());
    m_nGridSideTop = nSideTop;
    SetItem(ROLE_GRID, pGrid, rect);
}

void CMainWindowLayout::SetPreview(QWidget* pPreview, const QRect& rect)
{
    SetItem(ROLE_PREVIEW, pPreview, rect);
}

void CMainWindowLayout::SetStatusBar(QWidget* pStatusBar, const QRect& rect)
{
    SetItem(ROLE_STATUS_BAR, pStatusBar, rect);
}

void CMainWindowLayout::addItem(QLayoutItem* pItem)
{
    // Every item has its role; others are not laid out here.
    delete pItem;
}

QLayoutItem* CMainWindowLayout::itemAt(int nIndex) const
{
    int nFound = 0;
    for (QLayoutItem* pItem : m_items) {
        // nFound advances only on filled slots, so indexes have no gaps: with no preview set,
        // index 1 is the status bar.
        if (pItem && nFound++ == nIndex)
            return pItem;
    }
    return nullptr;
}

QLayoutItem* CMainWindowLayout::takeAt(int nIndex)
{
    int nFound = 0;
    for (QLayoutItem*& pItem : m_items) {
        // The caller owns the item from here on. Its slot becomes empty, so the items after it
        // move down by one index.
        if (pItem && nFound++ == nIndex)
            return std::exchange(pItem, nullptr);
    }
    return nullptr;
}

int CMainWindowLayout::count() const
{
    int nCount = 0;
    for (const QLayoutItem* pItem : m_items)
        nCount += pItem ? 1 : 0;
    return nCount;
}

QSize CMainWindowLayout::sizeHint() const
{
    return m_designSize;
}

QSize CMainWindowLayout::minimumSize() const
{
    // With a design height of 600, a grid 200 high and a minimum of 120, the grid can give up 80
    // and the minimum height is 520.
    const int nShrink =
        m_items[ROLE_GRID] ? m_designRects[ROLE_GRID].height() - m_nGridMinHeight : 0;
    return QSize(m_designSize.width(), m_designSize.height() - nShrink);
}

bool CMainWindowLayout::IsSideBySide(const QSize& size) const
{
    const QRect& grid = m_designRects[ROLE_GRID];
    const int nRightMargin = m_designSize.width() - grid.right() - 1;
    return size.width() >= m_designSize.width() + grid.width() + nRightMargin;
}

void CMainWindowLayout::PlaceStacked(const QSize& size, QRect places[ROLE_COUNT]) const
{
    const int nExtraWidth = size.width() - m_designSize.width();
    // Negative below the design height: at -40 the grid's bottom edge rises by 40, and the preview
    // and the status bar move up by 40 unchanged in height.
    const int nExtraHeight = size.height() - m_designSize.height();
    places[ROLE_GRID] = m_designRects[ROLE_GRID].adjusted(0, 0, nExtraWidth, nExtraHeight);
    for (Role role : {ROLE_PREVIEW, ROLE_STATUS_BAR})
        places[role] =
            m_designRects[role].translated(0, nExtraHeight).adjusted(0, 0, nExtraWidth, 0);
}

void CMainWindowLayout::PlaceSideBySide(const QSize& size, QRect places[ROLE_COUNT]) const
{
    const QRect& grid = m_designRects[ROLE_GRID];
    const QRect& preview = m_designRects[ROLE_PREVIEW];
    const QRect& bar = m_designRects[ROLE_STATUS_BAR];
    const int nExtraHeight = size.height() - m_designSize.height();
    const int nGap = preview.top() - grid.bottom() - 1;
    // The design's gap between grid and preview is kept above the status bar. With the bar's top
    // at 570, a gap of 10 and 200 of extra height, nBottom is 760, and 759 is the last pixel row
    // used, as QRect corners are inclusive.
    const int nBottom = bar.top() + nExtraHeight - nGap;
    // The grid keeps the design's margin at the window's edge, and as much
    // from the panel.
    const int nRightMargin = m_designSize.width() - grid.right() - 1;
    places[ROLE_GRID] = QRect(QPoint(m_designSize.width() - 1, m_nGridSideTop),
                              QPoint(size.width() - nRightMargin - 1, nBottom - 1));
    places[ROLE_PREVIEW] =
        QRect(QPoint(preview.left(), grid.top()), QPoint(preview.right(), nBottom - 1));
    places[ROLE_STATUS_BAR] =
        bar.translated(0, nExtraHeight).adjusted(0, 0, size.width() - m_designSize.width(), 0);
}

void CMainWindowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QSize size = rect.size().expandedTo(minimumSize());
    QRect places[ROLE_COUNT];
    if (IsSideBySide(size))
        PlaceSideBySide(size, places);
    else
        PlaceStacked(size, places);
    for (int i = 0; i < ROLE_COUNT; ++i) {
        // The places are worked out from (0, 0), so they are moved to where the area begins.
        if (m_items[i])
            m_items[i]->setGeometry(places[i].translated(rect.topLeft()));
    }
}

Qt::Orientations CMainWindowLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

/*
 * Presents a QTableWidget as a grid whose row 0 is the title row and whose column 0 is the number
 * column, although Qt keeps both as headers. Callers pass grid coordinates; ToTable and ToGrid
 * convert at the border to Qt's indexes. Widths are stored in twips apart from the pixels on
 * screen, so a stretched or rounded column still reads back as set. Mouse input passes the event
 * filter before the table sees it, and key moves, number-cell presses and Shift selections share
 * one anchor. The selection a caller asked for is remembered beside Qt's own, since Qt cannot
 * select header cells.
 */
#include "mainwnd/GridCtrl.h"

#include "mainwnd/AccessibleGrid.h"
#include "mainwnd/GridCellDelegate.h"
#include "mainwnd/RowClipboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>

namespace {
// Marks a cell that acts as a button; set by SetCellAttribute(ATTR_PRESSABLE).
constexpr int kPressableRole = Qt::UserRole + 2;
// Set by SetCellAttribute(ATTR_SPOKEN_DETAIL).
constexpr int kSpokenDetailRole = Qt::UserRole + 3;

// The default for m_dragLoop, through which StartDrag runs the drag. exec returns only when the
// drag is over; a move is proposed unless the user or target picks a copy.
void RunPlatformDrag(QDrag& drag)
{
    drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}
} // namespace

CGridCtrl::CGridCtrl(QWidget* pParent) : QTableWidget(pParent), m_dragLoop(RunPlatformDrag)
{
    CAccessibleGrid::Install();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // The table's corner button would otherwise select all cells when clicked.
    setCornerButtonEnabled(false);
    // The view's own item dragging stays off because StartDrag begins drags itself; drops arrive
    // through the overridden drag events.
    setDragEnabled(false);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setWordWrap(false);
    // Tab moves on to the next control, as in the rest of the window.
    setTabKeyNavigation(false);
    // A view does not own its delegate, so the parent is what deletes it.
    setItemDelegate(new CGridCellDelegate(this));

    // The titles and numbers are cells of the grid, not buttons: a press on
    // them reaches the window's handlers and selects nothing by itself.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // With a minimum of zero the user can drag a column down to nothing; the header's default
    // minimum would stop earlier.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // This signal comes for the grid's own resizing as well as for the user's dragging;
    // OnSectionResized tells the two apart by the pixel width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int nLogical, int, int nNewPixels) { OnSectionResized(nLogical, nNewPixels); });
    // Any change to Qt's selection makes the remembered request stale. SelectCells changes the
    // selection too, which is why it sets the flag only afterwards.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_bAskedSelectionHolds = false; });
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int, int, int, int) { emit OnGridCellChanged(); });

    // Mouse events go to the viewports, not to the grid or header widgets. The filter installed
    // last is called first, so eventFilter sees a press before the table acts on it.
    viewport()->installEventFilter(this);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    // The corner button's class is private to Qt, so it is looked up by its base class. The result
    // can be null, and code using m_pCorner has to allow for that.
    m_pCorner = findChild<QAbstractButton*>();
    if (m_pCorner)
        m_pCorner->installEventFilter(this);
}

// Runs from eventFilter in place of the button's own painting, so the whole corner must be drawn
// here.
void CGridCtrl::PaintCorner()
{
    // The table's own corner has no text; ours shows the number column's title.
    QStylePainter painter(m_pCorner);
    QStyleOptionHeader option;
    option.initFrom(m_pCorner);
    option.rect = m_pCorner->rect();
    option.text = m_strCornerText;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    // The constructor disabled the corner button, so initFrom leaves State_Enabled out; without
    // adding it back the title could be drawn greyed.
    option.state |= QStyle::State_Raised | QStyle::State_Enabled;
    painter.drawControl(QStyle::CE_Header, option);
}

// Counts the title row, so a grid without data rows still has HEADER_ROWS rows and row 0 remains a
// valid place for titles.
int CGridCtrl::GetRowCount() const
{
    return rowCount() + HEADER_ROWS;
}

void CGridCtrl::SetRowCount(int nRows)
{
    setRowCount(qMax(0, nRows - HEADER_ROWS));
}

int CGridCtrl::GetColumnCount() const
{
    return columnCount() + HEADER_COLUMNS;
}

void CGridCtrl::SetColumnCount(int nColumns)
{
    const int nTableColumns = qMax(0, nColumns - HEADER_COLUMNS);
    // The table's sections have to exist before the loop below gives them widths. Columns that
    // were already there keep their twips; new ones start from the header's default size.
    setColumnCount(nTableColumns);
    const int nOld = m_aColumnTwips.size();
    m_aColumnTwips.resize(nTableColumns + HEADER_COLUMNS);
    for (int i = nOld; i < m_aColumnTwips.size(); ++i) {
        m_aColumnTwips[i] = horizontalHeader()->defaultSectionSize() * TWIPS_PER_PIXEL;
        ApplyColumnWidth(i);
    }
}

int CGridCtrl::GetCurrentRow() const
{
    return currentRow() < 0 ? -1 : ToGrid(currentRow());
}

void CGridCtrl::SetCurrentRow(int nRow)
{
    // Keeps the current column, or takes the first data column when no cell is current yet.
    const int nColumn = qMax(currentColumn(), 0);
    setCurrentCell(ToTable(nRow), nColumn);
}

int CGridCtrl::GetCurrentColumn() const
{
    return currentColumn() < 0 ? -1 : ToGrid(currentColumn());
}

void CGridCtrl::SetDrawing(bool bDrawing)
{
    // This is a plain switch and does not count: after nested calls, the first SetDrawing(true)
    // turns painting back on.
    setUpdatesEnabled(bDrawing);
    if (bDrawing)
        viewport()->update();
}

// Returns the column in x and the row in y, or (-1, -1) when no cell is there, as in the blank
// area below the last row. The title over table column 2, for example, gives (3, 0).
QPoint CGridCtrl::CellAt(const QPoint& globalPos) const
{
    const QPoint none(-1, -1);
    const QPoint inViewport = viewport()->mapFromGlobal(globalPos);
    if (viewport()->rect().contains(inViewport)) {
        const int nRow = rowAt(inViewport.y());
        const int nColumn = columnAt(inViewport.x());
        if (nRow < 0 || nColumn < 0)
            return none;
        return QPoint(ToGrid(nColumn), ToGrid(nRow));
    }
    QHeaderView* pTitles = horizontalHeader();
    const QPoint inTitles = pTitles->viewport()->mapFromGlobal(globalPos);
    if (pTitles->isVisible() && pTitles->viewport()->rect().contains(inTitles)) {
        const int nColumn = pTitles->logicalIndexAt(inTitles.x());
        return nColumn < 0 ? none : QPoint(ToGrid(nColumn), 0);
    }
    QHeaderView* pNumbers = verticalHeader();
    const QPoint inNumbers = pNumbers->viewport()->mapFromGlobal(globalPos);
    if (pNumbers->isVisible() && pNumbers->viewport()->rect().contains(inNumbers)) {
        const int nRow = pNumbers->logicalIndexAt(inNumbers.y());
        return nRow < 0 ? none : QPoint(0, ToGrid(nRow));
    }
    // The corner where the title row meets the number column.
    const QPoint inGrid = mapFromGlobal(globalPos);
    // A hidden header makes the rectangle empty, and an empty rectangle contains no point, so the
    // corner is found only while both headers show.
    const QRect corner(frameWidth(), frameWidth(), pNumbers->isVisible() ? pNumbers->width() : 0,
                       pTitles->isVisible() ? pTitles->height() : 0);
    if (corner.contains(inGrid))
        return QPoint(0, 0);
    return none;
}

int CGridCtrl::GetPointerRow() const
{
    // Asks for the cursor's position at the time of the call, which can differ from that of the
    // event being handled. The result is -1 off the cells.
    return CellAt(QCursor::pos()).y();
}

int CGridCtrl::GetPointerColumn() const
{
    return CellAt(QCursor::pos()).x();
}

// The width as set or dragged, without the room lent to a stretch column; GetShownColumnWidth adds
// that.
int CGridCtrl::GetColumnWidth(int nColumn) const
{
    if (nColumn < 0 || nColumn >= m_aColumnTwips.size())
        return 0;
    return m_aColumnTwips[nColumn];
}

void CGridCtrl::SetColumnWidth(int nColumn, int nTwips)
{
    if (nColumn < 0 || nColumn >= m_aColumnTwips.size())
        return;
    m_aColumnTwips[nColumn] = qMax(0, nTwips);
    ApplyColumnWidth(nColumn);
    // Another column's new width changes how much room is left for the stretch column.
    FillWidth();
}

int CGridCtrl::GetShownColumnWidth(int nColumn) const
{
    const int nTwips = GetColumnWidth(nColumn);
    return nColumn == m_nStretchColumn ? nTwips + m_nStretchPixels * TWIPS_PER_PIXEL : nTwips;
}

void CGridCtrl::SetStretchColumn(int nColumn)
{
    const int nOld = m_nStretchColumn;
    // Column 0 or a column outside the grid turns stretching off. The number column cannot
    // stretch, as it lies outside the viewport being filled.
    m_nStretchColumn = nColumn > 0 && nColumn < m_aColumnTwips.size() ? nColumn : -1;
    m_nStretchPixels = 0;
    // The former stretch column goes back to its own width; m_nStretchColumn already names
    // another, so nothing is added to it.
    if (nOld > 0 && nOld < m_aColumnTwips.size())
        ApplyColumnWidth(nOld);
    FillWidth();
}

void CGridCtrl::FillWidth()
{
    if (m_nStretchColumn < 0 || m_nStretchColumn >= m_aColumnTwips.size())
        return;
    int nNatural = 0;
    // Each width is cut to whole pixels before adding, as ApplyColumnWidth does, so the sum
    // matches what is on screen.
    for (int i = HEADER_COLUMNS; i < m_aColumnTwips.size(); ++i)
        nNatural += m_aColumnTwips[i] / TWIPS_PER_PIXEL;
    // With 600 pixels of columns in an 800-pixel viewport, 200 are lent; columns wider than the
    // viewport lend none and scroll. The value must be stored before the resize below, whose
    // signal reaches OnSectionResized at once and has this room subtracted there.
    m_nStretchPixels = qMax(0, viewport()->width() - nNatural);
    ApplyColumnWidth(m_nStretchColumn);
}

void CGridCtrl::resizeEvent(QResizeEvent* pEvent)
{
    QTableWidget::resizeEvent(pEvent);
    FillWidth();
}

void CGridCtrl::ApplyColumnWidth(int nColumn)
{
    const int nPixels = GetShownColumnWidth(nColumn) / TWIPS_PER_PIXEL;
    if (nColumn == 0) {
        // The table lays out its number header itself, and the fixed width makes it keep this
        // size. A width of 0 hides the header.
        verticalHeader()->setFixedWidth(nPixels);
        verticalHeader()->setVisible(nPixels > 0);
    } else {
        horizontalHeader()->resizeSection(ToTable(nColumn), nPixels);
    }
}

void CGridCtrl::OnSectionResized(int nLogical, int nNewPixels)
{
    // Keep the twips a caller set unless the user dragged the column to a
    // different pixel width, so widths read back exactly as they were set.
    // The room a wider grid lends the stretch column stays out of them.
    const int nColumn = ToGrid(nLogical);
    // For a stretch column of 372 pixels with 200 lent, a reported 572 comes to 372 and changes
    // nothing; a drag to 600 stores 400. A drag narrower than the lent room stores 0.
    const int nPixels = nColumn == m_nStretchColumn ? nNewPixels - m_nStretchPixels : nNewPixels;
    if (nColumn < m_aColumnTwips.size() && m_aColumnTwips[nColumn] / TWIPS_PER_PIXEL != nPixels)
        m_aColumnTwips[nColumn] = qMax(0, nPixels) * TWIPS_PER_PIXEL;
}

int CGridCtrl::GetRowHeight(int nRow) const
{
    if (nRow == 0)
        return horizontalHeader()->height() * TWIPS_PER_PIXEL;
    return rowHeight(ToTable(nRow)) * TWIPS_PER_PIXEL;
}

QString CGridCtrl::GetCellText(int nRow, int nColumn) const
{
    if (nRow < 0 || nColumn < 0 || nRow >= GetRowCount() || nColumn >= GetColumnCount())
        return QString();
    if (nRow == 0 && nColumn == 0)
        return m_strCornerText;
    // Title, number and data cells live in three separate item stores. A cell nobody has written
    // has no item and reads as empty.
    const QTableWidgetItem* pItem = nRow == 0      ? horizontalHeaderItem(ToTable(nColumn))
                                    : nColumn == 0 ? verticalHeaderItem(ToTable(nRow))
                                                   : item(ToTable(nRow), ToTable(nColumn));
    return pItem ? pItem->text() : QString();
}

void CGridCtrl::SetCellText(int nRow, int nColumn, const QString& strText)
{
    if (nRow == 0 && nColumn == 0) {
        m_strCornerText = strText;
        verticalHeader()->setAccessibleName(strText);
        // The corner's text is a plain string rather than an item, so changing it repaints nothing
        // by itself.
        if (m_pCorner)
            m_pCorner->update();
        return;
    }
    // Text for a cell outside the grid is dropped, because EnsureItem returns null there.
    if (QTableWidgetItem* pItem = EnsureItem(nRow, nColumn))
        pItem->setText(strText);
}

QString CGridCtrl::GetCellName(int nRow, int nColumn) const
{
    // A namer gets the grid itself and must read cells with GetCellText; calling this method again
    // would never end.
    return m_namer ? m_namer(*this, nRow, nColumn) : GetCellText(nRow, nColumn);
}

QString CGridCtrl::GetCellSpokenDetail(int nRow, int nColumn) const
{
    if (nRow < HEADER_ROWS || nColumn < HEADER_COLUMNS)
        return QString();
    const QTableWidgetItem* pItem = item(ToTable(nRow), ToTable(nColumn));
    return pItem ? pItem->data(kSpokenDetailRole).toString() : QString();
}

bool CGridCtrl::IsCellPressable(int nRow, int nColumn) const
{
    if (nRow < HEADER_ROWS || nColumn < HEADER_COLUMNS)
        return false;
    const QTableWidgetItem* pItem = item(ToTable(nRow), ToTable(nColumn));
    return pItem && pItem->data(kPressableRole).toBool();
}

// Raises the signal for button cells and ignores others. The grid runs no command itself; that is
// up to whoever is connected.
void CGridCtrl::PressCell(int nRow, int nColumn)
{
    if (IsCellPressable(nRow, nColumn))
        emit OnGridCellPressed(nRow, nColumn);
}

bool CGridCtrl::IsCellSelected(int nRow, int nColumn) const
{
    // Header cells always count as unselected here, even when SelectCells was asked for a range
    // that includes them and GetSelectionBounds reports it.
    if (nRow < HEADER_ROWS || nColumn < HEADER_COLUMNS)
        return false;
    return selectionModel()->isSelected(model()->index(ToTable(nRow), ToTable(nColumn)));
}

// The reverse of CellAt, in screen coordinates. A cell scrolled out of view still has a rectangle,
// lying outside the viewport; a cell outside the grid gets an empty one.
QRect CGridCtrl::GetCellScreenRect(int nRow, int nColumn) const
{
    if (nRow < 0 || nColumn < 0 || nRow >= GetRowCount() || nColumn >= GetColumnCount())
        return QRect();
    if (nRow == 0 && nColumn == 0)
        return m_pCorner ? QRect(m_pCorner->mapToGlobal(QPoint(0, 0)), m_pCorner->size()) : QRect();
    if (nRow == 0) {
        const QHeaderView* pTitles = horizontalHeader();
        // The section's viewport position already allows for scrolling, so only the viewport's
        // place on the screen has to be added.
        const QRect section(pTitles->sectionViewportPosition(ToTable(nColumn)), 0,
                            pTitles->sectionSize(ToTable(nColumn)), pTitles->height());
        return section.translated(pTitles->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    if (nColumn == 0) {
        const QHeaderView* pNumbers = verticalHeader();
        const QRect section(0, pNumbers->sectionViewportPosition(ToTable(nRow)), pNumbers->width(),
                            pNumbers->sectionSize(ToTable(nRow)));
        return section.translated(pNumbers->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    const QRect cell = visualRect(model()->index(ToTable(nRow), ToTable(nColumn)));
    return cell.translated(viewport()->mapToGlobal(QPoint(0, 0)));
}

// Makes a cell's item on first use. The table owns the items, so callers must not delete them.
// Returns null outside the grid and for the corner, which has no item.
QTableWidgetItem* CGridCtrl::EnsureItem(int nRow, int nColumn)
{
    if (nRow < 0 || nColumn < 0 || nRow >= GetRowCount() || nColumn >= GetColumnCount() ||
        (nRow == 0 && nColumn == 0))
        return nullptr;
    if (nRow == 0) {
        if (!horizontalHeaderItem(ToTable(nColumn)))
            setHorizontalHeaderItem(ToTable(nColumn), new QTableWidgetItem);
        return horizontalHeaderItem(ToTable(nColumn));
    }
    if (nColumn == 0) {
        if (!verticalHeaderItem(ToTable(nRow)))
            setVerticalHeaderItem(ToTable(nRow), new QTableWidgetItem);
        return verticalHeaderItem(ToTable(nRow));
    }
    QTableWidgetItem* pItem = item(ToTable(nRow), ToTable(nColumn));
    if (!pItem) {
        pItem = new QTableWidgetItem;
        // A new item is editable and can be dragged by default; these flags leave only selecting.
        pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(ToTable(nRow), ToTable(nColumn), pItem);
    }
    return pItem;
}

bool CGridCtrl::IsRowOnScreen(int nRow) const
{
    if (nRow == 0)
        return horizontalHeader()->isVisible();
    const int nTop = rowViewportPosition(ToTable(nRow));
    // A row that shows only in part counts: with its top at -10 and a height of 20, ten pixels
    // remain visible.
    return nRow < GetRowCount() && nTop + rowHeight(ToTable(nRow)) > 0 &&
           nTop < viewport()->height();
}

bool CGridCtrl::IsColumnOnScreen(int nColumn) const
{
    if (nColumn == 0)
        return verticalHeader()->isVisible();
    const int nLeft = columnViewportPosition(ToTable(nColumn));
    return nColumn < GetColumnCount() && nLeft + columnWidth(ToTable(nColumn)) > 0 &&
           nLeft < viewport()->width();
}

bool CGridCtrl::IsRowSelected(int nRow) const
{
    int nRow1, nColumn1, nRow2, nColumn2;
    GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);
    // A row counts as soon as the selected rectangle touches it. With no selection the bounds are
    // those of the current cell, so its row counts as selected.
    return nRow1 >= 0 && nRow >= nRow1 && nRow <= nRow2;
}

bool CGridCtrl::IsRowHidden(int nRow) const
{
    // isHidden tells whether the header was hidden on purpose, even before the window is shown;
    // isVisible in IsRowOnScreen also needs the window to be showing.
    return nRow == 0 ? horizontalHeader()->isHidden() : isRowHidden(ToTable(nRow));
}

bool CGridCtrl::IsColumnHidden(int nColumn) const
{
    return nColumn == 0 ? verticalHeader()->isHidden() : isColumnHidden(ToTable(nColumn));
}

void CGridCtrl::SelectCells(int nRow1, int nColumn1, int nRow2, int nColumn2)
{
    // Without cells the clamps below would have an upper limit of -1.
    if (rowCount() == 0 || columnCount() == 0)
        return;
    const auto clampRow = [this](int n) { return qBound(0, ToTable(n), rowCount() - 1); };
    const auto clampColumn = [this](int n) { return qBound(0, ToTable(n), columnCount() - 1); };
    // Despite their names these hold the first corner given, which may lie below or to the right
    // of the second. It becomes the current cell and the anchor, and the range sorts the corners
    // with qMin and qMax.
    const int nTop = clampRow(nRow1);
    const int nLeft = clampColumn(nColumn1);
    // The current cell moves first: moving it would otherwise replace the
    // new selection with the current cell alone.
    setCurrentCell(nTop, nLeft, QItemSelectionModel::NoUpdate);
    clearSelection();
    setRangeSelected(
        QTableWidgetSelectionRange(qMin(nTop, clampRow(nRow2)), qMin(nLeft, clampColumn(nColumn2)),
                                   qMax(nTop, clampRow(nRow2)), qMax(nLeft, clampColumn(nColumn2))),
        true);
    const auto boundRow = [this](int n) { return qBound(0, n, GetRowCount() - 1); };
    const auto boundColumn = [this](int n) { return qBound(0, n, GetColumnCount() - 1); };
    const QRect asked(QPoint(qMin(boundColumn(nColumn1), boundColumn(nColumn2)),
                             qMin(boundRow(nRow1), boundRow(nRow2))),
                      QPoint(qMax(boundColumn(nColumn1), boundColumn(nColumn2)),
                             qMax(boundRow(nRow1), boundRow(nRow2))));
    // Set last, as the selection changes above clear the flag through selectionChanged.
    // SelectCells(0, 0, 3, 5) on a grid of six columns and enough rows selects table rows 0 to 2
    // and columns 0 to 4, yet GetSelectionBounds goes on reporting 0, 0, 3, 5 until the selection
    // changes.
    m_bAskedSelectionHolds = asked.top() < HEADER_ROWS || asked.left() < HEADER_COLUMNS;
    m_askedSelection = asked;
    m_anchor = QPoint(ToGrid(nLeft), ToGrid(nTop));
}

// Selects the rectangle between the anchor and the given cell and makes that cell current. The
// anchor stays put: from row 5, extending to row 2 selects 2 to 5, and then to row 7 selects 5 to
// 7.
void CGridCtrl::ExtendSelection(int nRow, int nColumn)
{
    const int nTop = qMin(ToTable(m_anchor.y()), ToTable(nRow));
    const int nBottom = qMax(ToTable(m_anchor.y()), ToTable(nRow));
    const int nLeft = qMin(ToTable(m_anchor.x()), ToTable(nColumn));
    const int nRight = qMax(ToTable(m_anchor.x()), ToTable(nColumn));
    setCurrentCell(ToTable(nRow), ToTable(nColumn), QItemSelectionModel::NoUpdate);
    clearSelection();
    setRangeSelected(QTableWidgetSelectionRange(nTop, nLeft, nBottom, nRight), true);
    m_bAskedSelectionHolds = false;
}

// Returns true when the press is fully handled, and the filter then keeps it from the table. A
// plain press on a data cell returns false and is left to Qt, as is any press on the title row or
// off the cells, where CellAt gives -1.
bool CGridCtrl::SelectOnPress(const QPoint& cell, Qt::KeyboardModifiers modifiers)
{
    const bool bExtend = modifiers & Qt::ShiftModifier;
    if (cell.y() < HEADER_ROWS || cell.x() < 0)
        return false;
    if (cell.x() >= HEADER_COLUMNS) {
        if (!bExtend)
            return false;
        ExtendSelection(cell.y(), cell.x());
        return true;
    }
    const int nLastColumn = GetColumnCount() - 1;
    if (!bExtend) {
        SelectCells(cell.y(), HEADER_COLUMNS, cell.y(), nLastColumn);
        return true;
    }
    // Moving the anchor to the first data column makes the range cover whole rows. With the anchor
    // at column 4 of row 2, Shift and a press on the number of row 5 select rows 2 to 5 in full.
    m_anchor.setX(HEADER_COLUMNS);
    ExtendSelection(cell.y(), nLastColumn);
    // ExtendSelection left the last column current; the first data column takes over, as after a
    // plain press on a number.
    setCurrentCell(ToTable(cell.y()), ToTable(HEADER_COLUMNS), QItemSelectionModel::NoUpdate);
    return true;
}

void CGridCtrl::focusInEvent(QFocusEvent* pEvent)
{
    QTableWidget::focusInEvent(pEvent);
    // The grid itself is reported focused once this returns: the cell follows.
    QMetaObject::invokeMethod(
        this, [this] { CAccessibleGrid::NotifyFocusedCell(this); }, Qt::QueuedConnection);
}

void CGridCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    static const QHash<int, CursorAction> kMoves = {
        {Qt::Key_Up, MoveUp},       {Qt::Key_Down, MoveDown},     {Qt::Key_Left, MoveLeft},
        {Qt::Key_Right, MoveRight}, {Qt::Key_PageUp, MovePageUp}, {Qt::Key_PageDown, MovePageDown},
        {Qt::Key_Home, MoveHome},   {Qt::Key_End, MoveEnd},
    };
    const auto move = kMoves.constFind(pEvent->key());
    // The keypad's keys move as the others do; Ctrl takes Home and End to
    // the first and last rows.
    const Qt::KeyboardModifiers modifiers = pEvent->modifiers() & ~Qt::KeypadModifier;
    // Other keys, and moves held with Alt or Meta, go to the table unchanged.
    if (move == kMoves.constEnd() || (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier))) {
        QTableWidget::keyPressEvent(pEvent);
        return;
    }
    // moveCursor only works out the target from the current cell; the selection and current cell
    // change in the calls below. SelectCells also resets the anchor, so a later Shift move starts
    // from there.
    const QModelIndex next = moveCursor(*move, modifiers);
    if (next.isValid()) {
        const int nRow = ToGrid(next.row());
        const int nColumn = ToGrid(next.column());
        if (modifiers & Qt::ShiftModifier)
            ExtendSelection(nRow, nColumn);
        else
            SelectCells(nRow, nColumn, nRow, nColumn);
    }
    // Accepted even when there was nowhere to go, so the key does not pass on to the parent
    // widget.
    pEvent->accept();
}

// Gets only the presses that SelectOnPress left alone, and runs after OnGridMouseDown has been
// raised for them.
void CGridCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    QTableWidget::mousePressEvent(pEvent);
    // A press without Shift starts the next selection at the cell it made
    // current, whatever the window selected around the press.
    if (!(pEvent->modifiers() & Qt::ShiftModifier) && currentIndex().isValid())
        m_anchor = QPoint(ToGrid(currentColumn()), ToGrid(currentRow()));
}

// Uses the remembered request while it holds, then Qt's selection, then the current cell alone.
// All four values are -1 when there is no current cell either, which callers test through nRow1.
void CGridCtrl::GetSelectionBounds(int& nRow1, int& nColumn1, int& nRow2, int& nColumn2) const
{
    if (m_bAskedSelectionHolds) {
        nRow1 = m_askedSelection.top();
        nColumn1 = m_askedSelection.left();
        nRow2 = m_askedSelection.bottom();
        nColumn2 = m_askedSelection.right();
        return;
    }
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty()) {
        nRow1 = nRow2 = GetCurrentRow();
        nColumn1 = nColumn2 = GetCurrentColumn();
        return;
    }
    // Contiguous selection keeps one rectangle; span them all just in case.
    QTableWidgetSelectionRange bounds = ranges.first();
    int nTop = bounds.topRow(), nLeft = bounds.leftColumn();
    int nBottom = bounds.bottomRow(), nRight = bounds.rightColumn();
    for (const QTableWidgetSelectionRange& range : ranges) {
        nTop = qMin(nTop, range.topRow());
        nLeft = qMin(nLeft, range.leftColumn());
        nBottom = qMax(nBottom, range.bottomRow());
        nRight = qMax(nRight, range.rightColumn());
    }
    nRow1 = ToGrid(nTop);
    nColumn1 = ToGrid(nLeft);
    nRow2 = ToGrid(nBottom);
    nColumn2 = ToGrid(nRight);
}

int CGridCtrl::GetSelectedRowCount() const
{
    int nRow1, nColumn1, nRow2, nColumn2;
    GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);
    // A remembered request that includes the title row counts it too: rows 0 to 3 make four.
    return nRow1 < 0 ? 0 : nRow2 - nRow1 + 1;
}

int CGridCtrl::GetSelectedRow(int nIndex) const
{
    int nRow1, nColumn1, nRow2, nColumn2;
    GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);
    // With rows 3 to 5 selected, index 0 gives 3, index 2 gives 5 and index 3 gives -1.
    if (nRow1 < 0 || nIndex < 0 || nIndex > nRow2 - nRow1)
        return -1;
    return nRow1 + nIndex;
}

void CGridCtrl::SetCellAttribute(int nAttribute, int nRow1, int nColumn1, int nRow2, int nColumn2,
                                 const QVariant& value)
{
    // Header cells are left out of the range, and cells past the grid's end are skipped. Each
    // attribute is kept in an item role of its own, so setting one leaves the others alone.
    for (int nRow = qMax(nRow1, HEADER_ROWS); nRow <= nRow2; ++nRow) {
        for (int nColumn = qMax(nColumn1, HEADER_COLUMNS); nColumn <= nColumn2; ++nColumn) {
            QTableWidgetItem* pItem = EnsureItem(nRow, nColumn);
            if (!pItem)
                continue;
            if (nAttribute == ATTR_PICTURE)
                pItem->setData(Qt::DecorationRole, value);
            else if (nAttribute == ATTR_PICTURE_PLACEMENT)
                pItem->setData(CGridCellDelegate::kPlacementRole, value);
            else if (nAttribute == ATTR_PRESSABLE)
                pItem->setData(kPressableRole, value);
            else if (nAttribute == ATTR_SPOKEN_DETAIL)
                pItem->setData(kSpokenDetailRole, value);
        }
    }
}

void CGridCtrl::BeginDrag()
{
    // The drag starts from the press the filter records, which may reach it
    // only after this call.
    m_bDragPending = true;
}

void CGridCtrl::StartDrag()
{
    // Cleared before the drag runs, because mouse moves handled meanwhile would otherwise start a
    // second one.
    m_bDragPending = false;
    // The drag's data is what the drag-start handler puts in it.
    auto* pData = new QMimeData;
    // Handlers must be connected directly: the data goes to the drag right after this, so a queued
    // handler would fill it too late.
    emit OnGridDragStart(pData);

    auto* pDrag = new QDrag(this);
    // The drag takes ownership of the data, and Qt disposes of the drag itself after exec, so
    // neither is deleted here.
    pDrag->setMimeData(pData);
    m_dragLoop(*pDrag);
    // Raised whether the drag ended in a drop or was cancelled; the result is not passed on.
    emit OnGridDragEnd();
}

bool CGridCtrl::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::Paint:
        if (pWatched == m_pCorner) {
            PaintCorner();
            // Stops the button from painting itself over the title just drawn.
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        const QPoint global = pMouse->globalPosition().toPoint();
        m_pressPoint = global;
        // SelectOnPress changes the selection, so it must stay last in this chain: it runs only
        // for a single left press on the cells or the number column.
        const bool bUsed = pEvent->type() == QEvent::MouseButtonPress &&
                           pMouse->button() == Qt::LeftButton &&
                           (pWatched == viewport() || pWatched == verticalHeader()->viewport()) &&
                           SelectOnPress(CellAt(global), pMouse->modifiers());
        // Raised for any button and for double clicks too, on all the watched widgets. Handlers
        // see the new selection after a number-cell or Shift press, but the old one after a plain
        // press on a cell, which the table handles only after this filter returns.
        emit OnGridMouseDown();
        if (bUsed)
            return true;
        break;
    }
    case QEvent::MouseMove:
        if (m_bDragPending && pWatched == viewport()) {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            // The button came up without a release reaching this filter, so the pending drag is
            // dropped.
            if (!(pMouse->buttons() & Qt::LeftButton)) {
                m_bDragPending = false;
                break;
            }
            // The distance is the horizontal and vertical movement added together: with a start
            // distance of 10, 6 pixels across and 4 down are enough.
            if ((pMouse->globalPosition().toPoint() - m_pressPoint).manhattanLength() >=
                QApplication::startDragDistance())
                StartDrag();
            // While a drag is pending the table must not see the moves, or it would stretch the
            // selection along with the pointer.
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        m_bDragPending = false;
        break;
    default:
        break;
    }
    return QTableWidget::eventFilter(pWatched, pEvent);
}

// Only data in the row clipboard's format is let in. The base class is not called, so the table's
// own rules for dropping onto items play no part.
void CGridCtrl::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (pEvent->mimeData()->hasFormat(CRowClipboard::MimeType()))
        pEvent->acceptProposedAction();
    else
        pEvent->ignore();
}

// Overridden as well because the table's own version would judge each move by the model's formats
// and item flags.
void CGridCtrl::dragMoveEvent(QDragMoveEvent* pEvent)
{
    if (pEvent->mimeData()->hasFormat(CRowClipboard::MimeType()))
        pEvent->acceptProposedAction();
    else
        pEvent->ignore();
}

void CGridCtrl::dropEvent(QDropEvent* pEvent)
{
    if (!pEvent->mimeData()->hasFormat(CRowClipboard::MimeType())) {
        pEvent->ignore();
        return;
    }
    // The data belongs to the drag, so a handler has to read it before it returns and not keep the
    // pointer.
    emit OnGridDrop(pEvent->mimeData());
    pEvent->acceptProposedAction();
}

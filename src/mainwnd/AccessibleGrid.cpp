/*
 * Presents a CGridCtrl to screen readers as a table, making cell interfaces on demand and
 * remembering their ids so that a cell asked for twice is the same object. Two numberings meet
 * here: child indexes and GridCell count the headers, while the table interface counts data cells
 * only and adds HEADER_ROWS and HEADER_COLUMNS before it reaches the grid. Cells inside the grid
 * come from GridCell, which fills m_cellIds; changes of shape and the destructor empty it.
 * Selection is read from the grid's selection model but set through SelectCells. Qt keeps the
 * interface it first builds for an object, so Install has to come before that.
 */
#include "mainwnd/AccessibleGrid.h"

#include "mainwnd/AccessibleGridCell.h"
#include "mainwnd/GridCtrl.h"

#include <QItemSelectionModel>

namespace {

QAccessibleInterface* CreateInterface(const QString& strKey, QObject* pObject)
{
    // Qt tries the factory with each class name up the object's inheritance chain, so only the
    // grid's own name is answered and the rest is left to other factories.
    if (strKey != QLatin1String(CGridCtrl::staticMetaObject.className()))
        return nullptr;
    auto* pGrid = qobject_cast<CGridCtrl*>(pObject);
    return pGrid ? new CAccessibleGrid(pGrid) : nullptr;
}

} // namespace

CAccessibleGrid::CAccessibleGrid(CGridCtrl* pGrid) : QAccessibleWidget(pGrid, QAccessible::Table)
{
}

CAccessibleGrid::~CAccessibleGrid()
{
    // Registered cells are owned by Qt's accessibility cache, not by the table, so they have to be
    // deleted by id or they would outlive it.
    ForgetCells();
    if (m_noCellId)
        QAccessible::deleteAccessibleInterface(m_noCellId);
}

void CAccessibleGrid::Install()
{
    static const bool bInstalled = [] {
        QAccessible::installFactory(&CreateInterface);
        return true;
    }();
    Q_UNUSED(bInstalled);
}

void CAccessibleGrid::NotifyFocusedCell(CGridCtrl* pGrid)
{
    // A negative current row would make the child index below negative, so no event is sent for
    // it.
    if (!QAccessible::isActive() || !pGrid->hasFocus() || pGrid->GetCurrentRow() < 0)
        return;
    QAccessibleEvent event(pGrid, QAccessible::Focus);
    // The same numbering as in child(): with 5 columns, row 2, column 3 is child 2 * 5 + 3 = 13.
    event.setChild(pGrid->GetCurrentRow() * pGrid->GetColumnCount() + pGrid->GetCurrentColumn());
    QAccessible::updateAccessibility(&event);
}

CGridCtrl* CAccessibleGrid::Grid() const
{
    // The cast holds because the constructor takes nothing but a CGridCtrl.
    return static_cast<CGridCtrl*>(widget());
}

int CAccessibleGrid::childCount() const
{
    return Grid()->GetRowCount() * Grid()->GetColumnCount();
}

QAccessibleInterface* CAccessibleGrid::child(int nIndex) const
{
    const int nColumns = Grid()->GetColumnCount();
    // The column count must be positive before it divides. An index past the last cell needs no
    // test here, as its row is then too large and GridCell returns null.
    if (nIndex < 0 || nColumns <= 0)
        return nullptr;
    return GridCell(nIndex / nColumns, nIndex % nColumns);
}

QAccessibleInterface* CAccessibleGrid::GridCell(int nRow, int nColumn) const
{
    const CGridCtrl* pGrid = Grid();
    if (nRow < 0 || nColumn < 0 || nRow >= pGrid->GetRowCount() ||
        nColumn >= pGrid->GetColumnCount())
        return nullptr;
    // The key depends on the column count: 13 is cell (2, 3) in a grid of 5 columns but (2, 1) in
    // one of 6. That is why a cell found under its key still has its row and column compared.
    const int nIndex = nRow * pGrid->GetColumnCount() + nColumn;
    const auto found = m_cellIds.constFind(nIndex);
    if (found != m_cellIds.constEnd()) {
        auto* pCell = dynamic_cast<CAccessibleGridCell*>(QAccessible::accessibleInterface(*found));
        // A cell handed out before the grid changed its shape stands elsewhere now.
        if (pCell && pCell->GetRow() == nRow && pCell->GetColumn() == nColumn)
            return pCell;
        // The old cell has to go before insert overwrites its id, which is the only handle left to
        // delete it by.
        if (pCell)
            QAccessible::deleteAccessibleInterface(*found);
    }
    auto* pCell = new CAccessibleGridCell(Grid(), nRow, nColumn);
    // Registering hands the new cell to Qt's cache; only the id is kept here.
    m_cellIds.insert(nIndex, QAccessible::registerAccessibleInterface(pCell));
    return pCell;
}

int CAccessibleGrid::indexOfChild(const QAccessibleInterface* pChild) const
{
    const auto* pCell = dynamic_cast<const CAccessibleGridCell*>(pChild);
    // A cell of another grid, one whose place has since vanished and the cell for none all have no
    // index.
    if (!pCell || pCell->GetGrid() != Grid() || !pCell->isValid())
        return -1;
    return pCell->GetRow() * Grid()->GetColumnCount() + pCell->GetColumn();
}

QAccessibleInterface* CAccessibleGrid::childAt(int nX, int nY) const
{
    // The point is in screen coordinates and goes to CellAt as it is. The answer holds the column
    // in x and the row in y, hence the swapped arguments.
    const QPoint cell = Grid()->CellAt(QPoint(nX, nY));
    return GridCell(cell.y(), cell.x());
}

QAccessibleInterface* CAccessibleGrid::focusChild() const
{
    const CGridCtrl* pGrid = Grid();
    return pGrid->hasFocus() ? GridCell(pGrid->GetCurrentRow(), pGrid->GetCurrentColumn())
                             : nullptr;
}

void* CAccessibleGrid::interface_cast(QAccessible::InterfaceType type)
{
    // The table interface is a second base class, so its address differs from that of this;
    // without the cast the caller would read the wrong part of the object through the void
    // pointer.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* CAccessibleGrid::caption() const
{
    return nullptr;
}

QAccessibleInterface* CAccessibleGrid::summary() const
{
    return nullptr;
}

QAccessibleInterface* CAccessibleGrid::cellAt(int nRow, int nColumn) const
{
    // The range is tested before the header offsets are added. Otherwise row -1 could land on a
    // header row and a header would be returned as a data cell.
    if (nRow >= 0 && nColumn >= 0 && nRow < rowCount() && nColumn < columnCount())
        return GridCell(nRow + CGridCtrl::HEADER_ROWS, nColumn + CGridCtrl::HEADER_COLUMNS);
    // Made on first need and shared by all later misses. It is kept out of m_cellIds, so
    // ForgetCells spares it and the destructor deletes it separately.
    if (!m_noCellId)
        m_noCellId =
            QAccessible::registerAccessibleInterface(new CAccessibleGridCell(Grid(), -1, -1));
    return QAccessible::accessibleInterface(m_noCellId);
}

int CAccessibleGrid::selectedCellCount() const
{
    return int(Grid()->selectionModel()->selectedIndexes().size());
}

QList<QAccessibleInterface*> CAccessibleGrid::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    // The model's indexes count data cells only, which is the numbering cellAt expects.
    for (const QModelIndex& index : Grid()->selectionModel()->selectedIndexes())
        cells.append(cellAt(index.row(), index.column()));
    return cells;
}

QString CAccessibleGrid::columnDescription(int nColumn) const
{
    return Grid()->GetCellText(0, nColumn + CGridCtrl::HEADER_COLUMNS);
}

QString CAccessibleGrid::rowDescription(int nRow) const
{
    return Grid()->GetCellText(nRow + CGridCtrl::HEADER_ROWS, 0);
}

int CAccessibleGrid::selectedColumnCount() const
{
    return int(selectedColumns().size());
}

int CAccessibleGrid::selectedRowCount() const
{
    return int(selectedRows().size());
}

int CAccessibleGrid::columnCount() const
{
    return Grid()->GetColumnCount() - CGridCtrl::HEADER_COLUMNS;
}

int CAccessibleGrid::rowCount() const
{
    return Grid()->GetRowCount() - CGridCtrl::HEADER_ROWS;
}

QList<int> CAccessibleGrid::selectedColumns() const
{
    QList<int> columns;
    for (int nColumn = 0; nColumn < columnCount(); ++nColumn) {
        if (isColumnSelected(nColumn))
            columns.append(nColumn);
    }
    return columns;
}

QList<int> CAccessibleGrid::selectedRows() const
{
    QList<int> rows;
    for (int nRow = 0; nRow < rowCount(); ++nRow) {
        if (isRowSelected(nRow))
            rows.append(nRow);
    }
    return rows;
}

bool CAccessibleGrid::isColumnSelected(int nColumn) const
{
    // The selection model says yes only when the whole column is selected, so a partly selected
    // one is missing from selectedColumns too. Rows work the same way.
    return Grid()->selectionModel()->isColumnSelected(nColumn, QModelIndex());
}

bool CAccessibleGrid::isRowSelected(int nRow) const
{
    return Grid()->selectionModel()->isRowSelected(nRow, QModelIndex());
}

bool CAccessibleGrid::selectRow(int nRow)
{
    if (nRow < 0 || nRow >= rowCount())
        return false;
    const int nGridRow = nRow + CGridCtrl::HEADER_ROWS;
    // SelectCells takes grid coordinates and includes both corners, so the last column is the
    // count less one. The number column stays out of the selection.
    Grid()->SelectCells(nGridRow, CGridCtrl::HEADER_COLUMNS, nGridRow,
                        Grid()->GetColumnCount() - 1);
    return true;
}

bool CAccessibleGrid::selectColumn(int nColumn)
{
    if (nColumn < 0 || nColumn >= columnCount())
        return false;
    const int nGridColumn = nColumn + CGridCtrl::HEADER_COLUMNS;
    Grid()->SelectCells(CGridCtrl::HEADER_ROWS, nGridColumn, Grid()->GetRowCount() - 1,
                        nGridColumn);
    return true;
}

// The grid always keeps one selected rectangle: nothing is taken out of it.
bool CAccessibleGrid::unselectRow(int)
{
    return false;
}

bool CAccessibleGrid::unselectColumn(int)
{
    return false;
}

void CAccessibleGrid::modelChange(QAccessibleTableModelChangeEvent* pEvent)
{
    // New texts keep every cell in its place; names are read when asked for.
    if (pEvent->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
        ForgetCells();
}

void CAccessibleGrid::ForgetCells()
{
    // Each cell keeps the row and column it was made with, so after a change of shape they are all
    // dropped and made again when next asked for.
    for (const QAccessible::Id id : std::as_const(m_cellIds))
        QAccessible::deleteAccessibleInterface(id);
    m_cellIds.clear();
}

/*
 * Answers for a single grid cell. The object holds just a guarded pointer to the grid and a fixed
 * row and column; texts, places and states are read from the grid when asked for, so they need no
 * updating. isValid guards the reads of the grid's contents, and IsDataCell narrows it to the
 * cells past the headers, the only ones with selection, a table position or actions. Other cells
 * are reached through the parent table, which hands out its remembered objects.
 */
#include "mainwnd/AccessibleGridCell.h"

#include "mainwnd/GridCtrl.h"

#include <QWindow>

CAccessibleGridCell::CAccessibleGridCell(CGridCtrl* pGrid, int nRow, int nColumn)
    : m_pGrid(pGrid), m_nRow(nRow), m_nColumn(nColumn)
{
}

bool CAccessibleGridCell::isValid() const
{
    // m_pGrid turns null when the grid is destroyed, so it is tested first. The counts are read
    // afresh because the grid may have shrunk since the cell was made.
    return m_pGrid && m_nRow >= 0 && m_nColumn >= 0 && m_nRow < m_pGrid->GetRowCount() &&
           m_nColumn < m_pGrid->GetColumnCount();
}

bool CAccessibleGridCell::IsDataCell() const
{
    return isValid() && m_nRow >= CGridCtrl::HEADER_ROWS && m_nColumn >= CGridCtrl::HEADER_COLUMNS;
}

QObject* CAccessibleGridCell::object() const
{
    // No QObject stands behind a cell, so window() and parent() are worked out from the grid
    // instead.
    return nullptr;
}

QWindow* CAccessibleGridCell::window() const
{
    // The handle belongs to the top-level widget and is null until that has a native window.
    return m_pGrid ? m_pGrid->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CAccessibleGridCell::parent() const
{
    return m_pGrid ? QAccessible::queryAccessibleInterface(m_pGrid) : nullptr;
}

QAccessibleInterface* CAccessibleGridCell::child(int) const
{
    return nullptr;
}

int CAccessibleGridCell::childCount() const
{
    return 0;
}

int CAccessibleGridCell::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* CAccessibleGridCell::childAt(int, int) const
{
    return nullptr;
}

QString CAccessibleGridCell::text(QAccessible::Text textType) const
{
    // Only the name is supplied; a description, value or help text comes back empty.
    if (textType != QAccessible::Name || !isValid())
        return QString();
    return m_pGrid->GetCellName(m_nRow, m_nColumn);
}

void CAccessibleGridCell::setText(QAccessible::Text, const QString&)
{
}

QRect CAccessibleGridCell::rect() const
{
    return isValid() ? m_pGrid->GetCellScreenRect(m_nRow, m_nColumn) : QRect();
}

QAccessible::Role CAccessibleGridCell::role() const
{
    // The order settles the corner: (0, 0) is a column header. The cell for none at (-1, -1)
    // matches neither test and so counts as a table cell.
    if (m_nRow == 0)
        return QAccessible::ColumnHeader;
    if (m_nColumn == 0)
        return QAccessible::RowHeader;
    return QAccessible::Cell;
}

QAccessible::State CAccessibleGridCell::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // Both the row and the column must be on screen; a cell scrolled out either way is reported as
    // invisible and offscreen alike.
    const bool bShown = m_pGrid->isVisible() && m_pGrid->IsRowOnScreen(m_nRow) &&
                        m_pGrid->IsColumnOnScreen(m_nColumn);
    state.invisible = !bShown;
    state.offscreen = !bShown;
    state.disabled = !m_pGrid->isEnabled();
    // Headers stop here: they can be shown or disabled, but are neither focusable nor selectable.
    if (!IsDataCell())
        return state;
    state.focusable = true;
    state.selectable = true;
    state.selected = m_pGrid->IsCellSelected(m_nRow, m_nColumn);
    // The current cell counts as focused only while the grid itself has the focus.
    state.focused = m_pGrid->hasFocus() && m_pGrid->GetCurrentRow() == m_nRow &&
                    m_pGrid->GetCurrentColumn() == m_nColumn;
    return state;
}

void* CAccessibleGridCell::interface_cast(QAccessible::InterfaceType type)
{
    switch (type) {
    case QAccessible::TableCellInterface:
        // Headers are no table cells; the cell for none is one, with no place.
        return role() == QAccessible::Cell ? static_cast<QAccessibleTableCellInterface*>(this)
                                           : nullptr;
    // Headers get this interface too, but their list of actions is empty and doAction ignores
    // them.
    case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface*>(this);
    default:
        return nullptr;
    }
}

int CAccessibleGridCell::columnExtent() const
{
    // A data cell covers exactly one column; headers and cells outside the grid cover none.
    return IsDataCell() ? 1 : 0;
}

int CAccessibleGridCell::rowExtent() const
{
    return IsDataCell() ? 1 : 0;
}

QList<QAccessibleInterface*> CAccessibleGridCell::columnHeaderCells() const
{
    QAccessibleInterface* pHeader = IsDataCell() ? Sibling(0, m_nColumn) : nullptr;
    return pHeader ? QList<QAccessibleInterface*>{pHeader} : QList<QAccessibleInterface*>();
}

QList<QAccessibleInterface*> CAccessibleGridCell::rowHeaderCells() const
{
    QAccessibleInterface* pHeader = IsDataCell() ? Sibling(m_nRow, 0) : nullptr;
    return pHeader ? QList<QAccessibleInterface*>{pHeader} : QList<QAccessibleInterface*>();
}

int CAccessibleGridCell::columnIndex() const
{
    // Turns the grid column into a data column, the reverse of the offset in
    // CAccessibleGrid::cellAt; -1 means no place in the table.
    return IsDataCell() ? m_nColumn - CGridCtrl::HEADER_COLUMNS : -1;
}

int CAccessibleGridCell::rowIndex() const
{
    return IsDataCell() ? m_nRow - CGridCtrl::HEADER_ROWS : -1;
}

bool CAccessibleGridCell::isSelected() const
{
    return IsDataCell() && m_pGrid->IsCellSelected(m_nRow, m_nColumn);
}

QAccessibleInterface* CAccessibleGridCell::table() const
{
    return parent();
}

QAccessibleInterface* CAccessibleGridCell::Sibling(int nRow, int nColumn) const
{
    QAccessibleInterface* pTable = parent();
    // parent() is null once the grid is gone, so m_pGrid is read only while it lives. With 5
    // columns, the headers of cell (3, 2) are child 0 * 5 + 2 = 2 for the column and 3 * 5 + 0 =
    // 15 for the row.
    return pTable ? pTable->child(nRow * m_pGrid->GetColumnCount() + nColumn) : nullptr;
}

QStringList CAccessibleGridCell::actionNames() const
{
    if (!IsDataCell())
        return {};
    if (m_pGrid->IsCellPressable(m_nRow, m_nColumn))
        return {pressAction(), setFocusAction()};
    return {setFocusAction()};
}

void CAccessibleGridCell::doAction(const QString& strAction)
{
    if (!IsDataCell())
        return;
    if (strAction == setFocusAction()) {
        // Equal corners select this one cell; the grid then takes the keyboard focus.
        m_pGrid->SelectCells(m_nRow, m_nColumn, m_nRow, m_nColumn);
        m_pGrid->setFocus(Qt::OtherFocusReason);
    } else if (strAction == pressAction()) {
        // As a button's Press does, the command runs once the screen reader
        // has its answer: a dialog it opens must not keep the reader waiting.
        QMetaObject::invokeMethod(
            m_pGrid,
            [pGrid = m_pGrid, nRow = m_nRow, nColumn = m_nColumn] {
                // The call works on copies of the grid pointer, row and column, not on this,
                // because the cell may be deleted before the queued call runs.
                if (pGrid)
                    pGrid->PressCell(nRow, nColumn);
            },
            Qt::QueuedConnection);
    }
}

QStringList CAccessibleGridCell::keyBindingsForAction(const QString&) const
{
    return {};
}

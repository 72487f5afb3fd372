/*
 * Translates key and mouse presses into action codes and hands them to the dispatcher, which
 * decides whether the input is used up. Events arrive in eventFilter and split by whether the grid
 * holds the window's focus. Keys and double-clicks act on the current cell, single left presses on
 * the cell under the pointer. These paths look the action up by column and meet in DispatchCell,
 * where a result of 1 stops the event. Row selection runs separately, from the grid's mouse-down
 * signal.
 */
#include "mainwnd/GridInputMap.h"

#include "mainwnd/GridColumns.h"
#include "mainwnd/GridCtrl.h"
#include "optimize/widgets/OptimizeRulesDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

using GridColumn = CGridColumns::GridColumn;

CGridInputMap::CGridInputMap(CGridCtrl* pGrid, COptimizeRulesDlg* pOptions, CellDispatcher dispatch,
                             MenuOpener openMenu, PhraseSelector selectPhrase, QObject* pParent)
    : QObject(pParent), m_pGrid(pGrid), m_pOptions(pOptions), m_dispatch(std::move(dispatch)),
      m_openMenu(std::move(openMenu)), m_selectPhrase(std::move(selectPhrase))
{
    connect(m_pGrid, &CGridCtrl::OnGridMouseDown, this, &CGridInputMap::OnGridMouseDown);
    // A screen reader's press on a cell does what Enter does there.
    connect(m_pGrid, &CGridCtrl::OnGridCellPressed, this, [this](int nRow, int nColumn) {
        DispatchCell(nRow, nColumn, CGridColumns::ActionOf(nColumn, &GridColumn::nEnterAction));
    });
    // Mouse events reach a scroll area's viewport rather than the widget itself, and the title row
    // and number column have viewports of their own; key presses go to the grid.
    for (QObject* pTarget :
         {static_cast<QObject*>(m_pGrid), static_cast<QObject*>(m_pGrid->viewport()),
          static_cast<QObject*>(m_pGrid->horizontalHeader()->viewport()),
          static_cast<QObject*>(m_pGrid->verticalHeader()->viewport())})
        Watch(pTarget);
}

void CGridInputMap::Watch(QObject* pObject)
{
    pObject->installEventFilter(this);
}

bool CGridInputMap::IsGridPart(const QObject* pObject) const
{
    return pObject == m_pGrid || pObject == m_pGrid->viewport() ||
           pObject == m_pGrid->horizontalHeader()->viewport() ||
           pObject == m_pGrid->verticalHeader()->viewport();
}

void CGridInputMap::OnGridMouseDown()
{
    if (!m_pGrid->isVisible())
        return;
    const int nPointerRow = m_pGrid->GetPointerRow();
    const int nPointerColumn = m_pGrid->GetPointerColumn();
    const int nHeaderRows = m_pGrid->GetHeaderRowCount();
    const int nHeaderColumns = m_pGrid->GetHeaderColumnCount();
    int nRow1, nColumn1, nRow2, nColumn2;
    // With rows 3 to 5 selected, a press on row 4 leaves them as they are, while one on row 7
    // selects row 7 alone across the same columns.
    m_pGrid->GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);

    if (nPointerRow == 0 && nPointerColumn == 0) {
        // The counts include the headers, so count minus one is the last index: with 11 rows, the
        // corner selects rows 1 to 10.
        m_pGrid->SelectCells(nHeaderRows, nHeaderColumns, m_pGrid->GetRowCount() - nHeaderRows,
                             m_pGrid->GetColumnCount() - nHeaderColumns);
    } else if (nPointerRow >= nHeaderRows && (nPointerRow < nRow1 || nPointerRow > nRow2)) {
        // A press inside the selected rows keeps them, so that a drag acts
        // on all of them.
        m_pGrid->SelectCells(nPointerRow, nColumn1, nPointerRow, nColumn2);
    }
    // Zero-based from the first data row: grid row 1 gives 0. The title row gives -1 and a press
    // on no cell gives -2, so the selector must accept negative numbers.
    m_selectPhrase(nPointerRow - nHeaderRows);
}

bool CGridInputMap::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type == QEvent::ContextMenu && IsGridPart(pWatched)) {
        // The menu keys open it at their key press (TranslateGridKey).
        const auto* pMenuEvent = static_cast<QContextMenuEvent*>(pEvent);
        if (pMenuEvent->reason() != QContextMenuEvent::Keyboard)
            m_openMenu(pMenuEvent->globalPos());
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonDblClick)
        return false;
    // The grid's keys are its own while it is the window's focus, active or
    // not: a desktop may hand the keys back to the window after a dialog
    // without activating it.
    const bool bGridFocus = m_pGrid->window()->focusWidget() == m_pGrid;
    return bGridFocus ? TranslateGridInput(pEvent) : TranslateOtherInput(pEvent);
}

bool CGridInputMap::TranslateGridInput(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress)
        return TranslateGridKey(pEvent);
    const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    if (pMouse->button() != Qt::LeftButton)
        return false;
    // Tested before Shift, so a double-click with Shift still runs its action.
    if (pEvent->type() == QEvent::MouseButtonDblClick)
        return DispatchCurrentCell(CGridColumns::ActionOf(m_pGrid->GetCurrentColumn(),
                                                          &GridColumn::nDoubleClickAction)) == 1;
    if (IsExtending(pMouse))
        return false;
    const int nPointerRow = m_pGrid->GetPointerRow();
    const int nPointerColumn = m_pGrid->GetPointerColumn();
    // A watched button's presses come here as well while the grid has the focus; the pointer is
    // then on no cell.
    if (nPointerRow < 0 || nPointerColumn < 0)
        return false;
    // This only arms the drag, so the grid must still receive the press. On a row that is not
    // selected, the press goes on to its click action.
    if (nPointerColumn == CGridColumns::COLUMN_PATH && m_pGrid->IsRowSelected(nPointerRow)) {
        m_pGrid->BeginDrag();
        return false;
    }
    if (nPointerRow < m_pGrid->GetHeaderRowCount())
        return false;
    return DispatchPointerCell(nPointerRow, nPointerColumn) == 1;
}

bool CGridInputMap::TranslateGridKey(const QEvent* pEvent)
{
    const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
    const int nColumn = m_pGrid->GetCurrentColumn();
    switch (pKey->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return DispatchCurrentCell(CGridColumns::ActionOf(nColumn, &GridColumn::nEnterAction)) == 1;
    case Qt::Key_Space:
        return DispatchCurrentCell(CGridColumns::ActionOf(nColumn, &GridColumn::nSpaceAction)) == 1;
    case Qt::Key_Delete:
        // Plain Delete belongs to the row editing; with Ctrl it does nothing.
        return pKey->modifiers() & Qt::ControlModifier;
    case Qt::Key_F2:
        return true;
    case Qt::Key_Menu:
        m_openMenu(QPoint(-1, -1));
        return true;
    case Qt::Key_F10:
        // An exact comparison: Shift+F10 opens the menu, while F10 alone or with Ctrl and Shift
        // passes on.
        if (pKey->modifiers() != Qt::ShiftModifier)
            return false;
        m_openMenu(QPoint(-1, -1));
        return true;
    default:
        return false;
    }
}

bool CGridInputMap::TranslateOtherInput(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress)
        return static_cast<QKeyEvent*>(pEvent)->key() == Qt::Key_F2;
    const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    if (pEvent->type() != QEvent::MouseButtonPress || pMouse->button() != Qt::LeftButton ||
        IsExtending(pMouse))
        return false;
    QWidget* pFocus = QApplication::focusWidget();
    // While an options list is dropped down, the press must not run the action of a cell.
    if (pFocus && m_pOptions->isAncestorOf(pFocus) && m_pOptions->IsComboDroppedDown())
        return false;
    const int nPointerRow = m_pGrid->GetPointerRow();
    const int nPointerColumn = m_pGrid->GetPointerColumn();
    // The lower row bound turns away both the title row and -1; the column bound starts at 0, so
    // the number column counts as a cell.
    if (nPointerRow < m_pGrid->GetHeaderRowCount() || nPointerRow >= m_pGrid->GetRowCount() ||
        nPointerColumn < 0 || nPointerColumn >= m_pGrid->GetColumnCount())
        return false;
    return DispatchPointerCell(nPointerRow, nPointerColumn) == 1;
}

int CGridInputMap::DispatchPointerCell(int nPointerRow, int nPointerColumn)
{
    return DispatchCell(nPointerRow, nPointerColumn,
                        CGridColumns::ActionOf(nPointerColumn, &GridColumn::nClickAction));
}

bool CGridInputMap::IsExtending(const QMouseEvent* pMouse)
{
    // Shift and a click extend the selection, on a cell of any column: the
    // grid does that from the selection's anchor.
    return pMouse->modifiers() & Qt::ShiftModifier;
}

int CGridInputMap::DispatchCurrentCell(int nAction)
{
    return DispatchCell(m_pGrid->GetCurrentRow(), m_pGrid->GetCurrentColumn(), nAction);
}

int CGridInputMap::DispatchCell(int nRow, int nColumn, int nAction)
{
    // The phrase is read from the number the row shows, not worked out from the row's position.
    const int nPhrase =
        CGridColumns::PhraseNumberFromText(m_pGrid->GetCellText(nRow, CGridColumns::COLUMN_NUMBER));
    return m_dispatch(nRow, nPhrase, nColumn, nAction);
}

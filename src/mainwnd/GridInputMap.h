#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class CGridCtrl;
class COptimizeRulesDlg;
class QEvent;
class QMouseEvent;

// Which key or click on which grid cell runs what. It watches the grid and
// the window's buttons and turns Enter, Space, double-clicks and clicks on
// cells into the cell actions of the columns' table before the grid handles
// them, and a screen reader's press on a cell into its Enter action; the menu
// keys and right-clicks open the Edit menu. A press on a cell
// selects its row, and on the corner every row.
class CGridInputMap : public QObject
{
    Q_OBJECT
public:
    // Runs action nAction on the cell at grid row nRow, column nColumn, which
    // shows phrase nPhrase; 1 when the input is consumed.
    using CellDispatcher = std::function<int(int nRow, int nPhrase, int nColumn, int nAction)>;
    // Opens the Edit menu at a screen point, or at the current cell for (-1, -1).
    using MenuOpener = std::function<void(const QPoint& point)>;

    // Makes the phrase a press lands on the current one.
    using PhraseSelector = std::function<void(int nPhrase)>;

    CGridInputMap(CGridCtrl* pGrid, COptimizeRulesDlg* pOptions, CellDispatcher dispatch,
                  MenuOpener openMenu, PhraseSelector selectPhrase, QObject* pParent);

    // Watches pObject's input as well (a button of the window).
    void Watch(QObject* pObject);
    // True for the grid and the parts of it that get input.
    bool IsGridPart(const QObject* pObject) const;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // A mouse button went down on the grid: the cells it selects.
    void OnGridMouseDown();
    bool TranslateGridInput(QEvent* pEvent);
    bool TranslateGridKey(const QEvent* pEvent);
    bool TranslateOtherInput(QEvent* pEvent);
    // A left press that extends the selection, which the grid handles.
    static bool IsExtending(const QMouseEvent* pMouse);
    int DispatchPointerCell(int nPointerRow, int nPointerColumn);
    int DispatchCurrentCell(int nAction);
    // Runs nAction on the cell at (nRow, nColumn), with the phrase its row shows.
    int DispatchCell(int nRow, int nColumn, int nAction);

    CGridCtrl* m_pGrid;
    COptimizeRulesDlg* m_pOptions;
    CellDispatcher m_dispatch;
    MenuOpener m_openMenu;
    PhraseSelector m_selectPhrase;
};

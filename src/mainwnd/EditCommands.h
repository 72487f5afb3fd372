#pragma once

#include <QObject>
#include <QPoint>
#include <QVector>

#include <functional>

class CGridCtrl;
class COptimizeRulesDlg;
class CRowEditor;
class QAction;
class QMenu;
class QMimeData;
class QWidget;

// The Edit commands on the grid's rows: one action each, serving its keys,
// the window's Edit menu and the grid's context menu. The keys work while
// the grid has the keyboard focus (Apply Optimize Option and Fit Trims from
// the options panel as well); chosen in a menu, a command acts on the grid's
// selection.
// Dragging rows inside the grid moves them.
class CEditCommands : public QObject
{
    Q_OBJECT
public:
    enum Command
    {
        ID_EDIT_CUT,
        ID_EDIT_COPY,
        ID_EDIT_PASTE,
        ID_EDIT_DELETE,
        ID_EDIT_APPLY_OPTIMIZE,
        ID_EDIT_FIT_TRIMS,
        ID_IMPORT_CONVERT,
        ID_SPEAK_TEXT,
        kCommandCount
    };

    // The actions are pWindow's children; the others (not owned) outlive
    // them. importAndConvert runs Import and Convert on the current row,
    // speakText Speak Text; rowsChanged shows the set anew after a command
    // (bSelectCurrent: select the current phrase's row first).
    CEditCommands(QWidget* pWindow, CGridCtrl* pGrid, COptimizeRulesDlg* pOptions,
                  CRowEditor* pEditor, std::function<void()> importAndConvert,
                  std::function<void()> speakText,
                  std::function<void(bool bSelectCurrent)> rowsChanged);

    QAction* GetAction(Command command) const { return m_actions[command]; }
    // Cut to Fit Trims, then Import and Convert and Speak Text.
    void AddTo(QMenu* pMenu) const;

    // The Edit menu for a right-click in the grid at a screen point, or for
    // the current cell when the point is (-1, -1) (asked from the keyboard).
    void OpenContextMenu(const QPoint& point);
    // Where the keyboard's context menu opens: the current cell's lower
    // right corner, never right of the grid.
    QPoint CurrentCellMenuPoint() const;

    // The grid's drag of its selected rows: the start puts them in the
    // drag's data, a drop while it lasts moves them to the row under the
    // pointer, and after the end a drop moves nothing.
    void OnGridDragStart(QMimeData* pData);
    void OnGridDrop(const QMimeData* pData);
    void OnGridDragEnd();

private:
    void CreateActions(QWidget* pWindow, std::function<void()> importAndConvert,
                       std::function<void()> speakText);
    void Run(Command command);
    void FitTrims();
    // Greys Paste while the clipboard holds no rows of ours.
    void UpdatePaste();
    // The phrase numbers of the selected rows, first to last; a selection in
    // the title row stands for every row.
    QVector<int> SelectedPhrases() const;
    // The rows Delete empties: none for a selection from the number column
    // across the cells.
    QVector<int> RowsToEmpty() const;
    // Tells screen readers what a command did where the screen shows nothing.
    void Say(const QString& strMessage) const;
    // "row 5", "rows 1 to 3" (phrase numbers in order, as the grid shows them).
    static QString RowsInWords(const QVector<int>& phrases);

    CGridCtrl* m_pGrid;
    COptimizeRulesDlg* m_pOptions;
    CRowEditor* m_pEditor;
    std::function<void(bool)> m_rowsChanged;
    QAction* m_actions[kCommandCount] = {};
};

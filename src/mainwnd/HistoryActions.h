#pragma once

#include <QObject>

class CPhraseHistory;
class QAction;
class QMenu;
class QWidget;

// The Undo and Redo commands of the phrase history, with their keys, on a
// window. Their texts name the step ("&Undo Paste of 3 rows"); they are
// greyed while there is nothing to take back or do again.
class CHistoryActions : public QObject
{
    Q_OBJECT
public:
    // The actions live on pWindow, so their keys work wherever the focus is.
    CHistoryActions(CPhraseHistory* pHistory, QWidget* pWindow);

    void AddTo(QMenu* pMenu) const;
    // The edit fields of pPanel would take the undo and redo keys for their
    // own text; in this window they take back changes to the phrases.
    void ClaimKeysFrom(QWidget* pPanel);

    QAction* GetUndoAction() const { return m_pUndoAction; }
    QAction* GetRedoAction() const { return m_pRedoAction; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QAction* m_pUndoAction;
    QAction* m_pRedoAction;
};

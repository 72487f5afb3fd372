#pragma once

#include <QObject>

class CGridCtrl;
class CHistoryActions;
class CPhraseHistory;
class QWidget;

// What the row commands of the main window tell screen readers, which would
// otherwise hear nothing of them: each change as it is recorded ("Done:
// Delete of 3 rows"), what Undo and Redo took back or did again ("Undone:
// Import on row 8"), and a selection of several rows ("Rows 8 to 10
// selected"), the rows named by their numbers as the grid shows them.
class CSpokenFeedback : public QObject
{
    Q_OBJECT
public:
    CSpokenFeedback(QWidget* pWindow, CPhraseHistory* pHistory, const CHistoryActions* pActions,
                    CGridCtrl* pGrid);

    // "Rows 8 to 10 selected" for the grid's selection; empty for one row.
    static QString SelectionInWords(const CGridCtrl& grid);

private:
    void Say(const QString& strMessage);
    void SaySelection();

    QWidget* m_pWindow;
    CGridCtrl* m_pGrid;
    QString m_strSelection;
};

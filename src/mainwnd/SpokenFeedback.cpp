#include "mainwnd/SpokenFeedback.h"

#include "controls/ScreenReaderNotice.h"
#include "mainwnd/GridColumns.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/HistoryActions.h"
#include "mainwnd/PhraseHistory.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QUndoStack>
#include <QWidget>

CSpokenFeedback::CSpokenFeedback(QWidget* pWindow, CPhraseHistory* pHistory,
                                 const CHistoryActions* pActions, CGridCtrl* pGrid)
    : QObject(pWindow), m_pWindow(pWindow), m_pGrid(pGrid)
{
    // The panel's own steps are heard through the panel and the preview.
    connect(pHistory, &CPhraseHistory::stepRecorded, this,
            [this](const QString& strName, bool bMergeable) {
                if (!bMergeable && !strName.isEmpty())
                    Say(tr("Done: %1").arg(strName));
            });
    // The actions' own connections run first: the stack has moved already.
    QUndoStack* pStack = pHistory->GetStack();
    connect(pActions->GetUndoAction(), &QAction::triggered, this,
            [this, pStack] { Say(tr("Undone: %1").arg(pStack->text(pStack->index()))); });
    connect(pActions->GetRedoAction(), &QAction::triggered, this,
            [this, pStack] { Say(tr("Redone: %1").arg(pStack->text(pStack->index() - 1))); });
    connect(pGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSpokenFeedback::SaySelection);
}

QString CSpokenFeedback::SelectionInWords(const CGridCtrl& grid)
{
    const int nCount = grid.GetSelectedRowCount();
    // The title row may be part of the rectangle, never of the rows.
    const int nFirst = qMax(grid.GetSelectedRow(0), grid.GetHeaderRowCount());
    const int nLast = grid.GetSelectedRow(nCount - 1);
    if (nLast <= nFirst)
        return QString();
    const QString strFirst = grid.GetCellText(nFirst, CGridColumns::COLUMN_NUMBER);
    const QString strLast = grid.GetCellText(nLast, CGridColumns::COLUMN_NUMBER);
    return tr("Rows %1 to %2 selected").arg(strFirst, strLast);
}

void CSpokenFeedback::Say(const QString& strMessage)
{
    CScreenReaderNotice::Of(m_pWindow)->Announce(strMessage);
}

void CSpokenFeedback::SaySelection()
{
    // Said once for each new range, not for every repaint of the same one.
    const QString strSelection = SelectionInWords(*m_pGrid);
    if (strSelection != m_strSelection && !strSelection.isEmpty())
        Say(strSelection);
    m_strSelection = strSelection;
}

/*
 * Runs the file commands on the data set and then brings the undo history in line with the
 * outcome. The data object does the work and asks its own questions; its modified state afterwards
 * tells whether a command went through. The commands end in AfterFileCommand, which for a save
 * must run before any message is shown.
 */
#include "mainwnd/FileCommands.h"

#include "controls/ScreenReaderNotice.h"
#include "data/D857Data.h"
#include "mainwnd/ChosenFilePrompt.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/SpeechCutNotice.h"
#include "share/HLogPrint.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

CFileCommands::CFileCommands(QWidget* pOwner, CD857Data* pData, CPhraseHistory* pHistory)
    : m_pOwner(pOwner), m_pData(pData), m_pHistory(pHistory)
{
}

void CFileCommands::New()
{
    m_pData->OnFileNew();
    // The set stays modified only when the save question was cancelled.
    AfterFileCommand(!m_pData->IsModified());
}

void CFileCommands::Open()
{
    // When no set was opened but the current one is unmodified, the history still takes its
    // present state as the saved one.
    AfterFileCommand(m_pData->OnFileOpen());
}

void CFileCommands::Save()
{
    // The history learns of the save before any message: till then the set
    // would still count as unsaved and keep its recovery copy.
    SpeechCutNotice::SaveAndTell(m_pOwner, *m_pData, &CDData::OnFileSave, [this] {
        AfterFileCommand(false);
        SayIfSaved();
    });
}

void CFileCommands::SaveAs()
{
    SpeechCutNotice::SaveAndTell(m_pOwner, *m_pData, &CDData::OnFileSaveAs, [this] {
        AfterFileCommand(false);
        SayIfSaved();
    });
}

void CFileCommands::SayIfSaved() const
{
    // A failed or cancelled save leaves the set modified, and says why itself.
    if (!m_pData->IsModified() && !m_pData->GetFilePath().isEmpty())
        CScreenReaderNotice::Of(m_pOwner)->Announce(
            QStringLiteral("Saved %1.").arg(QFileInfo(m_pData->GetFilePath()).fileName()));
}

void CFileCommands::OpenDataFile(const QString& strPath)
{
    HLOG_PRINT(0, HLOG_DEBUG1, "Opening %s from outside", qPrintable(strPath));
    {
        // The prompt object stands in for the dialog's choice only within this block; once it is
        // gone, a later Open asks the user again.
        CChosenFilePrompt chosen(strPath);
        Open();
    }
    // Logs the file the set has now, which need not be strPath if the opening failed or was
    // cancelled.
    HLOG_PRINT(0, HLOG_DEBUG1, "Data set: %s",
               qPrintable(m_pData->GetFilePath().isEmpty() ? QStringLiteral("Untitled")
                                                           : m_pData->GetFilePath()));
}

void CFileCommands::AddTo(QMenu* pMenu)
{
    // The owner is the context of these connections, so they end with it. The lambdas hold this
    // object, which must live as long as the menu can trigger them.
    QAction* pNew = pMenu->addAction(QStringLiteral("&New"), m_pOwner, [this] { New(); });
    pNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QAction* pOpen = pMenu->addAction(QStringLiteral("&Open..."), m_pOwner, [this] { Open(); });
    pOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* pSave = pMenu->addAction(QStringLiteral("&Save"), m_pOwner, [this] { Save(); });
    pSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    pMenu->addAction(QStringLiteral("Save &As..."), m_pOwner, [this] { SaveAs(); });
}

// A set that is not new and still modified means a cancelled or failed command: the history then
// stays as it is.
void CFileCommands::AfterFileCommand(bool bNewSet)
{
    if (bNewSet)
        m_pHistory->Clear();
    else if (!m_pData->IsModified())
        m_pHistory->MarkSaved();
}

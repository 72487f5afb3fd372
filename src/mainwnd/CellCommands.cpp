#include "mainwnd/CellCommands.h"

#include "audio/Phrase.h"
#include "audio/RecordingDlg.h"
#include "data/D857Data.h"
#include "mainwnd/GridColumns.h"
#include "mainwnd/PhraseHistory.h"
#include "optimize/OptimizeRulesDlg.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/UserPrompt.h"

#include <QFileInfo>

namespace {

// Names of the steps of the Open, Play and Rec cells.
QString CellStepName(int nColumn)
{
    switch (nColumn) {
    case CGridColumns::COLUMN_OPEN:
        return QStringLiteral("Import");
    case CGridColumns::COLUMN_PLAY:
        return QStringLiteral("Optimize on Play");
    default:
        return QStringLiteral("Recording");
    }
}

} // namespace

CCellCommands::CCellCommands(QWidget* pOwner, CD857Data* pData, COptimizeRulesDlg* pOptions,
                             CPhraseHistory* pHistory, std::function<void()> refresh)
    : m_pOwner(pOwner), m_pData(pData), m_pOptions(pOptions), m_pHistory(pHistory),
      m_refresh(std::move(refresh))
{
}

int CCellCommands::Run(int nPhrase, int nColumn, const QString& strStepName)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (!pPhrase || !CGridColumns::IsCommandColumn(nColumn))
        return 0;
    // Play makes a step only when it processed the sound anew.
    CHistoryStep step(*m_pHistory, strStepName.isEmpty() ? CellStepName(nColumn) : strStepName);
    if (pPhrase->HasNoSound())
        m_pOptions->ApplyToPhrase(nPhrase);
    else
        m_pOptions->ApplyToCurrent();
    int nDone = 0;
    if (nColumn == CGridColumns::COLUMN_OPEN)
        nDone = ImportPhrase(nPhrase);
    else if (nColumn == CGridColumns::COLUMN_PLAY)
        nDone = PlayPhrase(nPhrase);
    else
        nDone = RecordPhrase(nPhrase);
    if (nDone == 0) {
        // Undo whatever the command changed: a sound that cannot be played
        // is not kept.
        pPhrase->CopyFrom(step.Before().Get(nPhrase));
        m_refresh();
    }
    return 1;
}

int CCellCommands::ImportPhrase(int nPhrase)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    FileDialogRequest request;
    request.bOpen = true;
    request.strFilter = QStringLiteral("Sounds (*.wav)|*.wav||");
    request.bOverwritePrompt = true;
    SetDialogFolder(m_pData->GetPhrasePath(), request);
    QString strPath;
    if (!GetUserPrompt().AskFileName(m_pOwner, request, strPath))
        return 0;
    if (pPhrase->LoadWaveFile(strPath, 1)) {
        m_pData->SetPhrasePath(strPath);
        return PlayPhrase(nPhrase);
    }
    GetUserPrompt().ShowMessage(m_pOwner, LoadResourceString(IDS_WAV_FORMAT_ERROR),
                                PromptStyle::ErrorOk);
    return 0;
}

int CCellCommands::PlayPhrase(int nPhrase)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (pPhrase->EnsureLoaded())
        pPhrase->Reoptimize();
    const int nStarted = pPhrase->Play();
    if (nStarted)
        m_pData->SetModified(1);
    return nStarted;
}

int CCellCommands::RecordPhrase(int nPhrase)
{
    CRecordingDlg recording(m_pOwner, m_pData->GetPhrasePath());
    if (recording.exec() != IDOK)
        return 0;
    const QString strPath = recording.GetPath();
    m_pData->SetPhrasePath(strPath);
    if (!m_pData->GetPhrase(nPhrase)->LoadWaveFile(strPath, 1))
        return 0;
    return PlayPhrase(nPhrase);
}

QStringList CCellCommands::ImportFiles(int nPhrase, const QStringList& paths)
{
    CHistoryStep step(*m_pHistory, QString());
    QStringList refused;
    int nTarget = nPhrase;
    for (const QString& strPath : paths) {
        if (nTarget >= m_pData->GetCount())
            break;
        if (LoadDroppedSound(nTarget, strPath)) {
            ++nTarget;
        } else {
            // A refused file leaves the row as it was; the next file is
            // tried on the same row.
            m_pData->GetPhrase(nTarget)->CopyFrom(step.Before().Get(nTarget));
            refused.append(QFileInfo(strPath).fileName());
        }
    }
    step.SetName(QStringLiteral("Import of ") + CPhraseHistory::CountOf(nTarget - nPhrase, "file"));
    return refused;
}

bool CCellCommands::LoadDroppedSound(int nPhrase, const QString& strPath)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    m_pOptions->ApplyToPhrase(nPhrase);
    if (!pPhrase->LoadWaveFile(strPath, 1))
        return false;
    if (pPhrase->EnsureLoaded())
        pPhrase->Reoptimize();
    m_pData->SetPhrasePath(strPath);
    m_pData->SetModified(1);
    return true;
}

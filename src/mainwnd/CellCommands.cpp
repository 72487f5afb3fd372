/*
 * Carries out a cell's command on one phrase, or a batch import over several, as a single undoable
 * change. Each public entry first notes whether the set fits the memory and opens a CHistoryStep,
 * then changes phrases, and takes a failed one back from the step's Before() state. Sound files
 * come in through TakeSound, which pairs loading with the arrival chain. The single commands pass
 * 1 or 0 up to Run, which restores and reports; the batch imports restore file by file and gather
 * the outcome in a FileImport for the caller.
 */
#include "mainwnd/CellCommands.h"

#include "audio/Phrase.h"
#include "audio/widgets/RecordingDlg.h"
#include "controls/ScreenReaderNotice.h"
#include "convert/LinkedSoundConversion.h"
#include "data/D857Data.h"
#include "mainwnd/ArrivalChain.h"
#include "mainwnd/GridColumns.h"
#include "mainwnd/ImportVoiceChoice.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/PhraseWarnings.h"
#include "mainwnd/SpeechCutNotice.h"
#include "optimize/widgets/OptimizeRulesDlg.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/UserPrompt.h"

#include <QFileInfo>

namespace {

// Names of the steps of the Open, Play and Rec cells.
QString CellStepName(int nColumn, int nPhrase)
{
    const QString strRow = QStringLiteral(" on row %1").arg(nPhrase);
    switch (nColumn) {
    case CGridColumns::COLUMN_OPEN:
        return QStringLiteral("Import") + strRow;
    case CGridColumns::COLUMN_PLAY:
        return QStringLiteral("Optimize on Play") + strRow;
    // Run lets only command columns through, so what is neither Open nor Play here is named a
    // recording.
    default:
        return QStringLiteral("Recording") + strRow;
    }
}

void Say(QWidget* pOwner, const QString& strMessage)
{
    CScreenReaderNotice::Of(pOwner)->Announce(strMessage);
}

} // namespace

CCellCommands::CCellCommands(QWidget* pOwner, CD857Data* pData, COptimizeRulesDlg* pOptions,
                             CPhraseHistory* pHistory, IProfile* pProfile,
                             const CImportVoiceChoice* pVoice, std::function<void()> refresh)
    : m_pOwner(pOwner), m_pData(pData), m_pOptions(pOptions), m_pHistory(pHistory),
      m_pArrival(new CArrivalChain(pOptions, pProfile, pOwner)), m_pVoice(pVoice),
      m_refresh(std::move(refresh))
{
}

int CCellCommands::Run(int nPhrase, int nColumn, const QString& strStepName)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (!pPhrase || !CGridColumns::IsCommandColumn(nColumn))
        return 0;
    // Cleared here because a command may return before PlayPhrase sets it, for instance when the
    // file dialog is cancelled. Without this the message about an earlier emptied sound would come
    // up again.
    m_bEmptied = false;
    // Taken before anything changes, so that the warning afterwards can tell a set that has just
    // outgrown the memory from one that was too large already.
    const bool bFitted = m_pData->OverCapacityText().isEmpty();
    // Play makes a step only when it processed the sound anew.
    CHistoryStep step(*m_pHistory,
                      strStepName.isEmpty() ? CellStepName(nColumn, nPhrase) : strStepName);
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
    // 0 also stands for a cancelled dialog, a refused file, an empty phrase or one already
    // playing, so the options applied above are taken back in those cases too.
    if (nDone == 0) {
        // Undo whatever the command changed: a sound that cannot be played
        // is not kept.
        pPhrase->CopyFrom(step.Before().Get(nPhrase));
        m_refresh();
        // Said once the row shows its sound again.
        if (m_bEmptied)
            GetUserPrompt().ShowMessage(m_pOwner, PhraseWarnings::PhrasesKeptFromTrims({nPhrase}),
                                        PromptStyle::ErrorOk);
    } else {
        WarnIfNowOverCapacity(bFitted);
        // Play runs the chain the phrase already had: only a new sound is told of.
        const QString strCut = nColumn == CGridColumns::COLUMN_PLAY
                                   ? QString()
                                   : SpeechCutNotice::For(*m_pData, {nPhrase});
        if (!strCut.isEmpty()) {
            // The row shows the new sound before the message about it comes up.
            m_refresh();
            SpeechCutNotice::Tell(m_pOwner, strCut);
        }
    }
    // Tells the caller that the cell had a command to run, not that it succeeded: a cancelled or
    // failed one gives 1 as well.
    return 1;
}

// An empty OverCapacityText means the set fits. Only the change from fitting to not fitting warns,
// so a set that was too large before and grows further gets no second message.
void CCellCommands::WarnIfNowOverCapacity(bool bFitted) const
{
    // Said when it happens, not only when Save refuses the set.
    const QString strOver = m_pData->OverCapacityText();
    if (bFitted && !strOver.isEmpty())
        GetUserPrompt().ShowMessage(m_pOwner, strOver, PromptStyle::WarningOk);
}

int CCellCommands::ImportPhrase(int nPhrase)
{
    FileDialogRequest request;
    // CChosenFilePrompt answers only requests with this flag set, so a file opened from outside
    // takes the same way through here as a picked one.
    request.bOpen = true;
    request.strTitle = QStringLiteral("Open a sound for No. %1").arg(nPhrase);
    request.strFilter = QStringLiteral("Sounds (*.wav)|*.wav||");
    request.bOverwritePrompt = true;
    SetDialogFolder(m_pData->GetPhrasePath(), request);
    QString strPath;
    if (!GetUserPrompt().AskFileName(m_pOwner, request, strPath))
        return 0;
    return LoadAndPlay(nPhrase, strPath);
}

int CCellCommands::LoadAndPlay(int nPhrase, const QString& strPath)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (!TakeSound(nPhrase, strPath)) {
        // The reason is read before 0 goes back to Run, which then puts the old phrase in place of
        // the failed load.
        GetUserPrompt().ShowMessage(m_pOwner,
                                    LoadResourceString(IDS_WAV_FORMAT_ERROR) +
                                        QStringLiteral(": ") + pPhrase->GetLoadProblem(),
                                    PromptStyle::ErrorOk);
        return 0;
    }
    // Stored only after a load that worked, so a refused file does not change where the next
    // dialog starts. It stays when PlayPhrase then returns 0, since Run restores the phrase alone.
    m_pData->SetPhrasePath(strPath);
    return PlayPhrase(nPhrase, true);
}

int CCellCommands::PlayPhrase(int nPhrase, bool bImported)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    // A sighted user sees why nothing is heard; the others are told.
    if (pPhrase->HasNoSound() && !pPhrase->EnsureLoaded()) {
        Say(m_pOwner, QStringLiteral("No. %1 is empty: nothing to play.").arg(nPhrase));
        return 0;
    }
    // Asked before Reoptimize, so a phrase is not processed anew while it is being played.
    if (pPhrase->IsPlaying()) {
        Say(m_pOwner, QStringLiteral("No. %1 is playing already.").arg(nPhrase));
        return 0;
    }
    // When the source cannot be loaded, the phrase still has a sound, or the first check would
    // have returned; that sound is played as it is.
    if (pPhrase->EnsureLoaded())
        pPhrase->Reoptimize();
    // Kept in a member because 0 alone does not tell Run why the command failed, and Run gives the
    // message only after restoring the phrase.
    m_bEmptied = pPhrase->IsEmptiedByChain();
    if (m_bEmptied)
        return 0;
    if (!pPhrase->Play(false)) {
        // The device error tells two failures apart: with one, the user gets a message and 1 keeps
        // the sound; without one, 0 makes Run put the phrase back.
        const QString strReason = pPhrase->GetDeviceError();
        if (strReason.isEmpty())
            return 0;
        // Without a device to play on, the sound is kept all the same.
        GetUserPrompt().ShowMessage(
            m_pOwner, PhraseWarnings::NotPlayed(nPhrase, bImported, strReason.left(256)),
            PromptStyle::ErrorOk);
    }
    // The set is modified by what the command's history step records, so a
    // Play that changes nothing leaves it as it was.
    return 1;
}

int CCellCommands::RecordPhrase(int nPhrase)
{
    // The microphone would hear the phrase playing.
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (pPhrase->IsPlaying()) {
        pPhrase->StopPlay();
        Say(m_pOwner, QStringLiteral("Stopped playing No. %1 for the recording.").arg(nPhrase));
    }
    // A take comes in as an import of it would: through the chosen voice.
    const VoicePreset preset = m_pVoice->GetPreset();
    // The dialog's callback holds this by reference, so it must be declared before the dialog and
    // outlive it.
    CLinkedSoundConversion conversion;
    conversion.SetVoice(VoiceSettingsFor(preset));
    CRecordingDlg recording(
        m_pOwner, m_pData->GetPhrasePath(),
        [&conversion](const QByteArray& take, QByteArray& samples, QString& strFault) {
            if (conversion.ConvertBytes(take, QStringLiteral("the take"), samples) ==
                ConversionOutcome::Done)
                return true;
            strFault = conversion.Fault();
            return false;
        });
    recording.setWindowTitle(QStringLiteral("Recording No. %1").arg(nPhrase));
    if (recording.exec() != IDOK)
        return 0;
    // Must live until LoadAndPlay has returned: TakeSound, called from there, has m_pArrival give
    // the take its chain while this object is in force.
    const CArrivalChain::CLoudnessSet loudness(*m_pArrival, preset == VoicePreset::RadioVoice);
    return LoadAndPlay(nPhrase, recording.GetPath());
}

FileImport CCellCommands::ImportFiles(int nPhrase, const QStringList& paths,
                                      const QString& strStepName)
{
    const bool bFitted = m_pData->OverCapacityText().isEmpty();
    // Opened without a name, as the number of files that found a row is known only after the loop.
    CHistoryStep step(*m_pHistory, QString());
    FileImport result;
    int nTarget = nPhrase;
    // With nPhrase 5 and three files of which the second is refused, the first goes to 5, the
    // third to 6, and nTarget ends at 7, which makes the count 2.
    for (const QString& strPath : paths) {
        // Goes on through the list instead of stopping, so that each file left without a row is
        // named in the result.
        if (nTarget >= m_pData->GetCount()) {
            result.noRow.append(QFileInfo(strPath).fileName());
            continue;
        }
        // After a refused file the next one is tried on the same row.
        if (ImportOneOfFiles(step, nTarget, strPath, result))
            ++nTarget;
    }
    result.strSpeechCut = SpeechCutNotice::For(*m_pData, result.imported);
    const QString strCount = CPhraseHistory::CountOf(nTarget - nPhrase, "file");
    step.SetName((strStepName.isEmpty() ? QStringLiteral("Import") : strStepName) +
                 QStringLiteral(" of ") + strCount);
    WarnIfNowOverCapacity(bFitted);
    return result;
}

FileImport CCellCommands::ImportSlotFiles(const QList<QPair<int, QString>>& slotFiles,
                                          const QString& strStepName)
{
    const bool bFitted = m_pData->OverCapacityText().isEmpty();
    CHistoryStep step(*m_pHistory, strStepName);
    FileImport result;
    for (const auto& [nPhrase, strPath] : slotFiles) {
        // A pair whose slot lies outside the set is passed over and leaves no entry in the result.
        if (nPhrase >= 0 && nPhrase < m_pData->GetCount())
            ImportOneOfFiles(step, nPhrase, strPath, result);
    }
    result.strSpeechCut = SpeechCutNotice::For(*m_pData, result.imported);
    WarnIfNowOverCapacity(bFitted);
    return result;
}

bool CCellCommands::ImportOneOfFiles(CHistoryStep& step, int nPhrase, const QString& strPath,
                                     FileImport& result)
{
    const bool bLoaded = LoadDroppedSound(nPhrase, strPath);
    const bool bEmptied = bLoaded && m_pData->GetPhrase(nPhrase)->IsEmptiedByChain();
    if (bLoaded && !bEmptied) {
        result.imported.append(nPhrase);
        return true;
    }
    const QString strName = QFileInfo(strPath).fileName();
    if (bEmptied)
        result.emptied.append(strName);
    else
        result.refused.append(strName + QStringLiteral(": ") +
                              m_pData->GetPhrase(nPhrase)->GetLoadProblem());
    // Needed even when the file was refused at loading, because LoadDroppedSound has applied the
    // options panel by then. Only this phrase goes back; the other rows of the batch keep their
    // sounds.
    m_pData->GetPhrase(nPhrase)->CopyFrom(step.Before().Get(nPhrase));
    return false;
}

// The silent counterpart of LoadAndPlay: it neither plays nor shows a message, and leaves
// restoring the phrase after a failure to ImportOneOfFiles.
bool CCellCommands::LoadDroppedSound(int nPhrase, const QString& strPath)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    // Comes before TakeSound, so that the arrival chain given there is the one that stays.
    m_pOptions->ApplyToPhrase(nPhrase);
    if (!TakeSound(nPhrase, strPath))
        return false;
    if (pPhrase->EnsureLoaded())
        pPhrase->Reoptimize();
    m_pData->SetPhrasePath(strPath);
    return true;
}

bool CCellCommands::TakeSound(int nPhrase, const QString& strPath)
{
    CPhrase* pPhrase = m_pData->GetPhrase(nPhrase);
    if (!pPhrase->LoadWaveFile(strPath, LoadNotice::Notify))
        return false;
    // Given only once the file has loaded, and before the callers reach Reoptimize, which is to
    // work with this chain.
    m_pArrival->GiveChain(*pPhrase);
    return true;
}

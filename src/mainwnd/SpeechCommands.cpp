/*
 * Turns a typed text or a phrase list into .wav files and imports them into rows of the phrase
 * set. Both commands take the same path: an engine loaded on first use, a target folder, speech
 * into samples, a file under a name not yet taken, then the window's import. Speak Text serves the
 * current phrase through a dialog, while Speak List writes its whole list to files before
 * importing. They share voice settings and pronunciations, which start from the profile. Engine()
 * must have succeeded before Speaker() is called, as the speaker is built on it.
 */
#include "mainwnd/SpeechCommands.h"

#include "audio/Phrase.h"
#include "convert/LinkedSoundConversion.h"
#include "data/D857Data.h"
#include "mainwnd/ArrivalChain.h"
#include "mainwnd/PhraseSetWindow.h"
#include "mainwnd/PhraseWarnings.h"
#include "mainwnd/ReplaceQuestion.h"
#include "mainwnd/SpeakTextDlg.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/Profile.h"
#include "share/SafeFile.h"
#include "share/UserPrompt.h"
#include "speech/PhraseListFile.h"
#include "speech/PhraseSpeaker.h"
#include "speech/SpeechModuleLoader.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

const char* const kSection = "Vocata";
const char* const kVoiceKey = "Speech_Voice";
const char* const kRateKey = "Speech_Rate";
const char* const kPitchKey = "Speech_Pitch";
const char* const kListKey = "Speech_List";
const int kMaxNameLetters = 40;

// A name in strFolder for strName that no file has yet: strName itself, or
// with "-2", "-3"... before its extension, so no earlier phrase's file is
// replaced.
QString FreePath(const QString& strFolder, const QString& strName)
{
    const QDir folder(strFolder);
    QString strPath = folder.filePath(strName);
    const QString strBase = QFileInfo(strName).completeBaseName();
    // With 05-Hello.wav and 05-Hello-2.wav already there, the loop tries -2, finds it taken and
    // ends at 05-Hello-3.wav.
    for (int n = 2; QFileInfo::exists(strPath); ++n)
        strPath = folder.filePath(QStringLiteral("%1-%2.wav").arg(strBase).arg(n));
    return strPath;
}

// Writes samples as a phrase's .wav file at strPath, whole or not at all;
// empty, or why not.
QString WriteWave(const QString& strPath, const QByteArray& samples)
{
    const WholeFileWrite written =
        WriteWholeFile(strPath, {WaveFileImage(kFixedWaveFormat, samples)});
    return written.IsDone() ? QString()
                            : QStringLiteral("Cannot write %1: %2").arg(strPath, written.strError);
}

void RemoveFiles(const QStringList& paths)
{
    for (const QString& strPath : paths)
        QFile::remove(strPath);
}

QString SlotList(const QList<ListedPhrase>& phrases)
{
    QStringList numbers;
    for (const ListedPhrase& phrase : phrases)
        numbers.append(QString::number(phrase.nSlot));
    return numbers.join(QStringLiteral(", "));
}

} // namespace

// Builds a file name from the slot number, padded to two digits, and the text's ASCII letters,
// digits and hyphens, with other characters turned into underscores. Slot 5 with "CQ, test!" gives
// CQ_test_ after the loop and 05-CQ_test.wav in the end. A text with none of the kept characters
// gives just 05.wav.
QString SpokenFileName(int nSlot, const QString& strText)
{
    QString strLetters;
    for (const QChar c : strText.simplified()) {
        const bool bSafe = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('-');
        const QChar safe = bSafe ? c : QLatin1Char('_');
        // A run of replaced characters leaves one underscore: the comma and space in "CQ, test"
        // add only one.
        if (safe != QLatin1Char('_') || !strLetters.endsWith(QLatin1Char('_')))
            strLetters += safe;
    }
    // Cut before the underscores are trimmed, because the cut itself can leave one at the end.
    strLetters = strLetters.left(kMaxNameLetters);
    while (strLetters.endsWith(QLatin1Char('_')))
        strLetters.chop(1);
    while (strLetters.startsWith(QLatin1Char('_')))
        strLetters.remove(0, 1);
    const QString strSlot = QStringLiteral("%1").arg(nSlot, 2, 10, QLatin1Char('0'));
    return (strLetters.isEmpty() ? strSlot : strSlot + QLatin1Char('-') + strLetters) +
           QLatin1String(".wav");
}

CSpeechCommands::CSpeechCommands(IPhraseSetWindow& window, IProfile* pProfile)
    : QObject(window.Widget()), m_window(window), m_pProfile(pProfile)
{
    m_pSpeakList = new QAction(QStringLiteral("Speak &List..."), window.Widget());
    connect(m_pSpeakList, &QAction::triggered, this, &CSpeechCommands::SpeakList);

    // Stands when there is no profile, and serves as the default when the profile has no voice
    // stored.
    m_settings.strVoice = QLatin1String(kDefaultSpeechVoice);
    if (m_pProfile) {
        m_settings.strVoice =
            m_pProfile->GetProfileString(kSection, kVoiceKey, m_settings.strVoice);
        // The profile may hold any number, so rate and pitch are brought into the range that the
        // dialog's boxes allow.
        m_settings.nRatePercent =
            qBound(kMinSpeechPercent, m_pProfile->GetProfileInt(kSection, kRateKey, 100),
                   kMaxSpeechPercent);
        m_settings.nPitchPercent =
            qBound(kMinSpeechPercent, m_pProfile->GetProfileInt(kSection, kPitchKey, 100),
                   kMaxSpeechPercent);
        m_pronunciations = CPronunciationList::FromSetting(
            m_pProfile->GetProfileString(kSection, kPronunciationSettingKey));
        m_strListPath = m_pProfile->GetProfileString(kSection, kListKey);
    }
}

CSpeechCommands::~CSpeechCommands() = default;

void CSpeechCommands::SetEngine(std::unique_ptr<ISpeechEngine> pEngine)
{
    // The speaker was built on the old engine, so it goes before that engine is replaced.
    // Speaker() makes a new one when next needed.
    m_pSpeaker.reset();
    m_pEngine = std::move(pEngine);
}

ISpeechEngine* CSpeechCommands::Engine()
{
    // Loaded on first use and then kept. A failed load is shown and not remembered, so the next
    // command tries again; callers must stop on null.
    if (!m_pEngine) {
        QString strFault;
        m_pEngine = LoadSpeechEngine(QCoreApplication::applicationDirPath(), strFault);
        if (!m_pEngine)
            GetUserPrompt().ShowMessage(m_window.Widget(), strFault, PromptStyle::ErrorOk);
    }
    return m_pEngine.get();
}

CPhraseSpeaker& CSpeechCommands::Speaker()
{
    if (!m_pSpeaker) {
        m_pConversion = std::make_unique<CLinkedSoundConversion>();
        m_pSpeaker = std::make_unique<CPhraseSpeaker>(*m_pEngine, *m_pConversion);
    }
    // Handed over at each call, not just when the speaker is made, so that changes to the list
    // take effect with the same speaker.
    m_pSpeaker->SetPronunciations(m_pronunciations);
    return *m_pSpeaker;
}

void CSpeechCommands::SaveChoices()
{
    if (!m_pProfile)
        return;
    m_pProfile->WriteProfileString(kSection, kVoiceKey, m_settings.strVoice);
    m_pProfile->WriteProfileInt(kSection, kRateKey, m_settings.nRatePercent);
    m_pProfile->WriteProfileInt(kSection, kPitchKey, m_settings.nPitchPercent);
    m_pProfile->WriteProfileString(kSection, kPronunciationSettingKey,
                                   m_pronunciations.ToSetting());
}

QString CSpeechCommands::TargetFolder()
{
    CD857Data& data = m_window.Data();
    // The data file's own folder comes first, then the folder chosen earlier for this data if it
    // still exists, and only then is the user asked. An empty result means that the question was
    // cancelled.
    if (!data.GetFilePath().isEmpty())
        return QFileInfo(data.GetFilePath()).absolutePath();
    const QString strKept = data.GetSpokenFolder();
    if (!strKept.isEmpty() && QFileInfo(strKept).isDir())
        return strKept;
    FileDialogRequest request;
    request.bOpen = false;
    request.bFolder = true;
    request.strTitle = QStringLiteral("Folder for the spoken phrases");
    SetDialogFolder(data.GetPhrasePath(), request);
    QString strFolder;
    if (!GetUserPrompt().AskFileName(m_window.Widget(), request, strFolder))
        return QString();
    // Kept with the data, so the next spoken phrase does not ask again while the folder exists.
    data.SetSpokenFolder(strFolder);
    return strFolder;
}

void CSpeechCommands::Preview(const QByteArray& samples)
{
    // The phrase that may still be playing is stopped before it is replaced.
    if (m_pPreview)
        m_pPreview->StopPlay();
    m_pPreview = std::make_unique<CPhrase>();
    // The samples get a wave header in memory because the phrase takes its sound through
    // ParseWave. The options panel's chain then runs on it, so the preview is heard with the
    // settings now on the panel.
    const QByteArray image = WaveFileImage(kFixedWaveFormat, samples);
    m_pPreview->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
    m_pPreview->SetOptimizer(m_window.PanelOptimizer());
    m_pPreview->Reoptimize();
    // The chain has left nothing to play, so the user is told why instead of hearing silence.
    if (m_pPreview->IsEmptiedByChain()) {
        GetUserPrompt().ShowMessage(m_window.Widget(), PhraseWarnings::TrimsLeaveNothing(),
                                    PromptStyle::WarningOk);
        return;
    }
    // A failed start is reported only when the device gives a reason.
    if (!m_pPreview->Play(false) && !m_pPreview->GetDeviceError().isEmpty())
        GetUserPrompt().ShowMessage(m_window.Widget(), m_pPreview->GetDeviceError(),
                                    PromptStyle::ErrorOk);
}

void CSpeechCommands::SpeakText()
{
    const int nPhrase = m_window.CurrentPhrase();
    if (!m_window.Data().GetPhrase(nPhrase) || !Engine())
        return;
    CSpeakTextDlg dialog(
        m_window.Widget(), m_pEngine->Voices(), m_settings, m_pronunciations,
        [this](const QString& strText, const SpeechSettings& settings,
               const CPronunciationList& pronunciations, QByteArray& samples, QString& strFault) {
            // Stored before Speaker() is called, since that passes m_pronunciations on: a preview
            // must use the list as edited in the dialog.
            m_pronunciations = pronunciations;
            CPhraseSpeaker& speaker = Speaker();
            if (speaker.Speak(strText, settings, samples))
                return true;
            strFault = speaker.Fault();
            return false;
        },
        [this](const QByteArray& samples) { Preview(samples); });
    // What follows runs after Cancel as well: a preview still playing is stopped, and voice, rate,
    // pitch and pronunciations are kept and saved. Only the file and the import depend on OK.
    const int nResult = dialog.exec();
    if (m_pPreview)
        m_pPreview->StopPlay();
    m_settings = dialog.Settings();
    m_pronunciations = dialog.Pronunciations();
    SaveChoices();
    if (nResult != QDialog::Accepted)
        return;
    // Without a folder the spoken samples are dropped and the row stays as it was.
    const QString strFolder = TargetFolder();
    if (strFolder.isEmpty())
        return;
    const QString strPath = FreePath(strFolder, SpokenFileName(nPhrase, dialog.Text()));
    const QString strFault = WriteWave(strPath, dialog.Samples());
    if (!strFault.isEmpty()) {
        GetUserPrompt().ShowMessage(m_window.Widget(), strFault, PromptStyle::ErrorOk);
        return;
    }
    // Spoken phrases come out at the "Radio voice" loudness.
    const CArrivalChain::CLoudnessSet loudness(m_window.Arrival(), true);
    m_window.ImportSoundFiles(nPhrase, {strPath},
                              QStringLiteral("Speak Text on row %1").arg(nPhrase));
}

void CSpeechCommands::SpeakList()
{
    QList<ListedPhrase> phrases;
    if (!AskPhraseList(phrases))
        return;
    QVector<int> listedSlots;
    for (const ListedPhrase& phrase : phrases)
        listedSlots.append(phrase.nSlot);
    // The question about filled rows comes first, so a refusal ends the command before an engine
    // is loaded or a folder asked for.
    if (!ReplaceQuestion::Ask(m_window.Widget(),
                              ReplaceQuestion::FilledAmong(m_window.Data(), listedSlots)) ||
        !Engine())
        return;
    const QString strFolder = TargetFolder();
    if (strFolder.isEmpty())
        return;
    // Every phrase is spoken and written before a row changes, so a cancel
    // or a failure leaves the rows as they were and no file of the run.
    QList<QPair<int, QString>> slotFiles;
    if (SpeakToFiles(phrases, strFolder, slotFiles))
        ImportSpoken(phrases, strFolder, slotFiles);
}

bool CSpeechCommands::AskPhraseList(QList<ListedPhrase>& phrases)
{
    FileDialogRequest request;
    request.bOpen = true;
    request.bFileMustExist = true;
    request.strFilter = QStringLiteral("Phrase lists (*.txt)|*.txt|All files|*||");
    // The last list's folder, while it is there; else where the data file is.
    const bool bListFolder = QFileInfo(SplitFilePath(m_strListPath).strFolder).isDir();
    request.strFolder =
        GetExistingFolder(bListFolder ? m_strListPath : m_window.Data().GetFilePath());
    QString strList;
    if (!GetUserPrompt().AskFileName(m_window.Widget(), request, strList))
        return false;
    // Remembered before the list is read, so after a fault in it the next dialog opens in the same
    // folder.
    m_strListPath = strList;
    if (m_pProfile)
        m_pProfile->WriteProfileString(kSection, kListKey, m_strListPath);
    CPhraseListFile list;
    if (!list.Read(strList)) {
        GetUserPrompt().ShowMessage(m_window.Widget(), list.Fault(), PromptStyle::ErrorOk);
        return false;
    }
    phrases = list.Phrases();
    // ImportSpoken takes the first phrase of the list, so an empty list must end here.
    if (phrases.isEmpty()) {
        GetUserPrompt().ShowMessage(m_window.Widget(),
                                    strList + QLatin1String(": there is no phrase in the list"),
                                    PromptStyle::ErrorOk);
        return false;
    }
    return true;
}

bool CSpeechCommands::SpeakToFiles(const QList<ListedPhrase>& phrases, const QString& strFolder,
                                   QList<QPair<int, QString>>& slotFiles)
{
    const int nCount = int(phrases.size());
    QProgressDialog progress(QString(), QStringLiteral("Cancel"), 0, nCount, m_window.Widget());
    progress.setObjectName(QStringLiteral("speakListProgress"));
    progress.setWindowTitle(LoadResourceString(IDS_APP_TITLE));
    progress.setWindowModality(Qt::WindowModal);
    // Shown at once, without the usual delay for short tasks.
    progress.setMinimumDuration(0);
    // Reaching the maximum would otherwise reset and hide the dialog by itself; here close() ends
    // it.
    progress.setAutoReset(false);
    CPhraseSpeaker& speaker = Speaker();
    QStringList written;
    for (int i = 0; i < nCount; ++i) {
        const ListedPhrase& phrase = phrases[i];
        progress.setLabelText(QStringLiteral("Speaking \"%1\" (%2 of %3)...")
                                  .arg(phrase.strText)
                                  .arg(i + 1)
                                  .arg(nCount));
        // For a modal progress dialog setValue also processes events, which lets a click on Cancel
        // arrive between phrases. The value is the number of phrases already finished, so it is 0
        // during the first.
        progress.setValue(i);
        QByteArray samples;
        QString strFault;
        // The voice, rate and pitch are those last kept by the Speak Text dialog or read from the
        // profile, as the list command does not ask for them.
        if (!progress.wasCanceled() && !speaker.Speak(phrase.strText, m_settings, samples))
            strFault = QStringLiteral("Slot %1: %2").arg(phrase.nSlot).arg(speaker.Fault());
        // Looks at the folder anew for each phrase, so files written earlier in this run count as
        // taken: the same slot and text listed twice get two files.
        const QString strPath = FreePath(strFolder, SpokenFileName(phrase.nSlot, phrase.strText));
        if (strFault.isEmpty() && !progress.wasCanceled())
            strFault = WriteWave(strPath, samples);
        // Cancel and failure both undo the run by removing the files written so far. The current
        // phrase's file is not among them, as a path is added only after its write succeeded. A
        // plain cancel shows no message. Entries already in slotFiles remain, so the caller must
        // ignore them on false.
        if (progress.wasCanceled() || !strFault.isEmpty()) {
            RemoveFiles(written);
            if (!strFault.isEmpty())
                GetUserPrompt().ShowMessage(m_window.Widget(), strFault, PromptStyle::ErrorOk);
            return false;
        }
        written.append(strPath);
        slotFiles.append({phrase.nSlot, strPath});
    }
    progress.setValue(nCount);
    // Closing a progress dialog counts as cancelling it, so this waits until the last test of
    // wasCanceled is done.
    progress.close();
    return true;
}

void CSpeechCommands::ImportSpoken(const QList<ListedPhrase>& phrases, const QString& strFolder,
                                   const QList<QPair<int, QString>>& slotFiles)
{
    const int nCount = int(phrases.size());
    // A named local, so it lives until the function returns and the import below runs within its
    // lifetime.
    const CArrivalChain::CLoudnessSet loudness(m_window.Arrival(), true);
    const FileImport result = m_window.ImportSlotFiles(slotFiles, QStringLiteral("Speak List"));
    m_window.ShowPhrase(phrases.first().nSlot);
    // One arg call fills all four places in a single pass, so a percent sign in the folder's name
    // is not taken for another place. Two phrases for slots 3 and 7 read "2 phrases into slots 3,
    // 7".
    QString strSummary =
        QStringLiteral("Spoken with the voice %1: %2 into slots %3, written to %4.")
            .arg(m_settings.strVoice,
                 nCount == 1 ? QStringLiteral("1 phrase")
                             : QStringLiteral("%1 phrases").arg(nCount),
                 SlotList(phrases), QDir::toNativeSeparators(strFolder));
    // Problems of the import are added below the summary and turn the message into a warning; the
    // files stay on disk either way.
    if (!result.Problems().isEmpty())
        strSummary += QStringLiteral("\n\n") + result.Problems();
    GetUserPrompt().ShowMessage(m_window.Widget(), strSummary,
                                result.Problems().isEmpty() ? PromptStyle::InformationOk
                                                            : PromptStyle::WarningOk);
}

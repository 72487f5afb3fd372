/*
 * Turns speech lost to the phrases' chains into one warning. SaveAndTell() compares the data
 * file's path and time before and after a save; when they differ, the set is unmodified and no
 * failure is reported, ForAll() judges the set through For() and Tell() shows the text. An empty
 * text stops at Tell().
 */
#include "mainwnd/SpeechCutNotice.h"

#include "audio/Phrase.h"
#include "data/DData.h"
#include "mainwnd/PhraseWarnings.h"
#include "optimize/SpeechCut.h"
#include "share/UserPrompt.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

namespace {

// The data file as it is on disk, to tell whether a save wrote it.
struct SavedFile
{
    QString strPath;
    QDateTime written;

    // strPath must stay declared before written: members are initialised in that order, and the
    // time is read through the path.
    explicit SavedFile(const CDData& data)
        : strPath(data.GetFilePath()), written(QFileInfo(strPath).lastModified())
    {
    }
    bool operator==(const SavedFile& other) const
    {
        return strPath == other.strPath && written == other.written;
    }
};

} // namespace

QString SpeechCutNotice::For(const CDData& data, const QVector<int>& phrases)
{
    QVector<int> cutPhrases;
    QStringList amounts;
    for (const int nPhrase : phrases) {
        const CPhrase* pPhrase = data.GetPhrase(nPhrase);
        // A phrase without raw sound gives nothing to measure, so it is passed over.
        if (!pPhrase || pPhrase->HasNoSound() || pPhrase->GetRawSound().isEmpty())
            continue;
        const SpeechCut cut = SpeechCutByChain(pPhrase->GetRawSound(), pPhrase->GetOptimizer());
        if (!cut.IsNoticeable())
            continue;
        // Both lists grow together: amounts[i] belongs to cutPhrases[i].
        cutPhrases.append(nPhrase);
        amounts.append(cut.InWords());
    }
    return PhraseWarnings::TrimsCutSpeech(cutPhrases, amounts);
}

QString SpeechCutNotice::ForAll(const CDData& data)
{
    QVector<int> phrases;
    for (int i = 0; i < data.GetCount(); ++i)
        phrases.append(i);
    return For(data, phrases);
}

void SpeechCutNotice::Tell(QWidget* pOwner, const QString& strMessage)
{
    if (!strMessage.isEmpty())
        GetUserPrompt().ShowMessage(pOwner, strMessage, PromptStyle::WarningOk);
}

void SpeechCutNotice::SaveAndTell(QWidget* pOwner, CDData& data, void (CDData::*save)(),
                                  const std::function<void()>& afterSave)
{
    const SavedFile before(data);
    (data.*save)();
    afterSave();
    // The path is read again, so Save As under another name counts as a write even if both times
    // are equal.
    const SavedFile after(data);
    // A cancelled or refused save leaves the file as it was.
    if (data.IsModified() || !data.GetFailure().isEmpty() || after.strPath.isEmpty() ||
        after == before)
        return;
    Tell(pOwner, ForAll(data));
}

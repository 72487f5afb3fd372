#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// What the window tells the user when a phrase could not take the sound it
// was given, or its trims cut into its speech.
namespace PhraseWarnings {

// The preview's line when the chain leaves nothing of the current phrase.
QString TrimsLeaveNothing();
// How to keep a sound that the trims would empty.
QString KeepAdvice();
// The trims would have emptied these phrases: they keep the sounds they had.
QString PhrasesKeptFromTrims(const QVector<int>& phrases);
// What gives trims that keep every word: the Fit Trims command.
QString FitAdvice();
// The trims cut speech of these phrases, by the amounts in words ("0.65 s of
// speech at the start"), one for each phrase; the sounds are kept as cut.
QString TrimsCutSpeech(const QVector<int>& phrases, const QStringList& amounts);
// Fit Trims found no speech in these phrases and left them alone.
QString NoSpeechToFit(const QVector<int>& phrases);
// Files not imported because the trims would leave nothing of them.
QString FilesEmptiedByTrims(const QStringList& names);
// Phrase nPhrase has its sound (bImported: a new one) but no device played
// it, for strReason.
QString NotPlayed(int nPhrase, bool bImported, const QString& strReason);

} // namespace PhraseWarnings

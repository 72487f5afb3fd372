/*
 * Builds the messages shown when trims empty a phrase, cut its speech or find none, and when a
 * sound cannot be played. The functions keep no state and only return text, so showing it is left
 * to the caller. Those that take a list return an empty string for an empty list, which means
 * there is nothing to tell. The wording switches between singular and plural by the size of the
 * list.
 */
#include "mainwnd/PhraseWarnings.h"

#include <QStringList>

namespace {
// Shared by three messages, so a change here changes them all. It is read through QLatin1String
// and has to stay within Latin-1.
const char* const kKeepAdvice =
    "Lower the Reduction Level or the Silence Threshold, or turn on Sound Level Optimization.";

// "No. 3", "No. 3 and No. 5", "No. 3, No. 5 and No. 9".
QString NumberList(const QVector<int>& phrases)
{
    // The list must not be empty, because takeLast needs an element; the callers return early for
    // that case.
    QStringList numbers;
    for (const int nPhrase : phrases)
        numbers.append(QStringLiteral("No. %1").arg(nPhrase));
    const QString strLast = numbers.takeLast();
    return numbers.isEmpty() ? strLast : numbers.join(QStringLiteral(", ")) + " and " + strLast;
}
} // namespace

QString PhraseWarnings::TrimsLeaveNothing()
{
    return QStringLiteral("The trims leave nothing of this phrase. ") + KeepAdvice();
}

QString PhraseWarnings::KeepAdvice()
{
    return QLatin1String(kKeepAdvice);
}

QString PhraseWarnings::PhrasesKeptFromTrims(const QVector<int>& phrases)
{
    if (phrases.isEmpty())
        return QString();
    // One flag drives four words: {3} gives "it keeps the sound it had", {3, 5} gives "they keep
    // the sounds they had".
    const bool bOne = phrases.size() == 1;
    return QStringLiteral("The trims leave nothing of %1, so %2 the sound%3 %4 had.\n%5")
        .arg(NumberList(phrases), bOne ? "it keeps" : "they keep", bOne ? "" : "s",
             bOne ? "it" : "they", QLatin1String(kKeepAdvice));
}

QString PhraseWarnings::FitAdvice()
{
    return QStringLiteral("Edit > Fit Trims (Ctrl+Shift+T) sets trims that keep every word.");
}

QString PhraseWarnings::TrimsCutSpeech(const QVector<int>& phrases, const QStringList& amounts)
{
    if (phrases.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("The trims cut speech of %1; %2 kept as cut.")
                          .arg(NumberList(phrases), phrases.size() == 1
                                                        ? QStringLiteral("the sound is")
                                                        : QStringLiteral("the sounds are"))};
    // Stops at the shorter list, so a phrase without an amount is still named in the first line
    // but gets no line of its own.
    for (int i = 0; i < phrases.size() && i < amounts.size(); ++i)
        lines.append(QStringLiteral("No. %1: %2").arg(phrases[i]).arg(amounts[i]));
    lines.append(FitAdvice());
    return lines.join(QLatin1Char('\n'));
}

QString PhraseWarnings::NoSpeechToFit(const QVector<int>& phrases)
{
    if (phrases.isEmpty())
        return QString();
    const bool bOne = phrases.size() == 1;
    return QStringLiteral("No speech was found in %1, so Fit Trims left %2 as %3.")
        .arg(NumberList(phrases), bOne ? "it" : "them", bOne ? "it was" : "they were");
}

QString PhraseWarnings::FilesEmptiedByTrims(const QStringList& names)
{
    if (names.isEmpty())
        return QString();
    // Both texts go into one arg call, which fills the places in a single pass; a file name that
    // contains "%2" is therefore not taken for a place to fill.
    return QStringLiteral(
               "The trims leave nothing of these files, so they were not imported:\n%1\n%2")
        .arg(names.join(QLatin1Char('\n')), QLatin1String(kKeepAdvice));
}

QString PhraseWarnings::NotPlayed(int nPhrase, bool bImported, const QString& strReason)
{
    return QStringLiteral("No. %1 %2, but it could not be played:\n%3")
        .arg(nPhrase)
        .arg(bImported ? QStringLiteral("was imported") : QStringLiteral("keeps its sound"),
             strReason);
}

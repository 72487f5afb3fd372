/*
 * Finds which rows a command would overwrite and asks the user about them. FilledAmong and
 * FilledFrom give the rows in ascending order without repeats, the form RowList needs to find
 * runs; Text puts that list into the question and Ask shows it.
 */
#include "mainwnd/ReplaceQuestion.h"

#include "audio/Phrase.h"
#include "data/DData.h"
#include "share/UserPrompt.h"

#include <QWidget>

#include <algorithm>

namespace ReplaceQuestion {

QVector<int> FilledAmong(const CDData& data, const QVector<int>& phrases)
{
    QVector<int> filled;
    for (const int nPhrase : phrases) {
        const CPhrase* pPhrase = data.GetPhrase(nPhrase);
        if (pPhrase && !pPhrase->HasNoSound())
            filled.append(nPhrase);
    }
    // std::unique drops only neighbouring repeats, so the sort has to come first: {5, 3, 5}
    // becomes {3, 5, 5}, then {3, 5}.
    std::sort(filled.begin(), filled.end());
    filled.erase(std::unique(filled.begin(), filled.end()), filled.end());
    return filled;
}

QVector<int> FilledFrom(const CDData& data, int nFirst, int nCount)
{
    QVector<int> phrases;
    // Only the start is clamped, not the end: nFirst -2 with nCount 5 checks phrases 0 to 2.
    for (int nPhrase = std::max(0, nFirst); nPhrase < nFirst + nCount && nPhrase < data.GetCount();
         ++nPhrase)
        phrases.append(nPhrase);
    return FilledAmong(data, phrases);
}

QString RowList(const QVector<int>& rows)
{
    QStringList parts;
    for (qsizetype i = 0; i < rows.size();) {
        // j runs to the end of the run that starts at i. For 3, 5, 7, 8, 9 the third round goes
        // from index 2 to 4 and gives "7–9"; the next round starts after it.
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        parts.append(j == i ? QString::number(rows[i])
                            : QStringLiteral("%1\u2013%2").arg(rows[i]).arg(rows[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString Text(const QVector<int>& filledRows)
{
    if (filledRows.size() == 1)
        return QStringLiteral("Replace the phrase in 1 filled row (%1)?").arg(filledRows.first());
    return QStringLiteral("Replace the phrases in %1 filled rows (%2)?")
        .arg(filledRows.size())
        .arg(RowList(filledRows));
}

bool Ask(QWidget* pOwner, const QVector<int>& filledRows)
{
    // An empty list counts as a yes, and no prompt appears.
    return filledRows.isEmpty() || GetUserPrompt().ShowMessage(pOwner, Text(filledRows),
                                                               PromptStyle::QuestionYesNo) == IDYES;
}

} // namespace ReplaceQuestion

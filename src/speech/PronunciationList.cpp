/*
 * Replaces listed words in a text by their spoken forms and stores the list as a single string.
 * Apply() builds one regular expression from all the words and copies the text across match by
 * match, while ToSetting() and FromSetting() are each other's counterpart for saving and loading.
 */
#include "speech/PronunciationList.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

CPronunciationList::CPronunciationList(const QList<Pronunciation>& entries)
{
    for (const Pronunciation& entry : entries) {
        const Pronunciation trimmed{entry.strWord.trimmed(), entry.strSpoken.trimmed()};
        if (!trimmed.strWord.isEmpty())
            m_entries.append(trimmed);
    }
}

QString CPronunciationList::Apply(const QString& strText) const
{
    // Without entries the pattern would have an empty alternative, which matches between
    // characters.
    if (m_entries.isEmpty())
        return strText;
    QHash<QString, QString> spoken;
    QStringList words;
    for (const Pronunciation& entry : m_entries) {
        const QString strKey = entry.strWord.toCaseFolded();
        // Of entries differing only in case, the first one counts.
        if (spoken.contains(strKey))
            continue;
        spoken.insert(strKey, entry.strSpoken);
        words.append(QRegularExpression::escape(entry.strWord));
    }
    // The expression takes the first alternative that fits, so longer words must come first: "New
    // York" before "New".
    std::stable_sort(words.begin(), words.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // A word is whole when no letter, digit or underscore touches it.
    const QRegularExpression pattern(
        QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(words.join(QLatin1Char('|'))),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString strResult;
    qsizetype nDone = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(strText);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        strResult += QStringView(strText).mid(nDone, match.capturedStart() - nDone);
        // Should the folded match not be among the keys, the text stays as written.
        strResult += spoken.value(match.captured().toCaseFolded(), match.captured());
        nDone = match.capturedEnd();
    }
    strResult += QStringView(strText).mid(nDone);
    return strResult;
}

QString CPronunciationList::ToSetting() const
{
    QStringList lines;
    for (const Pronunciation& entry : m_entries)
        lines.append(entry.strWord + QLatin1Char('\t') + entry.strSpoken);
    return lines.join(QLatin1Char('\n'));
}

CPronunciationList CPronunciationList::FromSetting(const QString& strValue)
{
    QList<Pronunciation> entries;
    for (const QString& strLine : strValue.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Splits at the first tab, so a spoken form may contain tabs but a word may not. Lines
        // with no tab (-1) or no word before it (0) are skipped.
        const qsizetype nTab = strLine.indexOf(QLatin1Char('\t'));
        if (nTab > 0)
            entries.append({strLine.left(nTab), strLine.mid(nTab + 1)});
    }
    return CPronunciationList(entries);
}

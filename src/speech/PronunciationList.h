#pragma once

#include <QList>
#include <QString>

// A word and what the synthesiser is given for it: "DMR" -> "D M R".
struct Pronunciation
{
    QString strWord;
    QString strSpoken;

    bool operator==(const Pronunciation& other) const
    {
        return strWord == other.strWord && strSpoken == other.strSpoken;
    }
};

// The user's pronunciations, applied to a text before it is spoken.
class CPronunciationList
{
public:
    CPronunciationList() = default;
    // Entries without a word are left out.
    explicit CPronunciationList(const QList<Pronunciation>& entries);

    const QList<Pronunciation>& Entries() const { return m_entries; }

    // strText with each whole-word occurrence of a word, in any case,
    // replaced by its spoken form. One pass: a spoken form is never replaced
    // again, and where words overlap the longest wins.
    QString Apply(const QString& strText) const;

    // The list as one settings value ("word<TAB>spoken" lines) and back.
    QString ToSetting() const;
    static CPronunciationList FromSetting(const QString& strValue);

private:
    QList<Pronunciation> m_entries;
};

// Where the settings file keeps the list.
inline constexpr char kPronunciationSettingKey[] = "Speech_Pronunciations";

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One phrase of a list file: the slot it fills, its text and its line.
struct ListedPhrase
{
    int nSlot;
    QString strText;
    int nLine;
};

// A list of phrases to speak, read from a UTF-8 text file: one phrase a
// line, filling the slot after the previous phrase's (slot 0 first), or
// "N<TAB>text" or "N,text" for slot N (0 to 46, as the grid numbers them).
// Blank lines and lines starting with '#' are skipped. Anything else that
// cannot be spoken into the set is refused with its line named: a slot out
// of range or given twice, bytes that are not UTF-8, a numbered line without
// text, more phrases than slots.
class CPhraseListFile
{
public:
    // False with Fault() naming the line.
    bool Parse(const QByteArray& bytes);
    // Reads the file at strPath and parses it.
    bool Read(const QString& strPath);

    const QList<ListedPhrase>& Phrases() const { return m_phrases; }
    const QString& Fault() const { return m_strFault; }

private:
    bool Fail(int nLine, const QString& strReason);

    QList<ListedPhrase> m_phrases;
    QString m_strFault;
};

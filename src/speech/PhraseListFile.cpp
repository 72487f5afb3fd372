/*
 * Turns the bytes of a phrase list into slot, text and line entries, stopping at the first line it
 * cannot accept. Read() loads a file and hands it to Parse(), which walks the lines while tracking
 * the next free position and the line that claimed each slot. A refusal goes through Fail(), which
 * drops the phrases gathered so far, so a caller gets a whole list or none.
 */
#include "speech/PhraseListFile.h"

#include "data/DData.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

bool CPhraseListFile::Read(const QString& strPath)
{
    m_phrases.clear();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_strFault = QStringLiteral("Cannot read %1: %2").arg(strPath, file.errorString());
        return false;
    }
    if (Parse(file.readAll()))
        return true;
    m_strFault = strPath + QLatin1String(": ") + m_strFault;
    return false;
}

bool CPhraseListFile::Parse(const QByteArray& bytes)
{
    // Only spaces may stand between a number and its tab or comma, so that
    // "4<TAB>, and more" is slot 4 saying ", and more".
    static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d+) *[\\t,](.*)$"));
    m_phrases.clear();
    m_strFault.clear();
    // Lines count from 1, so 0 means the slot is still free.
    QList<int> lineOfSlot(CDData::PHRASE_COUNT, 0);
    int nNext = 0;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int nLine = int(i) + 1;
        QByteArray line = lines[i];
        if (nLine == 1 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        if (line.endsWith('\r'))
            line.chop(1);
        // A fresh stateless decoder for each line ties an error to that line and reports a
        // sequence cut off at its end.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString strLine = decoder(line);
        if (decoder.hasError())
            return Fail(nLine, QLatin1String("the text is not UTF-8"));
        const QString strTrimmed = strLine.trimmed();
        if (strTrimmed.isEmpty() || strTrimmed.startsWith(QLatin1Char('#')))
            continue;
        ListedPhrase phrase{nNext, strTrimmed, nLine};
        // The untrimmed line is matched, so "4<TAB>" is refused as slot 4 without text; trimmed,
        // it would pass as the phrase "4".
        const QRegularExpressionMatch match = numbered.match(strLine);
        if (match.hasMatch()) {
            bool bNumber = false;
            phrase.nSlot = match.captured(1).toInt(&bNumber);
            // toInt() fails on a number too large for an int, which is then reported as out of
            // range too.
            if (!bNumber || phrase.nSlot >= CDData::PHRASE_COUNT)
                return Fail(nLine, QStringLiteral("slot %1 is out of range; the slots are 0 to %2")
                                       .arg(match.captured(1))
                                       .arg(CDData::PHRASE_COUNT - 1));
            phrase.strText = match.captured(2).trimmed();
            if (phrase.strText.isEmpty())
                return Fail(nLine, QStringLiteral("slot %1 has no text").arg(phrase.nSlot));
        } else if (nNext >= CDData::PHRASE_COUNT) {
            return Fail(nLine, QStringLiteral("no slot is left after %1 for this phrase; a set "
                                              "holds %2 phrases")
                                   .arg(CDData::PHRASE_COUNT - 1)
                                   .arg(CDData::PHRASE_COUNT));
        }
        // Unnumbered lines can collide as well: after "5,a" and "4,b", a plain "c" falls on slot 5
        // and is refused.
        if (lineOfSlot[phrase.nSlot] != 0)
            return Fail(nLine, QStringLiteral("slot %1 is already given on line %2")
                                   .arg(phrase.nSlot)
                                   .arg(lineOfSlot[phrase.nSlot]));
        lineOfSlot[phrase.nSlot] = nLine;
        nNext = phrase.nSlot + 1;
        m_phrases.append(phrase);
    }
    return true;
}

bool CPhraseListFile::Fail(int nLine, const QString& strReason)
{
    m_phrases.clear();
    m_strFault = QStringLiteral("line %1: %2").arg(nLine).arg(strReason);
    return false;
}

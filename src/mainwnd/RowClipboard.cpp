/*
 * Turns phrase numbers into the rows text and back, and carries that text through the clipboard or
 * a drag. Put and Get wrap SetRows and RowsOf, so both ways share one byte format.
 */
#include "mainwnd/RowClipboard.h"

#include "mainwnd/GridColumns.h"
#include "resources/StringTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

QString CRowClipboard::MimeType()
{
    // Built on the first call and kept for later ones.
    static const QString strType = [] {
        QString strName = LoadResourceString(IDS_APP_TITLE).toLower();
        // Needs the lower-case name: the pattern would turn capitals into hyphens too. Each run of
        // other characters becomes a single hyphen.
        strName.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        return QStringLiteral("application/x-%1-rows").arg(strName);
    }();
    return strType;
}

bool CRowClipboard::Put(const QString& strText)
{
    QClipboard* pClipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    if (!pClipboard)
        return false;
    // The clipboard takes ownership in setMimeData, so the object is not deleted here.
    auto* pData = new QMimeData;
    SetRows(pData, strText);
    pClipboard->setMimeData(pData);
    return true;
}

QString CRowClipboard::Get()
{
    QClipboard* pClipboard = qGuiApp ? QGuiApplication::clipboard() : nullptr;
    // RowsOf accepts null and answers with an empty string, which covers a missing clipboard too.
    return RowsOf(pClipboard ? pClipboard->mimeData() : nullptr);
}

void CRowClipboard::SetRows(QMimeData* pData, const QString& strText)
{
    QByteArray bytes = strText.toLatin1();
    bytes.append('\0');
    pData->setData(MimeType(), bytes);
}

QString CRowClipboard::RowsOf(const QMimeData* pData)
{
    if (!pData || !pData->hasFormat(MimeType()))
        return QString();
    const QByteArray bytes = pData->data(MimeType());
    // Data without a 0 byte is read whole.
    const int nEnd = bytes.indexOf('\0');
    return QString::fromLatin1(nEnd < 0 ? bytes : bytes.left(nEnd));
}

QString CRowClipboard::FormatRows(const QVector<int>& phrases)
{
    QString strText;
    for (const int nPhrase : phrases)
        strText += QString::number(nPhrase) + QLatin1Char(',');
    return strText;
}

// Repeated numbers are kept, and their order is that of the text.
QVector<int> CRowClipboard::ParseRows(const QString& strText, int nSlots, int* pSkipped)
{
    QVector<int> rows;
    int nSkipped = 0;
    QString strRest = strText;
    // Each round cuts the text after its first comma, so it gets shorter and the loop ends. With
    // "3,4,5," the rest is "4,5,", then "5,", then empty, and the final comma adds no fourth
    // number.
    while (!strRest.isEmpty()) {
        const int nPhrase = CGridColumns::PhraseNumberFromText(strRest);
        if (nPhrase >= 0 && nPhrase < nSlots)
            rows.append(nPhrase);
        else
            ++nSkipped;
        const int nComma = strRest.indexOf(QLatin1Char(','));
        // Without a comma this was the last number: the parse ends here.
        strRest = nComma < 0 ? QString() : strRest.mid(nComma + 1);
    }
    if (pSkipped)
        *pSkipped = nSkipped;
    return rows;
}

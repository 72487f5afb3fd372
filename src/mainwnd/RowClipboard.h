#pragma once

#include <QString>
#include <QVector>

class QMimeData;

// The format of grid rows on the clipboard and in a drag. The data is the rows' phrase
// numbers as single-byte text, each followed by a comma ("3,4,5,"), and one
// 0 byte; the phrases themselves stay in the window that copied them. Every
// copy of the program uses the same format, named after the application.
class CRowClipboard
{
public:
    // "application/x-vocata-for-rq857-rows" for "Vocata for RQ857".
    static QString MimeType();

    // Replaces the whole clipboard with strText in the rows format; false
    // when there is no clipboard to write to.
    static bool Put(const QString& strText);
    // The text in the rows format up to its first 0 byte; empty when the
    // clipboard holds no such data.
    static QString Get();

    // The same rows in the data of a drag, and back.
    static void SetRows(QMimeData* pData, const QString& strText);
    static QString RowsOf(const QMimeData* pData);

    // The rows text of phrase numbers: "3,4,5,".
    static QString FormatRows(const QVector<int>& phrases);
    // The phrase numbers of a rows text, in order. The text may come from
    // another program: numbers that name no phrase slot (0 to nSlots - 1)
    // are left out (counted in *pSkipped when given), and a last number
    // without its comma still counts.
    static QVector<int> ParseRows(const QString& strText, int nSlots, int* pSkipped = nullptr);
};

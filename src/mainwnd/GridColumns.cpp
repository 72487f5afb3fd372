/*
 * Lays out the phrase grid and turns phrases into cell text. SetUpGrid has to run first: it makes
 * the columns and rows, gives them their initial widths and dresses the command cells. LoadWidths
 * can then replace the widths, and FillRows writes phrases into rows that already exist. Nothing
 * is remembered here between calls; the constant column table and the CGridCtrl passed in hold it
 * all. The number FillRows puts in a row's number cell is the one CellName later speaks for that
 * row.
 */
#include "mainwnd/GridColumns.h"

#include "audio/Phrase.h"
#include "data/DData.h"
#include "mainwnd/CellPictures.h"
#include "mainwnd/GridCtrl.h"
#include "share/LeadingInt.h"
#include "share/Profile.h"
#include "share/SoundSeconds.h"

#include <QFileInfo>
#include <QStringList>

#include <climits>

namespace {
const char* const kSection = "Vocata";
const char* const kGridWidthKey = "Grid_Width";

// The cells of a command column: its picture, and a button to screen readers.
void SetUpCommandColumn(CGridCtrl& grid, int nColumn, CCellPictures::Picture picture)
{
    // With no phrases nLast falls below nFirst and no cell is touched. Only rows present at this
    // moment get the attributes, so rows added later would have neither picture nor button role.
    const int nFirst = grid.GetHeaderRowCount();
    const int nLast = grid.GetRowCount() - 1;
    grid.SetCellAttribute(CGridCtrl::ATTR_PICTURE_PLACEMENT, nFirst, nColumn, nLast, nColumn,
                          CGridCtrl::PICTURE_CENTERED);
    grid.SetCellAttribute(CGridCtrl::ATTR_PICTURE, nFirst, nColumn, nLast, nColumn,
                          CCellPictures::Make(picture));
    grid.SetCellAttribute(CGridCtrl::ATTR_PRESSABLE, nFirst, nColumn, nLast, nColumn, true);
}
} // namespace

// ActionOf uses the position in this table as the column number, so entry i must describe column
// i. The actions stand in the order Space, double click, Enter, click: in a command column a
// double click only selects, while the other three run the command.
const CGridColumns::GridColumn CGridColumns::GridColumns[kColumnCount] = {
    {0, 480, CellActionSelect, CellActionSelect, CellActionSelect, CellActionNone},
    {1, 5580, CellActionSelect, CellActionSelect, CellActionSelect, CellActionNone},
    {2, 960, CellActionSelect, CellActionSelect, CellActionSelect, CellActionNone},
    {3, 540, CellActionCommand, CellActionSelect, CellActionCommand, CellActionCommand},
    {4, 540, CellActionCommand, CellActionSelect, CellActionCommand, CellActionCommand},
    {5, 540, CellActionCommand, CellActionSelect, CellActionCommand, CellActionCommand},
};

QString CGridColumns::Title(int nColumn)
{
    static const char* const kTitles[kColumnCount] = {"No.",  "File Path", "Size",
                                                      "Open", "Play",      "Rec"};
    if (nColumn < 0 || nColumn >= kColumnCount)
        return QString();
    return QString::fromLatin1(kTitles[nColumn]);
}

void CGridColumns::SetUpGrid(CGridCtrl& grid, int nPhrases)
{
    // Columns come before titles and rows before the command cells, because the grid ignores
    // writes to cells outside its current size.
    grid.SetColumnCount(kColumnCount);
    for (int nColumn = 0; nColumn < kColumnCount; ++nColumn)
        grid.SetCellText(0, nColumn, Title(nColumn));
    grid.SetRowCount(grid.GetHeaderRowCount() + nPhrases);
    for (const GridColumn& column : GridColumns)
        grid.SetColumnWidth(column.nColumn, column.nWidth);
    SetUpCommandColumn(grid, COLUMN_OPEN, CCellPictures::PICTURE_OPEN);
    SetUpCommandColumn(grid, COLUMN_PLAY, CCellPictures::PICTURE_PLAY);
    SetUpCommandColumn(grid, COLUMN_REC, CCellPictures::PICTURE_REC);
    // The path column takes up whatever width the others leave over; its own stored width stays as
    // set above.
    grid.SetStretchColumn(COLUMN_PATH);
    grid.setAccessibleName(QStringLiteral("Phrases"));
    grid.SetCellNamer(&CGridColumns::CellName);
    grid.SetCurrentRow(1);
}

QString CGridColumns::CellName(const CGridCtrl& grid, int nRow, int nColumn)
{
    // This must read GetCellText, not GetCellName, which calls back into this function once it is
    // the grid's namer.
    const QString strText = grid.GetCellText(nRow, nColumn);
    if (nRow < grid.GetHeaderRowCount())
        return strText;
    const QString strNumber = grid.GetCellText(nRow, COLUMN_NUMBER);
    switch (nColumn) {
    case COLUMN_NUMBER:
        return QStringLiteral("No. ") + strNumber;
    case COLUMN_PATH: {
        // The row's first words: which phrase, the file's name and, from the
        // detail, its length; the folders are the cell's description.
        QString strName = QStringLiteral("No. ") + strNumber + QStringLiteral(", ");
        if (strText.isEmpty())
            return strName + QStringLiteral("empty");
        strName += QFileInfo(strText).fileName();
        const QString strDetail = grid.GetCellSpokenDetail(nRow, nColumn);
        return strDetail.isEmpty() ? strName : strName + QStringLiteral(", ") + strDetail;
    }
    case COLUMN_OPEN:
        return QStringLiteral("Open phrase ") + strNumber;
    case COLUMN_PLAY:
        return QStringLiteral("Play phrase ") + strNumber;
    case COLUMN_REC:
        return QStringLiteral("Record phrase ") + strNumber;
    default:
        return strText;
    }
}

int CGridColumns::FillRows(CGridCtrl& grid, const CDData& data)
{
    // Repainting stays off until all rows are written; every way out has to switch it on again.
    grid.SetDrawing(false);
    // The count starts with the file's header, so an empty set still takes that many bytes.
    int nUsed = data.GetHeaderSize();
    const int nHeaderRows = grid.GetHeaderRowCount();
    for (int i = 0; i < data.GetCount(); ++i) {
        const CPhrase* pPhrase = data.GetPhrase(i);
        const int nSize = pPhrase->GetSoundImageSize();
        nUsed += nSize;
        const int nRow = nHeaderRows + i;
        grid.SetCellText(nRow, COLUMN_NUMBER, QString::number(i));
        grid.SetCellText(nRow, COLUMN_PATH, pPhrase->GetText());
        grid.SetCellText(nRow, COLUMN_SIZE, FormatSizeKb(nSize));
        // An empty slot writes an empty detail, which also wipes the length left by a phrase shown
        // in this row before.
        grid.SetCellAttribute(CGridCtrl::ATTR_SPOKEN_DETAIL, nRow, COLUMN_PATH, nRow, COLUMN_PATH,
                              nSize != 0
                                  ? FormatSeconds(pPhrase->GetSound().size()) + QStringLiteral(" s")
                                  : QString());
    }
    grid.SetDrawing(true);
    return nUsed;
}

void CGridColumns::LoadWidths(CGridCtrl& grid, IProfile* pProfile)
{
    if (!pProfile)
        return;
    // SaveWidths ends its list with a comma, and skipping empty parts drops the blank after it.
    // With fewer numbers than columns, the remaining columns keep their widths.
    const QStringList tokens = pProfile->GetProfileString(kSection, kGridWidthKey, QString())
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < grid.GetColumnCount() && i < tokens.size(); ++i)
        grid.SetColumnWidth(i, ToLeadingInt(tokens[i]));
}

void CGridColumns::SaveWidths(const CGridCtrl& grid, IProfile* pProfile)
{
    if (!pProfile)
        return;
    QString strWidths;
    // GetColumnWidth leaves out the room lent to the stretch column, so the saved path width does
    // not depend on the window's size.
    for (int i = 0; i < grid.GetColumnCount(); ++i)
        strWidths += QString::asprintf("%d,", grid.GetColumnWidth(i));
    pProfile->WriteProfileString(kSection, kGridWidthKey, strWidths);
}

int CGridColumns::ActionOf(int nColumn, int GridColumn::*pAction)
{
    if (nColumn < 0 || nColumn >= kColumnCount)
        return CellActionNone;
    return GridColumns[nColumn].*pAction;
}

QString CGridColumns::FormatSizeKb(int nSize)
{
    int nWhole = 0;
    int nTenths = 0;
    // 102 bytes is the last size whose tenths truncate to zero (1020 / 1024); 103 already gives
    // 1030 / 1024, so 0.1.
    if (nSize >= 1 && nSize <= 102) {
        nTenths = 1;
    } else if (nSize > 102) {
        // The factor is 1 / 1024. For 2500 bytes nWhole is 2, the rest is 452, and 4520 / 1024
        // truncates to 4: "2.4 KB".
        nWhole = static_cast<int>(nSize * 0.0009765625);
        nTenths = static_cast<int>((nSize - 1024.0 * nWhole) * 0.0009765625 * 10.0);
    }
    return QString::asprintf("%d.%d KB", nWhole, nTenths);
}

int CGridColumns::PhraseNumberFromText(const QString& strText)
{
    int nNumber = 0;
    for (const QChar c : strText) {
        // The limit, 214748363, is the largest value that can take another digit of up to 9
        // without overflowing int; longer numbers stop there. "12a3" gives 12.
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || nNumber > (INT_MAX - 9) / 10)
            break;
        nNumber = nNumber * 10 + (c.unicode() - '0');
    }
    return nNumber;
}

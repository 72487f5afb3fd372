#pragma once

#include <QString>

class CDData;
class CGridCtrl;
class IProfile;

// The phrase grid's columns: what each shows, its first width and what a key
// or click on one of its cells does. Row 0 of the grid is the title row and
// column 0 the number column; data row r shows phrase r - 1.
class CGridColumns
{
public:
    enum Column
    {
        COLUMN_NUMBER = 0,
        COLUMN_PATH = 1,
        COLUMN_SIZE = 2,
        COLUMN_OPEN = 3,
        COLUMN_PLAY = 4,
        COLUMN_REC = 5,
    };
    static constexpr int kColumnCount = 6;

    // What a key or click on a grid cell does.
    enum CellAction
    {
        CellActionNone = 0,    // select the cell, then the grid handles the input
        CellActionSelect = 1,  // select the cell and consume the input
        CellActionCommand = 6, // select the cell and run its column's command
    };
    // One column: its initial width in twips and its actions.
    struct GridColumn
    {
        int nColumn;
        int nWidth;
        int nSpaceAction;
        int nDoubleClickAction;
        int nEnterAction;
        int nClickAction;
    };
    static const GridColumn GridColumns[kColumnCount];

    static QString Title(int nColumn);
    // The grid's columns and their titles, widths and pictures, with a row
    // for each of nPhrases; the first phrase's row is current. The grid is
    // named "Phrases" to screen readers, its cells as CellName says.
    static void SetUpGrid(CGridCtrl& grid, int nPhrases);
    // What a screen reader hears for a cell: the number cell "No. 5"; the
    // File Path cell, which starts the row as read, the number, the file's
    // name and the length from its spoken detail ("No. 5, p5.wav, 0.91 s"),
    // or "No. 6, empty"; the Open, Play and Rec cells what they do to which
    // phrase ("Play phrase 3", the number as its row shows it); the rest
    // their text.
    static QString CellName(const CGridCtrl& grid, int nRow, int nColumn);
    // Shows each phrase of data in its row (number, path, size, and the
    // length in seconds for screen readers); returns the bytes the set takes
    // in a data file.
    static int FillRows(CGridCtrl& grid, const CDData& data);
    // The column widths the user left, kept in the settings as "Grid_Width".
    static void LoadWidths(CGridCtrl& grid, IProfile* pProfile);
    static void SaveWidths(const CGridCtrl& grid, IProfile* pProfile);
    // The action of a column's input; none outside the table.
    static int ActionOf(int nColumn, int GridColumn::*pAction);
    // True for the Open, Play and Rec columns.
    static bool IsCommandColumn(int nColumn)
    {
        return nColumn >= COLUMN_OPEN && nColumn <= COLUMN_REC;
    }

    // The "%d.%d KB" text of a sound-image size: tenths truncated, and any
    // size from 1 to 102 bytes as 0.1 KB so that a used slot never reads 0.0.
    static QString FormatSizeKb(int nSize);
    // The phrase number of a grid row from its number cell: the leading
    // decimal digits, 0 when there are none.
    static int PhraseNumberFromText(const QString& strText);
};

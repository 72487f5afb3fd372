#pragma once

#include <QPoint>
#include <QRect>
#include <QTableWidget>
#include <QVariant>
#include <QVector>

#include <functional>

class QAbstractButton;
class QDrag;
class QMimeData;

// The phrase grid: a table with one fixed title row at the top and one fixed
// number column at the left. Rows and columns are counted with those two
// included (row 0 is the title row, column 0 the number column); widths and
// heights are in twips, 15 to a pixel. The title row is the table's
// horizontal header and the number column its vertical header, so both stay
// in place while the cells scroll.
//
// The selection is always one rectangle. Cells are never edited in place.
// Every signal is emitted synchronously, inside the call or the input that
// causes it.
class CGridCtrl : public QTableWidget
{
    Q_OBJECT
public:
    static constexpr int TWIPS_PER_PIXEL = 15;
    static constexpr int HEADER_ROWS = 1;
    static constexpr int HEADER_COLUMNS = 1;
    // Attributes of SetCellAttribute.
    enum CellAttribute
    {
        ATTR_PICTURE = 3,           // value: a QPixmap
        ATTR_PICTURE_PLACEMENT = 4, // value: PICTURE_CENTERED
        ATTR_PRESSABLE = 5,         // value: true for a cell that acts as a button
        ATTR_SPOKEN_DETAIL = 6,     // value: words the cell's namer may add to its text
    };
    enum
    {
        PICTURE_CENTERED = 4,
    };

    // What screen readers hear for the cell at (nRow, nColumn).
    using CellNamer = std::function<QString(const CGridCtrl& grid, int nRow, int nColumn)>;
    // Carries a drag until it ends: the platform's drag loop unless a test,
    // which cannot drive that loop, puts its own in.
    using DragLoop = std::function<void(QDrag& drag)>;

    explicit CGridCtrl(QWidget* pParent = nullptr);

    int GetRowCount() const;
    void SetRowCount(int nRows);
    int GetColumnCount() const;
    void SetColumnCount(int nColumns);
    int GetHeaderRowCount() const { return HEADER_ROWS; }
    int GetHeaderColumnCount() const { return HEADER_COLUMNS; }

    int GetCurrentRow() const;
    void SetCurrentRow(int nRow);
    int GetCurrentColumn() const;

    // 0 suspends repainting, 1 resumes it and repaints once.
    void SetDrawing(bool bDrawing);

    // The cell under the mouse pointer; -1 when the pointer is on none.
    int GetPointerRow() const;
    int GetPointerColumn() const;

    // The width set or dragged, in twips: what the settings keep.
    int GetColumnWidth(int nColumn) const;
    void SetColumnWidth(int nColumn, int nTwips);
    // Column nColumn also takes the room the columns leave free in a wider
    // grid; -1: none does.
    void SetStretchColumn(int nColumn);
    // The width on the screen, in twips, with that room.
    int GetShownColumnWidth(int nColumn) const;
    int GetRowHeight(int nRow) const;

    QString GetCellText(int nRow, int nColumn) const;
    // The text of (0, 0) is the number column's title; it names the
    // column of numbers too.
    void SetCellText(int nRow, int nColumn, const QString& strText);

    // A cell's accessible name: what the namer says, or else its text.
    void SetCellNamer(CellNamer namer) { m_namer = std::move(namer); }
    QString GetCellName(int nRow, int nColumn) const;
    // What ATTR_SPOKEN_DETAIL set for the cell; empty when nothing was.
    QString GetCellSpokenDetail(int nRow, int nColumn) const;
    // Cells marked ATTR_PRESSABLE act as buttons for assistive technology:
    // pressing one emits OnGridCellPressed; other cells ignore a press.
    bool IsCellPressable(int nRow, int nColumn) const;
    void PressCell(int nRow, int nColumn);
    bool IsCellSelected(int nRow, int nColumn) const;
    // The cell's rectangle on the screen; empty for a cell that is none.
    QRect GetCellScreenRect(int nRow, int nColumn) const;
    // The cell (column, row) at a screen position; (-1, -1) outside every cell.
    QPoint CellAt(const QPoint& globalPos) const;

    bool IsRowOnScreen(int nRow) const;
    bool IsColumnOnScreen(int nColumn) const;
    bool IsRowSelected(int nRow) const;
    bool IsRowHidden(int nRow) const;
    bool IsColumnHidden(int nColumn) const;

    // The rectangle becomes the selection and (nRow1, nColumn1) the current
    // cell. Title row and number column are selected through their data
    // cells, so (1, 0) highlights the first data cell of row 1; the bounds
    // still report the rectangle as asked until the selection changes, since
    // row editing treats a selection reaching into them differently.
    void SelectCells(int nRow1, int nColumn1, int nRow2, int nColumn2);
    void GetSelectionBounds(int& nRow1, int& nColumn1, int& nRow2, int& nColumn2) const;
    int GetSelectedRowCount() const;
    int GetSelectedRow(int nIndex) const;

    // Sets an attribute of every cell of the rectangle.
    void SetCellAttribute(int nAttribute, int nRow1, int nColumn1, int nRow2, int nColumn2,
                          const QVariant& value);

    // Called on a button press: the selected rows are dragged once the
    // pointer moves far enough from that press with the button held; a
    // release first ends the wait.
    void BeginDrag();
    bool IsDragPending() const { return m_bDragPending; }
    void SetDragLoop(DragLoop loop) { m_dragLoop = std::move(loop); }

signals:
    // A mouse button went down on the grid, before the grid reacts to it.
    void OnGridMouseDown();
    // The current cell changed.
    void OnGridCellChanged();
    // Assistive technology pressed a cell marked ATTR_PRESSABLE.
    void OnGridCellPressed(int nRow, int nColumn);
    // A drag of the selected rows begins (its handler puts the rows in the
    // drag's data), ends, or rows are dropped on the grid.
    void OnGridDragStart(QMimeData* pData);
    void OnGridDrop(const QMimeData* pData);
    void OnGridDragEnd();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // Screen readers hear the current cell, not the whole grid.
    void focusInEvent(QFocusEvent* pEvent) override;
    // The arrow, page, Home and End keys, with Ctrl or without, move the
    // current cell and make it the selection and its anchor; with Shift they
    // extend the selection from the anchor instead.
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // Table indices of grid rows and columns, and back.
    static int ToTable(int nGridIndex) { return nGridIndex - 1; }
    static int ToGrid(int nTableIndex) { return nTableIndex + 1; }
    QTableWidgetItem* EnsureItem(int nRow, int nColumn);
    void OnSectionResized(int nLogical, int nNewPixels);
    void StartDrag();
    void ApplyColumnWidth(int nColumn);
    // Gives the stretch column the room the others leave in the viewport.
    void FillWidth();
    // A left press at cell (column, row) of the data rows or the number
    // column: a press on a number selects its row, with Shift the rows from
    // the anchor's; Shift on a data cell of any column extends the selection
    // to it. True when the press is used up.
    bool SelectOnPress(const QPoint& cell, Qt::KeyboardModifiers modifiers);
    // The rectangle from the anchor to (nRow, nColumn) becomes the selection
    // and (nRow, nColumn) the current cell; the anchor stays.
    void ExtendSelection(int nRow, int nColumn);
    void PaintCorner();

    QVector<int> m_aColumnTwips;
    int m_nStretchColumn = -1;
    int m_nStretchPixels = 0;
    CellNamer m_namer;
    QString m_strCornerText;
    QAbstractButton* m_pCorner = nullptr;
    DragLoop m_dragLoop;
    bool m_bDragPending = false;
    // The rectangle SelectCells was asked for when it reached into the title
    // row or number column, while that selection stands.
    QRect m_askedSelection;
    bool m_bAskedSelectionHolds = false;
    // Where the last press went down, on the screen: a drag starts from it.
    QPoint m_pressPoint;
    // Where the selection was started (column, row), so that Shift extends
    // it from there: the cell of the last move or press without Shift, or of
    // SelectCells. The view's own press position misses the selections made
    // by keys, by a press on a number or by SelectCells.
    QPoint m_anchor{HEADER_COLUMNS, HEADER_ROWS};
};

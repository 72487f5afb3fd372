#pragma once

#include <QAccessibleWidget>
#include <QHash>

class CGridCtrl;

// What screen readers get from a CGridCtrl: a table named after the grid,
// whose children are its cells in the order Qt gives a table view's
// children (the corner, the title row, then each row's number followed by
// its cells), so that the focus and selection events the view sends point to
// the right cell. The cells carry the grid's cell names and, where the grid
// marks them pressable, a Press action (CAccessibleGridCell).
//
// In the table interface, rows and columns count the data cells only; a
// place outside the table gets a cell that stands for none rather than
// nothing, since the bus bridge of Qt 6.4 reads the answer of cellAt without
// checking it.
class CAccessibleGrid : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CAccessibleGrid(CGridCtrl* pGrid);
    ~CAccessibleGrid() override;

    // Makes every CGridCtrl use this interface; a second call does nothing.
    static void Install();
    // Tells screen readers that pGrid's current cell has the focus, when the
    // grid has it.
    static void NotifyFocusedCell(CGridCtrl* pGrid);

    int childCount() const override;
    QAccessibleInterface* child(int nIndex) const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QAccessibleInterface* childAt(int nX, int nY) const override;
    // The current cell while the grid has the focus.
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int nRow, int nColumn) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int nColumn) const override;
    QString rowDescription(int nRow) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int nColumn) const override;
    bool isRowSelected(int nRow) const override;
    bool selectRow(int nRow) override;
    bool selectColumn(int nColumn) override;
    bool unselectRow(int nRow) override;
    bool unselectColumn(int nColumn) override;
    void modelChange(QAccessibleTableModelChangeEvent* pEvent) override;

    // The cell at grid row nRow, column nColumn (title row and number column
    // included), or null outside the grid.
    QAccessibleInterface* GridCell(int nRow, int nColumn) const;

private:
    CGridCtrl* Grid() const;
    void ForgetCells();

    // The cells handed out so far, by child index, and the one for none.
    mutable QHash<int, QAccessible::Id> m_cellIds;
    mutable QAccessible::Id m_noCellId = 0;
};

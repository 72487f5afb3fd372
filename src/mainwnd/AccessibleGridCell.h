#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class CGridCtrl;

// One cell of a CGridCtrl as screen readers see it, at grid row nRow and
// column nColumn (row 0 the title row, column 0 the number column): a
// column or row header there, a table cell elsewhere. Its name is the grid's
// cell name; a table cell can take the focus (SetFocus makes it the current
// cell) and, when the grid marks it pressable, be pressed (Press runs it as
// Enter does). The cell at (-1, -1) stands for none: it is not valid, and as
// a table cell it has no place and no extent.
class CAccessibleGridCell : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface
{
public:
    CAccessibleGridCell(CGridCtrl* pGrid, int nRow, int nColumn);

    int GetRow() const { return m_nRow; }
    int GetColumn() const { return m_nColumn; }
    const CGridCtrl* GetGrid() const { return m_pGrid; }

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int nIndex) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QAccessibleInterface* childAt(int nX, int nY) const override;
    QString text(QAccessible::Text textType) const override;
    void setText(QAccessible::Text textType, const QString& strText) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    int columnExtent() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    int columnIndex() const override;
    int rowExtent() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int rowIndex() const override;
    bool isSelected() const override;
    QAccessibleInterface* table() const override;

    QStringList actionNames() const override;
    void doAction(const QString& strAction) override;
    QStringList keyBindingsForAction(const QString& strAction) const override;

private:
    bool IsDataCell() const;
    // The cell of the same grid at (nRow, nColumn), as its table hands it out.
    QAccessibleInterface* Sibling(int nRow, int nColumn) const;

    QPointer<CGridCtrl> m_pGrid;
    int m_nRow;
    int m_nColumn;
};

#pragma once

#include <QAccessibleWidget>

class CLabelledComboBox;

// What screen readers get from a CLabelledComboBox: a combo box whose name is
// its label, ": " and the current choice, whose value is the current choice,
// and whose Press and ShowMenu actions open or close the drop-down list (the
// list is its one child, as with Qt's own combo boxes), beside SetFocus; a
// disabled list offers no action. Qt's combo box
// reports every change of choice as a value change; with a value interface
// (the choice's index) the bus passes it on as one, which screen readers
// speak for the focused list, saying its name with the new choice. The label
// is part of the name, so the list is not also labelled by its label:
// screen readers would read the label instead of the name and lose the
// choice.
class CAccessibleComboBox : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit CAccessibleComboBox(CLabelledComboBox* pComboBox);

    // Makes every CLabelledComboBox use this interface; a second call does
    // nothing.
    static void Install();

    QString text(QAccessible::Text textType) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int nIndex) const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    QStringList actionNames() const override;
    void doAction(const QString& strAction) override;
    QStringList keyBindingsForAction(const QString& strAction) const override;

private:
    CLabelledComboBox* ComboBox() const;
};

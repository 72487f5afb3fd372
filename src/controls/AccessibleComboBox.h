#pragma once

#include <QAccessibleWidget>

class CLabelledComboBox;

// What screen readers get from a CLabelledComboBox: a combo box whose name is
// its label, ": " and the current choice, whose value is the current choice,
// and whose Press and ShowMenu actions open or close the drop-down list (the
// list is its one child, as with Qt's own combo boxes), beside SetFocus; a
// disabled list offers no action. Qt's combo box
// reports every change of choice as a value change, which the bus passes on
// as a change of name, so screen readers hear the new choice.
class CAccessibleComboBox : public QAccessibleWidget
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

    QStringList actionNames() const override;
    void doAction(const QString& strAction) override;
    QStringList keyBindingsForAction(const QString& strAction) const override;

private:
    CLabelledComboBox* ComboBox() const;
};

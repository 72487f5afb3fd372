#include "AccessibleComboBox.h"

#include "controls/LabelledComboBox.h"

#include <QAbstractItemView>

namespace {

QAccessibleInterface* CreateInterface(const QString& strKey, QObject* pObject)
{
    if (strKey != QLatin1String(CLabelledComboBox::staticMetaObject.className()))
        return nullptr;
    auto* pComboBox = qobject_cast<CLabelledComboBox*>(pObject);
    return pComboBox ? new CAccessibleComboBox(pComboBox) : nullptr;
}

} // namespace

CAccessibleComboBox::CAccessibleComboBox(CLabelledComboBox* pComboBox)
    : QAccessibleWidget(pComboBox, QAccessible::ComboBox)
{
}

void CAccessibleComboBox::Install()
{
    static const bool bInstalled = [] {
        QAccessible::installFactory(&CreateInterface);
        return true;
    }();
    Q_UNUSED(bInstalled);
}

CLabelledComboBox* CAccessibleComboBox::ComboBox() const
{
    return static_cast<CLabelledComboBox*>(widget());
}

QString CAccessibleComboBox::text(QAccessible::Text textType) const
{
    const QString strChoice = ComboBox()->currentText();
    switch (textType) {
    case QAccessible::Name: {
        const QString strLabel = widget()->accessibleName();
        return strLabel.isEmpty() ? strChoice : strLabel + QStringLiteral(": ") + strChoice;
    }
    case QAccessible::Value:
        return strChoice;
    default:
        return QAccessibleWidget::text(textType);
    }
}

QAccessible::State CAccessibleComboBox::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = ComboBox()->view()->isVisible();
    state.editable = ComboBox()->isEditable();
    return state;
}

int CAccessibleComboBox::childCount() const
{
    return 1;
}

QAccessibleInterface* CAccessibleComboBox::child(int nIndex) const
{
    return nIndex == 0 ? QAccessible::queryAccessibleInterface(ComboBox()->view()) : nullptr;
}

int CAccessibleComboBox::indexOfChild(const QAccessibleInterface* pChild) const
{
    return pChild && pChild->object() == ComboBox()->view() ? 0 : -1;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
CAccessibleComboBox::relations(QAccessible::Relation match) const
{
    auto related = QAccessibleWidget::relations(match);
    related.removeIf([](const QPair<QAccessibleInterface*, QAccessible::Relation>& relation) {
        return relation.second & QAccessible::Label;
    });
    return related;
}

void* CAccessibleComboBox::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant CAccessibleComboBox::currentValue() const
{
    return ComboBox()->currentIndex();
}

void CAccessibleComboBox::setCurrentValue(const QVariant& value)
{
    const int nIndex = value.toInt();
    if (widget()->isEnabled() && nIndex >= 0 && nIndex < ComboBox()->count())
        ComboBox()->setCurrentIndex(nIndex);
}

QVariant CAccessibleComboBox::maximumValue() const
{
    return qMax(0, ComboBox()->count() - 1);
}

QVariant CAccessibleComboBox::minimumValue() const
{
    return 0;
}

QVariant CAccessibleComboBox::minimumStepSize() const
{
    return 1;
}

QStringList CAccessibleComboBox::actionNames() const
{
    if (!widget()->isEnabled())
        return {};
    // SetFocus too, which the bus's GrabFocus needs.
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void CAccessibleComboBox::doAction(const QString& strAction)
{
    if (!widget()->isEnabled())
        return;
    if (strAction != showMenuAction() && strAction != pressAction()) {
        QAccessibleWidget::doAction(strAction);
        return;
    }
    if (ComboBox()->view()->isVisible())
        ComboBox()->hidePopup();
    else
        ComboBox()->showPopup();
}

QStringList CAccessibleComboBox::keyBindingsForAction(const QString&) const
{
    return {};
}

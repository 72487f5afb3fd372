#include "ClickCheckBox.h"

#include <QAccessibleWidget>

namespace {

// The box to screen readers: its name, whether it is ticked, and Toggle,
// which clicks it.
class CAccessibleClickCheckBox : public QAccessibleWidget
{
public:
    explicit CAccessibleClickCheckBox(CClickCheckBox* pCheckBox)
        : QAccessibleWidget(pCheckBox, QAccessible::CheckBox)
    {
    }

    QString text(QAccessible::Text textType) const override
    {
        QString strText = QAccessibleWidget::text(textType);
        if (textType == QAccessible::Name && strText.isEmpty())
            strText = CheckBox()->text().remove(u'&');
        return strText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = CheckBox()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        if (!widget()->isEnabled())
            return QAccessibleWidget::actionNames();
        return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& strAction) override
    {
        if (strAction != toggleAction()) {
            QAccessibleWidget::doAction(strAction);
            return;
        }
        if (widget()->isEnabled())
            CheckBox()->click();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    CClickCheckBox* CheckBox() const { return static_cast<CClickCheckBox*>(widget()); }
};

QAccessibleInterface* CreateInterface(const QString& strKey, QObject* pObject)
{
    if (strKey != QLatin1String(CClickCheckBox::staticMetaObject.className()))
        return nullptr;
    auto* pCheckBox = qobject_cast<CClickCheckBox*>(pObject);
    return pCheckBox ? new CAccessibleClickCheckBox(pCheckBox) : nullptr;
}

} // namespace

CClickCheckBox::CClickCheckBox(const QString& strText, QWidget* pParent)
    : QCheckBox(strText, pParent)
{
    // Before anything asks for this box's accessible interface.
    static const bool bInstalled = [] {
        QAccessible::installFactory(&CreateInterface);
        return true;
    }();
    Q_UNUSED(bInstalled);
}

#include "CommandButton.h"

#include <QKeyEvent>

CCommandButton::CCommandButton(const QString& strText, QWidget* pParent)
    : QPushButton(strText, pParent)
{
    setAutoDefault(false);
    setDefault(false);
}

void CCommandButton::keyPressEvent(QKeyEvent* pEvent)
{
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = pEvent->modifiers() & ~Qt::KeypadModifier;
    if (bEnter && modifiers == Qt::NoModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(pEvent);
}

#include "LabelledComboBox.h"

#include "controls/AccessibleComboBox.h"

#include <QAbstractItemView>

CLabelledComboBox::CLabelledComboBox(QWidget* pParent) : QComboBox(pParent)
{
    // Before anything asks for this list's accessible interface.
    CAccessibleComboBox::Install();
}

void CLabelledComboBox::SetLabel(const QString& strLabel)
{
    setAccessibleName(strLabel);
    view()->setAccessibleName(strLabel);
}

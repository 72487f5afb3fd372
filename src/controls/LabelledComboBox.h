#pragma once

#include <QComboBox>
#include <QString>

// A drop-down list that screen readers hear as its label and its current
// choice together ("Trim Top Silence, Silence Threshold: Standard"). Qt reads
// a combo box on Linux as its current choice alone, which leaves the list
// without a name; this one has an accessible interface of its own.
class CLabelledComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CLabelledComboBox(QWidget* pParent = nullptr);

    // The label names the list and its drop-down part.
    void SetLabel(const QString& strLabel);
};

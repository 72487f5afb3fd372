#pragma once

#include <QCheckBox>

// A check box that a screen reader's Toggle action ticks as a click does:
// Qt's own Toggle changes the box without a click, so whoever acts on
// clicked() would never hear of it.
class CClickCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CClickCheckBox(const QString& strText, QWidget* pParent = nullptr);
};

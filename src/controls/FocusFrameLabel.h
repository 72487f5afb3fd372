#pragma once

#include <QLabel>

// A line of text that the keyboard can reach: Tab stops on it, its text can
// be selected and copied, screen readers read it when it gets the focus, and
// a frame around it shows while it has the focus.
class CFocusFrameLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CFocusFrameLabel(QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

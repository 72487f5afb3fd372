#pragma once

#include <QPushButton>

// A push button in a window where Enter means something of its own: it never
// shows itself as the window's default button, and Enter presses it only
// while it has the focus, as Space does.
class CCommandButton : public QPushButton
{
    Q_OBJECT
public:
    CCommandButton(const QString& strText, QWidget* pParent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
};

/*
 * Paints the label as usual and then, only while it has the focus, outlines it in its text colour;
 * StrongFocus lets both Tab and a click give it that focus.
 */
#include "FocusFrameLabel.h"

#include <QPainter>

CFocusFrameLabel::CFocusFrameLabel(QWidget* pParent) : QLabel(pParent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    // Room for the frame before the text.
    setIndent(3);
}

void CFocusFrameLabel::paintEvent(QPaintEvent* pEvent)
{
    QLabel::paintEvent(pEvent);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

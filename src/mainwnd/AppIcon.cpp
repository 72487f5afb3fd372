/*
 * Paints a white loudspeaker on a blue rounded tile and gathers one drawing per size into a QIcon.
 */
#include "mainwnd/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QPixmap DrawIcon(int nSize)
{
    QPixmap pixmap(nSize, nSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes below are laid out on a square of 32 units; at 48 pixels the scale is 1.5, so the
    // 30-unit tile spans 45 pixels.
    painter.scale(nSize / 32.0, nSize / 32.0);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 70, 140));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);

    QPainterPath speaker;
    speaker.moveTo(6, 12);
    speaker.lineTo(11, 12);
    speaker.lineTo(17, 6);
    speaker.lineTo(17, 26);
    speaker.lineTo(11, 20);
    speaker.lineTo(6, 20);
    speaker.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(speaker);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree from three o'clock: both arcs run from -50 to +50
    // degrees, bulging right.
    painter.drawArc(QRectF(14, 11, 8, 10), -50 * 16, 100 * 16);
    painter.drawArc(QRectF(13, 7, 14, 18), -50 * 16, 100 * 16);
    return pixmap;
}
} // namespace

QIcon CAppIcon::Make()
{
    QIcon icon;
    for (int nSize : {16, 32, 48, 64})
        icon.addPixmap(DrawIcon(nSize));
    return icon;
}

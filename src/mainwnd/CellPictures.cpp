/*
 * Paints a cell's picture in code: a raised grey button face first, then one symbol over it. The
 * coordinates are logical ones within 15 by 14, and the pixmap's device pixel ratio scales them,
 * so the same numbers serve plain and scaled screens.
 */
#include "mainwnd/CellPictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QtMath>

void CCellPictures::DrawButtonFace(QPainter& painter)
{
    const QRect face(0, 0, WIDTH, HEIGHT);
    painter.fillRect(face, QColor(192, 192, 192));
    // White along the top and left, grey and black along the bottom and right make the button look
    // raised. The white lines stop one pixel short to leave the corners to the black ones.
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, WIDTH - 2, 0);
    painter.drawLine(0, 0, 0, HEIGHT - 2);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(1, HEIGHT - 2, WIDTH - 2, HEIGHT - 2);
    painter.drawLine(WIDTH - 2, 1, WIDTH - 2, HEIGHT - 2);
    painter.setPen(Qt::black);
    painter.drawLine(0, HEIGHT - 1, WIDTH - 1, HEIGHT - 1);
    painter.drawLine(WIDTH - 1, 0, WIDTH - 1, HEIGHT - 1);
}

QPixmap CCellPictures::Make(Picture picture, qreal dPixelRatio)
{
    // Drawn at the screen's own resolution, so a scaled screen shows sharp
    // edges rather than enlarged pixels.
    const qreal dRatio = qMax<qreal>(1.0, dPixelRatio);
    // Rounded up so that no part of the face is cut off: a ratio of 1.5 gives 23 by 21 pixels.
    QPixmap pixmap(qCeil(WIDTH * dRatio), qCeil(HEIGHT * dRatio));
    pixmap.setDevicePixelRatio(dRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawButtonFace(painter);
    switch (picture) {
    case PICTURE_OPEN: {
        // An open folder: a file comes from here.
        painter.setPen(QColor(96, 64, 0));
        painter.setBrush(QColor(240, 200, 80));
        painter.drawPolygon(QPolygon({QPoint(3, 4), QPoint(6, 4), QPoint(7, 5), QPoint(11, 5),
                                      QPoint(11, 10), QPoint(3, 10)}));
        break;
    }
    case PICTURE_PLAY:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(QPolygon({QPoint(5, 3), QPoint(10, 6), QPoint(10, 7), QPoint(5, 10)}));
        break;
    case PICTURE_REC:
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawEllipse(QRectF(3.5, 3, 7, 7));
        break;
    }
    return pixmap;
}

QPixmap CCellPictures::Make(Picture picture)
{
    // Without an application object the ratio is taken as 1.
    return Make(picture, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

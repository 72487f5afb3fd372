#pragma once

#include <QPixmap>

// The pictures of the grid's Open, Play and Rec cells: small button faces,
// drawn here so they scale with nothing and need no image files.
class CCellPictures
{
public:
    enum Picture
    {
        PICTURE_OPEN,
        PICTURE_PLAY,
        PICTURE_REC,
    };
    enum
    {
        WIDTH = 15,
        HEIGHT = 14,
    };

    // WIDTH by HEIGHT device-independent pixels, drawn for screens of
    // dPixelRatio device pixels to each.
    static QPixmap Make(Picture picture, qreal dPixelRatio);
    // For the application's screens.
    static QPixmap Make(Picture picture);

private:
    static void DrawButtonFace(class QPainter& painter);
};

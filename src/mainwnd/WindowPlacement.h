#pragma once

#include <QRect>
#include <QSize>

class IProfile;
class QWidget;

// Where the main window was and how large, kept in the settings file from
// one run to the next ("Window_Left", "Window_Top", "Window_Width",
// "Window_Height", "Window_Maximized") and brought back within the screen
// the user has now. Places and sizes are kept in the screen's own pixels, so
// that what was kept at one scale factor comes back the same at another.
// While the window keeps the place and size it was given, the settings keep
// theirs: a window made smaller to fit a screen, or larger to hold its
// controls at a larger scale, leaves what the user chose for the next run.
class CWindowPlacement
{
public:
    // pProfile (not owned, may be null) holds the settings.
    CWindowPlacement(QWidget* pWindow, IProfile* pProfile);

    // Gives the window its kept place and size, fitted to the available area
    // of the screen it was on (or the primary one, when that screen is
    // gone); without a kept place, its size hint fitted to the primary
    // screen. A window kept maximised shows maximised. Call it before the
    // window is shown.
    void Restore();
    // A shown window whose frame reaches past the available area of its
    // screen shrinks and moves to lie within it (the frame's size is known
    // only once the window shows).
    void KeepOnScreen();
    // Keeps the size and place the window has when not maximised, and
    // whether it is.
    void Save() const;

    // wanted moved and shrunk to lie within available, but never smaller
    // than minimum.
    static QRect FitWithin(const QRect& wanted, const QRect& available, const QSize& minimum);
    // A rectangle of the window system's coordinates in the pixels of the
    // screen it lies on, and back.
    static QRect ToScreenPixels(const QRect& rect);
    static QRect FromScreenPixels(const QRect& pixels);

private:
    QWidget* m_pWindow;
    IProfile* m_pProfile;
    // What the settings held, in screen pixels; invalid when they held none.
    QRect m_kept;
    // The frame's place and the window's size it was given from m_kept.
    QRect m_given;
};

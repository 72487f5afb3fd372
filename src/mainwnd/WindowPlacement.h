#pragma once

#include <QRect>
#include <QSize>

class IProfile;
class QWidget;

// Where the main window was and how large, kept in the settings file from
// one run to the next ("Window_Left", "Window_Top", "Window_Width",
// "Window_Height", "Window_Maximized"), and brought back within the screen
// the user has now.
class CWindowPlacement
{
public:
    // Gives pWindow its kept place and size, fitted to the available area of
    // the screen it was on (or the primary one, when that screen is gone);
    // without a kept place, its size hint fitted to the primary screen. A
    // window kept maximised shows maximised. Call it before the window is
    // shown.
    static void Restore(QWidget* pWindow, IProfile* pProfile);
    // A shown window whose frame reaches past the available area of its
    // screen shrinks and moves to lie within it (the frame's size is known
    // only once the window shows).
    static void KeepOnScreen(QWidget* pWindow);
    // Keeps the size and place pWindow has when not maximised, and whether
    // it is.
    static void Save(const QWidget* pWindow, IProfile* pProfile);

    // wanted moved and shrunk to lie within available, but never smaller
    // than minimum.
    static QRect FitWithin(const QRect& wanted, const QRect& available, const QSize& minimum);
};

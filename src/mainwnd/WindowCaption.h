#pragma once

#include <QString>

class QWidget;

// How the main window names itself: its title is the data file's path (or
// "Untitled") and the program's name; screen readers hear it as a frame,
// not a dialog, named by the file's name alone, so that coming back to the
// window reads neither the folders nor the window's labels again. (Screen
// readers read a window's description on every return too, so the path is
// not put there either.)
namespace WindowCaption {

// Makes screen readers see pWindow as a frame; call before it is shown.
void MarkAsFrame(QWidget* pWindow);
// Shows the data file strPath (empty for a new set) in pWindow's title.
void Show(QWidget* pWindow, const QString& strPath);

} // namespace WindowCaption

#pragma once

#include "mainwnd/DesktopViewer.h"

#include <QString>

#include <functional>

class QObject;

// The program's help: base name + ".chm" beside the program when there is
// one, otherwise the HTML user guide shipped beside the program as base name
// + ".html", opened with the desktop's viewer for the file. When it cannot be
// shown, a message names the file and why.
class CHelpFile
{
public:
    // Starts showing a file and answers why it could not, or with nothing.
    using Viewer = std::function<void(const QString& strPath, const CDesktopViewer::Answer&)>;

    static QString CompiledHelpPath();
    static QString GuidePath();
    // The compiled help when it is there, else the guide.
    static QString FilePath();
    // Shows FilePath() with the desktop's viewer.
    static void Show(QObject* pOwner);
    // Shows strPath with viewer, or says why not in a message to pOwner
    // while pOwner lasts.
    static void ShowFile(QObject* pOwner, const QString& strPath, const Viewer& viewer);
    static QString FailureMessage(const QString& strPath, const QString& strWhy);
};

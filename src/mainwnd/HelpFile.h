#pragma once

#include <QString>

class QObject;

// The program's help: base name + ".chm" beside the program when there is
// one, otherwise the HTML user guide shipped beside the program as base name
// + ".html", opened with the desktop's viewer for the file.
class CHelpFile
{
public:
    static QString CompiledHelpPath();
    static QString GuidePath();
    // True when a viewer was started for one of the two files.
    static bool Open();
    // Open, or the "Failed to launch help." message.
    static void Show(QObject* pOwner);
};

#pragma once

#include <QIcon>

// The program's window icon, a loudspeaker sending sound waves: drawn here
// at the sizes desktops ask for, so no image file has to be installed.
class CAppIcon
{
public:
    static QIcon Make();
};

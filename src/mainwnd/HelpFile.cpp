#include "mainwnd/HelpFile.h"

#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/UserPrompt.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

QString CHelpFile::CompiledHelpPath()
{
    return GetModuleFolder() + GetModuleBaseName() + QStringLiteral(".chm");
}

QString CHelpFile::GuidePath()
{
    return GetModuleFolder() + GetModuleBaseName() + QStringLiteral(".html");
}

bool CHelpFile::Open()
{
    for (const QString& strPath : {CompiledHelpPath(), GuidePath()}) {
        if (QFileInfo(strPath).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(strPath)))
            return true;
    }
    return false;
}

void CHelpFile::Show(QObject* pOwner)
{
    if (!Open())
        GetUserPrompt().ShowMessage(pOwner, LoadResourceString(IDS_HELP_LAUNCH_FAILED),
                                    PromptStyle::ErrorOk);
}

/*
 * Picks the help file by what exists on disk and hands it to a viewer callback, with one answer
 * function reporting failures found before or after that call.
 */
#include "mainwnd/HelpFile.h"

#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/UserPrompt.h"

#include <QFileInfo>
#include <QPointer>

QString CHelpFile::CompiledHelpPath()
{
    return GetModuleFolder() + GetModuleBaseName() + QStringLiteral(".chm");
}

QString CHelpFile::GuidePath()
{
    return GetModuleFolder() + GetModuleBaseName() + QStringLiteral(".html");
}

QString CHelpFile::FilePath()
{
    const QString strCompiled = CompiledHelpPath();
    // The guide is not checked here: with neither file present, ShowFile reports the .html path as
    // missing.
    return QFileInfo(strCompiled).isFile() ? strCompiled : GuidePath();
}

void CHelpFile::Show(QObject* pOwner)
{
    ShowFile(pOwner, FilePath(), [](const QString& strPath, const CDesktopViewer::Answer& answer) {
        CDesktopViewer::Open(strPath, answer);
    });
}

void CHelpFile::ShowFile(QObject* pOwner, const QString& strPath, const Viewer& viewer)
{
    // Should an answer come after the owner is destroyed, this reads null and nothing is shown.
    const QPointer<QObject> owner(pOwner);
    const auto tell = [owner, strPath](const QString& strWhy) {
        if (!strWhy.isEmpty() && owner)
            GetUserPrompt().ShowMessage(owner, FailureMessage(strPath, strWhy),
                                        PromptStyle::ErrorOk);
    };
    if (!QFileInfo(strPath).isFile()) {
        tell(QStringLiteral("there is no such file"));
        return;
    }
    viewer(strPath, tell);
}

QString CHelpFile::FailureMessage(const QString& strPath, const QString& strWhy)
{
    // Both values go into one arg call, so a path containing %2 is not filled with the reason.
    return LoadResourceString(IDS_HELP_LAUNCH_FAILED) +
           QStringLiteral("\n\n%1 could not be shown: %2.").arg(strPath, strWhy);
}

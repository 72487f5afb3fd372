#pragma once

#include <QString>

#include <functional>

// Opens a file in the desktop's viewer for its type through xdg-open and
// tells why when that did not work: xdg-open missing, or what its exit code
// means (no viewer for the type, a viewer that failed). The answer comes once
// xdg-open ends, which on a desktop without its own opener is when the
// viewer closes.
class CDesktopViewer
{
public:
    // Gets why the file could not be shown, or an empty text when it was.
    using Answer = std::function<void(const QString& strWhy)>;

    static void Open(const QString& strPath, const Answer& answer,
                     const QString& strOpener = QStringLiteral("xdg-open"));
    // Why strOpener ending with nExitCode showed nothing; empty for 0.
    static QString ExitProblem(const QString& strOpener, int nExitCode);
};

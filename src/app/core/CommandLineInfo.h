#pragma once

#include <QString>
#include <QStringList>

// The program's answers to --help (or -h) and --version. They are given
// before any window system is touched, so they work without a display, and
// the manual page is made from them at build time.
class CCommandLineInfo
{
public:
    // The text asked for by the arguments after the program name; empty
    // when none asks (the program then starts as usual).
    static QString Answer(const QStringList& arguments);

private:
    static QString HelpText();
    static QString VersionText();
};

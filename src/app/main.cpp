/*
 * Prints the help or version text and returns 0 when an argument asks for it; otherwise creates
 * the Qt application and returns the result of CVocataApp's Run.
 */
#include "app/VocataApp.h"
#include "app/core/CommandLineInfo.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Answered before the application object exists, which would need a
    // display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString strInfo = CCommandLineInfo::Answer(arguments);
    if (!strInfo.isEmpty()) {
        std::fputs(qPrintable(strInfo), stdout);
        return 0;
    }

    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(VOCATA_APP_ID));
    // Declared after application, so it is destroyed first, while the Qt application still exists.
    CVocataApp vocata;
    return vocata.Run();
}

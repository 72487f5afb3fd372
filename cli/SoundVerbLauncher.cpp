// play, record and prepare in vocata-cli: Qt Multimedia, libsndfile and
// libsoxr would load Gui, X11, the sound server's client and the codecs into
// every run, so these verbs are carried out by vocata-cli-sound beside this
// program, which takes over the process.
#include "CliVerbs.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

int RunSoundProgram()
{
    const QString strProgram =
        QCoreApplication::applicationDirPath() + QLatin1String("/vocata-cli-sound");
    const QByteArray program = QFile::encodeName(strProgram);
    // The same command line, so the sound program parses exactly what was typed.
    QList<QByteArray> args;
    args.append(program);
    for (const QString& strArg : QCoreApplication::arguments().mid(1))
        args.append(strArg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::fflush(stdout);
    std::fflush(stderr);
    execv(program.constData(), argv.data());
    return CliFail(QStringLiteral("Cannot run %1: %2")
                       .arg(strProgram, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

int RunPlay(const CCliArguments&)
{
    return RunSoundProgram();
}

int RunRecord(const CCliArguments&)
{
    return RunSoundProgram();
}

int RunPrepare(const CCliArguments&)
{
    return RunSoundProgram();
}

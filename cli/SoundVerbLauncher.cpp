// play and record in vocata-cli: Qt Multimedia would load Gui, X11 and the
// sound server's client into every run, so these verbs are carried out by
// vocata-cli-sound beside this program, which takes over the process.
#include "CliVerbs.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

int RunSoundProgram()
{
    const QString strProgram = ProgramFolderFile(QStringLiteral("vocata-cli-sound"));
    const QByteArray program = QFile::encodeName(strProgram);
    // The same command line, so the sound program parses exactly what was typed.
    char** ppArgv = GetCommandLine();
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (int i = 1; ppArgv[i]; ++i)
        argv.push_back(ppArgv[i]);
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

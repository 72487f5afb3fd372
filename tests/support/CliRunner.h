#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <functional>
#include <sys/resource.h>

// Runs the built vocata-cli (its path comes from the build as VOCATA_CLI).
struct CliResult
{
    int nExit = -1; // -1 when it did not end normally within a minute
    QByteArray out;
    QString strErr;

    QString StrOut() const { return QString::fromLocal8Bit(out); }
};

// What a run gets besides its arguments.
struct CliRunSetup
{
    QByteArray input; // standard input
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString strWorkingDirectory; // empty: the test's own
    // Runs in the child process just before vocata-cli starts.
    std::function<void()> childSetup;
};

// A child setup that lets vocata-cli write files of at most nBytes, with
// SIGXFSZ at its default action, as a shell's `ulimit -f` leaves it.
inline std::function<void()> FileSizeLimit(rlim_t nBytes)
{
    return [nBytes] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    };
}

inline CliResult RunCli(const QStringList& args, const CliRunSetup& setup = CliRunSetup())
{
    QProcess process;
    process.setProcessEnvironment(setup.environment);
    process.setWorkingDirectory(setup.strWorkingDirectory);
    if (setup.childSetup)
        process.setChildProcessModifier(setup.childSetup);
    process.start(QStringLiteral(VOCATA_CLI), args);
    CliResult result;
    if (!process.waitForStarted())
        return result;
    process.write(setup.input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return result;
    result.nExit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.strErr = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

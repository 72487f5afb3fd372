#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built vocata-cli (its path comes from the build as VOCATA_CLI).
struct CliResult
{
    int nExit = -1; // -1 when it did not end normally within a minute
    QByteArray out;
    QString strErr;

    QString StrOut() const { return QString::fromLocal8Bit(out); }
};

inline CliResult
RunCli(const QStringList& args,
       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VOCATA_CLI), args);
    CliResult result;
    if (!process.waitForFinished(60000))
        return result;
    result.nExit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.strErr = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

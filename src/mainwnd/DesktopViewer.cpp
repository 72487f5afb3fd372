/*
 * Hands a file to an external opener program and reports the outcome through a callback, without
 * making the caller wait for the program. Open looks the program up, starts it and returns; the
 * answer then comes from one of two signal handlers, which divide the outcomes so that a run is
 * answered once. ExitProblem turns the exit code into the text, empty for success.
 */
#include "mainwnd/DesktopViewer.h"

#include <QProcess>
#include <QStandardPaths>

void CDesktopViewer::Open(const QString& strPath, const Answer& answer, const QString& strOpener)
{
    const QString strProgram = QStandardPaths::findExecutable(strOpener);
    if (strProgram.isEmpty()) {
        // This answer comes before Open returns, unlike those of the handlers below.
        answer(QStringLiteral("%1, which opens files in the desktop's viewers, is not installed")
                   .arg(strOpener));
        return;
    }
    // No window owns it: the viewer it starts may outlive the window, and
    // ending it would end the viewer too.
    auto* pProcess = new QProcess;
    pProcess->setProgram(strProgram);
    pProcess->setArguments({strPath});
    // Nothing reads the opener's output; unredirected, QProcess would collect it in memory while
    // the opener runs.
    pProcess->setStandardOutputFile(QProcess::nullDevice());
    pProcess->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(pProcess, &QProcess::finished, pProcess,
                     [pProcess, answer, strOpener](int nExitCode, QProcess::ExitStatus status) {
                         pProcess->deleteLater();
                         answer(status == QProcess::NormalExit
                                    ? ExitProblem(strOpener, nExitCode)
                                    : QStringLiteral("%1 stopped unexpectedly").arg(strOpener));
                     });
    QObject::connect(pProcess, &QProcess::errorOccurred, pProcess,
                     [pProcess, answer, strOpener](QProcess::ProcessError error) {
                         // After a crash QProcess emits finished as well, so only a failed start,
                         // which has no finished, is answered here.
                         if (error != QProcess::FailedToStart)
                             return;
                         pProcess->deleteLater();
                         answer(QStringLiteral("%1 could not be started (%2)")
                                    .arg(strOpener, pProcess->errorString()));
                     });
    pProcess->start();
}

QString CDesktopViewer::ExitProblem(const QString& strOpener, int nExitCode)
{
    // xdg-open's exit codes.
    QString strWhy;
    switch (nExitCode) {
    case 0:
        return QString();
    case 2:
        strWhy = QStringLiteral("it could not be read");
        break;
    case 3:
        strWhy = QStringLiteral("no program to show it was found");
        break;
    case 4:
        strWhy = QStringLiteral("the program that was to show it failed");
        break;
    default:
        strWhy = QStringLiteral("it was refused");
        break;
    }
    // Code 3 from xdg-open gives "no program to show it was found (xdg-open ended with code 3)".
    return QStringLiteral("%1 (%2 ended with code %3)").arg(strWhy, strOpener).arg(nExitCode);
}

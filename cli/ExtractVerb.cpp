#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folders strPath needs that do not exist yet, outermost first; empty
// with strFault set when an existing part cannot hold them.
QStringList MissingFolders(const QString& strPath, QString& strFault)
{
    QStringList missing;
    QFileInfo folder(QDir(strPath).absolutePath());
    while (!folder.exists()) {
        missing.prepend(folder.absoluteFilePath());
        folder.setFile(folder.absolutePath());
    }
    const QString strCannot = QLatin1String("Cannot write into ") + strPath + QLatin1String(": ");
    if (!folder.isDir())
        strFault = strCannot + folder.filePath() + QLatin1String(" is not a folder");
    else if (!folder.isWritable())
        strFault = strCannot + QLatin1String("the folder ") + folder.filePath() +
                   QLatin1String(" is not writable");
    return strFault.isEmpty() ? missing : QStringList();
}

// Removes the folders this run made, innermost first; only empty ones go.
void RemoveFolders(const QStringList& made)
{
    for (auto it = made.crbegin(); it != made.crend(); ++it)
        QDir().rmdir(*it);
}

// Writes each phrase with sound to the next of targets. All files replace
// their targets together, so a failure part-way leaves the folder as it was.
// Empty when all are in place, else the fault.
QString WriteSounds(const CD857Data& set, const QStringList& targets)
{
    COutputFiles output;
    qsizetype nTarget = 0;
    for (int i = 0; i < set.GetCount(); ++i) {
        const CPhrase& phrase = *set.GetPhrase(i);
        if (phrase.HasNoSound())
            continue;
        if (!output.Add(targets[nTarget++], phrase.GetWaveImage()))
            return output.Fault();
    }
    return output.Commit() ? QString() : output.Fault();
}

} // namespace

int RunExtract(const CCliArguments& args)
{
    const QStringList& operands = args.Operands();
    if (operands.size() != 2)
        throw CliUsageError{QLatin1String("expected FILE and DIR")};
    const QString& strPath = operands[0];
    const QDir dir(operands[1]);

    CD857Data set;
    if (const int nExit = ReadDataSetFile(set, strPath))
        return nExit;

    // Every target is checked before the first is written.
    QString strFault;
    const QStringList missing = MissingFolders(dir.path(), strFault);
    if (!strFault.isEmpty())
        return CliFail(strFault);
    QStringList targets;
    for (int i = 0; i < set.GetCount(); ++i) {
        if (set.GetPhrase(i)->HasNoSound())
            continue;
        const QString strTarget =
            dir.filePath(QStringLiteral("phrase-%1.wav").arg(i, 2, 10, QLatin1Char('0')));
        // In a folder still to be made no target can be in the way.
        const QString strTargetFault = missing.isEmpty() ? CheckOutputTarget(strTarget) : QString();
        if (!strTargetFault.isEmpty())
            return CliFail(strTargetFault);
        targets.append(strTarget);
    }
    if (!dir.mkpath(QStringLiteral(".")))
        return CliFail(QLatin1String("Cannot create the folder ") + dir.path());

    const QString strWriteFault = WriteSounds(set, targets);
    if (!strWriteFault.isEmpty()) {
        RemoveFolders(missing);
        return CliFail(strWriteFault);
    }
    for (const QString& strTarget : targets)
        PrintLine(strTarget);
    return EXIT_DONE;
}

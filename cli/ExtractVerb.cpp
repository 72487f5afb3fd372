#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "data/PathHelpers.h"
#include "resources/StringTable.h"

#include <QDir>

#include <cstdio>

int RunExtract(const QStringList& arguments)
{
    QStringList args = arguments;
    const QString strPath = TakeDataFileArgument(args);
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        throw CliUsageError{QLatin1String("expected FILE and DIR")};
    const QDir dir(args[0]);

    CD857Data set;
    if (const int nExit = ReadDataSetFile(set, strPath))
        return nExit;

    // Every target is checked before the first is written, so a refusal
    // leaves nothing behind.
    QStringList targets;
    for (int i = 0; i < set.GetCount(); ++i) {
        const QString strTarget =
            dir.filePath(QStringLiteral("phrase-%1.wav").arg(i, 2, 10, QLatin1Char('0')));
        targets.append(strTarget);
        if (!set.GetPhrase(i)->HasNoSound() && IsReadOnlyFile(strTarget))
            return CliFail(LoadResourceString(IDS_READ_ONLY) + strTarget);
    }
    if (!dir.mkpath(QStringLiteral(".")))
        return CliFail(QLatin1String("Cannot create ") + dir.path());
    for (int i = 0; i < set.GetCount(); ++i) {
        CPhrase& phrase = *set.GetPhrase(i);
        if (phrase.HasNoSound())
            continue;
        if (!phrase.SaveWaveFile(targets[i]))
            return CliFail(QLatin1String("Cannot write ") + targets[i]);
        std::printf("%s\n", qPrintable(targets[i]));
    }
    return EXIT_DONE;
}

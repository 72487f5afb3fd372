#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "resources/StringTable.h"

#include <QFileInfo>

int RunOptimize(const QStringList& arguments)
{
    QStringList args = arguments;
    const OptimizeSettings settings = TakeChainOptions(args);
    for (const QString& strArg : args) {
        if (strArg.startsWith(QLatin1String("--")))
            throw CliUsageError{QLatin1String("unknown option ") + strArg};
    }
    if (args.size() != 2)
        throw CliUsageError{QLatin1String("expected IN.wav and OUT.wav")};

    CPhrase phrase;
    if (!phrase.LoadWaveFile(args[0], 0)) {
        const QFileInfo input(args[0]);
        if (!input.isFile() || !input.isReadable())
            return CliFail(QLatin1String("Cannot read ") + args[0]);
        return CliFail(LoadResourceString(IDS_WAV_FORMAT_ERROR) + QLatin1String(": ") + args[0]);
    }
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();
    if (!phrase.SaveWaveFile(args[1]))
        return CliFail(QLatin1String("Cannot write ") + args[1]);
    return EXIT_DONE;
}

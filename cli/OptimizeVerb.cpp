#include "CliVerbs.h"

#include "audio/Phrase.h"

int RunOptimize(const QStringList& arguments)
{
    QStringList args = arguments;
    const OptimizeSettings settings = TakeOnlyChainOptions(args);
    if (args.size() != 2)
        throw CliUsageError{QLatin1String("expected IN.wav and OUT.wav")};

    CPhrase phrase;
    if (const int nExit = LoadWaveInput(phrase, args[0]))
        return nExit;
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();
    if (!phrase.SaveWaveFile(args[1]))
        return CliFail(QLatin1String("Cannot write ") + args[1]);
    return EXIT_DONE;
}

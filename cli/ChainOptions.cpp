#include "CliVerbs.h"

#include <cstdio>

namespace {

const int kThresholds[] = {5, 10, 15, 20, 25, 30};

int TakeNumber(QStringList& args, int nIndex, const QString& strOption)
{
    if (nIndex + 1 >= args.size())
        throw CliUsageError{strOption + QLatin1String(" needs a value")};
    bool bOk = false;
    const int nValue = args[nIndex + 1].toInt(&bOk);
    if (!bOk)
        throw CliUsageError{strOption + QLatin1String(" takes a whole number")};
    args.remove(nIndex, 2);
    return nValue;
}

int TakeThreshold(QStringList& args, int nIndex, const QString& strOption)
{
    const int nValue = TakeNumber(args, nIndex, strOption);
    for (int nAllowed : kThresholds) {
        if (nValue == nAllowed)
            return nValue;
    }
    throw CliUsageError{strOption + QLatin1String(" must be 5, 10, 15, 20, 25 or 30")};
}

int TakeReduction(QStringList& args, int nIndex, const QString& strOption)
{
    const int nValue = TakeNumber(args, nIndex, strOption);
    if (nValue < 10 || nValue > 90)
        throw CliUsageError{strOption + QLatin1String(" must be from 10 to 90")};
    return nValue;
}

} // namespace

OptimizeSettings TakeChainOptions(QStringList& args)
{
    OptimizeSettings settings;
    int i = 0;
    while (i < args.size()) {
        const QString strArg = args[i];
        if (strArg == QLatin1String("--level")) {
            settings.bSoundLevel = true;
            args.removeAt(i);
        } else if (strArg == QLatin1String("--trim-top")) {
            settings.bTopCut = true;
            args.removeAt(i);
        } else if (strArg == QLatin1String("--trim-end")) {
            settings.bEndCut = true;
            args.removeAt(i);
        } else if (strArg == QLatin1String("--top-threshold")) {
            settings.nTopThreshold = TakeThreshold(args, i, strArg);
        } else if (strArg == QLatin1String("--end-threshold")) {
            settings.nEndThreshold = TakeThreshold(args, i, strArg);
        } else if (strArg == QLatin1String("--top-reduction")) {
            settings.nTopPercent = TakeReduction(args, i, strArg);
        } else if (strArg == QLatin1String("--end-reduction")) {
            settings.nEndPercent = TakeReduction(args, i, strArg);
        } else {
            ++i;
        }
    }
    return settings;
}

OptimizeSettings TakeOnlyChainOptions(QStringList& args)
{
    const OptimizeSettings settings = TakeChainOptions(args);
    for (const QString& strArg : args) {
        if (strArg.startsWith(QLatin1String("--")))
            throw CliUsageError{QLatin1String("unknown option ") + strArg};
    }
    return settings;
}

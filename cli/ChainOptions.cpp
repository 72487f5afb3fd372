#include "CliVerbs.h"

#include "audio/Phrase.h"

namespace {

const int kThresholds[] = {5, 10, 15, 20, 25, 30};
const double kSamplesPerSecond = 8000.0;

int Number(const CCliArguments& args, const QString& strOption, int nDefault)
{
    if (!args.Has(strOption))
        return nDefault;
    bool bOk = false;
    const int nValue = args.Value(strOption).toInt(&bOk);
    if (!bOk)
        throw CliUsageError{strOption + QLatin1String(" takes a whole number")};
    return nValue;
}

int Threshold(const CCliArguments& args, const QString& strOption, int nDefault)
{
    const int nValue = Number(args, strOption, nDefault);
    for (int nAllowed : kThresholds) {
        if (nValue == nAllowed)
            return nValue;
    }
    throw CliUsageError{strOption + QLatin1String(" must be 5, 10, 15, 20, 25 or 30")};
}

int Reduction(const CCliArguments& args, const QString& strOption, int nDefault)
{
    const int nValue = Number(args, strOption, nDefault);
    if (nValue < 10 || nValue > 90)
        throw CliUsageError{strOption + QLatin1String(" must be from 10 to 90")};
    return nValue;
}

} // namespace

const CliOptionSpec& ChainOptionSpec()
{
    static const CliOptionSpec spec{
        {QStringLiteral("--level"), QStringLiteral("--trim-top"), QStringLiteral("--trim-end")},
        {QStringLiteral("--top-threshold"), QStringLiteral("--top-reduction"),
         QStringLiteral("--end-threshold"), QStringLiteral("--end-reduction")}};
    return spec;
}

bool HasChainOptions(const CCliArguments& args)
{
    const CliOptionSpec& spec = ChainOptionSpec();
    for (const QStringList* pNames : {&spec.flags, &spec.valued}) {
        for (const QString& strName : *pNames) {
            if (args.Has(strName))
                return true;
        }
    }
    return false;
}

OptimizeSettings ChainSettings(const CCliArguments& args)
{
    OptimizeSettings settings;
    settings.bSoundLevel = args.Has(QStringLiteral("--level"));
    settings.bTopCut = args.Has(QStringLiteral("--trim-top"));
    settings.bEndCut = args.Has(QStringLiteral("--trim-end"));
    settings.nTopThreshold =
        Threshold(args, QStringLiteral("--top-threshold"), settings.nTopThreshold);
    settings.nEndThreshold =
        Threshold(args, QStringLiteral("--end-threshold"), settings.nEndThreshold);
    settings.nTopPercent = Reduction(args, QStringLiteral("--top-reduction"), settings.nTopPercent);
    settings.nEndPercent = Reduction(args, QStringLiteral("--end-reduction"), settings.nEndPercent);
    return settings;
}

int RunChain(CPhrase& phrase, const OptimizeSettings& settings, const QString& strWhat,
             EmptiedSound emptied)
{
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();
    if (phrase.GetRawSound().isEmpty() || !phrase.GetSound().isEmpty() ||
        emptied == EmptiedSound::Allowed)
        return EXIT_DONE;
    // A radio would announce nothing for this phrase, so it is not passed on
    // unless asked for.
    QString strLine =
        QStringLiteral("%1: the trims leave nothing of its %2 seconds of sound; to keep it, "
                       "lower the reduction level (--top-reduction, --end-reduction) or the "
                       "threshold (--top-threshold, --end-threshold)")
            .arg(strWhat)
            .arg(phrase.GetRawSound().size() / kSamplesPerSecond, 0, 'f', 2);
    if (!settings.bSoundLevel)
        strLine += QLatin1String(", or add --level");
    if (emptied == EmptiedSound::Refused)
        strLine += QLatin1String("; --allow-empty stores it empty");
    return CliFail(strLine);
}

/*
 * Turns the chain options of a command line into settings, runs the resulting chain on a phrase,
 * and words the refusal when nothing of its sound remains. Bad values throw CliUsageError before
 * any sound is touched, while an emptied sound is reported through an exit code. The settings
 * built here also shape that refusal, since it names just the options that could help.
 */
#include "CliVerbs.h"

#include "audio/Phrase.h"

namespace {

// Threshold's error text spells out these same numbers, so the two must change together.
const int kThresholds[] = {5, 10, 15, 20, 25, 30};

// An absent option yields nDefault unparsed. Text that is not wholly an integer, such as "12.5",
// or that overflows an int is bad usage.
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

// The default goes through the same check as a typed value, so a default outside kThresholds would
// throw even when the option is absent.
int Threshold(const CCliArguments& args, const QString& strOption, int nDefault)
{
    const int nValue = Number(args, strOption, nDefault);
    for (int nAllowed : kThresholds) {
        if (nValue == nAllowed)
            return nValue;
    }
    throw CliUsageError{strOption + QLatin1String(" must be 5, 10, 15, 20, 25 or 30")};
}

// Both ends are included: 10 and 90 pass, 9 and 91 throw. The default is checked too.
int Reduction(const CCliArguments& args, const QString& strOption, int nDefault)
{
    const int nValue = Number(args, strOption, nDefault);
    if (nValue < 10 || nValue > 90)
        throw CliUsageError{strOption + QLatin1String(" must be from 10 to 90")};
    return nValue;
}

} // namespace

const CliOptionNames& ChainOptionNames()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const CliOptionNames names{
        {QStringLiteral("--level"), QStringLiteral("--trim-top"), QStringLiteral("--trim-end")},
        {QStringLiteral("--top-threshold"), QStringLiteral("--top-reduction"),
         QStringLiteral("--end-threshold"), QStringLiteral("--end-reduction")}};
    return names;
}

bool HasChainOptions(const CCliArguments& args)
{
    const CliOptionNames& names = ChainOptionNames();
    for (const QStringList* pNames : {&names.flags, &names.valued}) {
        for (const QString& strName : *pNames) {
            if (args.Has(strName))
                return true;
        }
    }
    return false;
}

// Values are checked even when their trim is off: "--top-threshold 7" throws without --trim-top,
// and "--top-threshold 10" alone leaves bTopCut unset.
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

// A phrase that had no raw samples to begin with does not count as emptied.
bool IsEmptiedByChain(const CPhrase& phrase)
{
    return !phrase.GetRawSound().isEmpty() && phrase.GetSound().isEmpty();
}

int RefuseEmptiedSounds(const QStringList& names, const OptimizeSettings& settings,
                        EmptiedSound emptied)
{
    // Only the options of the trims that ran can bring a sound back.
    QStringList reductions;
    QStringList thresholds;
    if (settings.bTopCut) {
        reductions.append(QStringLiteral("--top-reduction"));
        thresholds.append(QStringLiteral("--top-threshold"));
    }
    if (settings.bEndCut) {
        reductions.append(QStringLiteral("--end-reduction"));
        thresholds.append(QStringLiteral("--end-threshold"));
    }
    const bool bOne = names.size() == 1;
    // The names are joined on outside arg(), so a "%1" in a file name stays as it is. The
    // four-argument arg() fills all places in one pass, so inserted text is not searched for
    // places either.
    QString strLine =
        names.join(QStringLiteral(", ")) +
        QStringLiteral(": the trims leave nothing of %1; to keep %2, lower the "
                       "reduction level (%3) or the threshold (%4)")
            .arg(bOne ? QStringLiteral("this sound") : QStringLiteral("these sounds"),
                 bOne ? QStringLiteral("it") : QStringLiteral("them"),
                 reductions.join(QStringLiteral(", ")), thresholds.join(QStringLiteral(", ")));
    if (!settings.bSoundLevel)
        strLine += QLatin1String(", or add --level");
    // NothingToPlay gets no such hint, because there --allow-empty would not help.
    if (emptied == EmptiedSound::Refused)
        strLine += bOne ? QLatin1String("; --allow-empty stores it empty")
                        : QLatin1String("; --allow-empty stores them empty");
    return CliFail(strLine);
}

int RunChain(CPhrase& phrase, const OptimizeSettings& settings, const QString& strName,
             EmptiedSound emptied)
{
    // The chain must be set before Reoptimize, and the emptiness tests below rely on the sound it
    // leaves.
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();
    // A radio would announce nothing for this phrase, so it is not passed on
    // unless asked for.
    if (!IsEmptiedByChain(phrase))
        WarnOfSpeechCut(phrase, strName);
    if (emptied == EmptiedSound::Allowed || !IsEmptiedByChain(phrase))
        return EXIT_DONE;
    // The length comes from the raw sound, as the trimmed one has no samples left to measure.
    const QString strNamed =
        QStringLiteral("%1 (%2 seconds)").arg(strName, FormatSeconds(phrase.GetRawSound().size()));
    return RefuseEmptiedSounds({strNamed}, settings, emptied);
}

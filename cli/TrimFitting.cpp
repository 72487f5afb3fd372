/*
 * Fits a chain's trims to the speech in an unprocessed sound, and warns when a phrase's trims cut
 * noticeably into its speech. The fitting returns settings and hands back a report line through a
 * reference; it prints only the warning that no speech was found. The report names the fitted
 * values as options.
 */
#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "optimize/SpeechCut.h"
#include "optimize/TrimFitter.h"

namespace {

// A trim's settings as the options that give them, so that a fitted chain
// can be typed again.
QString TrimOptions(const char* pszTrim, bool bOn, int nThreshold, int nPercent)
{
    if (!bOn)
        return QStringLiteral("no --trim-%1").arg(QLatin1String(pszTrim));
    // The trim's name fills %1 in three places: "top", 15 and 80 give "--trim-top --top-threshold
    // 15 --top-reduction 80".
    return QStringLiteral("--trim-%1 --%1-threshold %2 --%1-reduction %3")
        .arg(QLatin1String(pszTrim))
        .arg(nThreshold)
        .arg(nPercent);
}

} // namespace

bool WantsFittedTrims(const CCliArguments& args)
{
    return args.Has(QStringLiteral("--fit-trims"));
}

OptimizeSettings FitTrimsFor(const QByteArray& raw, const OptimizeSettings& given,
                             const QString& strName, QString& strReport)
{
    const TrimFit fit = FitTrims(raw, given);
    switch (fit.result) {
    case TrimFit::Result::NoSpeech:
        PrintWarning(strName +
                     QLatin1String(": no speech found to fit the trims to; they stay as given"));
        strReport = QStringLiteral("trims as given");
        return given;
    case TrimFit::Result::Unchanged:
        strReport = QStringLiteral("trims as given: fitting changes nothing");
        return given;
    case TrimFit::Result::Fitted:
        break;
    }
    // Only Fitted gets here, as the other results have returned. The reference points into the
    // local fit, so the return copies the settings out.
    const OptimizeSettings& fitted = fit.settings;
    strReport =
        QStringLiteral("trims fitted: %1, %2")
            .arg(TrimOptions("top", fitted.bTopCut, fitted.nTopThreshold, fitted.nTopPercent),
                 TrimOptions("end", fitted.bEndCut, fitted.nEndThreshold, fitted.nEndPercent));
    return fitted;
}

void WarnOfSpeechCut(const CPhrase& phrase, const QString& strName)
{
    // A phrase left with no sound at all gets no warning here.
    if (phrase.GetSound().isEmpty())
        return;
    const SpeechCut cut = SpeechCutByChain(phrase.GetRawSound(), phrase.GetOptimizer());
    if (cut.IsNoticeable())
        PrintWarning(QStringLiteral("%1: the trims cut %2; --fit-trims fits them to the speech")
                         .arg(strName, cut.InWords()));
}

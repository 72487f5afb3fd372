#include "TrimFitter.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Speech a fitted trim may cut: the finder places speech to a 10 ms frame.
const qsizetype kSpeechCutAllowed = 80;

struct TrimSetting
{
    int nThreshold;
    int nPercent;
};

// Every setting the panel offers, those nearest the defaults first, so that
// of settings that trim alike the most ordinary one is chosen.
std::vector<TrimSetting> SettingsByPreference(int nDefaultPercent)
{
    const int nDefaultThreshold = OptimizeSettings().nTopThreshold;
    std::vector<TrimSetting> settings;
    for (const int nThreshold : kTrimThresholds) {
        for (int nPercent = kMinTrimPercent; nPercent <= kMaxTrimPercent;
             nPercent += kTrimPercentStep)
            settings.push_back({nThreshold, nPercent});
    }
    const auto distance = [&](const TrimSetting& setting) {
        return std::abs(setting.nThreshold - nDefaultThreshold) +
               std::abs(setting.nPercent - nDefaultPercent);
    };
    std::stable_sort(
        settings.begin(), settings.end(),
        [&](const TrimSetting& a, const TrimSetting& b) { return distance(a) < distance(b); });
    return settings;
}

double Ratio(int nPercent)
{
    return nPercent / 100.0;
}

// How well a setting trims: the non-speech it removes, to the 10 ms, then
// the speech it cuts (within what is allowed). Settings that differ by less
// are alike, and the earlier, more ordinary one stays chosen.
struct TrimScore
{
    qsizetype nNonSpeech = 0;
    qsizetype nSpeech = 0;

    bool IsBetterThan(const TrimScore& other) const
    {
        const qsizetype nSteps = nNonSpeech / kSpeechCutAllowed;
        const qsizetype nOtherSteps = other.nNonSpeech / kSpeechCutAllowed;
        return nSteps > nOtherSteps || (nSteps == nOtherSteps && nSpeech < other.nSpeech);
    }
};

// The setting whose leading trim removes the most before the speech, or
// none when every one removes nothing of it or cuts too far into it.
bool FitTopTrim(const QByteArray& sound, const SpeechSpan& speech, TrimSetting& chosen,
                qsizetype& nRemoved)
{
    TrimScore best;
    nRemoved = 0;
    for (const TrimSetting& setting : SettingsByPreference(OptimizeSettings().nTopPercent)) {
        const CTopCutOptimizer trim(nullptr, 1, setting.nThreshold, Ratio(setting.nPercent));
        QByteArray trimmed(sound.constData(), sound.size());
        COptimizeTrace trace(sound.size());
        trim.Run(trimmed, &trace);
        const qsizetype nCut = trace.GetLeadingCut();
        const TrimScore score{std::min(nCut, speech.nBegin),
                              std::max<qsizetype>(0, nCut - speech.nBegin)};
        if (!trimmed.isEmpty() && score.nSpeech <= kSpeechCutAllowed && score.IsBetterThan(best)) {
            best = score;
            nRemoved = nCut;
            chosen = setting;
        }
    }
    return best.nNonSpeech > 0;
}

// The same for the trailing trim, on the sound the leading trim left, which
// starts nFront samples into the raw sound of nRawLength. The closing
// stretch the trim appends counts against what it removes.
bool FitEndTrim(const QByteArray& sound, qsizetype nFront, qsizetype nRawLength,
                const SpeechSpan& speech, TrimSetting& chosen)
{
    TrimScore best;
    for (const TrimSetting& setting : SettingsByPreference(OptimizeSettings().nEndPercent)) {
        const CEndCutOptimizer trim(nullptr, 1, setting.nThreshold, Ratio(setting.nPercent));
        QByteArray trimmed(sound.constData(), sound.size());
        COptimizeTrace trace(sound.size());
        trim.Run(trimmed, &trace);
        const qsizetype nCut = trace.GetTrailingCut();
        const qsizetype nKeptEnd = nFront + sound.size() - nCut;
        const TrimScore score{std::min(nCut, nRawLength - speech.nEnd) - trace.GetAppended(),
                              std::max<qsizetype>(0, speech.nEnd - nKeptEnd)};
        if (!trimmed.isEmpty() && score.nSpeech <= kSpeechCutAllowed && score.IsBetterThan(best)) {
            best = score;
            chosen = setting;
        }
    }
    return best.nNonSpeech > 0;
}

QByteArray Processed(const QByteArray& raw, const OptimizeSettings& settings)
{
    QByteArray sound(raw.constData(), raw.size());
    CreateOptimizerChain(settings)->Optimize(sound);
    return sound;
}

} // namespace

TrimFit FitTrims(const QByteArray& raw, const OptimizeSettings& current)
{
    TrimFit fit;
    fit.settings = current;
    fit.speech = SpeechFinder::FindInPhrase(raw);
    if (fit.speech.IsEmpty())
        return fit;

    QByteArray sound(raw.constData(), raw.size());
    if (current.bSoundLevel)
        CSoundLevelOptimizer::Normalize(sound);
    OptimizeSettings& fitted = fit.settings;
    TrimSetting top{};
    qsizetype nFront = 0;
    fitted.bTopCut = FitTopTrim(sound, fit.speech, top, nFront);
    if (fitted.bTopCut) {
        fitted.nTopThreshold = top.nThreshold;
        fitted.nTopPercent = top.nPercent;
        CTopCutOptimizer(nullptr, 1, top.nThreshold, Ratio(top.nPercent)).Optimize(sound);
    }
    TrimSetting end{};
    fitted.bEndCut = FitEndTrim(sound, nFront, raw.size(), fit.speech, end);
    if (fitted.bEndCut) {
        fitted.nEndThreshold = end.nThreshold;
        fitted.nEndPercent = end.nPercent;
    }
    fit.result = Processed(raw, fitted) == Processed(raw, current) ? TrimFit::Result::Unchanged
                                                                   : TrimFit::Result::Fitted;
    if (fit.result == TrimFit::Result::Unchanged)
        fit.settings = current;
    return fit;
}

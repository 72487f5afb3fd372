/*
 * Turns the trace of a chain's run into the speech lost at each end, and that into words for the
 * user. The chain runs on a copy, while the speech is looked for in the untouched raw sound, so
 * both count in samples of the same input.
 */
#include "SpeechCut.h"

#include "Optimizer.h"
#include "share/SoundSeconds.h"

#include <QStringList>

#include <algorithm>

QString SpeechCut::InWords() const
{
    QStringList parts;
    if (nStart > kNoticeable)
        parts.append(QStringLiteral("%1 s of speech at the start").arg(FormatSeconds(nStart)));
    if (nEnd > kNoticeable) {
        parts.append(parts.isEmpty()
                         ? QStringLiteral("%1 s of speech at the end").arg(FormatSeconds(nEnd))
                         : QStringLiteral("%1 s at the end").arg(FormatSeconds(nEnd)));
    }
    return parts.join(QStringLiteral(" and "));
}

SpeechCut SpeechCutBy(const SpeechSpan& speech, const COptimizeTrace& trace)
{
    if (speech.IsEmpty())
        return {};
    if (trace.GetOutputLength() == 0)
        return {speech.Length(), 0};
    const qsizetype nKeptBegin = trace.GetLeadingCut();
    const qsizetype nKeptEnd = trace.GetInputLength() - trace.GetTrailingCut();
    SpeechCut cut;
    cut.nStart = std::clamp<qsizetype>(nKeptBegin - speech.nBegin, 0, speech.Length());
    // Limited to what the start left, so the two cuts never exceed the speech: speech 100 to 500
    // with 300 to 450 kept gives 200 and 50.
    cut.nEnd = std::clamp<qsizetype>(speech.nEnd - nKeptEnd, 0, speech.Length() - cut.nStart);
    return cut;
}

SpeechCut SpeechCutByChain(const QByteArray& raw, const COptimizer* pChain)
{
    if (!pChain)
        return {};
    QByteArray sound(raw.constData(), raw.size());
    COptimizeTrace trace(raw.size());
    pChain->Optimize(sound, trace);
    return SpeechCutBy(SpeechFinder::FindInPhrase(raw), trace);
}

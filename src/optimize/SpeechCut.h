#pragma once

#include "share/SpeechSpan.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class COptimizer;
class COptimizeTrace;

// Samples of speech a chain cuts off at each end of a sound, measured
// against where SpeechFinder finds the speech in the sound before the chain.
struct SpeechCut
{
    qsizetype nStart = 0;
    qsizetype nEnd = 0;

    // Cuts up to this long (20 ms) are left unsaid: the finder places
    // speech to a frame of 10 ms, and the trims' own windows are as long.
    static constexpr qsizetype kNoticeable = 160;

    bool IsNoticeable() const { return nStart > kNoticeable || nEnd > kNoticeable; }

    // "0.65 s of speech at the start", "... and 0.20 s at the end"; empty
    // when nothing noticeable is cut.
    QString InWords() const;
};

// What a run the trace describes cuts of the speech span. A run that left
// nothing cuts all of it.
SpeechCut SpeechCutBy(const SpeechSpan& speech, const COptimizeTrace& trace);

// What pChain (may be null) would cut of the speech in raw.
SpeechCut SpeechCutByChain(const QByteArray& raw, const COptimizer* pChain);

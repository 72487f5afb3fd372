#pragma once

#include "optimize/Optimizer.h"
#include "optimize/SpeechCut.h"
#include "share/SpeechSpan.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// What a chain would make of a sound, worked out on a copy so that the sound
// itself never changes: the processed sound, the stretches the trims remove
// (in samples of the raw sound) and the factor the level normalisation
// applies, with the lengths before and after, and the speech the trims
// would cut.
class CChainPreview
{
public:
    // Runs pChain (may be null: the sound stays as it is) over a copy of raw.
    void Compute(const QByteArray& raw, const COptimizer* pChain);
    void Clear();

    const QByteArray& GetRaw() const { return m_Raw; }
    const QByteArray& GetProcessed() const { return m_Processed; }
    bool IsEmpty() const { return m_Raw.isEmpty(); }

    // Samples of the raw sound removed before and after what is kept.
    qsizetype GetLeadingCut() const { return m_Trace.GetLeadingCut(); }
    qsizetype GetTrailingCut() const { return m_Trace.GetTrailingCut(); }
    qsizetype GetAppended() const { return m_Trace.GetAppended(); }
    double GetLevelFactor() const { return m_Trace.GetLevelFactor(); }

    // Where the speech lies in the raw sound, and what of it the trims cut.
    const SpeechSpan& GetSpeech() const { return m_Speech; }
    const SpeechCut& GetSpeechCut() const { return m_SpeechCut; }
    // The stretches of speech cut at the start and at the end, in samples of
    // the raw sound; none when the cut is too short to tell.
    QList<SpeechSpan> CutSpeechStretches() const;

    qsizetype GetRawLength() const { return m_Raw.size(); }
    qsizetype GetProcessedLength() const { return m_Processed.size(); }

    // "1.25 s, 10000 bytes -> 0.80 s, 6416 bytes" and, when the level changes,
    // "level x1.52".
    QString Summary() const;
    // What the trims keep, in words: "The trims keep 1.19 s of the 1.43 s:
    // they cut 0.12 s at the start and 0.12 s at the end.", "The trims keep
    // all of the 1.43 s." or "The trims keep nothing of the 1.43 s."
    QString KeptInWords() const;
    // "The trims cut 0.65 s of speech at the start." (and at the end); empty
    // when they cut no speech worth telling, or nothing is kept at all.
    QString SpeechCutInWords() const;

private:
    QByteArray m_Raw;
    QByteArray m_Processed;
    COptimizeTrace m_Trace;
    SpeechSpan m_Speech;
    SpeechCut m_SpeechCut;
};

#pragma once

#include <QtGlobal>

#include <vector>

// A look-ahead peak limiter over a whole sound: no sample leaves it beyond
// the ceiling, and the gain falls smoothly before a peak instead of cutting
// it, so a loud syllable is turned down rather than clipped.
class CPeakLimiter
{
public:
    // dCeiling: the largest magnitude let through, full scale 1.
    // dSampleRate: for the look-ahead and release times.
    CPeakLimiter(double dCeiling, double dSampleRate);

    void Process(std::vector<float>& samples);

    // Samples turned down by the last Process.
    qint64 LimitedSamples() const { return m_nLimited; }
    // The lowest gain the last Process applied, 1 when it applied none.
    double LowestGain() const { return m_dLowestGain; }

private:
    double m_dCeiling;
    size_t m_nLookAhead;
    double m_dRelease; // the share of the way back to full gain made per sample
    qint64 m_nLimited = 0;
    double m_dLowestGain = 1.0;
};

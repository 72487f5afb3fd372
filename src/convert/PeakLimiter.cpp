#include "PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace {

// Long enough that the gain ramps down over a few cycles of the voice's
// lowest band instead of one, short enough to be heard as no pumping.
const double kLookAheadSeconds = 0.005;
// The gain comes back over about 50 ms: slower would duck the syllable after
// a peak, faster would ripple with the pitch of the voice.
const double kReleaseSeconds = 0.05;
// A gain step far below one step of 8 bits.
const double kGainSnap = 1e-6;

} // namespace

CPeakLimiter::CPeakLimiter(double dCeiling, double dSampleRate)
    : m_dCeiling(dCeiling),
      m_nLookAhead(std::max<size_t>(1, size_t(std::lround(kLookAheadSeconds * dSampleRate)))),
      m_dRelease(1.0 - std::exp(-1.0 / (kReleaseSeconds * dSampleRate)))
{
}

void CPeakLimiter::Process(std::vector<float>& samples)
{
    const size_t nCount = samples.size();
    const size_t nWindow = m_nLookAhead;
    // The lowest gain any sample within the look-ahead needs: each peak's
    // gain holds over the window ending at it. Entry k + nWindow - 1 is
    // sample k's; the nWindow - 1 before the first sample let a peak at the
    // start ramp down as well.
    std::vector<double> ahead(nCount + nWindow - 1, 1.0);
    for (size_t k = 0; k < nCount; ++k) {
        const double dPeak = std::abs(samples[k]);
        if (dPeak <= m_dCeiling)
            continue;
        const double dNeeded = m_dCeiling / dPeak;
        for (size_t i = k; i < k + nWindow; ++i)
            ahead[i] = std::min(ahead[i], dNeeded);
    }
    // Averaged over the window before each sample, the gain ramps down over
    // the look-ahead; every value averaged at a peak is at most its need, so
    // the peak still lands under the ceiling. The release then only ever
    // lowers the gain further, which keeps that true.
    m_nLimited = 0;
    m_dLowestGain = 1.0;
    double dSum = 0;
    for (size_t i = 0; i + 1 < nWindow; ++i)
        dSum += ahead[i];
    double dGain = 1.0;
    for (size_t n = 0; n < nCount; ++n) {
        dSum += ahead[n + nWindow - 1];
        const double dRamp = dSum / double(nWindow);
        dSum -= ahead[n];
        dGain = std::min(dRamp, dGain + m_dRelease * (dRamp - dGain));
        // The release nears full gain without end; this close, it is there.
        if (dRamp - dGain < kGainSnap)
            dGain = dRamp;
        if (dGain < 1.0) {
            samples[n] = float(samples[n] * dGain);
            ++m_nLimited;
            m_dLowestGain = std::min(m_dLowestGain, dGain);
        }
    }
}

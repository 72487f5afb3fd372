#include "RotationChooser.h"

#include "PhaseRotator.h"

#include <algorithm>
#include <cmath>

namespace {

// The trims at their defaults keep a phrase from the first 10 ms window in
// which 80 % of the 8-bit samples lie more than 15 steps from the mean; a
// sound without one is emptied. Half a step more, as dither rounds either way.
const double kWindowSeconds = 0.010;
const double kSilenceBand = 15.5 / 128;

// The rule, from the bench's corpus and 470 radio phrases in ten voices: a
// sound stays as it is when its peak asks the limiter for at most 2.5 dB
// and one window holds 88 % voice (8 points over the trims' 80 %, for what
// the limiter and the dither take); otherwise the mild layout when that
// gives a window 88 % voice, whatever its peaks; otherwise the full layout. Smooth
// voices (flite's slt, awb, rms) mostly stay unrotated, low buzzing ones
// (espeak-ng's, flite's kal) mostly turn mildly, and only the peakiest need
// the full layout.
const double kUnturnedPeakCutDb = 2.5;
const double kUnturnedVoiceShare = 0.88;
const double kMildVoiceShare = 0.88;

} // namespace

CRotationChooser::CRotationChooser(double dGain, double dCeiling, double dSampleRate)
    : m_dGain(dGain), m_dCeiling(dCeiling), m_dSampleRate(dSampleRate)
{
}

CRotationChooser::Finding CRotationChooser::Judge(const std::vector<float>& samples) const
{
    double dPeak = 0;
    for (const float f : samples)
        dPeak = std::max(dPeak, double(std::abs(f)));
    const size_t nWindow = size_t(std::lround(kWindowSeconds * m_dSampleRate));
    const float fBand = float(kSilenceBand / m_dGain);
    size_t nLoud = 0;
    size_t nMost = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        nLoud += std::abs(samples[i]) > fBand;
        if (i >= nWindow)
            nLoud -= std::abs(samples[i - nWindow]) > fBand;
        nMost = std::max(nMost, nLoud);
    }
    const double dPeakCutDb = dPeak > 0 ? 20 * std::log10(dPeak * m_dGain / m_dCeiling) : 0.0;
    return {std::max(0.0, dPeakCutDb), double(nMost) / double(nWindow)};
}

PhaseRotation CRotationChooser::Rotate(std::vector<float>& samples) const
{
    const Finding unturned = Judge(samples);
    if (unturned.dPeakCutDb <= kUnturnedPeakCutDb && unturned.dVoiceShare >= kUnturnedVoiceShare)
        return PhaseRotation::None;
    std::vector<float> mild = samples;
    CPhaseRotator(CPhaseRotator::Layout::Mild, m_dSampleRate).Process(mild.data(), mild.size());
    if (Judge(mild).dVoiceShare >= kMildVoiceShare) {
        samples.swap(mild);
        return PhaseRotation::Mild;
    }
    CPhaseRotator(CPhaseRotator::Layout::Full, m_dSampleRate)
        .Process(samples.data(), samples.size());
    return PhaseRotation::Full;
}

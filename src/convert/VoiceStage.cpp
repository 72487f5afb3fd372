#include "VoiceStage.h"

#include "BandFilter.h"
#include "NonSpeechCutter.h"
#include "PeakLimiter.h"
#include "PhaseRotator.h"
#include "RotationChooser.h"

#include <cmath>

namespace {

const double kHighPassHz = 200.0;
const double kLowPassHz = 3400.0;
// The limiter takes some loudness off a peaky voice; the gain is raised by
// what it took and the limiter run again, until the level is this close.
const double kLevelTolerance = 0.1;
const int kMaxLevelPasses = 4;

void Scale(const std::vector<float>& input, double dGainDb, std::vector<float>& output)
{
    const float fGain = float(std::pow(10.0, dGainDb / 20.0));
    output.resize(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        output[i] = input[i] * fGain;
}

} // namespace

// 125.5 / 128 plus a dither step of just under 1 would round to 255; half a
// step less leaves room for the float arithmetic on the way.
const double CVoiceStage::kCeiling = 125.0 / 128.0;

CVoiceStage::CVoiceStage(const VoiceSettings& voice, double dSampleRate)
    : m_voice(voice), m_dSampleRate(dSampleRate)
{
}

void CVoiceStage::Process(std::vector<float>& samples)
{
    if (m_voice.bHighPass)
        CBandFilter(CBandFilter::Kind::HighPass, kHighPassHz, m_dSampleRate)
            .Process(samples.data(), samples.size());
    if (m_voice.bLowPass)
        CBandFilter(CBandFilter::Kind::LowPass, kLowPassHz, m_dSampleRate)
            .Process(samples.data(), samples.size());
    // After the band, so that hum and rumble do not pass for speech.
    if (m_voice.bCutNonSpeech)
        CNonSpeechCutter(m_dSampleRate).Cut(samples);
    if (m_voice.bNormalise)
        m_dSourceLoudness = Measure(samples);
    // Without a level to reach (none asked for, or no speech: silence, or
    // nothing above the absolute gate) the sound keeps its own.
    if (m_dSourceLoudness == CSpeechLoudness::kNoSpeech) {
        Limit(samples);
        return;
    }
    // The rotator makes room under the ceiling for the gain, and leaves the
    // level measured above as it was: it turns phases, not levels.
    double dGainDb = m_voice.dTargetLufs - m_dSourceLoudness;
    Rotate(samples, dGainDb);
    const std::vector<float> filtered = samples;
    for (int nPass = 1;; ++nPass) {
        Scale(filtered, dGainDb, samples);
        if (!Limit(samples) || nPass == kMaxLevelPasses)
            return;
        const double dShort = m_voice.dTargetLufs - Measure(samples);
        if (std::abs(dShort) < kLevelTolerance)
            return;
        dGainDb += dShort;
    }
}

void CVoiceStage::Rotate(std::vector<float>& samples, double dGainDb)
{
    m_rotation = m_voice.rotation;
    if (m_rotation == PhaseRotation::AsNeeded) {
        const CRotationChooser chooser(std::pow(10.0, dGainDb / 20.0), kCeiling, m_dSampleRate);
        m_rotation = chooser.Rotate(samples);
    } else if (m_rotation != PhaseRotation::None) {
        const auto layout = m_rotation == PhaseRotation::Full ? CPhaseRotator::Layout::Full
                                                              : CPhaseRotator::Layout::Mild;
        CPhaseRotator(layout, m_dSampleRate).Process(samples.data(), samples.size());
    }
}

double CVoiceStage::Measure(const std::vector<float>& samples) const
{
    return CSpeechLoudness::Measure(samples.data(), samples.size(), m_dSampleRate);
}

bool CVoiceStage::Limit(std::vector<float>& samples)
{
    if (!m_voice.bLimit)
        return false;
    CPeakLimiter limiter(kCeiling, m_dSampleRate);
    limiter.Process(samples);
    m_nLimited = limiter.LimitedSamples();
    m_dLimiterDepthDb = m_nLimited > 0 ? -20 * std::log10(limiter.LowestGain()) : 0.0;
    return m_nLimited > 0;
}

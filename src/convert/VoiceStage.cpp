#include "VoiceStage.h"

#include "BandFilter.h"
#include "PeakLimiter.h"
#include "SpeechLoudness.h"

#include <cmath>

namespace {

const double kHighPassHz = 200.0;
const double kLowPassHz = 3400.0;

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
    if (m_voice.bNormalise) {
        m_dSourceLoudness = CSpeechLoudness::Measure(samples.data(), samples.size(), m_dSampleRate);
        // Silence, or a sound with nothing above the absolute gate, keeps its
        // level: there is no speech to bring anywhere.
        if (m_dSourceLoudness != CSpeechLoudness::kNoSpeech) {
            const float fGain =
                float(std::pow(10.0, (m_voice.dTargetLufs - m_dSourceLoudness) / 20.0));
            for (float& fSample : samples)
                fSample *= fGain;
        }
    }
    if (m_voice.bLimit) {
        CPeakLimiter limiter(kCeiling, m_dSampleRate);
        limiter.Process(samples);
        m_nLimited = limiter.LimitedSamples();
    }
}

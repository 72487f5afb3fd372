#pragma once

#include "SpeechLoudness.h"
#include "audio/VoiceSettings.h"

#include <QtGlobal>

#include <vector>

// The voice stage of a conversion, run on the whole resampled sound in
// floating point before its 8 bits: the band a radio speaker carries, the
// non-speech before and after the speech cut off, the voice's phase turned
// for lower peaks, the active speech level brought to a target, and the
// peaks held under full scale. Each step is taken only when the settings
// ask for it.
class CVoiceStage
{
public:
    CVoiceStage(const VoiceSettings& voice, double dSampleRate);

    void Process(std::vector<float>& samples);

    // The speech level after the band filters and before the gain, in LUFS;
    // CSpeechLoudness::kNoSpeech for silence. Measured only to normalise.
    double SourceLoudness() const { return m_dSourceLoudness; }
    // Samples the limiter turned down, and its deepest cut in dB (0 for none).
    qint64 LimitedSamples() const { return m_nLimited; }
    double LimiterDepthDb() const { return m_dLimiterDepthDb; }
    // How far the phase was turned: None, Mild or Full, as the settings ask
    // or, when they leave it to the stage, as this sound needed.
    PhaseRotation Rotation() const { return m_rotation; }

    // The limiter's ceiling: the largest magnitude that, with one step of
    // dither either way, still rounds to 1 or 254 in 8 bits.
    static const double kCeiling;

private:
    // Turns the phase as the settings ask, before a gain of dGainDb.
    void Rotate(std::vector<float>& samples, double dGainDb);
    double Measure(const std::vector<float>& samples) const;
    // Runs the limiter when the settings ask for it; true when it turned
    // samples down.
    bool Limit(std::vector<float>& samples);

    VoiceSettings m_voice;
    double m_dSampleRate;
    double m_dSourceLoudness = CSpeechLoudness::kNoSpeech;
    qint64 m_nLimited = 0;
    double m_dLimiterDepthDb = 0;
    PhaseRotation m_rotation = PhaseRotation::None;
};

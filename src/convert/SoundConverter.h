#pragma once

#include "SpeechLoudness.h"
#include "audio/SoundConversion.h"
#include "audio/VoiceSettings.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class CSoundFileReader;

// Converts a sound file of any format libsndfile reads into the program's
// one sound format (PCM, 8000 samples per second, 8 bits, one channel): the
// channels are mixed down to their mean, libsoxr resamples at high quality
// and the result is quantised to 8 bits with dither. The file is read in
// blocks, so the memory used does not grow with the input beyond the small
// 8-bit result. A voice stage (VoiceSettings) may work on the resampled
// sound before its 8 bits; it needs the whole sound for its level, so it
// keeps it in floating point, four bytes a sample (320 KB for a phrase's
// ten seconds).
class CSoundConverter
{
public:
    using Progress = ConversionProgress;
    using Outcome = ConversionOutcome; // Failed: Fault() says why

    // The longest result taken by default: the largest .wav file the
    // program loads.
    static qint64 DefaultMaxSamples();

    // The default converts as is, without a voice stage.
    explicit CSoundConverter(const VoiceSettings& voice = VoiceSettings()) : m_voice(voice) {}

    void SetVoice(const VoiceSettings& voice) { m_voice = voice; }
    void SetProgress(Progress progress) { m_progress = std::move(progress); }
    // Told, in order and a block at a time, the floating-point samples (full
    // scale -1 to 1) about to be quantised to 8 bits: the result as it would
    // be without the 8 bits, for measuring what they cost. A conversion that
    // fails or is cancelled may have told it part of them.
    using FloatObserver = std::function<void(const std::vector<float>& samples)>;
    void SetFloatObserver(FloatObserver observer) { m_floatObserver = std::move(observer); }
    // A result longer than nMaxSamples is refused before it is made.
    void SetMaxSamples(qint64 nMaxSamples) { m_nMaxSamples = nMaxSamples; }

    // Converts the file at strSource; samples holds the 8-bit result.
    Outcome ConvertFile(const QString& strSource, QByteArray& samples);
    // The same for a file's bytes already read (standard input), called
    // strName in messages.
    Outcome ConvertBytes(const QByteArray& bytes, const QString& strName, QByteArray& samples);
    // Converts strSource and writes the result as a standard .wav file at
    // strTarget. The file appears whole or not at all: a failure or a cancel
    // leaves the target as it was.
    Outcome ConvertToWaveFile(const QString& strSource, const QString& strTarget);

    const QString& Fault() const { return m_strFault; }
    // What the input was, for reports: its rate, channels and length.
    int SourceRate() const { return m_nSourceRate; }
    int SourceChannels() const { return m_nSourceChannels; }
    // Samples of the last result.
    qint64 ResultSamples() const { return m_nResultSamples; }
    // Result samples that went beyond full scale and were clipped.
    qint64 ClippedSamples() const { return m_nClipped; }
    // The voice stage's findings on the last result: the speech level it
    // measured before its gain (CSpeechLoudness::kNoSpeech when it did not
    // measure or found none), the samples its limiter turned down and the
    // limiter's deepest cut in dB.
    double SourceLoudness() const { return m_dSourceLoudness; }
    qint64 LimitedSamples() const { return m_nLimited; }
    double LimiterDepthDb() const { return m_dLimiterDepthDb; }
    // How far the voice stage turned the phase of the last result.
    PhaseRotation Rotation() const { return m_rotation; }

private:
    Outcome Run(CSoundFileReader& reader, QByteArray& samples);
    Outcome Fail(const QString& strFault);
    // The refusal of a sound of dSamples (at the program's rate) or more.
    Outcome FailTooLong(double dSamples);
    // Forgets what the last run found.
    void ClearResults();
    // Runs the voice stage over the whole resampled sound and keeps what it
    // found.
    void RunVoiceStage(std::vector<float>& samples);

    VoiceSettings m_voice;
    Progress m_progress;
    FloatObserver m_floatObserver;
    qint64 m_nMaxSamples = DefaultMaxSamples();
    QString m_strSourceName;
    QString m_strFault;
    int m_nSourceRate = 0;
    int m_nSourceChannels = 0;
    qint64 m_nResultSamples = 0;
    qint64 m_nClipped = 0;
    double m_dSourceLoudness = CSpeechLoudness::kNoSpeech;
    qint64 m_nLimited = 0;
    double m_dLimiterDepthDb = 0;
    PhaseRotation m_rotation = PhaseRotation::None;
};

// The standard .wav image (44-byte header) of 8-bit 8000 Hz mono samples.
QByteArray MakeWaveImage(const QByteArray& samples);

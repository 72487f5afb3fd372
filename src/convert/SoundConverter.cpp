#include "SoundConverter.h"

#include "EightBitQuantizer.h"
#include "Resampler.h"
#include "SoundFileReader.h"
#include "VoiceStage.h"

#include "audio/Phrase.h"
#include "audio/WaveFormat.h"

#include <vector>

namespace {

const double kTargetRate = kFixedWaveFormat.nSamplesPerSec;
// Input frames read at a time: large enough to keep the calls cheap, small
// enough that progress moves often and the memory stays small.
const qint64 kBlockFrames = 16384;

// The mean of each frame's channels.
void MixDown(const std::vector<float>& frames, int nChannels, std::vector<float>& mono)
{
    if (nChannels == 1) {
        mono = frames;
        return;
    }
    const size_t nFrames = frames.size() / size_t(nChannels);
    mono.resize(nFrames);
    const float fScale = 1.0f / float(nChannels);
    const float* pFrame = frames.data();
    for (size_t i = 0; i < nFrames; ++i) {
        float fSum = 0;
        for (int c = 0; c < nChannels; ++c)
            fSum += pFrame[c];
        mono[i] = fSum * fScale;
        pFrame += nChannels;
    }
}

} // namespace

qint64 CSoundConverter::DefaultMaxSamples()
{
    return CPhrase::MAX_WAVE_FILE_SIZE - CPhrase::WAVE_HEADER_SIZE;
}

CSoundConverter::Outcome CSoundConverter::ConvertFile(const QString& strSource, QByteArray& samples)
{
    m_strSourceName = strSource;
    CSoundFileReader reader;
    if (!reader.Open(strSource))
        return Fail(reader.Fault());
    return Run(reader, samples);
}

CSoundConverter::Outcome CSoundConverter::ConvertBytes(const QByteArray& bytes,
                                                       const QString& strName, QByteArray& samples)
{
    m_strSourceName = strName;
    CSoundFileReader reader;
    if (!reader.Open(bytes, strName))
        return Fail(reader.Fault());
    return Run(reader, samples);
}

CSoundConverter::Outcome CSoundConverter::Run(CSoundFileReader& reader, QByteArray& samples)
{
    m_nSourceRate = reader.SampleRate();
    m_nSourceChannels = reader.Channels();
    m_nClipped = 0;
    m_nResultSamples = 0;
    m_dSourceLoudness = CSpeechLoudness::kNoSpeech;
    m_nLimited = 0;
    m_dLimiterDepthDb = 0;
    m_rotation = PhaseRotation::None;
    samples.clear();

    const double dRatio = kTargetRate / reader.SampleRate();
    // Files read from a pipe may not know their length; those are checked
    // as they go.
    const qint64 nTotal =
        reader.Frames() > 0 && reader.Frames() < SF_COUNT_MAX ? reader.Frames() : 0;
    const auto tooLong = [&](double dSamples) {
        return Fail(QStringLiteral("Cannot convert %1: it lasts %2 seconds or more, and the "
                                   "longest sound the program loads lasts %3 seconds")
                        .arg(m_strSourceName)
                        .arg(FormatSeconds(dSamples))
                        .arg(FormatSeconds(m_nMaxSamples)));
    };
    if (double(nTotal) * dRatio > double(m_nMaxSamples) + 1)
        return tooLong(double(nTotal) * dRatio);

    // An input that already has the program's rate needs no filter, and
    // 8-bit samples no dither: such a file comes out as it went in, unless
    // the voice stage changes it.
    const bool bResample = reader.SampleRate() != int(kTargetRate);
    CResampler resampler;
    if (bResample && !resampler.Start(reader.SampleRate(), kTargetRate))
        return Fail(m_strSourceName + QLatin1String(": ") + resampler.Fault());
    const bool bVoice = !m_voice.IsAsIs();
    CEightBitQuantizer quantizer(bVoice || !reader.HasEightBitSamples());
    const auto quantize = [&](const std::vector<float>& block) {
        if (m_floatObserver)
            m_floatObserver(block);
        quantizer.Append(block, samples);
    };
    std::vector<float> voiced;
    if (bVoice && nTotal > 0)
        voiced.reserve(size_t(double(nTotal) * dRatio) + 1024);

    std::vector<float> frames;
    std::vector<float> mono;
    std::vector<float> resampled;
    qint64 nDone = 0;
    for (;;) {
        if (!reader.ReadBlock(kBlockFrames, frames))
            return Fail(reader.Fault());
        MixDown(frames, reader.Channels(), mono);
        nDone += qint64(mono.size());
        resampled.clear();
        if (!bResample)
            resampled.swap(mono);
        else if (!resampler.Process(mono, resampled))
            return Fail(m_strSourceName + QLatin1String(": ") + resampler.Fault());
        const qint64 nSoFar = bVoice ? qint64(voiced.size()) : samples.size();
        if (nSoFar + qint64(resampled.size()) > m_nMaxSamples)
            return tooLong(double(nSoFar + qint64(resampled.size())));
        if (bVoice)
            voiced.insert(voiced.end(), resampled.begin(), resampled.end());
        else
            quantize(resampled);
        if (frames.empty() && (!bResample || resampled.empty()))
            break;
        if (m_progress && !m_progress(nDone, nTotal)) {
            samples.clear();
            return Outcome::Cancelled;
        }
    }
    if (bVoice) {
        CVoiceStage stage(m_voice, kTargetRate);
        stage.Process(voiced);
        m_dSourceLoudness = stage.SourceLoudness();
        m_nLimited = stage.LimitedSamples();
        m_dLimiterDepthDb = stage.LimiterDepthDb();
        m_rotation = stage.Rotation();
        quantize(voiced);
    }
    m_nClipped = quantizer.ClippedSamples();
    m_nResultSamples = samples.size();
    return Outcome::Done;
}

CSoundConverter::Outcome CSoundConverter::Fail(const QString& strFault)
{
    m_strFault = strFault;
    return Outcome::Failed;
}

QByteArray MakeWaveImage(const QByteArray& samples)
{
    return WaveFileImage(kFixedWaveFormat, samples);
}

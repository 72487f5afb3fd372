/*
 * Turns an opened sound source into 8-bit samples at the program's rate. ConvertFile and
 * ConvertBytes differ only in how they open the reader; both then hand it to Run, which pulls
 * mixed and resampled blocks until the source and the resampler are empty. Without a voice stage
 * each block is quantised as it arrives, while with one the blocks are gathered, processed as a
 * whole and quantised at the end. What a run finds is kept in members that Run resets before it
 * starts.
 */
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
    // Scaling by the channel count keeps the mix within the range of its channels: a stereo frame
    // of 0.5 and 0.25 gives 0.75 * 0.5 = 0.375.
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

// The source's blocks mixed down to one channel and brought to the
// program's rate. An input that already has that rate needs no filter, so
// it comes out as it went in.
class CResampledBlocks
{
public:
    CResampledBlocks(CSoundFileReader& reader, const QString& strSourceName)
        : m_reader(reader), m_strSourceName(strSourceName),
          m_bResample(reader.SampleRate() != int(kTargetRate))
    {
    }

    bool Start(QString& strFault)
    {
        if (m_bResample && !m_resampler.Start(m_reader.SampleRate(), kTargetRate)) {
            strFault = m_strSourceName + QLatin1String(": ") + m_resampler.Fault();
            return false;
        }
        return true;
    }

    // The next block into resampled; bLast once the source and the
    // resampler's tail are through.
    bool Next(std::vector<float>& resampled, bool& bLast, QString& strFault)
    {
        if (!m_reader.ReadBlock(kBlockFrames, m_frames)) {
            strFault = m_reader.Fault();
            return false;
        }
        // At the end of the source m_frames is empty and so is m_mono, and that empty block is
        // what tells the resampler to give up its tail.
        MixDown(m_frames, m_reader.Channels(), m_mono);
        m_nFramesRead += qint64(m_mono.size());
        // Process appends, so the previous block has to go first.
        resampled.clear();
        if (!m_bResample) {
            // The swap hands the block over without a copy. It must follow the frame count above,
            // since it leaves m_mono empty until the next MixDown.
            resampled.swap(m_mono);
        } else if (!m_resampler.Process(m_mono, resampled)) {
            strFault = m_strSourceName + QLatin1String(": ") + m_resampler.Fault();
            return false;
        }
        // When resampling, the first empty read can still bring out a tail, so bLast stays false
        // and the caller comes back; the next empty read gives nothing and ends the loop. Without
        // resampling the first empty read is the end.
        bLast = m_frames.empty() && (!m_bResample || resampled.empty());
        return true;
    }

    qint64 FramesRead() const { return m_nFramesRead; }

private:
    // The reader and the name are held by reference and must outlive this object.
    CSoundFileReader& m_reader;
    const QString& m_strSourceName;
    const bool m_bResample;
    CResampler m_resampler;
    std::vector<float> m_frames;
    std::vector<float> m_mono;
    qint64 m_nFramesRead = 0;
};

} // namespace

qint64 CSoundConverter::DefaultMaxSamples()
{
    // One sample is one byte in the program's format, so the file size less its header is a count
    // of samples.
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

void CSoundConverter::ClearResults()
{
    m_nSourceRate = 0;
    m_nSourceChannels = 0;
    m_nClipped = 0;
    m_nResultSamples = 0;
    m_dSourceLoudness = CSpeechLoudness::kNoSpeech;
    m_nLimited = 0;
    m_dLimiterDepthDb = 0;
    m_rotation = PhaseRotation::None;
}

CSoundConverter::Outcome CSoundConverter::FailTooLong(double dSamples)
{
    return Fail(QStringLiteral("Cannot convert %1: it lasts %2 seconds or more, and the "
                               "longest sound the program loads lasts %3 seconds")
                    .arg(m_strSourceName)
                    .arg(FormatSeconds(dSamples))
                    .arg(FormatSeconds(m_nMaxSamples)));
}

void CSoundConverter::RunVoiceStage(std::vector<float>& samples)
{
    // The stage lives only for this call, so its findings are copied out before it goes.
    CVoiceStage stage(m_voice, kTargetRate);
    stage.Process(samples);
    m_dSourceLoudness = stage.SourceLoudness();
    m_nLimited = stage.LimitedSamples();
    m_dLimiterDepthDb = stage.LimiterDepthDb();
    m_rotation = stage.Rotation();
}

CSoundConverter::Outcome CSoundConverter::Run(CSoundFileReader& reader, QByteArray& samples)
{
    ClearResults();
    m_nSourceRate = reader.SampleRate();
    m_nSourceChannels = reader.Channels();
    // Append adds to the end, and without a voice stage the size of samples is also the running
    // length checked against the limit, so it has to start at zero.
    samples.clear();

    const double dRatio = kTargetRate / reader.SampleRate();
    // Files read from a pipe may not know their length; those are checked
    // as they go.
    const qint64 nTotal =
        reader.Frames() > 0 && reader.Frames() < SF_COUNT_MAX ? reader.Frames() : 0;
    // One sample of slack leaves borderline lengths to the exact count in the loop: 160000 frames
    // at 16000 Hz come to 80000 samples, which pass here under a limit of 79999 and are then
    // judged by what is really made.
    if (double(nTotal) * dRatio > double(m_nMaxSamples) + 1)
        return FailTooLong(double(nTotal) * dRatio);

    CResampledBlocks blocks(reader, m_strSourceName);
    QString strFault;
    if (!blocks.Start(strFault))
        return Fail(strFault);
    const bool bVoice = !m_voice.IsAsIs();
    // Dither is left out only if the source has 8-bit samples and no voice stage is going to
    // change them.
    CEightBitQuantizer quantizer(bVoice || !reader.HasEightBitSamples());
    const auto quantize = [&](const std::vector<float>& block) {
        if (m_floatObserver)
            m_floatObserver(block);
        quantizer.Append(block, samples);
    };
    std::vector<float> voiced;
    // The length check above bounds this reservation. With an unknown length nTotal is 0 and the
    // vector grows as blocks arrive.
    if (bVoice && nTotal > 0)
        voiced.reserve(size_t(double(nTotal) * dRatio) + 1024);

    std::vector<float> resampled;
    for (bool bLast = false; !bLast;) {
        if (!blocks.Next(resampled, bLast, strFault))
            return Fail(strFault);
        const qint64 nSoFar = bVoice ? qint64(voiced.size()) : samples.size();
        // Checked before the block is added, so neither buffer grows past the limit. The length
        // reported is only what has been made so far.
        if (nSoFar + qint64(resampled.size()) > m_nMaxSamples)
            return FailTooLong(double(nSoFar + qint64(resampled.size())));
        if (bVoice)
            voiced.insert(voiced.end(), resampled.begin(), resampled.end());
        else
            quantize(resampled);
        // A total of 0 tells the callback that the length is unknown. Its false cancels the run,
        // and the samples made so far are dropped.
        if (!bLast && m_progress && !m_progress(blocks.FramesRead(), nTotal)) {
            samples.clear();
            return Outcome::Cancelled;
        }
    }
    if (bVoice) {
        RunVoiceStage(voiced);
        quantize(voiced);
    }
    // The counts are taken only here, after the last quantising, so a failed or cancelled run
    // leaves them at zero.
    m_nClipped = quantizer.ClippedSamples();
    m_nResultSamples = samples.size();
    return Outcome::Done;
}

CSoundConverter::Outcome CSoundConverter::Fail(const QString& strFault)
{
    m_strFault = strFault;
    return Outcome::Failed;
}

// Converts nothing: the samples must already be in the fixed format that the header will describe.
QByteArray MakeWaveImage(const QByteArray& samples)
{
    return WaveFileImage(kFixedWaveFormat, samples);
}

/*
 * Passes conversions, settings and result queries on to the one converter it holds, so what Fault
 * and the counts report belongs to conversions run through the same object. A voice or progress
 * callback set here stays in that converter and applies to later conversions until it is replaced.
 */
#include "LinkedSoundConversion.h"

void CLinkedSoundConversion::SetProgress(CSoundConverter::Progress progress)
{
    m_converter.SetProgress(std::move(progress));
}

void CLinkedSoundConversion::SetVoice(const VoiceSettings& voice)
{
    m_converter.SetVoice(voice);
}

CSoundConverter::Outcome CLinkedSoundConversion::ConvertFile(const QString& strSource,
                                                             QByteArray& samples)
{
    return m_converter.ConvertFile(strSource, samples);
}

CSoundConverter::Outcome CLinkedSoundConversion::ConvertBytes(const QByteArray& bytes,
                                                              const QString& strName,
                                                              QByteArray& samples)
{
    return m_converter.ConvertBytes(bytes, strName, samples);
}

// A later success does not erase the text, so it has a meaning only after an outcome of Failed.
QString CLinkedSoundConversion::Fault() const
{
    return m_converter.Fault();
}

int CLinkedSoundConversion::SourceRate() const
{
    return m_converter.SourceRate();
}

int CLinkedSoundConversion::SourceChannels() const
{
    return m_converter.SourceChannels();
}

qint64 CLinkedSoundConversion::ResultSamples() const
{
    return m_converter.ResultSamples();
}

qint64 CLinkedSoundConversion::ClippedSamples() const
{
    return m_converter.ClippedSamples();
}

// Works on the samples handed in, not on the converter's last result, so it needs no conversion
// first.
QByteArray CLinkedSoundConversion::WaveImage(const QByteArray& samples) const
{
    return MakeWaveImage(samples);
}

double CLinkedSoundConversion::SpeechLoudness(const QByteArray& samples) const
{
    return CSpeechLoudness::MeasurePhrase(samples);
}

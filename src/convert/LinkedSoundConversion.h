#pragma once

#include "SoundConverter.h"
#include "audio/SoundConversion.h"

// CSoundConverter behind ISoundConversion, for code that takes a conversion
// through the interface: the converter module hands it out, and the window,
// which links the converter, uses it directly.
class CLinkedSoundConversion final : public ISoundConversion
{
public:
    void SetProgress(CSoundConverter::Progress progress) override;
    void SetVoice(const VoiceSettings& voice) override;
    CSoundConverter::Outcome ConvertFile(const QString& strSource, QByteArray& samples) override;
    CSoundConverter::Outcome ConvertBytes(const QByteArray& bytes, const QString& strName,
                                          QByteArray& samples) override;
    QString Fault() const override;
    int SourceRate() const override;
    int SourceChannels() const override;
    qint64 ResultSamples() const override;
    qint64 ClippedSamples() const override;
    QByteArray WaveImage(const QByteArray& samples) const override;
    double SpeechLoudness(const QByteArray& samples) const override;

private:
    CSoundConverter m_converter;
};

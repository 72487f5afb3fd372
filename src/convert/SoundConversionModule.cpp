// The loadable converter: CSoundConverter behind ISoundConversion. Only its
// entry point is visible outside the module.
#include "SoundConversion.h"

namespace {

class CModuleSoundConversion final : public ISoundConversion
{
public:
    void SetProgress(CSoundConverter::Progress progress) override
    {
        m_converter.SetProgress(std::move(progress));
    }
    void SetVoice(const VoiceSettings& voice) override { m_converter.SetVoice(voice); }
    CSoundConverter::Outcome ConvertFile(const QString& strSource, QByteArray& samples) override
    {
        return m_converter.ConvertFile(strSource, samples);
    }
    CSoundConverter::Outcome ConvertBytes(const QByteArray& bytes, const QString& strName,
                                          QByteArray& samples) override
    {
        return m_converter.ConvertBytes(bytes, strName, samples);
    }
    QString Fault() const override { return m_converter.Fault(); }
    int SourceRate() const override { return m_converter.SourceRate(); }
    int SourceChannels() const override { return m_converter.SourceChannels(); }
    qint64 ResultSamples() const override { return m_converter.ResultSamples(); }
    qint64 ClippedSamples() const override { return m_converter.ClippedSamples(); }
    QByteArray WaveImage(const QByteArray& samples) const override
    {
        return MakeWaveImage(samples);
    }
    double SpeechLoudness(const QByteArray& samples) const override
    {
        return CSpeechLoudness::MeasurePhrase(samples);
    }

private:
    CSoundConverter m_converter;
};

} // namespace

extern "C" __attribute__((visibility("default"))) ISoundConversion* VocataCreateSoundConversion()
{
    return new CModuleSoundConversion;
}

/*
 * Carries one text from words to the bytes a phrase stores: pronunciations, synthesis, conversion,
 * then a length check. Each stage runs only if the one before succeeded, and a failure leaves its
 * reason in Fault(), which a later success does not clear.
 */
#include "speech/PhraseSpeaker.h"

#include "audio/Phrase.h"
#include "audio/SoundConversion.h"
#include "audio/WaveFormat.h"

#include <QtEndian>

CPhraseSpeaker::CPhraseSpeaker(ISpeechEngine& engine, ISoundConversion& conversion)
    : m_engine(engine), m_conversion(conversion)
{
}

bool CPhraseSpeaker::Speak(const QString& strText, const SpeechSettings& settings,
                           QByteArray& samples)
{
    samples.clear();
    // Whitespace is tidied after the replacements, since a spoken form may be empty or bring its
    // own spaces; a text can thus end up with nothing to speak.
    const QString strSpoken = m_pronunciations.Apply(strText).simplified();
    if (strSpoken.isEmpty())
        return Fail(QLatin1String("There is no text to speak"));
    SpokenSamples spoken;
    QString strFault;
    if (!m_engine.Synthesise(strSpoken, settings, spoken, strFault))
        return Fail(strFault);
    if (spoken.samples.empty() || spoken.nSampleRate <= 0)
        return Fail(QStringLiteral("The voice %1 gave no sound for \"%2\"")
                        .arg(settings.strVoice, strText));

    // The samples go to the converter as the 16-bit .wav file an engine
    // would write, so they take the very path an imported recording takes.
    CWaveFormat format;
    format.nSamplesPerSec = quint32(spoken.nSampleRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = format.nSamplesPerSec * 2;
    // Two bytes for each sample, left uninitialised because the next line fills them all,
    // little-endian as a .wav file needs.
    QByteArray pcm(qsizetype(spoken.samples.size() * 2), Qt::Uninitialized);
    qToLittleEndian<qint16>(spoken.samples.data(), qsizetype(spoken.samples.size()), pcm.data());
    m_conversion.SetVoice(VoiceSettingsFor(VoicePreset::RadioVoice));
    const ConversionOutcome outcome = m_conversion.ConvertBytes(
        WaveFileImage(format, pcm), QStringLiteral("the spoken \"%1\"").arg(strText), samples);
    if (outcome != ConversionOutcome::Done)
        return Fail(m_conversion.Fault());
    // The result has one byte per sample, so its size is its length in samples; it is noted before
    // the clear for the message.
    if (samples.size() > CPhrase::MAX_SOUND_LENGTH) {
        const qint64 nSamples = samples.size();
        samples.clear();
        return Fail(
            QStringLiteral("The spoken \"%1\" lasts %2 seconds, and a phrase holds at "
                           "most %3 seconds")
                .arg(strText, FormatSeconds(nSamples), FormatSeconds(CPhrase::MAX_SOUND_LENGTH)));
    }
    return true;
}

bool CPhraseSpeaker::Fail(const QString& strFault)
{
    m_strFault = strFault;
    return false;
}

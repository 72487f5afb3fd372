/*
 * Joins the two engines into one, sending each text to the engine that lists the chosen voice.
 * flite is asked first, so espeak-ng is started only for a voice flite lacks or when all voices
 * are listed.
 */
#include "speech/SpeechEngines.h"

namespace {

// The voice of voices called strName in any case; null when none is.
const SpeechVoice* FindVoice(const QList<SpeechVoice>& voices, const QString& strName)
{
    for (const SpeechVoice& voice : voices) {
        if (voice.strName.compare(strName, Qt::CaseInsensitive) == 0)
            return &voice;
    }
    return nullptr;
}

} // namespace

QList<SpeechVoice> CSpeechEngines::Voices()
{
    return m_flite.Voices() + m_espeak.Voices();
}

bool CSpeechEngines::Synthesise(const QString& strText, const SpeechSettings& settings,
                                SpokenSamples& spoken, QString& strFault)
{
    SpeechSettings named = settings;
    const QList<SpeechVoice> fliteVoices = m_flite.Voices();
    if (const SpeechVoice* pVoice = FindVoice(fliteVoices, settings.strVoice)) {
        // The engine gets the name as it lists it, since flite's own lookup is case-sensitive:
        // "SLT" becomes "slt".
        named.strVoice = pVoice->strName;
        return m_flite.Synthesise(strText, named, spoken, strFault);
    }
    // Kept in a local because the pointer found below points into this list.
    const QList<SpeechVoice> espeakVoices = m_espeak.Voices();
    if (const SpeechVoice* pVoice = FindVoice(espeakVoices, settings.strVoice)) {
        named.strVoice = pVoice->strName;
        return m_espeak.Synthesise(strText, named, spoken, strFault);
    }
    strFault = QStringLiteral("There is no voice named %1 among flite's %2 and espeak-ng's %3")
                   .arg(settings.strVoice)
                   .arg(fliteVoices.size())
                   .arg(espeakVoices.size());
    // A failed start leaves espeak-ng's list empty, so its reason is added to explain the missing
    // voice.
    if (!m_espeak.StartFault().isEmpty())
        strFault += QLatin1String(" (") + m_espeak.StartFault() + QLatin1Char(')');
    return false;
}

#include "speech/EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>

namespace {

const int kNormalPitch = 50;

int AppendSamples(short* pSamples, int nSamples, espeak_EVENT* pEvents)
{
    auto* pOut = static_cast<std::vector<qint16>*>(pEvents->user_data);
    if (pSamples && nSamples > 0)
        pOut->insert(pOut->end(), pSamples, pSamples + nSamples);
    return 0;
}

} // namespace

CEspeakEngine::~CEspeakEngine()
{
    if (m_nSampleRate > 0)
        espeak_Terminate();
}

bool CEspeakEngine::Start()
{
    if (m_bTried)
        return m_nSampleRate > 0;
    m_bTried = true;
    const int nRate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (nRate <= 0) {
        m_strStartFault = QStringLiteral("espeak-ng could not start: its voice data (the package "
                                         "espeak-ng-data) was not found");
        return false;
    }
    m_nSampleRate = nRate;
    espeak_SetSynthCallback(AppendSamples);
    for (const espeak_VOICE** ppVoice = espeak_ListVoices(nullptr); ppVoice && *ppVoice;
         ++ppVoice) {
        // languages: a priority byte and a name, repeated, ended by a zero
        // byte; the first is the voice's own.
        const char* pszLanguages = (*ppVoice)->languages;
        if (!pszLanguages || !pszLanguages[0] || !pszLanguages[1])
            continue;
        const QString strCode = QString::fromUtf8(pszLanguages + 1);
        const bool bKnown = std::any_of(m_voices.begin(), m_voices.end(),
                                        [&](const SpeechVoice& v) { return v.strName == strCode; });
        if (!bKnown)
            m_voices.append(
                {strCode, QString::fromUtf8((*ppVoice)->name), QStringLiteral("espeak-ng")});
    }
    return true;
}

QList<SpeechVoice> CEspeakEngine::Voices()
{
    Start();
    return m_voices;
}

bool CEspeakEngine::Synthesise(const QString& strText, const SpeechSettings& settings,
                               SpokenSamples& spoken, QString& strFault)
{
    if (!Start()) {
        strFault = m_strStartFault;
        return false;
    }
    // By language, as the voices are listed: a voice's file may be named
    // otherwise ("fr-fr" is spoken by "fr").
    const QByteArray language = settings.strVoice.toUtf8();
    espeak_VOICE wanted{};
    wanted.languages = language.constData();
    if (espeak_SetVoiceByProperties(&wanted) != EE_OK) {
        strFault = QStringLiteral("espeak-ng has no voice named %1").arg(settings.strVoice);
        return false;
    }
    espeak_SetParameter(espeakRATE,
                        std::clamp(espeakRATE_NORMAL * settings.nRatePercent / 100,
                                   espeakRATE_MINIMUM, espeakRATE_MAXIMUM),
                        0);
    espeak_SetParameter(espeakPITCH,
                        std::clamp(kNormalPitch * settings.nPitchPercent / 100, 0, 100), 0);
    spoken.samples.clear();
    spoken.nSampleRate = m_nSampleRate;
    const QByteArray text = strText.toUtf8();
    const espeak_ERROR error =
        espeak_Synth(text.constData(), size_t(text.size()) + 1, 0, POS_CHARACTER, 0,
                     espeakCHARS_UTF8, nullptr, &spoken.samples);
    if (error != EE_OK) {
        strFault = QStringLiteral("espeak-ng's voice %1 could not speak \"%2\"")
                       .arg(settings.strVoice, strText);
        return false;
    }
    return true;
}

#pragma once

#include "speech/SpeechEngine.h"

// espeak-ng's voices, one for each language it speaks, named by their
// language code ("de", "en-us", "pt-br"), each followed by the same language
// in espeak-ng's numbered female and male variants ("de+f3", "en-us+m3"). The library keeps one
// state for the process, so only one of these may exist at a time; it is started when first used,
// synchronously, so the samples come back from the call itself.
class CEspeakEngine final : public ISpeechEngine
{
public:
    CEspeakEngine() = default;
    ~CEspeakEngine() override;

    CEspeakEngine(const CEspeakEngine&) = delete;
    CEspeakEngine& operator=(const CEspeakEngine&) = delete;

    // Empty when espeak-ng cannot start; StartFault() says why.
    QList<SpeechVoice> Voices() override;
    bool Synthesise(const QString& strText, const SpeechSettings& settings, SpokenSamples& spoken,
                    QString& strFault) override;

    // Why espeak-ng could not start; empty when it did or was not tried.
    const QString& StartFault() const { return m_strStartFault; }

private:
    bool Start();
    // Makes strVoice, "de" or "de+f3", espeak-ng's current voice.
    bool SelectVoice(const QString& strVoice);

    int m_nSampleRate = 0;
    bool m_bTried = false;
    QString m_strStartFault;
    QList<SpeechVoice> m_voices;
};

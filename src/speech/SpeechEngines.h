#pragma once

#include "speech/EspeakEngine.h"
#include "speech/FliteEngine.h"

// The engines the module offers as one: flite's voices first (English, and
// the default among them), then espeak-ng's. A voice is found by its name
// in any case.
class CSpeechEngines final : public ISpeechEngine
{
public:
    QList<SpeechVoice> Voices() override;
    bool Synthesise(const QString& strText, const SpeechSettings& settings, SpokenSamples& spoken,
                    QString& strFault) override;

private:
    CFliteEngine m_flite;
    CEspeakEngine m_espeak;
};

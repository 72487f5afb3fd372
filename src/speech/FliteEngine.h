#pragma once

#include "speech/SpeechEngine.h"

#include <map>
#include <string>

struct cst_voice_struct;

// flite's English voices as Debian ships them: kal and kal16 (diphone
// voices, pitch set by their intonation target) and awb, rms and slt
// (statistical voices, pitch shifted as a whole). A voice is built the first
// time it speaks and kept until the engine goes.
class CFliteEngine final : public ISpeechEngine
{
public:
    CFliteEngine();
    ~CFliteEngine() override;

    CFliteEngine(const CFliteEngine&) = delete;
    CFliteEngine& operator=(const CFliteEngine&) = delete;

    QList<SpeechVoice> Voices() override;
    bool Synthesise(const QString& strText, const SpeechSettings& settings, SpokenSamples& spoken,
                    QString& strFault) override;

private:
    struct LoadedVoice
    {
        cst_voice_struct* pVoice = nullptr;
        float fTargetMean = 0; // the diphone voices' own intonation target, Hz
        float fTargetSpread = 0;
    };
    // The voice called strName, built when first asked for; null when flite
    // has none of that name.
    const LoadedVoice* Voice(const QString& strName);

    std::map<std::string, LoadedVoice> m_voices;
};

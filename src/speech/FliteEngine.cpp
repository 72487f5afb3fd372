/*
 * Speaks text through flite's built-in voices, taken from a fixed table that maps a name to its
 * register and unregister functions. Listing the voices reads only that table. Synthesis looks a
 * voice up in a cache, registers it on first use, sets rate and pitch on its features, and copies
 * flite's wave into the caller's samples. The cached voices stay registered until the destructor
 * hands each back.
 */
#include "speech/FliteEngine.h"

extern "C" {
#include <flite/flite.h>

cst_voice* register_cmu_us_kal(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_slt(const char* voxdir);
void unregister_cmu_us_kal(cst_voice* voice);
void unregister_cmu_us_kal16(cst_voice* voice);
void unregister_cmu_us_awb(cst_voice* voice);
void unregister_cmu_us_rms(cst_voice* voice);
void unregister_cmu_us_slt(cst_voice* voice);
}

#include <algorithm>

namespace {

struct FliteVoiceEntry
{
    const char* pszName;
    const char* pszLanguage;
    cst_voice* (*pRegister)(const char*);
    void (*pUnregister)(cst_voice*);
    // Decides how pitch is set: through the intonation target when true, by a shift of the whole
    // contour when false.
    bool bDiphone;
};

const FliteVoiceEntry kVoices[] = {
    {"kal", "English (US), male, 8 kHz", register_cmu_us_kal, unregister_cmu_us_kal, true},
    {"kal16", "English (US), male", register_cmu_us_kal16, unregister_cmu_us_kal16, true},
    {"awb", "English (Scottish), male", register_cmu_us_awb, unregister_cmu_us_awb, false},
    {"rms", "English (US), male", register_cmu_us_rms, unregister_cmu_us_rms, false},
    {"slt", "English (US), female", register_cmu_us_slt, unregister_cmu_us_slt, false},
};

const FliteVoiceEntry* FindEntry(const std::string& strName)
{
    for (const FliteVoiceEntry& entry : kVoices) {
        if (strName == entry.pszName)
            return &entry;
    }
    return nullptr;
}

} // namespace

CFliteEngine::CFliteEngine()
{
    flite_init();
}

CFliteEngine::~CFliteEngine()
{
    // The lookup cannot give null here, because Voice() caches a name only after finding it in the
    // table.
    for (const auto& [strName, voice] : m_voices)
        FindEntry(strName)->pUnregister(voice.pVoice);
}

QList<SpeechVoice> CFliteEngine::Voices()
{
    QList<SpeechVoice> voices;
    for (const FliteVoiceEntry& entry : kVoices)
        voices.append({QLatin1String(entry.pszName), QLatin1String(entry.pszLanguage),
                       QStringLiteral("flite")});
    return voices;
}

const CFliteEngine::LoadedVoice* CFliteEngine::Voice(const QString& strName)
{
    const std::string strKey = strName.toStdString();
    const auto found = m_voices.find(strKey);
    if (found != m_voices.end())
        return &found->second;
    const FliteVoiceEntry* pEntry = FindEntry(strKey);
    if (!pEntry)
        return nullptr;
    LoadedVoice voice;
    voice.pVoice = pEntry->pRegister(nullptr);
    if (!voice.pVoice)
        return nullptr;
    // The voice's own target is read once, before Synthesise() overwrites these features; 100 and
    // 12 stand in where the voice sets none.
    if (pEntry->bDiphone) {
        voice.fTargetMean = get_param_float(voice.pVoice->features, "int_f0_target_mean", 100);
        voice.fTargetSpread = get_param_float(voice.pVoice->features, "int_f0_target_stddev", 12);
    }
    // A std::map never moves its elements, so the returned pointer stays good while further voices
    // are added.
    return &m_voices.emplace(strKey, voice).first->second;
}

bool CFliteEngine::Synthesise(const QString& strText, const SpeechSettings& settings,
                              SpokenSamples& spoken, QString& strFault)
{
    const LoadedVoice* pVoice = Voice(settings.strVoice);
    if (!pVoice) {
        strFault = QStringLiteral("flite has no voice named %1").arg(settings.strVoice);
        return false;
    }
    cst_features* pFeatures = pVoice->pVoice->features;
    const float fPitch = float(settings.nPitchPercent) / 100.0f;
    // Stretch is the inverse of rate: 200 percent gives 0.5, half the duration. The rate must not
    // be zero. The features outlive the call, so rate and pitch are set anew each time.
    feat_set_float(pFeatures, "duration_stretch", 100.0f / float(settings.nRatePercent));
    // A mean above zero marks a diphone voice. Scaling starts from the stored values, so repeated
    // calls do not compound: a mean of 100 at 150 percent is 150 every time.
    if (pVoice->fTargetMean > 0) {
        feat_set_float(pFeatures, "int_f0_target_mean", pVoice->fTargetMean * fPitch);
        feat_set_float(pFeatures, "int_f0_target_stddev", pVoice->fTargetSpread * fPitch);
    } else {
        feat_set_float(pFeatures, "f0_shift", fPitch);
    }
    const QByteArray text = strText.toUtf8();
    cst_wave* pWave = flite_text_to_wave(text.constData(), pVoice->pVoice);
    if (!pWave) {
        strFault = QStringLiteral("flite's voice %1 could not speak \"%2\"")
                       .arg(settings.strVoice, strText);
        return false;
    }
    // Keeps the first channel only: with two channels, sample 3 is read from index 6. A channel
    // count of zero is treated as one.
    const int nChannels = std::max(1, pWave->num_channels);
    spoken.nSampleRate = pWave->sample_rate;
    spoken.samples.resize(size_t(pWave->num_samples));
    for (int i = 0; i < pWave->num_samples; ++i)
        spoken.samples[size_t(i)] = pWave->samples[size_t(i) * size_t(nChannels)];
    delete_wave(pWave);
    return true;
}

#pragma once

#include <QString>

// The speech level "Radio voice" aims at, in LUFS.
inline constexpr double kRadioVoiceTargetLufs = -13.0;
// The levels a user may ask for instead.
inline constexpr double kMinTargetLufs = -40.0;
inline constexpr double kMaxTargetLufs = -10.0;

// How far the voice stage turns a voice's phase (CPhaseRotator) before its
// gain: not at all, by one of the rotator's layouts, or as far as the voice
// needs (CRotationChooser).
enum class PhaseRotation
{
    None,
    Mild,
    Full,
    AsNeeded,
};

// What the voice stage of a conversion does to a sound before its 8 bits.
// Default-constructed, it does nothing: the conversion stays as it was
// before the stage existed, byte for byte.
struct VoiceSettings
{
    bool bHighPass = false;     // rumble, handling noise and DC below about 200 Hz
    bool bLowPass = false;      // the band above about 3.4 kHz, beyond a radio's speaker
    bool bCutNonSpeech = false; // what lies before and after the speech, a margin kept
    PhaseRotation rotation = PhaseRotation::None; // with bNormalise: pulses spread, lower peaks
    bool bNormalise = false;
    double dTargetLufs =
        kRadioVoiceTargetLufs; // the active speech level bNormalise brings sounds to
    bool bLimit = false;       // peaks held just under full scale

    bool IsAsIs() const
    {
        return !bHighPass && !bLowPass && !bCutNonSpeech && rotation == PhaseRotation::None &&
               !bNormalise && !bLimit;
    }
};

// The choices offered to users.
enum class VoicePreset
{
    RadioVoice, // the whole stage: band, non-speech cut, phase, level and limiter
    AsIs,       // the plain conversion: channels mixed, resampled, dithered
};

inline VoiceSettings VoiceSettingsFor(VoicePreset preset,
                                      double dTargetLufs = kRadioVoiceTargetLufs)
{
    VoiceSettings voice;
    if (preset == VoicePreset::RadioVoice) {
        voice.bHighPass = true;
        voice.bLowPass = true;
        voice.bCutNonSpeech = true;
        voice.rotation = PhaseRotation::AsNeeded;
        voice.bNormalise = true;
        voice.dTargetLufs = dTargetLufs;
        voice.bLimit = true;
    }
    return voice;
}

// The name users see: "Radio voice", "As is".
inline QString VoicePresetName(VoicePreset preset)
{
    return preset == VoicePreset::AsIs ? QStringLiteral("As is") : QStringLiteral("Radio voice");
}

// Where a program keeps the preset last chosen: a settings entry holding
// VoicePresetSettingValue, read back with VoicePresetFromSetting (which gives
// "Radio voice" for anything else, a missing entry included).
inline constexpr char kVoicePresetSettingKey[] = "Import_Voice";

inline QString VoicePresetSettingValue(VoicePreset preset)
{
    return preset == VoicePreset::AsIs ? QStringLiteral("AsIs") : QStringLiteral("RadioVoice");
}

inline VoicePreset VoicePresetFromSetting(const QString& strValue)
{
    return strValue == QLatin1String("AsIs") ? VoicePreset::AsIs : VoicePreset::RadioVoice;
}

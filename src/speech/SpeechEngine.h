#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

// One voice an engine speaks with: its name (what a user chooses it by,
// unique among all engines), the language it speaks and its engine.
struct SpeechVoice
{
    QString strName;
    QString strLanguage;
    QString strEngine;
};

// How a text is spoken. Rate and pitch are percentages of the voice's own,
// so that one setting means the same with every engine.
struct SpeechSettings
{
    QString strVoice;
    int nRatePercent = 100;
    int nPitchPercent = 100;
};

inline constexpr int kMinSpeechPercent = 50;
inline constexpr int kMaxSpeechPercent = 200;

// A synthesised sound: 16-bit mono samples at the engine's own rate.
struct SpokenSamples
{
    std::vector<qint16> samples;
    int nSampleRate = 0;
};

// A speech synthesiser. The real ones live in a module loaded when speech is
// first asked for; tests give their own.
class ISpeechEngine
{
public:
    virtual ~ISpeechEngine() = default;

    virtual QList<SpeechVoice> Voices() = 0;
    // Speaks strText as settings say into spoken; false with the reason in
    // strFault (an unknown voice is named in it).
    virtual bool Synthesise(const QString& strText, const SpeechSettings& settings,
                            SpokenSamples& spoken, QString& strFault) = 0;
};

// The voice used when none is chosen: clear at a radio's 8 kHz, and steady
// enough that the trims at their defaults keep every phrase of two to four
// words (the low male voices' buzz can look like silence to them).
inline constexpr char kDefaultSpeechVoice[] = "slt";

// The loadable engines: the module's file name, looked for beside the
// program, and the one function it exports, which returns a new engine the
// caller deletes.
inline constexpr char kSpeechModule[] = "vocata-speech.so";
inline constexpr char kCreateSpeechEngine[] = "VocataCreateSpeechEngine";
using CreateSpeechEngineFunction = ISpeechEngine* (*)();

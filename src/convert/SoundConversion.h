#pragma once

#include "SoundConverter.h"

#include <QByteArray>
#include <QString>

// A conversion reached through virtual calls only, so that a program can load
// the converter with libsndfile and libsoxr at run time, when a conversion is
// asked for, instead of at every start.
class ISoundConversion
{
public:
    virtual ~ISoundConversion() = default;

    virtual void SetProgress(CSoundConverter::Progress progress) = 0;
    virtual void SetVoice(const VoiceSettings& voice) = 0;
    virtual CSoundConverter::Outcome ConvertFile(const QString& strSource, QByteArray& samples) = 0;
    virtual CSoundConverter::Outcome ConvertBytes(const QByteArray& bytes, const QString& strName,
                                                  QByteArray& samples) = 0;
    virtual QString Fault() const = 0;
    virtual int SourceRate() const = 0;
    virtual int SourceChannels() const = 0;
    virtual qint64 ResultSamples() const = 0;
    virtual qint64 ClippedSamples() const = 0;
    // MakeWaveImage of samples.
    virtual QByteArray WaveImage(const QByteArray& samples) const = 0;
    // CSpeechLoudness::MeasurePhrase of a phrase's samples, for reports.
    virtual double SpeechLoudness(const QByteArray& samples) const = 0;
};

// The loadable converter: its file name, looked for beside the program, and
// the one function it exports, which returns a new conversion the caller
// deletes.
inline constexpr char kSoundConversionModule[] = "vocata-convert.so";
inline constexpr char kCreateSoundConversion[] = "VocataCreateSoundConversion";
using CreateSoundConversionFunction = ISoundConversion* (*)();

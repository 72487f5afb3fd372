#pragma once

#include "audio/VoiceSettings.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Told the input frames read so far and the frames the input holds (0 when it
// does not say); returning false cancels the conversion.
using ConversionProgress = std::function<bool(qint64 nDone, qint64 nTotal)>;

enum class ConversionOutcome
{
    Done,
    Cancelled,
    Failed, // the conversion's fault says why
};

// A conversion reached through virtual calls only, so that a program can load
// the converter with libsndfile and libsoxr at run time, when a conversion is
// asked for, instead of at every start.
class ISoundConversion
{
public:
    virtual ~ISoundConversion() = default;

    virtual void SetProgress(ConversionProgress progress) = 0;
    virtual void SetVoice(const VoiceSettings& voice) = 0;
    virtual ConversionOutcome ConvertFile(const QString& strSource, QByteArray& samples) = 0;
    virtual ConversionOutcome ConvertBytes(const QByteArray& bytes, const QString& strName,
                                           QByteArray& samples) = 0;
    virtual QString Fault() const = 0;
    virtual int SourceRate() const = 0;
    virtual int SourceChannels() const = 0;
    virtual qint64 ResultSamples() const = 0;
    virtual qint64 ClippedSamples() const = 0;
    // The standard .wav image (44-byte header) of samples.
    virtual QByteArray WaveImage(const QByteArray& samples) const = 0;
    // The speech loudness of a phrase's samples in LUFS, for reports.
    virtual double SpeechLoudness(const QByteArray& samples) const = 0;
};

// The loadable converter: its file name, looked for beside the program, and
// the one function it exports, which returns a new conversion the caller
// deletes.
inline constexpr char kSoundConversionModule[] = "vocata-convert.so";
inline constexpr char kCreateSoundConversion[] = "VocataCreateSoundConversion";
using CreateSoundConversionFunction = ISoundConversion* (*)();

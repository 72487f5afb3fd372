#pragma once

#include "share/SoundSeconds.h"

#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

#include <cstring>

// Format record of a sound (the "fmt " chunk plus the extra-size word).
struct CWaveFormat
{
    quint16 wFormatTag = 1; // PCM
    quint16 nChannels = 1;
    quint32 nSamplesPerSec = kSamplesPerSecond;
    quint32 nAvgBytesPerSec = kSamplesPerSecond;
    quint16 nBlockAlign = 1;
    quint16 wBitsPerSample = 8;
    quint16 cbSize = 18;

    bool operator==(const CWaveFormat& other) const
    {
        return wFormatTag == other.wFormatTag && nChannels == other.nChannels &&
               nSamplesPerSec == other.nSamplesPerSec && nAvgBytesPerSec == other.nAvgBytesPerSec &&
               nBlockAlign == other.nBlockAlign && wBitsPerSample == other.wBitsPerSample &&
               cbSize == other.cbSize;
    }
};

// The one format the program plays and stores.
inline constexpr CWaveFormat kFixedWaveFormat{};

// Mono 16-bit PCM at nRate samples a second: how takes are recorded, before
// they are made into the fixed format. A rate of 0 asks an input device for
// its own rate.
inline CWaveFormat Mono16BitFormat(quint32 nRate)
{
    CWaveFormat format;
    format.nSamplesPerSec = nRate;
    format.nAvgBytesPerSec = nRate * 2;
    format.nBlockAlign = 2;
    format.wBitsPerSample = 16;
    return format;
}

// The "fmt " fields a PCM file must hold, and the same with the extra-size word.
inline constexpr int WAVE_FORMAT_RECORD_SIZE = 16;
inline constexpr int WAVE_FORMAT_EXTRA_SIZE = 18;

// The formats a sound is taken in: the fixed format's encoding, channels,
// rate and bits; the byte rate and alignment a file states are kept as they are.
inline bool IsAcceptedWaveFormat(const CWaveFormat& format)
{
    return format.wFormatTag == kFixedWaveFormat.wFormatTag &&
           format.wBitsPerSample == kFixedWaveFormat.wBitsPerSample &&
           format.nChannels == kFixedWaveFormat.nChannels &&
           format.nSamplesPerSec == kFixedWaveFormat.nSamplesPerSec;
}

// The format record of a "fmt " chunk body of nLength bytes (at least
// WAVE_FORMAT_RECORD_SIZE); the extra-size word comes from current when the
// chunk has none.
inline CWaveFormat ReadWaveFormatRecord(const quint8* p, qint64 nLength,
                                        const CWaveFormat& current = CWaveFormat())
{
    CWaveFormat format = current;
    format.wFormatTag = qFromLittleEndian<quint16>(p);
    format.nChannels = qFromLittleEndian<quint16>(p + 2);
    format.nSamplesPerSec = qFromLittleEndian<quint32>(p + 4);
    format.nAvgBytesPerSec = qFromLittleEndian<quint32>(p + 8);
    format.nBlockAlign = qFromLittleEndian<quint16>(p + 12);
    format.wBitsPerSample = qFromLittleEndian<quint16>(p + 14);
    if (nLength >= WAVE_FORMAT_EXTRA_SIZE)
        format.cbSize = qFromLittleEndian<quint16>(p + 16);
    return format;
}

// The size of the header WriteWaveHeader writes.
inline constexpr int WAVE_FILE_HEADER_SIZE = 44;

// Writes the 44-byte header of a canonical .wav file (RIFF, a 16-byte "fmt "
// chunk, the "data" chunk's head) for nSoundLength bytes of sound in format.
inline void WriteWaveHeader(quint8* p, const CWaveFormat& format, quint32 nSoundLength)
{
    std::memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(nSoundLength + 36, p + 4);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(WAVE_FORMAT_RECORD_SIZE, p + 16);
    qToLittleEndian<quint16>(format.wFormatTag, p + 20);
    qToLittleEndian<quint16>(format.nChannels, p + 22);
    qToLittleEndian<quint32>(format.nSamplesPerSec, p + 24);
    qToLittleEndian<quint32>(format.nAvgBytesPerSec, p + 28);
    qToLittleEndian<quint16>(format.nBlockAlign, p + 32);
    qToLittleEndian<quint16>(format.wBitsPerSample, p + 34);
    std::memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(nSoundLength, p + 40);
}

// The canonical .wav file of sound in format: the header, then the sound.
inline QByteArray WaveFileImage(const CWaveFormat& format, const QByteArray& sound)
{
    QByteArray image(WAVE_FILE_HEADER_SIZE + sound.size(), Qt::Uninitialized);
    WriteWaveHeader(reinterpret_cast<quint8*>(image.data()), format, quint32(sound.size()));
    std::memcpy(image.data() + WAVE_FILE_HEADER_SIZE, sound.constData(), size_t(sound.size()));
    return image;
}

#pragma once

#include <QtGlobal>

// Format record of a sound (the "fmt " chunk plus the extra-size word).
struct CWaveFormat
{
    quint16 wFormatTag = 1; // PCM
    quint16 nChannels = 1;
    quint32 nSamplesPerSec = 8000;
    quint32 nAvgBytesPerSec = 8000;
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

// The one format the program records, plays and stores.
inline constexpr CWaveFormat kFixedWaveFormat{};

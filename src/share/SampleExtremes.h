#pragma once

#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>

// The lowest and highest of 8-bit unsigned samples; 255 and 0 for none.
struct SampleExtremes
{
    quint8 nLowest = 255;
    quint8 nHighest = 0;
};

// Compared by value, not by position, so that the loop vectorises where
// std::minmax_element cannot: the chain, the waveform and the level meter
// run it over every sample they show or process.
inline SampleExtremes FindSampleExtremes(const quint8* pData, qsizetype nCount)
{
    quint8 nLowest = 255;
    quint8 nHighest = 0;
    for (qsizetype i = 0; i < nCount; ++i) {
        nLowest = std::min(nLowest, pData[i]);
        nHighest = std::max(nHighest, pData[i]);
    }
    return {nLowest, nHighest};
}

// The largest excursion from 0 (0..32768) of nCount 16-bit little-endian
// samples: what a level meter and a silence test read of a recorded buffer.
inline int FindLargestExcursion16(const char* pData, qsizetype nCount)
{
    int nPeak = 0;
    for (qsizetype i = 0; i < nCount; ++i)
        nPeak = std::max(nPeak, std::abs(int(qFromLittleEndian<qint16>(pData + 2 * i))));
    return nPeak;
}

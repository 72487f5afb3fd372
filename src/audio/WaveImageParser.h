#pragma once

#include "WaveFormat.h"

#include <QString>
#include <QtGlobal>

// What reading a .wav image found: where its samples lie, or in plain words
// why the program does not take it (not RIFF, cut short, another sample
// format: "16-bit, 2 channels, 44100 Hz (needs PCM, 8-bit, 1 channel,
// 8000 Hz)").
struct WaveImageParse
{
    QString strProblem; // empty when the image is taken
    CWaveFormat format;
    qint64 nDataPos = 0;
    qint64 nDataLength = 0;

    bool IsTaken() const { return strProblem.isEmpty(); }
};

// Walks the chunks of a RIFF/WAVE image of nLength bytes: the size in its
// header must be the image's, and a "fmt " chunk of the program's own format
// must come before the first "data" chunk. A format record without the
// extra-size word keeps base's.
WaveImageParse ParseWaveImage(const quint8* pImage, qint64 nLength, const CWaveFormat& base);

// Why a .wav file of nSize bytes is refused unread when a phrase's file has
// at most nMaxSize.
QString DescribeTooLargeWaveFile(qint64 nSize, qint64 nMaxSize);

#pragma once

#include <QByteArray>
#include <QString>

// Plain words for why the program's .wav loader refuses a file: not RIFF,
// cut short, another sample format ("16-bit, 2 channels, 44100 Hz (needs
// PCM, 8-bit, 1 channel, 8000 Hz)"). Empty when nothing is found wrong.
QString DescribeWaveImageProblem(const QByteArray& image);

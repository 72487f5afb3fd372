#pragma once

#include <QString>
#include <QtGlobal>

// Samples a second of every sound the program keeps, plays and stores.
inline constexpr int kSamplesPerSecond = 8000;

// The length of nSamples of sound as the user sees it, in seconds with two
// decimals ("1.25"). The hundredths are cut, never rounded up, so that no
// sound reads as longer than it is: the longest a slot holds (79,964 samples)
// reads 9.99, never 10.00.
QString FormatSeconds(qint64 nSamples);

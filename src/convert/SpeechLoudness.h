#pragma once

#include <QByteArray>

#include <cstddef>
#include <limits>

// The speech level of a sound in LUFS: its loudness, K-weighted as ITU-R
// BS.1770 weighs it, over the gated blocks that hold speech. libebur128
// does the weighting and the block sums.
//
// The blocks are the standard's 400 ms, the span over which the ear sums
// loudness, so that a phrase brought to a target reads that target on any
// loudness meter. Blocks of 100 ms were tried: they read the loud syllables
// alone, up to 3 LU apart from the standard's reading from one recording to
// the next, and an even set by them is uneven by every other measure. What
// a phrase of under a second needs is more blocks, not shorter ones: they
// start every 25 ms instead of every 100 ms, so a short phrase gives a dozen
// or more and the gate does not depend on where a coarse grid falls. The
// gates are the standard's: blocks under -70 LUFS are silence, and blocks
// more than 10 LU under the mean of the rest are the pauses, breaths and
// noise around the speech. A sound shorter than one block is one block.
class CSpeechLoudness
{
public:
    // What Measure gives when no block passes the gates (silence, or
    // nothing louder than -70 LUFS).
    static constexpr double kNoSpeech = -std::numeric_limits<double>::infinity();

    // The level of nCount samples at dSampleRate, full scale 1.
    static double Measure(const float* pSamples, size_t nCount, double dSampleRate);
    // The level of a phrase's unsigned 8-bit samples at 8000 Hz.
    static double MeasurePhrase(const QByteArray& samples);
};

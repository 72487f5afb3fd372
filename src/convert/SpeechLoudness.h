#pragma once

#include <QByteArray>

#include <cstddef>
#include <limits>

// The active speech level of a sound in LUFS: its loudness, K-weighted as
// ITU-R BS.1770 weighs it, over the blocks that hold speech. libebur128
// does the weighting and the block sums.
//
// A phrase often lasts under a second, too short for the standard's 400 ms
// blocks: one or two of them would blend the voice with the silence around
// it, so the level would follow how much silence the recording keeps.
// Blocks of 100 ms still span several periods of the lowest voices (7 at
// 70 Hz), so a syllable's energy is steady in them, while a pause between
// words fills blocks of its own. They overlap by three quarters, as the
// standard's do, so no syllable is always split between two. The gates are
// the standard's: blocks under -70 LUFS are silence, and blocks more than
// 10 LU under the mean of the rest are pauses, breaths and noise; what
// remains is the voiced speech that the ear and the trims of the optimiser
// judge. A sound shorter than one block is one block.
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

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

// Where the speech lies in a sound, in samples: from nBegin up to (not
// including) nEnd. Empty when no speech was found.
struct SpeechSpan
{
    qsizetype nBegin = 0;
    qsizetype nEnd = 0;

    bool IsEmpty() const { return nEnd <= nBegin; }
    qsizetype Length() const { return IsEmpty() ? 0 : nEnd - nBegin; }
    bool operator==(const SpeechSpan& other) const
    {
        return nBegin == other.nBegin && nEnd == other.nEnd;
    }
};

// Finds the speech in a sound without the silence trims' own judgement, so
// that what the trims cut can be held against it. The sound is judged in
// 10 ms frames against a level the sound itself sets: the louder of its
// noise floor (the level a tenth of its frames stay under) + 8 dB, but never
// above its loudest frame - 20 dB (a reverberant tail, or a sound that is
// speech throughout), and its loudest frame - 40 dB. Frames over that level count where they come
// three or more in 50 ms (noise rises over the floor a frame at a time); they belong to one stretch
// while the gaps between them stay under 250 ms (a stop consonant, a breath between words); a
// stretch is speech when it holds 30 ms of such frames, so that a lone click is not a word, and
// comes within 30 dB of the loudest frame, so that noise rising for a moment is not either. Speech
// runs from the first such stretch to the end of the last.
namespace SpeechFinder {

// Full scale is 1; dSampleRate sets the frame length.
SpeechSpan Find(const float* pSamples, size_t nCount, double dSampleRate);
// A phrase's unsigned 8-bit samples at 8000 Hz.
SpeechSpan FindInPhrase(const QByteArray& samples);

} // namespace SpeechFinder

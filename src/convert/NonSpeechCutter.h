#pragma once

#include <cstddef>
#include <vector>

// Cuts what lies before and after a take's speech (room noise, hum, a
// breath, the click of a key) while the sound is still in floating point,
// so that the trims, which judge a phrase by its 8-bit level after the gain,
// never see it. A margin stays on either side: the soft start of the first
// word, and the decay of the last word, whose fricatives and release sit
// under the speech finder's level. A sound without speech is left whole.
class CNonSpeechCutter
{
public:
    explicit CNonSpeechCutter(double dSampleRate);

    // Samples cut from the start and from the end by the last Cut.
    size_t CutAtStart() const { return m_nCutAtStart; }
    size_t CutAtEnd() const { return m_nCutAtEnd; }

    void Cut(std::vector<float>& samples);

private:
    void FadeIn(std::vector<float>& samples) const;
    void FadeOut(std::vector<float>& samples) const;

    double m_dSampleRate;
    size_t m_nLeadIn;
    size_t m_nTail;
    size_t m_nFade;
    size_t m_nCutAtStart = 0;
    size_t m_nCutAtEnd = 0;
};

#pragma once

#include "BiquadSection.h"

#include <cstddef>
#include <vector>

// A phase rotator: second-order all-pass sections in the low voice band, run
// in place over floating-point samples. Each harmonic keeps its
// level but is delayed by its own amount, so the harmonics of a voice no
// longer line up into one sharp pulse per pitch period. A low male voice,
// whose glottal pulses peak far above its loudness, then fills its period
// more evenly: its peaks fall by several dB and the limiter after the
// loudness gain has less to do. The ear hardly hears the change, as phase
// within a pitch period is heard far less than level; what it does hear,
// with many sections, is a slight smear of the low harmonics.
class CPhaseRotator
{
public:
    enum class Layout
    {
        Mild, // a few broad sections: a pulse loses part of its peak
        Full, // many sharper ones: a pulse is spread over its period
    };

    CPhaseRotator(Layout layout, double dSampleRate);

    void Process(float* pSamples, size_t nCount);

private:
    std::vector<CBiquadSection> m_sections;
};

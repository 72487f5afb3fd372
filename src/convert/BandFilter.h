#pragma once

#include "BiquadSection.h"

#include <array>
#include <cstddef>

// A fourth-order Butterworth high-pass or low-pass filter (two biquad
// sections), run in place over floating-point samples. Fourth order takes
// mains hum and rumble down by 40 dB and more at 50 Hz under a 200 Hz
// high-pass, while the voice above the corner keeps its level flat.
class CBandFilter
{
public:
    enum class Kind
    {
        HighPass,
        LowPass,
    };

    CBandFilter(Kind kind, double dCornerHz, double dSampleRate);

    void Process(float* pSamples, size_t nCount);

private:
    std::array<CBiquadSection, 2> m_sections;
};

#pragma once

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
    // One biquad in transposed direct form II; its state is kept in double
    // so that a low corner at a low rate keeps its precision.
    struct Section
    {
        double b0, b1, b2, a1, a2;
        double z1 = 0, z2 = 0;
    };

    std::array<Section, 2> m_sections;
};

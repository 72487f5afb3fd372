#pragma once

#include <cstddef>

// One biquad in transposed direct form II, the section the band filters and
// the phase rotator are built of; its state is kept in double so that a low
// corner at a low rate keeps its precision.
struct CBiquadSection
{
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;

    // The all-pass section with these feedback terms: b0 = a2, b1 = a1, b2 = 1.
    static CBiquadSection AllPass(double dA1, double dA2) { return {dA2, dA1, 1, dA1, dA2}; }

    void Process(float* pSamples, size_t nCount)
    {
        for (size_t i = 0; i < nCount; ++i) {
            const double dIn = pSamples[i];
            const double dOut = b0 * dIn + z1;
            z1 = b1 * dIn - a1 * dOut + z2;
            z2 = b2 * dIn - a2 * dOut;
            pSamples[i] = float(dOut);
        }
    }
};

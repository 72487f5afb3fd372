#include "BandFilter.h"

#include <cmath>

namespace {

// The Q of each section of a fourth-order Butterworth filter:
// 1 / (2 cos(pi/8)) and 1 / (2 cos(3 pi/8)).
const double kSectionQ[2] = {0.54119610014619701, 1.3065629648763766};

} // namespace

CBandFilter::CBandFilter(Kind kind, double dCornerHz, double dSampleRate)
{
    // The bilinear transform with the corner prewarped, so the corner lands
    // where asked even close to half the sample rate.
    const double dOmega = 2 * M_PI * dCornerHz / dSampleRate;
    const double dCos = std::cos(dOmega);
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const double dAlpha = std::sin(dOmega) / (2 * kSectionQ[i]);
        const double dA0 = 1 + dAlpha;
        const double dEdge = kind == Kind::HighPass ? (1 + dCos) / 2 : (1 - dCos) / 2;
        const double dMiddle = kind == Kind::HighPass ? -(1 + dCos) : 1 - dCos;
        CBiquadSection& section = m_sections[i];
        section.b0 = dEdge / dA0;
        section.b1 = dMiddle / dA0;
        section.b2 = dEdge / dA0;
        section.a1 = -2 * dCos / dA0;
        section.a2 = (1 - dAlpha) / dA0;
    }
}

void CBandFilter::Process(float* pSamples, size_t nCount)
{
    for (CBiquadSection& section : m_sections)
        section.Process(pSamples, nCount);
}

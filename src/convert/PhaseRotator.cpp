#include "PhaseRotator.h"

#include <cmath>
#include <iterator>

namespace {

// Two groups of four sections, at 250 and 500 Hz with a Q of 1: around the
// first formant of most voices, where a pulse's strongest harmonics lie.
// Chosen on the bench's radio phrases among layouts of four to ten sections
// from 150 to 1600 Hz with Q from 0.5 to 1.4: it left the limiter least to
// do, and the trims at their defaults every phrase.
const double kCentreHz[] = {250.0, 250.0, 250.0, 250.0, 500.0, 500.0, 500.0, 500.0};
const double kSectionQ = 1.0;

} // namespace

CPhaseRotator::CPhaseRotator(double dSampleRate)
{
    static_assert(std::size(kCentreHz) == std::tuple_size<decltype(m_sections)>::value);
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const double dOmega = 2 * M_PI * kCentreHz[i] / dSampleRate;
        const double dAlpha = std::sin(dOmega) / (2 * kSectionQ);
        const double dA0 = 1 + dAlpha;
        m_sections[i].a1 = -2 * std::cos(dOmega) / dA0;
        m_sections[i].a2 = (1 - dAlpha) / dA0;
    }
}

void CPhaseRotator::Process(float* pSamples, size_t nCount)
{
    for (Section& s : m_sections) {
        for (size_t i = 0; i < nCount; ++i) {
            const double dIn = pSamples[i];
            const double dOut = s.a2 * dIn + s.z1;
            s.z1 = s.a1 * dIn - s.a1 * dOut + s.z2;
            s.z2 = dIn - s.a2 * dOut;
            pSamples[i] = float(dOut);
        }
    }
}

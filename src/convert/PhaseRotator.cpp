#include "PhaseRotator.h"

#include <cmath>

namespace {

// Centres from the pitch of a low male voice to its first formant: there
// the pulses' harmonics are strongest, and turning them apart lowers the
// peaks most. A broad Q lets each section's phase sweep overlap the next.
const double kCentreHz[] = {150.0, 200.0, 280.0, 400.0};
const double kSectionQ = 0.7;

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

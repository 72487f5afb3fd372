#include "PhaseRotator.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct Centre
{
    double dHz;
    double dQ;
};

// Full: two groups of four sections, at 250 and 500 Hz with a Q of 1, around
// the first formant of most voices, where a pulse's strongest harmonics lie.
// Chosen on the bench's radio phrases among layouts of four to ten sections
// from 150 to 1600 Hz with Q from 0.5 to 1.4: it left the limiter least to
// do, and the trims at their defaults every phrase.
const Centre kFull[] = {{250, 1}, {250, 1}, {250, 1}, {250, 1},
                        {500, 1}, {500, 1}, {500, 1}, {500, 1}};

// Mild: two sections at 300 Hz with a Q of 0.7, enough for a buzz that only
// just fails the trims. Fewer and broader sections smear the low harmonics
// less: turning every sound of the bench's corpus this way leaves its
// median STOI at 0.937 (0.929 unturned, as the limiter then cuts less),
// four such sections at 0.930, the full layout at 0.875.
const Centre kMild[] = {{300, 0.7}, {300, 0.7}};

} // namespace

CPhaseRotator::CPhaseRotator(Layout layout, double dSampleRate)
{
    const auto add = [&](const Centre& centre) {
        const double dOmega = 2 * M_PI * centre.dHz / dSampleRate;
        const double dAlpha = std::sin(dOmega) / (2 * centre.dQ);
        const double dA0 = 1 + dAlpha;
        m_sections.push_back(
            CBiquadSection::AllPass(-2 * std::cos(dOmega) / dA0, (1 - dAlpha) / dA0));
    };
    if (layout == Layout::Full)
        std::for_each(std::begin(kFull), std::end(kFull), add);
    else
        std::for_each(std::begin(kMild), std::end(kMild), add);
}

void CPhaseRotator::Process(float* pSamples, size_t nCount)
{
    for (CBiquadSection& section : m_sections)
        section.Process(pSamples, nCount);
}

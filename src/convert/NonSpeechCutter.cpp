#include "NonSpeechCutter.h"

#include "share/SpeechSpan.h"

#include <algorithm>
#include <cmath>

namespace {

const double kLeadInSeconds = 0.050;
const double kTailSeconds = 0.150;
// A cut through noise would start or stop with a step, heard as a click;
// a short fade at a cut edge takes it away without touching the speech,
// which lies a whole margin further in.
const double kFadeSeconds = 0.010;

size_t SamplesOf(double dSeconds, double dSampleRate)
{
    return size_t(std::lround(dSeconds * dSampleRate));
}

} // namespace

CNonSpeechCutter::CNonSpeechCutter(double dSampleRate)
    : m_dSampleRate(dSampleRate), m_nLeadIn(SamplesOf(kLeadInSeconds, dSampleRate)),
      m_nTail(SamplesOf(kTailSeconds, dSampleRate)), m_nFade(SamplesOf(kFadeSeconds, dSampleRate))
{
}

void CNonSpeechCutter::Cut(std::vector<float>& samples)
{
    m_nCutAtStart = 0;
    m_nCutAtEnd = 0;
    const SpeechSpan span = SpeechFinder::Find(samples.data(), samples.size(), m_dSampleRate);
    if (span.IsEmpty())
        return;
    const size_t nBegin = size_t(span.nBegin) > m_nLeadIn ? size_t(span.nBegin) - m_nLeadIn : 0;
    const size_t nEnd = std::min(samples.size(), size_t(span.nEnd) + m_nTail);
    m_nCutAtStart = nBegin;
    m_nCutAtEnd = samples.size() - nEnd;
    samples.erase(samples.begin() + std::ptrdiff_t(nEnd), samples.end());
    samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(nBegin));
    if (m_nCutAtStart > 0)
        FadeIn(samples);
    if (m_nCutAtEnd > 0)
        FadeOut(samples);
}

void CNonSpeechCutter::FadeIn(std::vector<float>& samples) const
{
    const size_t nFade = std::min(m_nFade, samples.size());
    for (size_t i = 0; i < nFade; ++i)
        samples[i] = float(samples[i] * double(i) / double(nFade));
}

void CNonSpeechCutter::FadeOut(std::vector<float>& samples) const
{
    const size_t nFade = std::min(m_nFade, samples.size());
    const size_t nStart = samples.size() - nFade;
    for (size_t i = 0; i < nFade; ++i)
        samples[nStart + i] = float(samples[nStart + i] * double(nFade - i) / double(nFade));
}

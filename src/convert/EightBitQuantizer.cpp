#include "EightBitQuantizer.h"

#include <cmath>

namespace {

const float kSilence = 1.0e-6f;

} // namespace

void CEightBitQuantizer::Append(const std::vector<float>& samples, QByteArray& bytes)
{
    const qsizetype nStart = bytes.size();
    bytes.resize(nStart + qsizetype(samples.size()));
    char* pOut = bytes.data() + nStart;
    for (const float fSample : samples) {
        float fValue = fSample * 128.0f + 128.0f;
        // Digital silence stays silent: it has nothing to decorrelate, and
        // the trims of the optimiser look for it. The resampler's arithmetic
        // leaves crumbs far below one step of 8 bits in it.
        if (m_bDither && std::abs(fSample) > kSilence)
            fValue += NextUniform() - NextUniform();
        long nValue = std::lround(fValue);
        if (nValue < 0 || nValue > 255) {
            ++m_nClipped;
            nValue = nValue < 0 ? 0 : 255;
        }
        *pOut++ = char(quint8(nValue));
    }
}

float CEightBitQuantizer::NextUniform()
{
    m_nState ^= m_nState << 13;
    m_nState ^= m_nState >> 17;
    m_nState ^= m_nState << 5;
    return float(m_nState >> 8) * (1.0f / 16777216.0f);
}

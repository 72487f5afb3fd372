#include "EightBitQuantizer.h"

#include <cmath>

void CEightBitQuantizer::Append(const std::vector<float>& samples, QByteArray& bytes)
{
    const qsizetype nStart = bytes.size();
    bytes.resize(nStart + qsizetype(samples.size()));
    char* pOut = bytes.data() + nStart;
    for (const float fSample : samples) {
        float fValue = fSample * 128.0f + 128.0f;
        if (m_bDither)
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

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// Turns floating-point samples (full scale -1 to 1) into the unsigned 8-bit
// samples of a phrase, 128 being silence. Triangular (TPDF) dither of one
// step either way keeps quiet passages from turning into distortion; its
// noise comes from a fixed seed, so the same input always gives the same
// bytes. Samples of exact silence are left without it.
class CEightBitQuantizer
{
public:
    // Without dither, for samples that are already 8-bit values.
    explicit CEightBitQuantizer(bool bDither = true) : m_bDither(bDither) {}

    void Append(const std::vector<float>& samples, QByteArray& bytes);

    // Samples beyond full scale met so far.
    qint64 ClippedSamples() const { return m_nClipped; }

private:
    // One uniform value in [0, 1) from a 32-bit xorshift generator.
    float NextUniform();

    bool m_bDither;
    quint32 m_nState = 0x9e3779b9u;
    qint64 m_nClipped = 0;
};

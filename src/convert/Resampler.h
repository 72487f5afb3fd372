#pragma once

#include <QString>

#include <soxr.h>

#include <vector>

// Resamples one channel of floating-point samples with libsoxr at high
// quality, block by block.
class CResampler
{
public:
    CResampler() = default;
    ~CResampler();

    CResampler(const CResampler&) = delete;
    CResampler& operator=(const CResampler&) = delete;

    // False with Fault() when libsoxr refuses the rates.
    bool Start(double dInputRate, double dOutputRate);
    // Appends to output what the samples of input give. An empty input ends
    // the stream: what the filter still holds is appended.
    bool Process(const std::vector<float>& input, std::vector<float>& output);

    const QString& Fault() const { return m_strFault; }

private:
    bool Failed(soxr_error_t error);

    soxr_t m_pResampler = nullptr;
    double m_dRatio = 1.0;
    std::vector<float> m_block;
    QString m_strFault;
};

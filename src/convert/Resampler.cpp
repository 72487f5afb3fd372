/*
 * Streams one channel through a soxr resampler, with each call to Process appending whatever
 * output is ready. Start must succeed first, as it creates the stream and the ratio that sizes the
 * scratch block; an empty input then drains the stream.
 */
#include "Resampler.h"

#include <cmath>

CResampler::~CResampler()
{
    soxr_delete(m_pResampler);
}

bool CResampler::Start(double dInputRate, double dOutputRate)
{
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    m_pResampler = soxr_create(dInputRate, dOutputRate, 1, &error, &io, &quality, nullptr);
    m_dRatio = dOutputRate / dInputRate;
    return !Failed(error);
}

bool CResampler::Process(const std::vector<float>& input, std::vector<float>& output)
{
    const bool bEnd = input.empty();
    // Room for this block's share of the output and the filter's latency; a
    // block that still does not fit is taken in further rounds.
    m_block.resize(size_t(std::ceil(double(input.size()) * m_dRatio)) + 1024);
    // At 44100 to 8000 Hz a block of 16384 samples gets room for 2973 + 1024 = 3997. Should soxr
    // take only part of the input, nTaken marks where the next round goes on.
    size_t nTaken = 0;
    for (;;) {
        size_t nUsed = 0;
        size_t nMade = 0;
        const soxr_error_t error =
            bEnd ? soxr_process(m_pResampler, nullptr, 0, nullptr, m_block.data(), m_block.size(),
                                &nMade)
                 : soxr_process(m_pResampler, input.data() + nTaken, input.size() - nTaken, &nUsed,
                                m_block.data(), m_block.size(), &nMade);
        if (Failed(error))
            return false;
        output.insert(output.end(), m_block.begin(), m_block.begin() + nMade);
        nTaken += nUsed;
        // Draining ends with a round that makes nothing; otherwise the call ends once the input is
        // used up, and output still inside the filter comes with a later call.
        if (bEnd ? nMade == 0 : nTaken == input.size())
            return true;
    }
}

bool CResampler::Failed(soxr_error_t error)
{
    if (!error)
        return false;
    m_strFault = QLatin1String("The resampler failed: ") + QString::fromLocal8Bit(error);
    return true;
}

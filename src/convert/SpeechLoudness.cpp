/*
 * Measures loudness by gating twice. BlockPowers feeds the sound to libebur128 and collects the
 * power of the overlapping blocks above the absolute gate; Measure then averages them, sets a
 * second gate relative to that mean and averages again what lies above it. The means are taken
 * over powers, since LUFS values are logarithms, and ToPower and ToLufs convert between the two.
 */
#include "SpeechLoudness.h"

#include "audio/WaveFormat.h"

#include <ebur128.h>

#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace {

const unsigned long kBlockMs = 400;
const unsigned long kHopMs = 25;
const double kAbsoluteGate = -70.0;
const double kRelativeGate = -10.0;
// The standard's offset between the K-weighted mean square and LUFS.
const double kLufsOffset = -0.691;

struct StateDeleter
{
    void operator()(ebur128_state* pState) const { ebur128_destroy(&pState); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

double ToPower(double dLufs)
{
    return std::pow(10.0, (dLufs - kLufsOffset) / 10.0);
}

double ToLufs(double dPower)
{
    return kLufsOffset + 10.0 * std::log10(dPower);
}

// The K-weighted mean square of each block, those of silence left out.
std::vector<double> BlockPowers(const float* pSamples, size_t nCount, double dSampleRate)
{
    std::vector<double> powers;
    const auto nRate = static_cast<unsigned long>(std::lround(dSampleRate));
    const State state(ebur128_init(1, nRate, EBUR128_MODE_M));
    if (!state)
        throw std::bad_alloc();
    const size_t nBlock = kBlockMs * nRate / 1000;
    const size_t nHop = kHopMs * nRate / 1000;
    const auto take = [&](unsigned long nWindowMs) {
        double dLufs = 0;
        ebur128_loudness_window(state.get(), nWindowMs, &dLufs);
        if (dLufs > kAbsoluteGate)
            powers.push_back(ToPower(dLufs));
    };
    if (nCount < nBlock) {
        ebur128_add_frames_float(state.get(), pSamples, nCount);
        // The window shrinks to the sound: 1600 samples at 8000 Hz are measured over 200 ms. Under
        // 1 ms there is no block.
        if (const unsigned long nMs = static_cast<unsigned long>(nCount * 1000 / nRate))
            take(nMs);
        return powers;
    }
    ebur128_add_frames_float(state.get(), pSamples, nBlock);
    take(kBlockMs);
    // At 8000 Hz a block is 3200 samples and a hop 200, so 8000 samples give 1 + 24 blocks. A rest
    // shorter than a hop is not measured.
    for (size_t nDone = nBlock; nDone + nHop <= nCount; nDone += nHop) {
        ebur128_add_frames_float(state.get(), pSamples + nDone, nHop);
        take(kBlockMs);
    }
    return powers;
}

double Mean(const std::vector<double>& values)
{
    double dSum = 0;
    for (const double d : values)
        dSum += d;
    return dSum / double(values.size());
}

} // namespace

double CSpeechLoudness::Measure(const float* pSamples, size_t nCount, double dSampleRate)
{
    std::vector<double> powers = BlockPowers(pSamples, nCount, dSampleRate);
    if (powers.empty())
        return kNoSpeech;
    const double dGate = ToPower(ToLufs(Mean(powers)) + kRelativeGate);
    std::vector<double> speech;
    for (const double dPower : powers) {
        if (dPower > dGate)
            speech.push_back(dPower);
    }
    // The list cannot be empty, which would make Mean divide by zero: the largest power is at
    // least the mean, and the gate is a tenth of it.
    return ToLufs(Mean(speech));
}

double CSpeechLoudness::MeasurePhrase(const QByteArray& samples)
{
    std::vector<float> values(size_t(samples.size()));
    // Byte 128 is the zero line: 0 becomes -1 and 255 becomes 127/128.
    for (qsizetype i = 0; i < samples.size(); ++i)
        values[size_t(i)] = float(quint8(samples[i]) - 128) / 128.0f;
    return Measure(values.data(), values.size(), kFixedWaveFormat.nSamplesPerSec);
}

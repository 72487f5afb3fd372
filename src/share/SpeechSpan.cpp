#include "SpeechSpan.h"

#include "SoundSeconds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const double kFrameSeconds = 0.010;
// The floor is the quietest 50 ms, so that one quiet frame between two
// syllables does not pass for the noise.
const int kFloorFrames = 5;
const double kAboveFloorDb = 8.0;
const double kBelowLoudestDb = 40.0;
// Nothing this quiet is speech, whatever the sound around it.
const double kAbsoluteGateDb = -70.0;
const int kHangoverFrames = 25;
const int kMinSpeechFrames = 3;
const double kSilentPower = 1e-12;

double Decibels(double dPower)
{
    return 10.0 * std::log10(std::max(dPower, kSilentPower));
}

// Each frame's mean square about the sound's mean, so that an offset from
// the middle (common in 8-bit takes) is not heard as sound.
std::vector<double> FramePowers(const float* pSamples, size_t nCount, size_t nFrame)
{
    double dMean = 0;
    for (size_t i = 0; i < nCount; ++i)
        dMean += pSamples[i];
    dMean /= double(nCount);
    std::vector<double> powers;
    powers.reserve(nCount / nFrame + 1);
    for (size_t nStart = 0; nStart < nCount; nStart += nFrame) {
        const size_t nStop = std::min(nCount, nStart + nFrame);
        double dSum = 0;
        for (size_t i = nStart; i < nStop; ++i) {
            const double d = pSamples[i] - dMean;
            dSum += d * d;
        }
        powers.push_back(dSum / double(nStop - nStart));
    }
    return powers;
}

double NoiseFloorDb(const std::vector<double>& powers)
{
    const size_t nSpan = std::min<size_t>(kFloorFrames, powers.size());
    double dSum = 0;
    for (size_t i = 0; i < nSpan; ++i)
        dSum += powers[i];
    double dLowest = dSum;
    for (size_t i = nSpan; i < powers.size(); ++i) {
        dSum += powers[i] - powers[i - nSpan];
        dLowest = std::min(dLowest, dSum);
    }
    return Decibels(dLowest / double(nSpan));
}

} // namespace

SpeechSpan SpeechFinder::Find(const float* pSamples, size_t nCount, double dSampleRate)
{
    const size_t nFrame = std::max<size_t>(1, size_t(std::lround(kFrameSeconds * dSampleRate)));
    if (nCount == 0)
        return {};
    const std::vector<double> powers = FramePowers(pSamples, nCount, nFrame);
    const double dLoudestDb = Decibels(*std::max_element(powers.begin(), powers.end()));
    const double dThresholdDb = std::max(
        {NoiseFloorDb(powers) + kAboveFloorDb, dLoudestDb - kBelowLoudestDb, kAbsoluteGateDb});

    SpeechSpan span{0, 0};
    bool bFound = false;
    // The stretch being gathered: its first and last loud frames and how many
    // loud frames it holds.
    int nFirst = -1;
    int nLast = -1;
    int nLoud = 0;
    const auto closeStretch = [&] {
        if (nLoud < kMinSpeechFrames)
            return;
        if (!bFound)
            span.nBegin = qsizetype(size_t(nFirst) * nFrame);
        span.nEnd = qsizetype(std::min(nCount, size_t(nLast + 1) * nFrame));
        bFound = true;
    };
    for (int i = 0; i < int(powers.size()); ++i) {
        if (Decibels(powers[size_t(i)]) <= dThresholdDb)
            continue;
        if (nLast >= 0 && i - nLast - 1 > kHangoverFrames) {
            closeStretch();
            nFirst = -1;
            nLoud = 0;
        }
        if (nFirst < 0)
            nFirst = i;
        nLast = i;
        ++nLoud;
    }
    if (nLast >= 0)
        closeStretch();
    return span;
}

SpeechSpan SpeechFinder::FindInPhrase(const QByteArray& samples)
{
    std::vector<float> values(size_t(samples.size()));
    for (qsizetype i = 0; i < samples.size(); ++i)
        values[size_t(i)] = float(int(quint8(samples[i])) - 128) / 128.0f;
    return Find(values.data(), values.size(), kSamplesPerSecond);
}

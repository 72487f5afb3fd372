#include "SpeechSpan.h"

#include "SoundSeconds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const double kFrameSeconds = 0.010;
// The floor is the level a tenth of the frames stay under: the pauses and
// the noise around the speech, but not a digital silence between two words
// of an otherwise noisy take.
const double kFloorShare = 0.1;
const double kAboveFloorDb = 8.0;
const double kBelowLoudestDb = 40.0;
// Frames this close to the loudest are speech to a listener whatever the
// floor: the tail of a word in a reverberant room, or a word from the first
// sample to the last, whose floor lies in the speech itself.
const double kAlwaysSpeechDb = 20.0;
// Nothing this quiet is speech, whatever the sound around it.
const double kAbsoluteGateDb = -70.0;
const int kHangoverFrames = 25;
const int kMinSpeechFrames = 3;
// A loud frame takes part only among others: with at least kDenseFrames loud
// frames in some kDenseSpan frames around it. Noise that rises over the
// floor does so a frame or two at a time, far apart.
const int kDenseSpan = 5;
const int kDenseFrames = 3;
// A stretch that never comes this close to the loudest frame is noise that
// rose above the floor for a moment, not a word.
const double kStretchPeakDb = 30.0;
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

// The loud frames that lie among other loud frames.
std::vector<bool> DenseLoudFrames(const std::vector<double>& levelsDb, double dThresholdDb)
{
    const int nFrames = int(levelsDb.size());
    std::vector<int> loudBefore(size_t(nFrames) + 1, 0);
    for (int i = 0; i < nFrames; ++i)
        loudBefore[size_t(i) + 1] = loudBefore[size_t(i)] + (levelsDb[size_t(i)] > dThresholdDb);
    const auto loudIn = [&](int nFirst, int nEnd) {
        return loudBefore[size_t(std::min(nEnd, nFrames))] -
               loudBefore[size_t(std::max(nFirst, 0))];
    };
    std::vector<bool> dense(size_t(nFrames), false);
    for (int i = 0; i < nFrames; ++i) {
        if (levelsDb[size_t(i)] <= dThresholdDb)
            continue;
        for (int nStart = i - kDenseSpan + 1; nStart <= i && !dense[size_t(i)]; ++nStart)
            dense[size_t(i)] = loudIn(nStart, nStart + kDenseSpan) >= kDenseFrames;
    }
    return dense;
}

double NoiseFloorDb(std::vector<double> levelsDb)
{
    const auto nth = levelsDb.begin() + std::ptrdiff_t(double(levelsDb.size() - 1) * kFloorShare);
    std::nth_element(levelsDb.begin(), nth, levelsDb.end());
    return *nth;
}

} // namespace

SpeechSpan SpeechFinder::Find(const float* pSamples, size_t nCount, double dSampleRate)
{
    const size_t nFrame = std::max<size_t>(1, size_t(std::lround(kFrameSeconds * dSampleRate)));
    if (nCount == 0)
        return {};
    std::vector<double> levelsDb = FramePowers(pSamples, nCount, nFrame);
    for (double& dLevel : levelsDb)
        dLevel = Decibels(dLevel);
    const double dLoudestDb = *std::max_element(levelsDb.begin(), levelsDb.end());
    const double dAboveFloorDb =
        std::min(NoiseFloorDb(levelsDb) + kAboveFloorDb, dLoudestDb - kAlwaysSpeechDb);
    const double dThresholdDb =
        std::max({dAboveFloorDb, dLoudestDb - kBelowLoudestDb, kAbsoluteGateDb});

    SpeechSpan span{0, 0};
    bool bFound = false;
    // The stretch being gathered: its first and last loud frames, how many
    // loud frames it holds and the loudest of them.
    int nFirst = -1;
    int nLast = -1;
    int nLoud = 0;
    double dPeakDb = kAbsoluteGateDb;
    const auto closeStretch = [&] {
        if (nLoud < kMinSpeechFrames || dPeakDb < dLoudestDb - kStretchPeakDb)
            return;
        if (!bFound)
            span.nBegin = qsizetype(size_t(nFirst) * nFrame);
        span.nEnd = qsizetype(std::min(nCount, size_t(nLast + 1) * nFrame));
        bFound = true;
    };
    const std::vector<bool> dense = DenseLoudFrames(levelsDb, dThresholdDb);
    for (int i = 0; i < int(levelsDb.size()); ++i) {
        if (!dense[size_t(i)])
            continue;
        const double dLevelDb = levelsDb[size_t(i)];
        if (nLast >= 0 && i - nLast - 1 > kHangoverFrames) {
            closeStretch();
            nFirst = -1;
            nLoud = 0;
            dPeakDb = kAbsoluteGateDb;
        }
        if (nFirst < 0)
            nFirst = i;
        nLast = i;
        ++nLoud;
        dPeakDb = std::max(dPeakDb, dLevelDb);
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

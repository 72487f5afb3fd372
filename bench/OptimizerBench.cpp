#include "SpeechLikeSound.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "optimize/Optimizer.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const int kSoundLength = 80000; // 10 seconds
const int kSilence = 8000;      // 1 second at each end

OptimizeSettings AllEnabled()
{
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    settings.bTopCut = true;
    settings.bEndCut = true;
    return settings;
}

void BM_OptimizerChain(benchmark::State& state)
{
    const QByteArray sound = SpeechLikeSound(kSoundLength, kSilence);
    const auto pChain = CreateOptimizerChain(AllEnabled());
    qsizetype nKept = 0;
    for (auto _ : state) {
        QByteArray work = sound;
        pChain->Optimize(work);
        nKept = work.size();
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["samples_kept"] = static_cast<double>(nKept);
    state.SetBytesProcessed(state.iterations() * kSoundLength);
}
BENCHMARK(BM_OptimizerChain);

// What any chain of the three elements costs at least over the same sound:
// the copy it works on, the extremes, the level table applied, the two trims'
// means and the move that drops the leading silence. The chain's time over
// this one, from the same run, says how much of it is overhead.
void BM_ChainFloor(benchmark::State& state)
{
    const QByteArray sound = SpeechLikeSound(kSoundLength, kSilence);
    quint8 aMap[256];
    for (int b = 0; b < 256; ++b)
        aMap[b] = static_cast<quint8>(255 - b);
    const qsizetype nDropped = kSilence / 2;
    for (auto _ : state) {
        QByteArray work(sound.constData(), sound.size());
        auto* pData = reinterpret_cast<quint8*>(work.data());
        const qsizetype nSize = work.size();
        quint8 nLowest = 255;
        quint8 nHighest = 0;
        for (qsizetype i = 0; i < nSize; ++i) {
            nLowest = std::min(nLowest, pData[i]);
            nHighest = std::max(nHighest, pData[i]);
        }
        benchmark::DoNotOptimize(nLowest);
        benchmark::DoNotOptimize(nHighest);
        for (qsizetype i = 0; i < nSize; ++i)
            pData[i] = aMap[pData[i]];
        benchmark::ClobberMemory();
        quint64 nTopSum = 0;
        for (qsizetype i = 0; i < nSize; ++i)
            nTopSum += pData[i];
        benchmark::DoNotOptimize(nTopSum);
        work.remove(0, nDropped);
        const auto* pMoved = reinterpret_cast<const quint8*>(work.constData());
        const qsizetype nMoved = work.size();
        quint64 nEndSum = 0;
        for (qsizetype i = 0; i < nMoved; ++i)
            nEndSum += pMoved[i];
        benchmark::DoNotOptimize(nEndSum);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetBytesProcessed(state.iterations() * kSoundLength);
}
BENCHMARK(BM_ChainFloor);

void BM_ParseWaveAndReoptimize(benchmark::State& state)
{
    const QByteArray image = CWaveBuilder::Standard(SpeechLikeSound(kSoundLength, kSilence));

    CPhrase phrase;
    for (auto _ : state) {
        phrase.SetOptimizer(CreateOptimizerChain(AllEnabled()));
        const int bParsed =
            phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
        phrase.Reoptimize();
        benchmark::DoNotOptimize(bParsed);
    }
    state.SetBytesProcessed(state.iterations() * image.size());
}
BENCHMARK(BM_ParseWaveAndReoptimize);

} // namespace

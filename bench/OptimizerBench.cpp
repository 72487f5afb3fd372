#include "SpeechLikeSound.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "optimize/Optimizer.h"

#include <benchmark/benchmark.h>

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

// Writing and reading back a full data set: 47 phrases of the longest storable
// sound (79,964 samples), each with a 255-byte text and a three-element chain.
#include "SpeechLikeSound.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const int kSoundLength = CD857Data::MAX_SOUND_LENGTH;

void FillFullSet(CD857Data& set)
{
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    settings.bTopCut = true;
    settings.bEndCut = true;
    for (int i = 0; i < set.GetCount(); ++i) {
        CPhrase& phrase = *set.GetPhrase(i);
        const QByteArray image = CWaveBuilder::Standard(SpeechLikeSound(kSoundLength, 400 + i));
        phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
        phrase.CommitRawSound();
        phrase.SetText(QString(255, QLatin1Char('a' + i % 26)));
        // Rules without running the chain, so the sound keeps its full length.
        const auto pChain = CreateOptimizerChain(settings);
        quint8 rules[CPhrase::RULES_SIZE];
        int nRoom = sizeof rules;
        int nRemaining = pChain->WriteRules(rules, nRoom);
        phrase.ParseRules(rules, nRemaining);
    }
}

void BM_WriteFullDataFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("full.D857"));
    CD857Data set;
    FillFullSet(set);
    for (auto _ : state) {
        if (!set.WriteDataFile(strPath))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(strPath).size());
}
BENCHMARK(BM_WriteFullDataFile)->Unit(benchmark::kMillisecond);

void BM_ReadFullDataFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("full.D857"));
    {
        CD857Data source;
        FillFullSet(source);
        source.WriteDataFile(strPath);
    }
    CD857Data set;
    for (auto _ : state) {
        if (!set.ReadDataFile(strPath))
            state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(strPath).size());
}
BENCHMARK(BM_ReadFullDataFile)->Unit(benchmark::kMillisecond);

} // namespace

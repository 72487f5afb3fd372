// Writing and reading back a full data set: 47 phrases of the longest storable
// sound (79,964 samples), each with a 255-byte text and a three-element chain;
// and loading one such sound from its .wav file.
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

// A .wav file of the longest storable sound, in a folder of its own.
class CWaveFile
{
public:
    CWaveFile() : m_strPath(m_dir.filePath(QStringLiteral("long.wav")))
    {
        QFile file(m_strPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(CWaveBuilder::Standard(SpeechLikeSound(kSoundLength, 400)));
    }
    const QString& Path() const { return m_strPath; }

private:
    QTemporaryDir m_dir;
    QString m_strPath;
};

void BM_LoadWaveFile(benchmark::State& state)
{
    const CWaveFile wave;
    CPhrase phrase;
    for (auto _ : state) {
        if (!phrase.LoadWaveFile(wave.Path(), LoadNotice::Silent))
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(state.iterations() * kSoundLength);
}
BENCHMARK(BM_LoadWaveFile);

// What loading the same file costs at least: opening it, mapping it and one
// copy of its sound into a buffer of its own. BM_LoadWaveFile's time over this
// one, from the same run, says how much more the phrase's load does.
void BM_LoadWaveFileFloor(benchmark::State& state)
{
    const CWaveFile wave;
    for (auto _ : state) {
        QFile file(wave.Path());
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("open failed");
            break;
        }
        const uchar* pImage = file.map(0, file.size());
        QByteArray sound(reinterpret_cast<const char*>(pImage) + CPhrase::WAVE_HEADER_SIZE,
                         kSoundLength);
        benchmark::DoNotOptimize(sound.data());
    }
    state.SetBytesProcessed(state.iterations() * kSoundLength);
}
BENCHMARK(BM_LoadWaveFileFloor);

} // namespace

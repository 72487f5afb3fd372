// The recovery copy of a full set (47 phrases of 10 s, each with the sound it
// was optimised from): the time to write one whole, beside a plain synced
// write of the same bytes, and the longest the window's event loop waits
// while changes stream in and copies are written (goal: 16 ms, one frame).
#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "data/RecoveryCopy.h"
#include "data/RecoveryKeeper.h"
#include "support/WaveBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

constexpr double kFrameMs = 16.0;

void FillFullSet(CD857Data& data)
{
    QByteArray samples(CPhrase::MAX_SOUND_LENGTH, Qt::Uninitialized);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>(0x80 + ((i / 9) % 2 ? 40 : -40) + (i % 7));
    const QByteArray image = CWaveBuilder::Standard(samples);
    for (int i = 0; i < data.GetCount(); ++i) {
        CPhrase* pPhrase = data.GetPhrase(i);
        pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
        pPhrase->CommitRawSound();
        // The sound it came from stays beside it, as after an import.
        pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
        pPhrase->SetText(QStringLiteral("/home/user/announcements/phrase-%1.wav").arg(i));
    }
}

// A plain write of bytes, synced: what any whole copy costs at least.
double PlainSyncedWriteMs(const QString& strPath, const QByteArray& bytes)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.flush();
    ::fdatasync(file.handle());
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_RecoveryCopyWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    CD857Data data;
    FillFullSet(data);
    data.SetFilePath(QStringLiteral("/home/user/Fleet.D857"));
    double dFloor = 0;
    double dCopy = 0;
    qint64 nBytes = 0;
    for (auto _ : state) {
        CRecoveryKeeper keeper(&data, dir.filePath(QStringLiteral("set.recovery")));
        qint64 nWriteMs = -1;
        QObject::connect(&keeper, &CRecoveryKeeper::copyWritten,
                         [&nWriteMs](qint64 nMs) { nWriteMs = nMs; });
        QElapsedTimer timer;
        timer.start();
        keeper.OnSetChanged(true);
        keeper.Flush();
        keeper.WaitForWriter();
        const double dSeconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(dSeconds);
        dCopy += dSeconds * 1e3;
        QCoreApplication::processEvents();
        nBytes = QFile(keeper.GetPath()).size();
        dFloor +=
            PlainSyncedWriteMs(dir.filePath(QStringLiteral("plain")), QByteArray(nBytes, '\x55'));
    }
    const double dFloorMs = dFloor / double(state.iterations());
    state.counters["copy_mb"] = double(nBytes) / 1e6;
    state.counters["plain_synced_write_ms"] = dFloorMs;
    state.counters["ratio_to_plain_write"] = dFloor > 0 ? dCopy / dFloor : 0;
}
BENCHMARK(BM_RecoveryCopyWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Changes come every 20 ms for 3 s; each is flushed at once, the harshest
// case (in use the keeper writes at most once a second). A 1 ms timer
// measures the longest gap of the loop.
void BM_RecoveryWindowStall(benchmark::State& state)
{
    QTemporaryDir dir;
    CD857Data data;
    FillFullSet(data);
    double dWorstMs = 0;
    double dWorstCallMs = 0;
    for (auto _ : state) {
        CRecoveryKeeper keeper(&data, dir.filePath(QStringLiteral("set.recovery")));
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            dWorstMs = qMax(dWorstMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        ticker.start();
        QElapsedTimer run;
        run.start();
        int nChange = 0;
        while (run.elapsed() < 3000) {
            QElapsedTimer call;
            call.start();
            data.GetPhrase(nChange % data.GetCount())
                ->SetText(QStringLiteral("/home/user/take-%1.wav").arg(nChange));
            keeper.OnSetChanged(true);
            keeper.Flush();
            dWorstCallMs = qMax(dWorstCallMs, double(call.nsecsElapsed()) / 1e6);
            ++nChange;
            QElapsedTimer slice;
            slice.start();
            while (slice.elapsed() < 20)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        ticker.stop();
        keeper.WaitForWriter();
    }
    state.counters["longest_stall_ms"] = dWorstMs;
    state.counters["longest_change_call_ms"] = dWorstCallMs;
    state.counters["stall_to_frame"] = dWorstMs / kFrameMs;
}
BENCHMARK(BM_RecoveryWindowStall)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

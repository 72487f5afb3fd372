// Speed of the main window: RefreshGrid on a full data set (goal: under
// 1 ms), Apply Optimize Option on 47 full phrases (goal: well under a
// second, reported beside the chain's own time on the same sounds) and the
// program's start to its first shown window (goal: under 250 ms), all on
// Qt's offscreen platform.
#include "SpeechLikeSound.h"
#include "app/SingleInstance.h"
#include "app/core/XmlProfile.h"
#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/VocataDlg.h"
#include "optimize/widgets/OptimizeRulesDlg.h"
#include "support/WaveBuilder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Every phrase gets a sound, so each row has a text and a size to write.
void FillDataSet(CD857Data& data)
{
    const int nSamples = (CD857Data::MAX_DATA_SIZE - CD857Data::HEADER_SIZE) / data.GetCount() -
                         CPhrase::WAVE_HEADER_SIZE;
    const QByteArray image = CWaveBuilder::Standard(QByteArray(nSamples, '\x90'));
    for (int i = 0; i < data.GetCount(); ++i) {
        CPhrase* pPhrase = data.GetPhrase(i);
        pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
        pPhrase->CommitRawSound();
        pPhrase->SetText(QStringLiteral("/home/user/announcements/phrase-%1.wav").arg(i));
    }
}

void BM_RefreshGridFullSet(benchmark::State& state)
{
    QTemporaryDir dir;
    CXmlProfile profile(dir.filePath(QStringLiteral("settings.xml")));
    CVocataDlg dialog(&profile);
    FillDataSet(*dialog.GetData());
    dialog.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        dialog.RefreshGrid();
    state.SetLabel(dialog.windowTitle().toStdString());
}
BENCHMARK(BM_RefreshGridFullSet)->Unit(benchmark::kMicrosecond);

// The worst case: every row's text differs from what the grid shows, so
// every cell is rewritten and repainted.
void BM_RefreshGridAllTextsChanged(benchmark::State& state)
{
    QTemporaryDir dir;
    CXmlProfile profile(dir.filePath(QStringLiteral("settings.xml")));
    CVocataDlg dialog(&profile);
    CD857Data& data = *dialog.GetData();
    FillDataSet(data);
    dialog.show();
    QCoreApplication::processEvents();
    int nRound = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++nRound;
        for (int i = 0; i < data.GetCount(); ++i)
            data.GetPhrase(i)->SetText(
                QStringLiteral("/data/round-%1/phrase-%2.wav").arg(nRound).arg(i));
        state.ResumeTiming();
        dialog.RefreshGrid();
    }
}
BENCHMARK(BM_RefreshGridAllTextsChanged)->Unit(benchmark::kMicrosecond);

// Every phrase a full ten seconds of speech-like sound, held raw as after an
// import, processed with every rule on the panel; all rows selected. The
// counters give the floor, the panel's chain run on the 47 sounds alone, and
// the batch's time as a multiple of it.
void BM_ApplyOptimizeAllPhrases(benchmark::State& state)
{
    QTemporaryDir dir;
    CXmlProfile profile(dir.filePath(QStringLiteral("settings.xml")));
    CVocataDlg dialog(&profile);
    CD857Data& data = *dialog.GetData();
    const QByteArray image =
        CWaveBuilder::Standard(SpeechLikeSound(CPhrase::MAX_SOUND_LENGTH, 4000));
    for (int i = 0; i < data.GetCount(); ++i) {
        CPhrase* pPhrase = data.GetPhrase(i);
        pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
        pPhrase->SetText(dir.filePath(QStringLiteral("gone-%1.wav").arg(i)));
        pPhrase->Reoptimize();
    }
    dialog.show();
    QCoreApplication::processEvents();
    for (QCheckBox* pCheck : dialog.GetOptions()->findChildren<QCheckBox*>())
        pCheck->setChecked(true);
    CGridCtrl* pGrid = dialog.GetGrid();
    pGrid->SelectCells(pGrid->GetHeaderRowCount(), 1, pGrid->GetRowCount() - 1, 2);

    double dBatch = 0;
    double dFloor = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        dialog.GetEditCommands()->GetAction(CEditCommands::ID_EDIT_APPLY_OPTIMIZE)->trigger();
        const double dSeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(dSeconds);
        dBatch += dSeconds;

        timer.start();
        const std::unique_ptr<COptimizer> pChain = dialog.GetOptions()->BuildOptimizer();
        for (int i = 0; i < data.GetCount(); ++i) {
            QByteArray sound = data.GetPhrase(i)->GetRawSound();
            pChain->Optimize(sound);
            benchmark::DoNotOptimize(sound.data());
        }
        dFloor += timer.nsecsElapsed() / 1e9;
        QCoreApplication::processEvents();
    }
    state.counters["floor_ms"] =
        benchmark::Counter(dFloor * 1e3 / static_cast<double>(state.iterations()));
    state.counters["ratio_to_floor"] = benchmark::Counter(dFloor > 0 ? dBatch / dFloor : 0);
}
BENCHMARK(BM_ApplyOptimizeAllPhrases)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program copied beside a log configuration: its log says when the
// window has been shown.
void BM_StartToFirstWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString strProgram = dir.filePath(QStringLiteral("vocata-bench"));
    const QString strLog = dir.filePath(QStringLiteral("start.log"));
    QFile ini(dir.filePath(QStringLiteral("RQ_LOG.ini")));
    if (!QFile::copy(QStringLiteral(VOCATA_PROGRAM), strProgram) ||
        !ini.open(QIODevice::WriteOnly) ||
        ini.write("[LOG_INFO]\nDEF_LOG_NAME=start.log\nLOG_LEVEL0=3\n") < 0) {
        state.SkipWithError("cannot set up the program's folder");
        return;
    }
    ini.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    for (auto _ : state) {
        QFile::remove(strLog);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        program.start(strProgram, {});
        bool bShown = false;
        while (!bShown && program.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
            QFile log(strLog);
            bShown = log.open(QIODevice::ReadOnly) && log.readAll().contains("Main window shown");
            if (!bShown)
                program.waitForFinished(1);
        }
        const double dSeconds = timer.nsecsElapsed() / 1e9;
        program.kill();
        program.waitForFinished();
        if (!bShown) {
            state.SkipWithError("the program showed no window");
            return;
        }
        state.SetIterationTime(dSeconds);
    }
    // The killed copies' lock and socket go when a later copy takes them over.
    CSingleInstance(QStringLiteral("vocata-bench")).Acquire();
}
BENCHMARK(BM_StartToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

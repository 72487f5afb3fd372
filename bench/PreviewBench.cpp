// Speed of the phrase preview per change on the options panel (goal: under
// 2 ms for a 10-second phrase): the chain run on a copy, the trim points and
// the waveform painted into an image the size of the pane. The floor is the
// copy of the sound every preview makes; the preview's time over it, from the
// same run, says what the rest costs.
#include "SpeechLikeSound.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "controls/WaveformView.h"
#include "data/D857Data.h"
#include "mainwnd/PhrasePreviewPane.h"
#include "optimize/ChainPreview.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

const int kSoundLength = 80000; // 10 seconds
const int kSilence = 8000;      // 1 second at each end
// The pane across the main window.
const QSize kPaneSize(760, 110);

// Two panel states a user flips between: each change gives a new chain.
OptimizeSettings Settings(bool bSecond)
{
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    settings.bTopCut = true;
    settings.bEndCut = true;
    settings.nTopPercent = bSecond ? 60 : 80;
    return settings;
}

void BM_PreviewCopyFloor(benchmark::State& state)
{
    const QByteArray sound = SpeechLikeSound(kSoundLength, kSilence);
    for (auto _ : state) {
        QByteArray copy(sound.constData(), sound.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * kSoundLength);
}
BENCHMARK(BM_PreviewCopyFloor);

// The model and the view alone: compute, hand over, paint.
void BM_PreviewModelAndPaint(benchmark::State& state)
{
    const QByteArray sound = SpeechLikeSound(kSoundLength, kSilence);
    const std::unique_ptr<COptimizer> apChains[] = {CreateOptimizerChain(Settings(false)),
                                                    CreateOptimizerChain(Settings(true))};
    CChainPreview preview;
    CWaveformView view;
    view.resize(kPaneSize);
    QImage image(kPaneSize, QImage::Format_ARGB32_Premultiplied);
    int nChange = 0;
    for (auto _ : state) {
        preview.Compute(sound, apChains[nChange++ % 2].get());
        view.SetSamples(preview.GetRaw());
        view.SetOverlay(preview.GetProcessed(), preview.GetLeadingCut());
        view.SetShaded(
            {{0, preview.GetLeadingCut()},
             {preview.GetRawLength() - preview.GetTrailingCut(), preview.GetRawLength()}});
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetBytesProcessed(state.iterations() * kSoundLength);
}
BENCHMARK(BM_PreviewModelAndPaint)->Unit(benchmark::kMicrosecond);

// The whole pane as the main window drives it: the panel gives the current
// phrase a new chain, the pane refreshes and paints.
void BM_PreviewPanePerPanelChange(benchmark::State& state)
{
    const QByteArray image = CWaveBuilder::Standard(SpeechLikeSound(kSoundLength, kSilence));
    CD857Data data;
    CPhrase* pPhrase = data.GetPhrase(0);
    pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
    CPhrasePreviewPane pane(nullptr, &data);
    pane.resize(kPaneSize);
    QImage picture(kPaneSize, QImage::Format_ARGB32_Premultiplied);
    int nChange = 0;
    for (auto _ : state) {
        pPhrase->SetOptimizer(CreateOptimizerChain(Settings(nChange++ % 2 != 0)));
        pane.Refresh();
        pane.render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetBytesProcessed(state.iterations() * kSoundLength);
}
BENCHMARK(BM_PreviewPanePerPanelChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

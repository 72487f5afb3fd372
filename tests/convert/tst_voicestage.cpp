#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include "convert/BandFilter.h"
#include "convert/NonSpeechCutter.h"
#include "convert/PeakLimiter.h"
#include "convert/PhaseRotator.h"
#include "convert/RotationChooser.h"
#include "convert/SoundConverter.h"
#include "convert/SpeechLoudness.h"
#include "convert/VoiceStage.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

const double kRate = 8000;

double FromDb(double dDb)
{
    return std::pow(10.0, dDb / 20.0);
}

double PeakOf(const std::vector<float>& samples)
{
    double dPeak = 0;
    for (const float f : samples)
        dPeak = std::max(dPeak, double(std::abs(f)));
    return dPeak;
}

double RmsOf(const float* pSamples, size_t nCount)
{
    double dSum = 0;
    for (size_t i = 0; i < nCount; ++i)
        dSum += double(pSamples[i]) * pSamples[i];
    return std::sqrt(dSum / double(nCount));
}

// A sine of dRmsDb (dBFS as RMS) at 8000 Hz.
std::vector<float> Tone(double dHz, double dRmsDb, double dSeconds)
{
    std::vector<float> samples(size_t(std::lround(dSeconds * kRate)));
    const double dAmplitude = std::sqrt(2.0) * FromDb(dRmsDb);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(dAmplitude * std::sin(2 * M_PI * dHz * double(i) / kRate));
    return samples;
}

// Voiced syllables of 150 ms with 50 ms pauses: a 200 Hz buzz with
// harmonics up to the radio's band, scaled to a peak of dPeakDb.
std::vector<float> SpeechLike(double dPeakDb, double dSeconds, double dRate = kRate)
{
    std::vector<float> samples(size_t(std::lround(dSeconds * dRate)));
    const double dSyllable = 0.15;
    const double dPause = 0.05;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double dTime = double(i) / dRate;
        const double dIn = std::fmod(dTime, dSyllable + dPause);
        if (dIn >= dSyllable)
            continue;
        double dBuzz = 0;
        for (int k = 1; k * 200 < 3400; ++k)
            dBuzz += std::sin(2 * M_PI * 200 * k * dTime) / k;
        samples[i] = float(std::pow(std::sin(M_PI * dIn / dSyllable), 2) * dBuzz);
    }
    const double dScale = FromDb(dPeakDb) / PeakOf(samples);
    for (float& f : samples)
        f = float(f * dScale);
    return samples;
}

// A voice whose harmonics all peak together once a period, as glottal pulses
// do: each at 1/k of the fundamental's amplitude, up to the radio's band.
std::vector<float> PulseVoice(double dPitchHz, double dSeconds)
{
    std::vector<float> samples(size_t(std::lround(dSeconds * kRate)));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double dTime = double(i) / kRate;
        double dPulse = 0;
        for (int k = 1; k * dPitchHz < 3400; ++k)
            dPulse += std::cos(2 * M_PI * dPitchHz * k * dTime) / k;
        samples[i] = float(0.05 * dPulse);
    }
    return samples;
}

// A voice as even as a voice gets: harmonics of one level up to the radio's
// band, their phases spread over the period (Schroeder's) so that they never
// peak together; in syllables of 150 ms with 50 ms pauses, as SpeechLike's.
std::vector<float> SmoothVoice(double dPitchHz, double dSeconds)
{
    std::vector<float> samples(size_t(std::lround(dSeconds * kRate)));
    const int nHarmonics = int(3400 / dPitchHz);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double dTime = double(i) / kRate;
        const double dIn = std::fmod(dTime, 0.2);
        if (dIn >= 0.15)
            continue;
        double dVoice = 0;
        for (int k = 1; k <= nHarmonics; ++k)
            dVoice += std::cos(2 * M_PI * dPitchHz * k * dTime + M_PI * k * k / nHarmonics);
        samples[i] = float(0.01 * std::pow(std::sin(M_PI * dIn / 0.15), 2) * dVoice);
    }
    return samples;
}

// Peak over RMS in dB, over the second half, where filters have settled.
double CrestDb(const std::vector<float>& samples)
{
    const size_t nHalf = samples.size() / 2;
    const std::vector<float> settled(samples.begin() + std::ptrdiff_t(nHalf), samples.end());
    return 20 * std::log10(PeakOf(settled) / RmsOf(settled.data(), settled.size()));
}

// lead seconds of kind ("noise": white noise at -50 dBFS, "silence": digital
// silence) before and tail seconds after speech seconds of SpeechLike.
std::vector<float> Take(const QString& strKind, double dLead, double dSpeech, double dTail)
{
    std::mt19937 random(857);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const float fNoise =
        strKind == QLatin1String("noise") ? float(FromDb(-50) * std::sqrt(3.0)) : 0.0f;
    const auto around = [&](double dSeconds) {
        std::vector<float> part(size_t(std::lround(dSeconds * kRate)));
        for (float& f : part)
            f = fNoise * noise(random);
        return part;
    };
    std::vector<float> samples = around(dLead);
    if (dSpeech > 0) {
        std::vector<float> speech = SpeechLike(-10, dSpeech);
        const std::vector<float> underneath = around(dSpeech);
        for (size_t i = 0; i < speech.size(); ++i)
            speech[i] += underneath[i];
        samples.insert(samples.end(), speech.begin(), speech.end());
    }
    const std::vector<float> tail = around(dTail);
    samples.insert(samples.end(), tail.begin(), tail.end());
    return samples;
}

double Loudness(const std::vector<float>& samples)
{
    return CSpeechLoudness::Measure(samples.data(), samples.size(), kRate);
}

// A 32-bit float .wav file image of samples, which libsndfile reads as they are.
QByteArray FloatWave(const std::vector<float>& samples, int nRate)
{
    CWaveFormat format;
    format.wFormatTag = 3; // IEEE float
    format.nChannels = 1;
    format.nSamplesPerSec = quint32(nRate);
    format.nAvgBytesPerSec = quint32(nRate * 4);
    format.nBlockAlign = 4;
    format.wBitsPerSample = 32;
    QByteArray data(qsizetype(samples.size() * sizeof(float)), Qt::Uninitialized);
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], data.data() + i * sizeof(float));
    return CWaveBuilder().Fmt(format).Data(data).Image();
}

} // namespace

Q_DECLARE_METATYPE(CBandFilter::Kind)
Q_DECLARE_METATYPE(CPhaseRotator::Layout)
Q_DECLARE_METATYPE(PhaseRotation)

// The voice stage of the converter: the band filters, the speech level it
// measures and brings sounds to, its limiter, and the whole conversion with it.
class TestVoiceStage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void filterResponse_data();
    void filterResponse();
    void measuresLoudness_data();
    void measuresLoudness();
    void reachesTarget_data();
    void reachesTarget();
    void limiterHoldsCeiling_data();
    void limiterHoldsCeiling();
    void keepsSilence_data();
    void keepsSilence();
    void convertsOffFullScale_data();
    void convertsOffFullScale();
    void asIsLeavesConversionAlone();
    void asIsKeepsItsBytes();
    void rotatorKeepsLevel_data();
    void rotatorKeepsLevel();
    void rotatorLowersPeaks_data();
    void rotatorLowersPeaks();
    void choosesRotation_data();
    void choosesRotation();
    void forcedRotation_data();
    void forcedRotation();
    void cutsNonSpeech_data();
    void cutsNonSpeech();
    void radioVoiceCutsLeadIn();

private:
    // Converts samples, written as a float .wav file at nRate, with voice.
    QByteArray Convert(const std::vector<float>& samples, int nRate, const VoiceSettings& voice,
                       CSoundConverter* pConverter = nullptr);

    QTemporaryDir m_dir;
};

QByteArray TestVoiceStage::Convert(const std::vector<float>& samples, int nRate,
                                   const VoiceSettings& voice, CSoundConverter* pConverter)
{
    const QString strSource = m_dir.filePath(QStringLiteral("source.wav"));
    if (!WriteFile(strSource, FloatWave(samples, nRate)))
        return QByteArray();
    CSoundConverter own(voice);
    CSoundConverter& converter = pConverter ? *pConverter : own;
    converter.SetVoice(voice);
    QByteArray result;
    if (converter.ConvertFile(strSource, result) != CSoundConverter::Outcome::Done)
        qWarning("%s", qPrintable(converter.Fault()));
    return result;
}

void TestVoiceStage::filterResponse_data()
{
    QTest::addColumn<CBandFilter::Kind>("kind");
    QTest::addColumn<double>("corner");
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("db"); // the gain a fourth-order Butterworth filter has there
    QTest::addColumn<double>("tolerance");

    const auto high = CBandFilter::Kind::HighPass;
    const auto low = CBandFilter::Kind::LowPass;
    QTest::newRow("high-pass: mains hum") << high << 200.0 << 50.0 << -48.2 << 1.0;
    QTest::newRow("high-pass: an octave down") << high << 200.0 << 100.0 << -24.2 << 0.3;
    QTest::newRow("high-pass: corner") << high << 200.0 << 200.0 << -3.01 << 0.1;
    QTest::newRow("high-pass: voice") << high << 200.0 << 1000.0 << 0.0 << 0.05;
    QTest::newRow("low-pass: voice") << low << 3400.0 << 1000.0 << 0.0 << 0.05;
    QTest::newRow("low-pass: corner") << low << 3400.0 << 3400.0 << -3.01 << 0.1;
    QTest::newRow("low-pass: near half the rate") << low << 3400.0 << 3800.0 << -38.8 << 1.0;
}

void TestVoiceStage::filterResponse()
{
    QFETCH(CBandFilter::Kind, kind);
    QFETCH(double, corner);
    QFETCH(double, hz);
    QFETCH(double, db);
    QFETCH(double, tolerance);

    std::vector<float> samples = Tone(hz, -10, 2.0);
    const std::vector<float> input = samples;
    CBandFilter(kind, corner, kRate).Process(samples.data(), samples.size());
    // The second half, where the filter has settled.
    const size_t nHalf = samples.size() / 2;
    const double dGain =
        20 * std::log10(RmsOf(samples.data() + nHalf, nHalf) / RmsOf(input.data() + nHalf, nHalf));
    QVERIFY2(std::abs(dGain - db) <= tolerance,
             qPrintable(QStringLiteral("%1 dB, expected %2").arg(dGain).arg(db)));
}

void TestVoiceStage::measuresLoudness_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("rmsDb");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("silence"); // seconds of it before and after
    QTest::addColumn<double>("lufs");
    QTest::addColumn<double>("tolerance");

    // The standard's reference: at 1 kHz the K-weighting's gain and the
    // -0.691 offset cancel, so a sine reads its RMS level.
    QTest::newRow("1 kHz at -20 dBFS") << 1000.0 << -20.0 << 2.0 << 0.0 << -20.0 << 0.1;
    QTest::newRow("1 kHz at -45 dBFS") << 1000.0 << -45.0 << 2.0 << 0.0 << -45.0 << 0.1;
    // The high shelf of the weighting: a 3 kHz tone reads louder.
    QTest::newRow("3 kHz at -20 dBFS") << 3000.0 << -20.0 << 2.0 << 0.0 << -16.5 << 0.1;
    // The silence around a phrase is gated out instead of diluting its
    // level by 5 dB; only the blocks that hold part of it lower it a little.
    QTest::newRow("phrase amid silence") << 1000.0 << -20.0 << 1.0 << 1.0 << -20.0 << 1.5;
    QTest::newRow("short phrase, 0.3 s") << 1000.0 << -20.0 << 0.3 << 0.0 << -20.0 << 0.1;
    QTest::newRow("shorter than a block") << 1000.0 << -20.0 << 0.06 << 0.0 << -20.0 << 0.2;
}

void TestVoiceStage::measuresLoudness()
{
    QFETCH(double, hz);
    QFETCH(double, rmsDb);
    QFETCH(double, seconds);
    QFETCH(double, silence);
    QFETCH(double, lufs);
    QFETCH(double, tolerance);

    const std::vector<float> quiet(size_t(silence * kRate));
    std::vector<float> samples = quiet;
    const std::vector<float> tone = Tone(hz, rmsDb, seconds);
    samples.insert(samples.end(), tone.begin(), tone.end());
    samples.insert(samples.end(), quiet.begin(), quiet.end());
    const double dMeasured = Loudness(samples);
    QVERIFY2(std::abs(dMeasured - lufs) <= tolerance,
             qPrintable(QStringLiteral("%1 LUFS, expected %2").arg(dMeasured).arg(lufs)));
}

void TestVoiceStage::reachesTarget_data()
{
    QTest::addColumn<double>("peakDb");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("target");

    // Targets the limiter can reach: a buzz this even peaks in every period,
    // so that past about -13 LUFS the limiter turns it down as much as the
    // gain brings it up.
    QTest::newRow("quiet phrase") << -35.0 << 1.5 << -18.0;
    QTest::newRow("loud phrase") << -1.0 << 1.5 << -18.0;
    QTest::newRow("lowest target") << -1.0 << 1.5 << kMinTargetLufs;
    QTest::newRow("short phrase, 0.3 s") << -35.0 << 0.3 << -18.0;
}

void TestVoiceStage::reachesTarget()
{
    QFETCH(double, peakDb);
    QFETCH(double, seconds);
    QFETCH(double, target);

    std::vector<float> samples = SpeechLike(peakDb, seconds);
    const size_t nLength = samples.size();
    CVoiceStage stage(VoiceSettingsFor(VoicePreset::RadioVoice, target), kRate);
    stage.Process(samples);
    QCOMPARE(samples.size(), nLength);
    const double dReached = Loudness(samples);
    QVERIFY2(std::abs(dReached - target) < 0.5,
             qPrintable(QStringLiteral("%1 LUFS for a target of %2").arg(dReached).arg(target)));
    QVERIFY(PeakOf(samples) <= CVoiceStage::kCeiling);
}

void TestVoiceStage::limiterHoldsCeiling_data()
{
    QTest::addColumn<double>("peak"); // of the input, full scale 1
    QTest::addColumn<bool>("limited");

    QTest::newRow("under the ceiling: untouched") << 0.97 << false;
    QTest::newRow("just over") << 0.99 << true;
    QTest::newRow("12 dB over") << 4.0 << true;
}

void TestVoiceStage::limiterHoldsCeiling()
{
    QFETCH(double, peak);
    QFETCH(bool, limited);

    // Noise with sparse peaks, as a voice has them, over the look-ahead's
    // length and at the very start and end.
    std::mt19937 random(857);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> samples(8000);
    for (float& f : samples)
        f = noise(random);
    for (const size_t n : {size_t(0), size_t(100), size_t(101), size_t(4000), size_t(7999)})
        samples[n] = float(n % 2 ? -peak : peak);
    const std::vector<float> input = samples;

    CPeakLimiter limiter(CVoiceStage::kCeiling, kRate);
    limiter.Process(samples);
    QVERIFY2(PeakOf(samples) <= CVoiceStage::kCeiling,
             qPrintable(QString::number(PeakOf(samples))));
    QCOMPARE(limiter.LimitedSamples() > 0, limited);
    if (!limited)
        QVERIFY(samples == input);
    // Away from the peaks the sound keeps its level.
    QVERIFY(std::abs(samples[7000] - input[7000]) < 1e-3f);
}

void TestVoiceStage::keepsSilence_data()
{
    QTest::addColumn<double>("levelDb"); // of a 1 kHz tone; below -200: digital silence
    QTest::addColumn<double>("seconds");

    QTest::newRow("digital silence") << -300.0 << 1.0;
    QTest::newRow("nothing at all") << -300.0 << 0.0;
    QTest::newRow("tone under the absolute gate") << -80.0 << 1.0;
}

void TestVoiceStage::keepsSilence()
{
    QFETCH(double, levelDb);
    QFETCH(double, seconds);

    std::vector<float> samples =
        levelDb < -200 ? std::vector<float>(size_t(seconds * kRate)) : Tone(1000, levelDb, seconds);
    const double dPeak = PeakOf(samples);
    CVoiceStage stage(VoiceSettingsFor(VoicePreset::RadioVoice), kRate);
    stage.Process(samples);
    QCOMPARE(stage.SourceLoudness(), CSpeechLoudness::kNoSpeech);
    // No gain where there is no speech to measure: it stays as quiet.
    for (const float f : samples)
        QVERIFY(std::isfinite(f));
    QVERIFY(PeakOf(samples) <= dPeak * 1.1);
}

void TestVoiceStage::convertsOffFullScale_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("peakDb");
    QTest::addColumn<double>("target");

    // A square wave overshoots by a fifth in the low-pass filter.
    QTest::newRow("square wave just under full scale") << "square" << -0.1 << kMaxTargetLufs;
    QTest::newRow("loud phrase, highest target") << "speech" << -1.0 << kMaxTargetLufs;
    QTest::newRow("quiet phrase, highest target") << "speech" << -35.0 << kMaxTargetLufs;
    QTest::newRow("quiet phrase") << "speech" << -35.0 << kRadioVoiceTargetLufs;
}

// Nothing from a source under full scale reaches 0 or 255 with the dither
// on top, and the result keeps its length.
void TestVoiceStage::convertsOffFullScale()
{
    QFETCH(QString, kind);
    QFETCH(double, peakDb);
    QFETCH(double, target);

    const int nRate = 44100;
    std::vector<float> source = SpeechLike(peakDb, 1.5, nRate);
    if (kind == QLatin1String("square")) {
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = float(FromDb(peakDb) * ((i / 147) % 2 ? 1 : -1)); // 150 Hz
    }
    CSoundConverter converter;
    const QByteArray result =
        Convert(source, nRate, VoiceSettingsFor(VoicePreset::RadioVoice, target), &converter);
    QCOMPARE(result.size(), 12000);
    QCOMPARE(converter.ClippedSamples(), qint64(0));
    QCOMPARE(result.count(char(0)), qsizetype(0));
    QCOMPARE(result.count(char(255)), qsizetype(0));
}

// "As is" is the conversion as it was: its bytes are the default
// converter's, which the converter's own tests pin down, and none of the
// voice stage's.
void TestVoiceStage::asIsLeavesConversionAlone()
{
    const std::vector<float> source = SpeechLike(-20, 1.0, 22050);
    const QByteArray asIs = Convert(source, 22050, VoiceSettingsFor(VoicePreset::AsIs));
    QVERIFY(!asIs.isEmpty());
    QCOMPARE(asIs, Convert(source, 22050, VoiceSettings()));
    QVERIFY(asIs != Convert(source, 22050, VoiceSettingsFor(VoicePreset::RadioVoice)));
}

// The bytes "As is" gave before the stage had its non-speech cut and phase
// rotator, for a resampled source and for one already in the program's rate.
void TestVoiceStage::asIsKeepsItsBytes()
{
    const VoiceSettings asIs = VoiceSettingsFor(VoicePreset::AsIs);
    const auto digest = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
    };
    QCOMPARE(digest(Convert(Take(QStringLiteral("noise"), 0.5, 1.0, 0.5), 8000, asIs)),
             QByteArray("7c479fcade164c27"));
    QCOMPARE(digest(Convert(SpeechLike(-20, 1.0, 22050), 22050, asIs)),
             QByteArray("c807afbc9569fb2e"));
}

void TestVoiceStage::rotatorKeepsLevel_data()
{
    QTest::addColumn<CPhaseRotator::Layout>("layout");
    QTest::addColumn<double>("hz");
    for (const auto layout : {CPhaseRotator::Layout::Mild, CPhaseRotator::Layout::Full}) {
        const QString strLayout =
            layout == CPhaseRotator::Layout::Mild ? QStringLiteral("mild") : QStringLiteral("full");
        for (const double dHz : {80.0, 150.0, 200.0, 280.0, 300.0, 400.0, 1000.0, 3000.0})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 Hz").arg(strLayout).arg(dHz)))
                << layout << dHz;
    }
}

// An all-pass filter: every frequency, at the sections' centres too, keeps
// its level.
void TestVoiceStage::rotatorKeepsLevel()
{
    QFETCH(CPhaseRotator::Layout, layout);
    QFETCH(double, hz);
    std::vector<float> samples = Tone(hz, -10, 2.0);
    const std::vector<float> input = samples;
    CPhaseRotator(layout, kRate).Process(samples.data(), samples.size());
    const size_t nHalf = samples.size() / 2;
    const double dGain =
        20 * std::log10(RmsOf(samples.data() + nHalf, nHalf) / RmsOf(input.data() + nHalf, nHalf));
    QVERIFY2(std::abs(dGain) < 0.01, qPrintable(QStringLiteral("%1 dB").arg(dGain)));
}

void TestVoiceStage::rotatorLowersPeaks_data()
{
    QTest::addColumn<CPhaseRotator::Layout>("layout");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("lowerDb"); // at least this much lower crest factor

    const auto full = CPhaseRotator::Layout::Full;
    const auto mild = CPhaseRotator::Layout::Mild;
    QTest::newRow("full: low male voice, 90 Hz") << full << 90.0 << 4.0;
    QTest::newRow("full: male voice, 120 Hz") << full << 120.0 << 4.0;
    QTest::newRow("full: female voice, 210 Hz") << full << 210.0 << 2.0;
    QTest::newRow("mild: low male voice, 90 Hz") << mild << 90.0 << 4.0;
    QTest::newRow("mild: male voice, 120 Hz") << mild << 120.0 << 4.0;
}

void TestVoiceStage::rotatorLowersPeaks()
{
    QFETCH(CPhaseRotator::Layout, layout);
    QFETCH(double, pitch);
    QFETCH(double, lowerDb);
    std::vector<float> samples = PulseVoice(pitch, 1.0);
    const double dBefore = CrestDb(samples);
    CPhaseRotator(layout, kRate).Process(samples.data(), samples.size());
    const double dAfter = CrestDb(samples);
    QVERIFY2(
        dBefore - dAfter >= lowerDb,
        qPrintable(
            QStringLiteral("crest factor %1 dB before, %2 dB after").arg(dBefore).arg(dAfter)));
}

void TestVoiceStage::choosesRotation_data()
{
    QTest::addColumn<QString>("kind"); // "pulse": PulseVoice, "smooth": SmoothVoice
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("target");
    QTest::addColumn<PhaseRotation>("rotation");

    const double dRadio = kRadioVoiceTargetLufs;
    // Its pulses would ask the limiter for many dB, and between them the
    // trims would see silence.
    QTest::newRow("pulse-like low voice") << "pulse" << 90.0 << dRadio << PhaseRotation::Full;
    QTest::newRow("pulse-like male voice") << "pulse" << 120.0 << dRadio << PhaseRotation::Full;
    QTest::newRow("pulse-like female voice") << "pulse" << 210.0 << dRadio << PhaseRotation::Full;
    // Nothing to gain from turning it: its peaks already fit and it fills
    // the trims' windows.
    QTest::newRow("smooth female voice") << "smooth" << 210.0 << dRadio << PhaseRotation::None;
    // At a low target even the pulses fit under the ceiling, but the trims
    // need the windows filled all the same.
    QTest::newRow("pulse-like low voice, quiet") << "pulse" << 90.0 << -30.0 << PhaseRotation::Full;
}

// The stage turns a voice's phase only as far as the voice needs.
void TestVoiceStage::choosesRotation()
{
    QFETCH(QString, kind);
    QFETCH(double, pitch);
    QFETCH(double, target);
    QFETCH(PhaseRotation, rotation);

    std::vector<float> samples =
        kind == QLatin1String("pulse") ? PulseVoice(pitch, 1.5) : SmoothVoice(pitch, 1.5);
    CVoiceStage stage(VoiceSettingsFor(VoicePreset::RadioVoice, target), kRate);
    stage.Process(samples);
    QCOMPARE(int(stage.Rotation()), int(rotation));
}

void TestVoiceStage::forcedRotation_data()
{
    QTest::addColumn<PhaseRotation>("asked");
    QTest::addColumn<PhaseRotation>("turned");

    QTest::newRow("none") << PhaseRotation::None << PhaseRotation::None;
    QTest::newRow("mild") << PhaseRotation::Mild << PhaseRotation::Mild;
    QTest::newRow("full") << PhaseRotation::Full << PhaseRotation::Full;
    QTest::newRow("as needed") << PhaseRotation::AsNeeded << PhaseRotation::None;
}

// A layout the settings name is used whatever the sound: the smooth voice,
// which as needed keeps its phase, and its samples change with it.
void TestVoiceStage::forcedRotation()
{
    QFETCH(PhaseRotation, asked);
    QFETCH(PhaseRotation, turned);

    const std::vector<float> source = SmoothVoice(210, 1.0);
    VoiceSettings unturned = VoiceSettingsFor(VoicePreset::RadioVoice);
    unturned.rotation = PhaseRotation::None;
    std::vector<float> reference = source;
    CVoiceStage(unturned, kRate).Process(reference);

    VoiceSettings voice = VoiceSettingsFor(VoicePreset::RadioVoice);
    voice.rotation = asked;
    std::vector<float> samples = source;
    CVoiceStage stage(voice, kRate);
    stage.Process(samples);
    QCOMPARE(int(stage.Rotation()), int(turned));
    QCOMPARE(samples == reference, turned == PhaseRotation::None);
}

void TestVoiceStage::cutsNonSpeech_data()
{
    QTest::addColumn<QString>("kind"); // around the speech: "noise" or "silence"
    QTest::addColumn<double>("lead");
    QTest::addColumn<double>("speech");
    QTest::addColumn<double>("tail");
    QTest::addColumn<double>("keptFrom"); // seconds into the take; -1: left whole
    QTest::addColumn<double>("keptTo");

    // SpeechLike's last syllable ends 50 ms before its end: the speech ends
    // there and 150 ms are kept after it; 50 ms are kept before it starts.
    QTest::newRow("noise before and after") << "noise" << 1.0 << 1.0 << 1.0 << 0.95 << 2.1;
    QTest::newRow("silence before and after") << "silence" << 0.5 << 1.0 << 0.5 << 0.45 << 1.6;
    QTest::newRow("speech from the first sample") << "noise" << 0.0 << 1.0 << 1.0 << 0.0 << 1.1;
    QTest::newRow("lead-in within the margin") << "noise" << 0.03 << 1.0 << 0.0 << 0.0 << 1.03;
    QTest::newRow("short word") << "noise" << 1.0 << 0.2 << 1.0 << 0.95 << 1.3;
    QTest::newRow("noise alone, left whole") << "noise" << 2.0 << 0.0 << 0.0 << -1.0 << -1.0;
    QTest::newRow("silence alone, left whole") << "silence" << 2.0 << 0.0 << 0.0 << -1.0 << -1.0;
}

void TestVoiceStage::cutsNonSpeech()
{
    QFETCH(QString, kind);
    QFETCH(double, lead);
    QFETCH(double, speech);
    QFETCH(double, tail);
    QFETCH(double, keptFrom);
    QFETCH(double, keptTo);

    std::vector<float> samples = Take(kind, lead, speech, tail);
    const std::vector<float> input = samples;
    CNonSpeechCutter cutter(kRate);
    cutter.Cut(samples);
    if (keptFrom < 0) {
        QVERIFY(samples == input);
        return;
    }
    // The speech finder judges in 10 ms frames.
    const double dTolerance = 0.02;
    const double dFrom = double(cutter.CutAtStart()) / kRate;
    const double dTo = double(input.size() - cutter.CutAtEnd()) / kRate;
    QVERIFY2(std::abs(dFrom - keptFrom) <= dTolerance && std::abs(dTo - keptTo) <= dTolerance,
             qPrintable(QStringLiteral("kept %1 s to %2 s").arg(dFrom).arg(dTo)));
    QCOMPARE(samples.size(), input.size() - cutter.CutAtStart() - cutter.CutAtEnd());
    // The cut edges fade; the speech between them is the input's.
    if (cutter.CutAtStart() > 0)
        QCOMPARE(samples.front(), 0.0f);
    const size_t nSpeech = size_t((lead + speech / 2) * kRate);
    QCOMPARE(samples[nSpeech - cutter.CutAtStart()], input[nSpeech]);
}

// "Radio voice" cuts a take's lead-in and tail of noise before the 8 bits,
// so the phrase starts 50 ms before its speech.
void TestVoiceStage::radioVoiceCutsLeadIn()
{
    const std::vector<float> source = Take(QStringLiteral("noise"), 1.0, 1.0, 1.0);
    CSoundConverter converter;
    const QByteArray result =
        Convert(source, 8000, VoiceSettingsFor(VoicePreset::RadioVoice), &converter);
    const double dSeconds = double(result.size()) / kRate;
    QVERIFY2(std::abs(dSeconds - 1.15) < 0.04, qPrintable(QString::number(dSeconds)));
    QVERIFY2(std::abs(CSpeechLoudness::MeasurePhrase(result) - kRadioVoiceTargetLufs) < 0.5,
             qPrintable(QString::number(CSpeechLoudness::MeasurePhrase(result))));
}

QTEST_GUILESS_MAIN(TestVoiceStage)
#include "tst_voicestage.moc"

// Trim settings fitted to the speech, and the speech a chain cuts.
#include "optimize/SpeechCut.h"
#include "optimize/TrimFitter.h"

#include "support/SpeechSounds.h"

#include <QTest>

namespace {

// Only the two trim switches are turned on; every other field keeps its default, so the tests also
// rely on the default percents and threshold.
OptimizeSettings DefaultTrims()
{
    OptimizeSettings settings;
    settings.bTopCut = true;
    settings.bEndCut = true;
    return settings;
}

// The chain is a temporary that lives until the end of the full expression, so the raw pointer
// stays valid for the whole SpeechCutByChain call.
SpeechCut CutBy(const QByteArray& raw, const OptimizeSettings& settings)
{
    return SpeechCutByChain(raw, CreateOptimizerChain(settings).get());
}

// Optimize changes its argument in place, so it works on a copy and the caller can still subtract
// the result from raw.size().
qsizetype ProcessedLength(const QByteArray& raw, const OptimizeSettings& settings)
{
    QByteArray sound = raw;
    CreateOptimizerChain(settings)->Optimize(sound);
    return sound.size();
}

// A quiet "f" before the vowel, as in "frequency": the default trims take
// the hiss for silence.
QByteArray QuietOnset()
{
    return CSoundMaker().Silence(0.6).Hiss(0.15, -32).Vowel(0.5, -3).Silence(0.6).EightBit();
}

// A second of room noise before the word and after it.
QByteArray NoisyLeadIn()
{
    return CSoundMaker().Noise(1.0, -34).Vowel(0.6, -3).Noise(1.0, -34).EightBit();
}

// A soft "s" that dies away after the vowel.
QByteArray QuietEnding()
{
    return CSoundMaker().Silence(0.3).Vowel(0.5, -3).Hiss(0.2, -22).Silence(0.8).EightBit();
}

} // namespace

// Qt Test runs a slot ending in _data first, to fill the table for the slot named without that
// suffix, which then runs once for each row.
class TestTrimFitter : public QObject
{
    Q_OBJECT

private slots:
    void speechCut_data();
    void speechCut();
    void speechCutInWords();
    void fittedTrimsKeepTheSpeech_data();
    void fittedTrimsKeepTheSpeech();
    void levelIsLeftAsSet();
    void noSpeechIsLeftAlone();
    void nothingToGainIsUnchanged();
};

void TestTrimFitter::speechCut_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("bStartCut");
    QTest::addColumn<bool>("bEndCut");
    QTest::newRow("quiet onset") << QuietOnset() << true << false;
    QTest::newRow("quiet ending") << QuietEnding() << false << true;
    QTest::newRow("loud word in silence")
        << CSoundMaker().Silence(0.5).Vowel(0.5, -3).Silence(0.5).EightBit() << false << false;
}

void TestTrimFitter::speechCut()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, bStartCut);
    QFETCH(bool, bEndCut);
    const SpeechCut cut = CutBy(raw, DefaultTrims());
    // Both ends are compared in every row, so a cut reported at the wrong end fails as well as a
    // missing one.
    QCOMPARE(cut.nStart > SpeechCut::kNoticeable, bStartCut);
    QCOMPARE(cut.nEnd > SpeechCut::kNoticeable, bEndCut);
    // With default settings the same sound must lose nothing noticeable, which ties the cuts above
    // to the two trim switches.
    QVERIFY(!CutBy(raw, OptimizeSettings()).IsNoticeable());
}

void TestTrimFitter::speechCutInWords()
{
    // The expected texts imply 8000 samples a second: 5200 / 8000 = 0.65 and 1600 / 8000 = 0.20.
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE((SpeechCut{5200, 0}).InWords(), QStringLiteral("0.65 s of speech at the start"));
    QCOMPARE((SpeechCut{0, 1600}).InWords(), QStringLiteral("0.20 s of speech at the end"));
    QCOMPARE((SpeechCut{5200, 1600}).InWords(),
             QStringLiteral("0.65 s of speech at the start and 0.20 s at the end"));
    // Cuts of 160 and 100 samples, 0.02 s and 0.0125 s, are too short to report, so the text is
    // empty.
    QCOMPARE((SpeechCut{160, 100}).InWords(), QString());
}

void TestTrimFitter::fittedTrimsKeepTheSpeech_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("nMinRemoved"); // samples of non-speech the fit must remove
    QTest::newRow("quiet onset") << QuietOnset() << 3000;
    QTest::newRow("noisy lead-in") << NoisyLeadIn() << 8000;
    QTest::newRow("quiet ending") << QuietEnding() << 4000;
}

void TestTrimFitter::fittedTrimsKeepTheSpeech()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, nMinRemoved);
    const TrimFit fit = FitTrims(raw, DefaultTrims());
    QCOMPARE(fit.result, TrimFit::Result::Fitted);
    const SpeechCut cut = CutBy(raw, fit.settings);
    // Up to 80 samples, 0.01 s, may go at each end; the message gives the real counts on failure.
    QVERIFY2(cut.nStart <= 80 && cut.nEnd <= 80,
             qPrintable(QStringLiteral("cut %1 and %2").arg(cut.nStart).arg(cut.nEnd)));
    // Without this lower bound, a fit that kept the speech by trimming nothing would pass.
    const qsizetype nRemoved = raw.size() - ProcessedLength(raw, fit.settings);
    QVERIFY2(nRemoved >= nMinRemoved, qPrintable(QString::number(nRemoved)));
    // Every setting is one the panel offers.
    for (const int nPercent : {fit.settings.nTopPercent, fit.settings.nEndPercent}) {
        QVERIFY(nPercent >= kMinTrimPercent && nPercent <= kMaxTrimPercent);
        QCOMPARE(nPercent % kTrimPercentStep, 0);
    }
    // The fitted threshold has to equal exactly one table entry, so this also fails if that value
    // is listed twice.
    QVERIFY(std::count(std::begin(kTrimThresholds), std::end(kTrimThresholds),
                       fit.settings.nTopThreshold) == 1);
}

void TestTrimFitter::levelIsLeftAsSet()
{
    // Both values are tried, so a fit that forced the switch either on or off would fail one pass.
    for (const bool bLevel : {false, true}) {
        OptimizeSettings current = DefaultTrims();
        current.bSoundLevel = bLevel;
        QCOMPARE(FitTrims(NoisyLeadIn(), current).settings.bSoundLevel, bLevel);
    }
}

void TestTrimFitter::noSpeechIsLeftAlone()
{
    const OptimizeSettings current = DefaultTrims();
    const TrimFit fit = FitTrims(CSoundMaker().Silence(1.0).EightBit(), current);
    QCOMPARE(fit.result, TrimFit::Result::NoSpeech);
    QVERIFY(fit.speech.IsEmpty());
    QCOMPARE(fit.settings.bTopCut, current.bTopCut);
    QCOMPARE(fit.settings.nTopPercent, current.nTopPercent);
}

void TestTrimFitter::nothingToGainIsUnchanged()
{
    // Speech from the first sample to the last: no trim can remove anything,
    // so the phrase keeps the chain it has.
    OptimizeSettings current;
    // The threshold is set here and looked for after the fit, while bTopCut keeps its default and
    // must still be off.
    current.nTopThreshold = 25;
    const TrimFit fit = FitTrims(CSoundMaker().Vowel(0.8, -3).EightBit(), current);
    QCOMPARE(fit.result, TrimFit::Result::Unchanged);
    QCOMPARE(fit.settings.nTopThreshold, 25);
    QVERIFY(!fit.settings.bTopCut);
}

// The tests need no window system, so a main without a GUI application is enough. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTrimFitter)
#include "tst_trimfitter.moc"

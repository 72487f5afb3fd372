/*
 * Checks the real speech engines behind the loaded module: the voices they list, the sound they
 * make, and the faults for an unknown voice and a missing module. initTestCase() loads the module
 * first, and the slots that need an engine share that one, so a voice chosen in one call must not
 * affect the next. The sound is not compared sample by sample but measured by its length, its peak
 * and its median pitch, each against wide bounds.
 */
#include "speech/SpeechModuleLoader.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// Returns the largest amplitude as a part of full scale, and 0 for no samples. The value is
// widened to int first, so -32768 has a positive counterpart and gives 1.0.
double PeakOf(const SpokenSamples& spoken)
{
    int nPeak = 0;
    for (const qint16 n : spoken.samples)
        nPeak = std::max(nPeak, std::abs(int(n)));
    return nPeak / 32768.0;
}

// The median pitch of the voiced 40 ms frames, where a frame's normalised
// autocorrelation peaks over 0.5 at a lag of 60 to 400 Hz.
double MedianPitch(const SpokenSamples& spoken)
{
    const int nRate = spoken.nSampleRate;
    // At 16 kHz a frame has 640 samples and the next one starts 320 later, so neighbouring frames
    // overlap by half.
    const size_t nFrame = size_t(nRate / 25);
    std::vector<double> pitches;
    // A rest shorter than a frame is not measured. Adding to nStart, and not subtracting from the
    // size, keeps the unsigned numbers from wrapping when the whole sound is shorter than a frame.
    for (size_t nStart = 0; nStart + nFrame <= spoken.samples.size(); nStart += nFrame / 2) {
        const qint16* pFrame = spoken.samples.data() + nStart;
        // The threshold is also the starting value: if no lag exceeds it, nBestLag stays 0 and the
        // frame counts as unvoiced.
        double dBest = 0.5;
        int nBestLag = 0;
        // The shortest lag belongs to the highest pitch: at 16 kHz the lags run from 40 for 400 Hz
        // to 266 for about 60 Hz.
        for (int nLag = nRate / 400; nLag <= nRate / 60; ++nLag) {
            double dCross = 0, dHead = 0, dTail = 0;
            // Fewer pairs are left as the lag grows, so both energies are summed over the same
            // pairs as the product; long lags are then not marked down for their shorter sum.
            for (size_t i = 0; i + size_t(nLag) < nFrame; ++i) {
                const double a = pFrame[i], b = pFrame[i + size_t(nLag)];
                dCross += a * b;
                dHead += a * a;
                dTail += b * b;
            }
            // The 1 keeps the divisor above zero in digital silence, where the correlation becomes
            // 0.
            const double dCorrelation = dCross / std::sqrt(dHead * dTail + 1);
            // On equal values the shorter lag stays, since a periodic sound also matches itself at
            // multiples of its period, which would read as a lower octave.
            if (dCorrelation > dBest) {
                dBest = dCorrelation;
                nBestLag = nLag;
            }
        }
        if (nBestLag)
            pitches.push_back(double(nRate) / nBestLag);
    }
    // No voiced frame gives 0, which no real pitch can be.
    if (pitches.empty())
        return 0;
    // A few frames measured an octave off do not move the median. For an even count it is the
    // upper middle value: the third smallest of four.
    std::nth_element(pitches.begin(), pitches.begin() + std::ptrdiff_t(pitches.size() / 2),
                     pitches.end());
    return pitches[pitches.size() / 2];
}

} // namespace

// flite and espeak-ng themselves, through the module. What they make of a
// phrase at the radio is tested through vocata-cli speak.
class TestSpeechEngines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void voicesOfBothEngines();
    void espeakVariantsFollowEachLanguage();
    void femaleVariantsSpeakHigher_data();
    void femaleVariantsSpeakHigher();
    void everyVoiceSpeaks_data();
    void everyVoiceSpeaks();
    void rateChangesLength();
    void unknownVoiceIsNamed();
    void missingModuleIsNamed();

private:
    // Set in initTestCase() and used by the slots after it.
    std::unique_ptr<ISpeechEngine> m_pEngine;
};

void TestSpeechEngines::initTestCase()
{
    QString strFault;
    m_pEngine = LoadSpeechEngine(QStringLiteral(VOCATA_MODULE_FOLDER), strFault);
    // When this fails, Qt Test does not run the other slots, so they use the engine without a null
    // check.
    QVERIFY2(m_pEngine, qPrintable(strFault));
}

void TestSpeechEngines::voicesOfBothEngines()
{
    const QList<SpeechVoice> voices = m_pEngine->Voices();
    QStringList names;
    for (const SpeechVoice& voice : voices) {
        QVERIFY(!voice.strLanguage.isEmpty());
        names.append(voice.strName + QLatin1Char('/') + voice.strEngine);
    }
    for (const char* pszVoice :
         {"kal/flite", "kal16/flite", "awb/flite", "rms/flite", "slt/flite", "en-us/espeak-ng",
          "de/espeak-ng", "fr-fr/espeak-ng", "en-us+m3/espeak-ng", "de+f3/espeak-ng"})
        QVERIFY2(names.contains(QLatin1String(pszVoice)), pszVoice);
    // removeDuplicates() returns how many entries it took out, so 0 means that no engine lists a
    // name twice.
    QCOMPARE(names.removeDuplicates(), 0);
    QVERIFY(names.contains(QLatin1String(kDefaultSpeechVoice) + QLatin1String("/flite")));
}

// Each espeak-ng language is followed by the same numbered variants, female
// and male, named "lang+variant" and described by the language's name and
// the variant's: a list that reads in order and stays a few thousand long.
void TestSpeechEngines::espeakVariantsFollowEachLanguage()
{
    const QRegularExpression variantWords(QStringLiteral("^(female|male) \\d$"));
    QStringList firstVariants;
    int nLanguages = 0;
    // Points into the list of voices below, which is const and lives to the end of the slot, so
    // the pointer stays valid from one language to the next.
    const SpeechVoice* pLanguage = nullptr;
    QStringList variants;
    // Runs when a language's variants are complete. Those of the first language become the pattern
    // for the others. A failed QCOMPARE leaves just the lambda: the slot is marked as failed, but
    // the loop goes on.
    const auto closeLanguage = [&] {
        if (nLanguages == 1)
            firstVariants = variants;
        QCOMPARE(variants, firstVariants);
    };
    const QList<SpeechVoice> voices = m_pEngine->Voices();
    for (const SpeechVoice& voice : voices) {
        if (voice.strEngine != QLatin1String("espeak-ng"))
            continue;
        if (!voice.strName.contains(QLatin1Char('+'))) {
            // Before the first language there is nothing to close.
            if (pLanguage)
                closeLanguage();
            pLanguage = &voice;
            variants.clear();
            ++nLanguages;
            continue;
        }
        // A variant listed before any language stops the slot here, before the pointer is used.
        QVERIFY2(pLanguage, qPrintable(voice.strName));
        const QString strVariant = voice.strName.section(QLatin1Char('+'), 1);
        // "en-us+m3" gives the variant "m3" and is accepted only directly in the group of "en-us",
        // so a variant that strayed to another language fails.
        QCOMPARE(voice.strName, pLanguage->strName + QLatin1Char('+') + strVariant);
        const QString strPrefix = pLanguage->strLanguage + QLatin1String(", ");
        QVERIFY2(voice.strLanguage.startsWith(strPrefix) &&
                     variantWords.match(voice.strLanguage.mid(strPrefix.size())).hasMatch(),
                 qPrintable(voice.strLanguage));
        variants.append(strVariant);
    }
    // The last language has no successor in the list to close it.
    closeLanguage();
    QVERIFY2(nLanguages > 50, qPrintable(QString::number(nLanguages)));
    for (const char* pszVariant : {"f1", "f3", "f5", "m1", "m3", "m7"})
        QVERIFY2(firstVariants.contains(QLatin1String(pszVariant)), pszVariant);
    QVERIFY2(firstVariants.size() <= 15, qPrintable(firstVariants.join(QLatin1Char(' '))));
}

void TestSpeechEngines::femaleVariantsSpeakHigher_data()
{
    QTest::addColumn<QString>("voice");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("text");
    QTest::newRow("en-us+f3") << "en-us"
                              << "f3"
                              << "Channel one";
    QTest::newRow("de+f3") << "de"
                           << "f3" << QString::fromUtf8("Kanal fünf");
    // Its file is "fr": the variant must not be lost on the way to it.
    QTest::newRow("fr-fr+f3") << "fr-fr"
                              << "f3"
                              << "Canal un";
    QTest::newRow("ES+F1 in capitals") << "ES"
                                       << "F1"
                                       << "Canal uno";
}

// A variant is a voice of its own: a female one speaks the language an
// octave or so higher, and the language's own voice is back afterwards.
void TestSpeechEngines::femaleVariantsSpeakHigher()
{
    QFETCH(QString, voice);
    QFETCH(QString, variant);
    QFETCH(QString, text);
    double dPitch[3] = {};
    // The language's own voice is spoken before and after the variant on the same engine, so a
    // variant that stuck would show in the third pitch.
    const QStringList voices{voice, voice + QLatin1Char('+') + variant, voice};
    for (int i = 0; i < 3; ++i) {
        SpokenSamples spoken;
        QString strFault;
        QVERIFY2(m_pEngine->Synthesise(text, {voices[i]}, spoken, strFault), qPrintable(strFault));
        dPitch[i] = MedianPitch(spoken);
    }
    const QString strPitches =
        QStringLiteral("%1, %2, %3 Hz").arg(dPitch[0]).arg(dPitch[1]).arg(dPitch[2]);
    // If the plain voice measures 100 Hz, the variant must lie above 140 Hz; a full octave would
    // be 200 Hz.
    QVERIFY2(dPitch[1] > 1.4 * dPitch[0], qPrintable(strPitches));
    // From 100 Hz the voice may return between 90 and 110 Hz. A first pitch of 0 fails here too,
    // as the quotient is then no finite number.
    QVERIFY2(std::abs(dPitch[2] / dPitch[0] - 1) < 0.1, qPrintable(strPitches));
}

void TestSpeechEngines::everyVoiceSpeaks_data()
{
    QTest::addColumn<QString>("voice");
    QTest::addColumn<QString>("text");
    // 0 leaves the sample rate open, apart from the lower bound of 8000 that holds for every row.
    QTest::addColumn<int>("rate");
    for (const char* pszVoice : {"kal", "kal16", "awb", "rms", "slt", "en-us"})
        QTest::newRow(pszVoice) << pszVoice << "Channel one" << 0;
    QTest::newRow("de") << "de" << QString::fromUtf8("Kanal fünf") << 0;
    QTest::newRow("en-us+m3") << "en-us+m3"
                              << "Channel one" << 0;
    QTest::newRow("de+f3") << "de+f3" << QString::fromUtf8("Kanal fünf") << 0;
    QTest::newRow("KAL16 in capitals") << "KAL16"
                                       << "Scan on" << 16000;
}

void TestSpeechEngines::everyVoiceSpeaks()
{
    QFETCH(QString, voice);
    QFETCH(QString, text);
    QFETCH(int, rate);
    SpokenSamples spoken;
    QString strFault;
    QVERIFY2(m_pEngine->Synthesise(text, {voice}, spoken, strFault), qPrintable(strFault));
    if (rate)
        QCOMPARE(spoken.nSampleRate, rate);
    // Must come before the division below, which needs a rate above zero.
    QVERIFY(spoken.nSampleRate >= 8000);
    const double dSeconds = double(spoken.samples.size()) / spoken.nSampleRate;
    QVERIFY2(dSeconds > 0.4 && dSeconds < 4, qPrintable(QString::number(dSeconds)));
    // 0.05 of full scale is about 1638 of 32768; a silent result of the right length fails here.
    QVERIFY2(PeakOf(spoken) > 0.05, qPrintable(QString::number(PeakOf(spoken))));
}

void TestSpeechEngines::rateChangesLength()
{
    for (const char* pszVoice : {"kal16", "slt", "en-us"}) {
        SpokenSamples normal;
        SpokenSamples fast;
        QString strFault;
        const QString strText = QStringLiteral("Memory channel twelve selected");
        QVERIFY(m_pEngine->Synthesise(strText, {QLatin1String(pszVoice)}, normal, strFault));
        // Twice the rate would ideally halve the length, a ratio of 0.5; the bounds leave room for
        // engines that do not scale exactly.
        QVERIFY(m_pEngine->Synthesise(strText, {QLatin1String(pszVoice), 200}, fast, strFault));
        const double dRatio = double(fast.samples.size()) / double(normal.samples.size());
        QVERIFY2(dRatio > 0.35 && dRatio < 0.75,
                 qPrintable(QLatin1String(pszVoice) + QLatin1Char(' ') + QString::number(dRatio)));
    }
}

void TestSpeechEngines::unknownVoiceIsNamed()
{
    SpokenSamples spoken;
    QString strFault;
    QVERIFY(!m_pEngine->Synthesise(QStringLiteral("hello"), {QStringLiteral("nobody")}, spoken,
                                   strFault));
    // The 5 matches the flite voices named in voicesOfBothEngines(); the count for espeak-ng is
    // left open by ending the comparison before it.
    QVERIFY2(strFault.startsWith(QLatin1String("There is no voice named nobody among flite's 5 "
                                               "and espeak-ng's ")),
             qPrintable(strFault));
}

void TestSpeechEngines::missingModuleIsNamed()
{
    QTemporaryDir dir;
    QString strFault;
    // The folder exists but is empty, so the fault has to name the full path of the module that
    // was looked for. The loader's own reason after the colon is not compared.
    QVERIFY(!LoadSpeechEngine(dir.path(), strFault));
    QVERIFY2(strFault.startsWith(QLatin1String("Cannot load the speech module ") + dir.path() +
                                 QLatin1String("/vocata-speech.so: ")),
             qPrintable(strFault));
}

QTEST_GUILESS_MAIN(TestSpeechEngines)
#include "tst_speechengines.moc"

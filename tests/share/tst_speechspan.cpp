/*
 * Checks that the finder returns where speech begins and ends in a sound, and an empty span when
 * there is none. The rows for find() string together vowels, hisses, noise, clicks and silence
 * into 8-bit sounds, and their expected bounds are the added lengths of the pieces, in seconds.
 * find() converts these into sample positions and accepts an error of one frame. The last slot
 * uses the entry point for float samples, which takes the sample rate as an argument, and expects
 * exact bounds.
 */
#include "share/SpeechSpan.h"

#include "support/SpeechSounds.h"

#include <QtTest>

class TestSpeechSpan : public QObject
{
    Q_OBJECT
private slots:
    void find_data();
    void find();
    void floatSamplesAtAnyRate();
};

void TestSpeechSpan::find_data()
{
    QTest::addColumn<QByteArray>("sound");
    QTest::addColumn<double>("dBegin"); // seconds; -1 when no speech is expected
    QTest::addColumn<double>("dEnd");
    using M = CSoundMaker;

    QTest::newRow("clean speech") << M().Silence(0.5).Vowel(0.6, -3).Silence(0.4).EightBit() << 0.5
                                  << 1.1;
    // The hiss is part of the word although it is 27 dB below the vowel: the span begins at 0.5
    // and not at 0.62, and ends at 0.5 + 0.12 + 0.5 = 1.12.
    QTest::newRow("quiet F before the vowel")
        << M().Silence(0.5).Hiss(0.12, -30).Vowel(0.5, -3).Silence(0.3).EightBit() << 0.5 << 1.12;
    // The closing hiss counts too: 0.3 + 0.5 + 0.15 = 0.95.
    QTest::newRow("S at the end")
        << M().Silence(0.3).Vowel(0.5, -6).Hiss(0.15, -28).Silence(0.5).EightBit() << 0.3 << 0.95;
    QTest::newRow("noisy lead-in")
        << M().Noise(1.0, -36).Vowel(0.6, -3).Noise(0.5, -36).EightBit() << 1.0 << 1.6;
    // Room noise that rises a frame at a time, twenty frames apart.
    const QByteArray risingNoise = M().Noise(0.01, -20)
                                       .Noise(0.2, -40)
                                       .Noise(0.01, -20)
                                       .Noise(0.2, -40)
                                       .Vowel(0.5, -3)
                                       .Noise(0.5, -40)
                                       .EightBit();
    // The two short bursts must not start the span. The vowel begins after 0.01 + 0.2 + 0.01 + 0.2
    // = 0.42 and lasts 0.5.
    QTest::newRow("noise that rises over the floor now and then") << risingNoise << 0.42 << 0.92;
    // The gap between the words is quieter than the noise around them, and the span must still run
    // across it: 1.0 + 0.4 + 0.15 + 0.4 = 1.95.
    QTest::newRow("noise around, digital silence between the words") << M().Noise(1.0, -42)
                                                                            .Vowel(0.4, -3)
                                                                            .Silence(0.15)
                                                                            .Vowel(0.4, -3)
                                                                            .Noise(1.0, -42)
                                                                            .EightBit()
                                                                     << 1.0 << 1.95;
    // A reverberant room: the pauses are full of the room, and the last
    // word dies away over 200 ms, still within 20 dB of the loudest.
    const QByteArray reverberant = M().Noise(0.3, -28)
                                       .Vowel(0.5, -3)
                                       .Vowel(0.1, -15)
                                       .Vowel(0.1, -19)
                                       .Noise(0.4, -28)
                                       .EightBit();
    // Both fading pieces belong to the word, so the end is 0.3 + 0.5 + 0.1 + 0.1 = 1.0, though the
    // room's noise goes on after it.
    QTest::newRow("a word dying away in a room") << reverberant << 0.3 << 1.0;
    QTest::newRow("two words and a breath pause")
        << M().Silence(0.4).Vowel(0.3, -3).Silence(0.2).Vowel(0.4, -6).Silence(0.4).EightBit()
        << 0.4 << 1.3;
    // The hum adds no time of its own, so the vowel still begins at 0.5; the stretches of silence
    // are not silent here.
    QTest::newRow("hum under everything")
        << M().Hum(-30).Silence(0.5).Vowel(0.5, -3).Silence(0.5).EightBit() << 0.5 << 1.0;
    // The clicks are louder than the vowel, -1 against -6, so loudness alone must not make speech.
    // The vowel begins after 0.3 + 0.4 seconds.
    QTest::newRow("clicks away from the speech") << M().Silence(0.3)
                                                        .Click(-1)
                                                        .Silence(0.4)
                                                        .Vowel(0.5, -6)
                                                        .Silence(0.4)
                                                        .Click(-1)
                                                        .Silence(0.3)
                                                        .EightBit()
                                                 << 0.7 << 1.2;
    QTest::newRow("one short word")
        << M().Silence(0.2).Vowel(0.3, -3).Silence(0.2).EightBit() << 0.2 << 0.5;
    // There is no pause before the word from which a background level could be taken.
    QTest::newRow("speech from the first sample")
        << M().Vowel(0.5, -3).Silence(0.5).EightBit() << 0.0 << 0.5;
    QTest::newRow("silence") << M().Silence(1.0).EightBit() << -1.0 << -1.0;
    QTest::newRow("a click alone")
        << M().Silence(0.5).Click(-1).Silence(0.5).EightBit() << -1.0 << -1.0;
    QTest::newRow("nothing") << QByteArray() << -1.0 << -1.0;
}

void TestSpeechSpan::find()
{
    QFETCH(QByteArray, sound);
    QFETCH(double, dBegin);
    QFETCH(double, dEnd);
    const SpeechSpan span = SpeechFinder::FindInPhrase(sound);
    // A negative begin marks the rows without speech; dEnd is not looked at for them.
    if (dBegin < 0) {
        QVERIFY2(span.IsEmpty(),
                 qPrintable(QStringLiteral("found %1 to %2").arg(span.nBegin).arg(span.nEnd)));
        return;
    }
    // Within one frame of 10 ms either way.
    const qsizetype nFrame = 80;
    QVERIFY2(std::abs(span.nBegin - CSoundMaker::At(dBegin)) <= nFrame,
             qPrintable(QString::number(span.nBegin)));
    QVERIFY2(std::abs(span.nEnd - CSoundMaker::At(dEnd)) <= nFrame,
             qPrintable(QString::number(span.nEnd)));
}

void TestSpeechSpan::floatSamplesAtAnyRate()
{
    // 0.25 s of silence, 0.5 s of a tone, 0.25 s of silence at 48 kHz.
    std::vector<float> samples(48000, 0.0f);
    for (int n = 12000; n < 36000; ++n)
        samples[size_t(n)] = float(0.5 * std::sin(2 * M_PI * 200.0 * n / 48000.0));
    const SpeechSpan span = SpeechFinder::Find(samples.data(), samples.size(), 48000.0);
    // Both bounds are whole multiples of 480, the samples in 10 ms at 48 kHz, so they can be
    // compared exactly and not within a frame.
    QCOMPARE(span.nBegin, 12000);
    QCOMPARE(span.nEnd, 36000);
}

QTEST_GUILESS_MAIN(TestSpeechSpan)
#include "tst_speechspan.moc"

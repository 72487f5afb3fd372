/*
 * Checks the way from a text to the samples of a phrase, with a scripted engine instead of a real
 * voice. The speaker applies the pronunciations, lets the engine speak and passes the sound
 * through the conversion to 8 kHz and the level of the radio. The engine records the texts and
 * settings it was given, so the slots can check both ends of that way. When Speak() fails, it
 * returns false, gives its reason in Fault() and leaves no samples.
 */
#include "support/ScriptedSpeechEngine.h"

#include "audio/VoiceSettings.h"
#include "convert/LinkedSoundConversion.h"
#include "convert/SpeechLoudness.h"
#include "speech/PhraseSpeaker.h"

#include <QtTest>

class TestPhraseSpeaker : public QObject
{
    Q_OBJECT
private slots:
    void radioVoiceResult();
    void pronunciationsBeforeTheEngine();
    void faultsCarryTheirReason_data();
    void faultsCarryTheirReason();
};

void TestPhraseSpeaker::radioVoiceResult()
{
    CScriptedSpeechEngine engine;
    CLinkedSoundConversion conversion;
    CPhraseSpeaker speaker(engine, conversion);
    QByteArray samples;
    QVERIFY2(speaker.Speak(QStringLiteral("Channel one two three"),
                           {QStringLiteral("test-low"), 120, 80}, samples),
             qPrintable(speaker.Fault()));
    // Four words of the engine's 16 kHz: 0.85 s at the radio's 8 kHz.
    QCOMPARE(samples.size(), 6800);
    // The quiet engine is brought to the speech level of "Radio voice" (a
    // buzz is peakier than a voice, so the limiter keeps it a little under).
    QVERIFY2(std::abs(CSpeechLoudness::MeasurePhrase(samples) - kRadioVoiceTargetLufs) < 2.0,
             qPrintable(QString::number(CSpeechLoudness::MeasurePhrase(samples))));
    // The engine was asked once. Rate and pitch have different values, so swapped settings would
    // show.
    QCOMPARE(engine.m_settings.size(), 1);
    QCOMPARE(engine.m_settings.first().nRatePercent, 120);
    QCOMPARE(engine.m_settings.first().nPitchPercent, 80);
}

void TestPhraseSpeaker::pronunciationsBeforeTheEngine()
{
    CScriptedSpeechEngine engine;
    CLinkedSoundConversion conversion;
    CPhraseSpeaker speaker(engine, conversion);
    speaker.SetPronunciations(
        CPronunciationList({{QStringLiteral("DMR"), QStringLiteral("D M R")}}));
    QByteArray samples;
    QVERIFY(speaker.Speak(QStringLiteral("  dmr   mode "), {QStringLiteral("test-low")}, samples));
    // The word matched in lower case, and the spaces at the ends and the run between the words are
    // gone before the engine gets the text.
    QCOMPARE(engine.m_texts, QStringList{QStringLiteral("D M R mode")});
    // Four words now, so four syllables: 0.85 s.
    QCOMPARE(samples.size(), 6800);
}

void TestPhraseSpeaker::faultsCarryTheirReason_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");
    QTest::newRow("nothing to say") << " \t "
                                    << "There is no text to speak";
    // This text becomes empty only through the replacement, so the check for an empty text has to
    // come after the pronunciations.
    QTest::newRow("a word the pronunciations remove") << "ehm"
                                                      << "There is no text to speak";
    QTest::newRow("the engine's own reason") << "refuse this"
                                             << "the scripted voice cannot say that";
    // The scripted voice takes 0.2 s a word and 0.05 s more, as in four words for 0.85 s: 60 * 0.2
    // + 0.05 = 12.05. The fault quotes the text as it was given, with its last space.
    QTest::newRow("longer than a phrase can be")
        << QString(QStringLiteral("word ")).repeated(60)
        << "The spoken \"" + QString(QStringLiteral("word ")).repeated(60) +
               "\" lasts 12.05 seconds, and a phrase holds at most 9.99 seconds";
}

void TestPhraseSpeaker::faultsCarryTheirReason()
{
    QFETCH(QString, text);
    QFETCH(QString, fault);
    CScriptedSpeechEngine engine;
    engine.m_strFailOn = QStringLiteral("refuse");
    CLinkedSoundConversion conversion;
    CPhraseSpeaker speaker(engine, conversion);
    speaker.SetPronunciations(CPronunciationList({{QStringLiteral("ehm"), QString()}}));
    // Starts with old content, so that the check for emptiness at the end proves that a failed
    // Speak() clears it.
    QByteArray samples("old");
    QVERIFY(!speaker.Speak(text, {QStringLiteral("test-low")}, samples));
    // One of the faults quotes 300 characters of text, so a failure prints just the last 80
    // characters, where the lengths stand.
    QVERIFY2(speaker.Fault() == fault, qPrintable(speaker.Fault().right(80)));
    QVERIFY(samples.isEmpty());
}

QTEST_GUILESS_MAIN(TestPhraseSpeaker)
#include "tst_phrasespeaker.moc"

#include "speech/SpeechModuleLoader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

double PeakOf(const SpokenSamples& spoken)
{
    int nPeak = 0;
    for (const qint16 n : spoken.samples)
        nPeak = std::max(nPeak, std::abs(int(n)));
    return nPeak / 32768.0;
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
    void everyVoiceSpeaks_data();
    void everyVoiceSpeaks();
    void rateChangesLength();
    void unknownVoiceIsNamed();
    void missingModuleIsNamed();

private:
    std::unique_ptr<ISpeechEngine> m_pEngine;
};

void TestSpeechEngines::initTestCase()
{
    QString strFault;
    m_pEngine = LoadSpeechEngine(QStringLiteral(VOCATA_MODULE_FOLDER), strFault);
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
    for (const char* pszVoice : {"kal/flite", "kal16/flite", "awb/flite", "rms/flite", "slt/flite",
                                 "en-us/espeak-ng", "de/espeak-ng", "fr-fr/espeak-ng"})
        QVERIFY2(names.contains(QLatin1String(pszVoice)), pszVoice);
    QCOMPARE(names.removeDuplicates(), 0);
    QVERIFY(names.contains(QLatin1String(kDefaultSpeechVoice) + QLatin1String("/flite")));
}

void TestSpeechEngines::everyVoiceSpeaks_data()
{
    QTest::addColumn<QString>("voice");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rate");
    for (const char* pszVoice : {"kal", "kal16", "awb", "rms", "slt", "en-us"})
        QTest::newRow(pszVoice) << pszVoice << "Channel one" << 0;
    QTest::newRow("de") << "de" << QString::fromUtf8("Kanal fünf") << 0;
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
    QVERIFY(spoken.nSampleRate >= 8000);
    const double dSeconds = double(spoken.samples.size()) / spoken.nSampleRate;
    QVERIFY2(dSeconds > 0.4 && dSeconds < 4, qPrintable(QString::number(dSeconds)));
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
    QVERIFY2(strFault.startsWith(QLatin1String("There is no voice named nobody among flite's 5 "
                                               "and espeak-ng's ")),
             qPrintable(strFault));
}

void TestSpeechEngines::missingModuleIsNamed()
{
    QTemporaryDir dir;
    QString strFault;
    QVERIFY(!LoadSpeechEngine(dir.path(), strFault));
    QVERIFY2(strFault.startsWith(QLatin1String("Cannot load the speech module ") + dir.path() +
                                 QLatin1String("/vocata-speech.so: ")),
             qPrintable(strFault));
}

QTEST_GUILESS_MAIN(TestSpeechEngines)
#include "tst_speechengines.moc"

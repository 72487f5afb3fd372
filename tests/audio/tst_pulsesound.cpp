// Playing and recording through the real Qt Multimedia devices and the sound
// server (a null sink and a source over its monitor in CI). Timeouts are
// generous: the null sink starts late and its monitor delivers in blocks.
#include "MessageLog.h"
#include "support/ScriptedPrompt.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "audio/devices/QtSoundDevice.h"

#include <QMediaDevices>
#include <QTest>

namespace {

const int kTimeoutMs = 30000;

QByteArray MakeTone(int nLength)
{
    QByteArray tone(nLength, Qt::Uninitialized);
    for (int i = 0; i < nLength; ++i)
        tone[i] = static_cast<char>(128 + ((i / 4) % 2 ? 60 : -60));
    return tone;
}

void LoadSound(CPhrase& phrase, const QByteArray& sound)
{
    const QByteArray image = CWaveBuilder::Standard(sound);
    QVERIFY(phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
    phrase.Reoptimize();
}

} // namespace

class TestPulseSound : public QObject
{
    Q_OBJECT

private:
    CQtSoundDeviceFactory m_factory;
    CScriptedPrompt m_prompt;

private slots:
    void initTestCase()
    {
        if (QMediaDevices::audioOutputs().isEmpty() || QMediaDevices::audioInputs().isEmpty())
            QSKIP(qPrintable(
                QStringLiteral("no sound server with an output and an input can be reached "
                               "(PULSE_SERVER='%1', XDG_RUNTIME_DIR='%2'); "
                               "./tools/vocata.sh test starts one")
                    .arg(qEnvironmentVariable("PULSE_SERVER"),
                         qEnvironmentVariable("XDG_RUNTIME_DIR"))));
        SetSoundDeviceFactory(&m_factory);
    }

    void cleanupTestCase() { SetSoundDeviceFactory(nullptr); }

    void playsToTheEnd_data()
    {
        QTest::addColumn<int>("nLength");
        QTest::newRow("shorter than the sink's buffer") << 500;
        QTest::newRow("two buffers") << 4000;
        QTest::newRow("one and a half seconds") << 12000;
    }

    void playsToTheEnd()
    {
        QFETCH(int, nLength);
        CMessageLog owner;
        CPhrase phrase(&owner);
        LoadSound(phrase, MakeTone(nLength));
        QCOMPARE(phrase.Play(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(owner.Has(WM_PHRASE_PLAY_END), kTimeoutMs);
        QCOMPARE(owner.Count(WM_PHRASE_PLAY_END), 1);
        QVERIFY(!phrase.IsPlaying());
        QCOMPARE(phrase.GetPlayPos(), 0);
        QVERIFY(m_prompt.m_messages.isEmpty());
    }

    void recordsWhatIsPlayed()
    {
        CMessageLog playerOwner;
        CPhrase player(&playerOwner);
        LoadSound(player, MakeTone(8 * 8000));
        QCOMPARE(player.Play(), 1);

        CMessageLog owner;
        CPhrase recorder(&owner);
        QCOMPARE(recorder.StartRecord(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.GetRecPos() >= 4000, kTimeoutMs);
        recorder.StopRecord();
        QTRY_VERIFY_WITH_TIMEOUT(owner.Has(WM_PHRASE_RECORD_END), kTimeoutMs);
        player.StopPlay();

        const QByteArray take = recorder.GetRawSound();
        QVERIFY2(take.size() >= 4000, qPrintable(QString::number(take.size())));
        QVERIFY(recorder.GetFormat() == kFixedWaveFormat);
        QVERIFY(recorder.IsLoaded());
        int nLoud = 0;
        for (char c : take)
            nLoud += qAbs(static_cast<quint8>(c) - 128) > 20 ? 1 : 0;
        QVERIFY2(nLoud > 0, "the tone played into the sink was not recorded");
        QVERIFY(m_prompt.m_messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPulseSound)
#include "tst_pulsesound.moc"

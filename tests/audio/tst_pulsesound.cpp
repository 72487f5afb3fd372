// Playing and recording through the real Qt Multimedia devices and the sound
// server (a null sink and a source over its monitor in CI). Timeouts are
// generous: the null sink starts late and its monitor delivers in blocks.
#include "MessageLog.h"
#include "support/ScriptedPrompt.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "audio/TakeRecorder.h"
#include "audio/devices/QtSoundDevice.h"

#include <QMediaDevices>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

namespace {

const int kTimeoutMs = 30000;

QByteArray MakeTone(int nLength)
{
    QByteArray tone(nLength, Qt::Uninitialized);
    for (int i = 0; i < nLength; ++i)
        tone[i] = static_cast<char>(128 + ((i / 4) % 2 ? 60 : -60));
    return tone;
}

// The first 16-bit sample of a take louder than a quarter of full scale; -1
// when none is.
qsizetype FirstLoud(const QByteArray& take)
{
    for (qsizetype i = 0; i + 1 < take.size(); i += 2) {
        if (qAbs(qFromLittleEndian<qint16>(take.constData() + i)) > 8192)
            return i / 2;
    }
    return -1;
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

        CTakeRecorder recorder;
        QVERIFY2(recorder.StartRecord(10), qPrintable(recorder.GetDeviceError()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.GetRecPos() >= recorder.GetRate() / 2, kTimeoutMs);
        recorder.StopRecord();
        player.StopPlay();
        QVERIFY(recorder.GetRate() >= 8000);
        QVERIFY2(FirstLoud(recorder.GetTake()) >= 0,
                 "the tone played into the sink was not recorded");
        QVERIFY(m_prompt.m_messages.isEmpty());
    }

    // With the microphone open before the press, a take holds a phrase that
    // starts a moment after the press from its very beginning: its onset
    // comes after the press (played 100 ms after it), never cut.
    void takeHoldsThePhraseFromItsStart()
    {
        CTakeRecorder recorder;
        QVERIFY2(recorder.OpenRecordDevice(), qPrintable(recorder.GetDeviceError()));
        // The server's first buffers come late; a listening dialog has had them.
        QSignalSpy arrived(&recorder, &CTakeRecorder::InputArrived);
        QTRY_VERIFY_WITH_TIMEOUT(arrived.count() >= 5, kTimeoutMs);
        for (int nTake = 0; nTake < 5; ++nTake) {
            QVERIFY(recorder.StartRecord(10));
            CMessageLog playerOwner;
            CPhrase player(&playerOwner);
            LoadSound(player, MakeTone(2400)); // 300 ms
            QTest::qWait(100);
            QCOMPARE(player.Play(false), 1);
            QTRY_VERIFY_WITH_TIMEOUT(playerOwner.Has(WM_PHRASE_PLAY_END), kTimeoutMs);
            QTest::qWait(300);
            recorder.StopRecord();
            const QByteArray take = recorder.GetTake();
            const qsizetype nOnset = FirstLoud(take);
            QVERIFY2(nOnset >= recorder.GetRate() / 20,
                     qPrintable(QStringLiteral("take %1: onset at sample %2 of %3")
                                    .arg(nTake)
                                    .arg(nOnset)
                                    .arg(take.size() / 2)));
        }
    }
};

QTEST_GUILESS_MAIN(TestPulseSound)
#include "tst_pulsesound.moc"

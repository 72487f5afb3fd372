// The take recorder on a scripted microphone: what it keeps of the buffers
// that come in, where a take starts and ends, and what it says of the device.
#include "support/ScriptedSoundDevice.h"

#include "audio/TakeRecorder.h"
#include "audio/WaveFormat.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

namespace {

// nSamples 16-bit samples, each the value of its place plus nFirst, so that a
// misplaced or lost buffer shows.
QByteArray Samples(int nFirst, int nSamples)
{
    QByteArray bytes(nSamples * 2, Qt::Uninitialized);
    // The two bytes of each value are written in a fixed order whatever the host's, and together
    // they fill the uninitialized array. Values restart at 0 after 29999 to stay within 16 bits;
    // Samples(1280, 2) holds 1280 and 1281.
    for (int i = 0; i < nSamples; ++i)
        qToLittleEndian<qint16>(qint16((nFirst + i) % 30000), bytes.data() + 2 * i);
    return bytes;
}

// What the device hands over is still queued when Feed() returns, so a test drains before it looks
// at the recorder.
void Drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class TestTakeRecorder : public QObject
{
    Q_OBJECT

private:
    CScriptedSoundFactory* m_pFactory = nullptr;
    CTakeRecorder* m_pRecorder = nullptr;

    // The microphone gives nSamples more samples, continuing from those
    // before, a buffer at a time as the recorder takes them.
    void Speak(int nSamples)
    {
        for (int nDone = 0; nDone < nSamples; nDone += kBuffer) {
            // Checked in each round, because the handlers Drain() runs may change the input. A
            // failure returns from Speak() only: the calling test runs on, but is marked failed.
            QVERIFY(m_pFactory->m_pInput);
            const int n = qMin(kBuffer, nSamples - nDone);
            // Feed() answers in bytes, two to a sample, and anything short of the whole buffer
            // fails.
            QCOMPARE(m_pFactory->m_pInput->Feed(Samples(m_nSpoken, n)), n * 2);
            m_nSpoken += n;
            Drain();
        }
    }
    // Samples fed outside a take count too, so a test can work out where in the microphone's run a
    // take must begin.
    int m_nSpoken = 0;
    // 20 ms at the scripted device's own rate.
    static constexpr int kBuffer = 320;

private slots:
    void init()
    {
        m_pFactory = new CScriptedSoundFactory;
        m_pRecorder = new CTakeRecorder;
        m_nSpoken = 0;
    }

    // The recorder goes first, and events still queued are run while the factory exists. Qt Test
    // calls this after a failed test as well.
    void cleanup()
    {
        delete m_pRecorder;
        Drain();
        delete m_pFactory;
    }

    void listensAtTheDevicesRateBeforeTheTake()
    {
        QVERIFY(m_pRecorder->OpenRecordDevice());
        QCOMPARE(m_pFactory->m_pInput->m_format, Mono16BitFormat(16000));
        QCOMPARE(m_pRecorder->GetRate(), 16000);
        QVERIFY(m_pFactory->m_pInput->m_bStarted);
        QSignalSpy arrived(m_pRecorder, &CTakeRecorder::InputArrived);
        Speak(kBuffer * 5);
        QCOMPARE(arrived.count(), 5);
        // Buffers heard outside a take set the level but do not advance the position.
        QCOMPARE(m_pRecorder->GetRecPos(), 0);
        QVERIFY(m_pRecorder->GetInputPeak() > 0);
    }

    // The take holds the buffers from the press on, whole and in order, and
    // Stop ends it with them.
    void takeStartsAtThePressAndEndsAtStop()
    {
        QVERIFY(m_pRecorder->OpenRecordDevice());
        Speak(kBuffer * 4);
        QSignalSpy ended(m_pRecorder, &CTakeRecorder::TakeEnded);
        QVERIFY(m_pRecorder->StartRecord(10));
        QVERIFY(m_pRecorder->IsRecording());
        Speak(kBuffer * 6);
        QCOMPARE(m_pRecorder->GetRecPos(), kBuffer * 6);
        m_pRecorder->StopRecord();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!m_pRecorder->IsRecording());
        Speak(kBuffer * 2);
        // Four buffers came before the press, so the take begins at sample 1280 and has 1920
        // samples; the two fed after the stop must not be in it.
        QCOMPARE(m_pRecorder->GetTake(), Samples(kBuffer * 4, kBuffer * 6));
        // The device stays open for the next take.
        QVERIFY(m_pRecorder->IsRecordDeviceOpen());
        QVERIFY(m_pRecorder->StartRecord(10));
        Speak(kBuffer);
        // By now 4 + 6 + 2 buffers have gone by, so the new take begins at sample 3840 and holds
        // nothing of the first.
        QCOMPARE(m_pRecorder->GetTake(), Samples(kBuffer * 12, kBuffer));
    }

    void takeOpensTheDeviceWhenNotListening()
    {
        QVERIFY(m_pRecorder->StartRecord(10));
        Speak(kBuffer);
        QCOMPARE(m_pRecorder->GetTake(), Samples(0, kBuffer));
    }

    void takeStopsItselfAtItsLimit()
    {
        QSignalSpy ended(m_pRecorder, &CTakeRecorder::TakeEnded);
        // One second at 16000 Hz is 50 buffers of 320 samples. After 49 the take still runs; of
        // the three that follow, the first fills it and the other two are left out, without a
        // second TakeEnded.
        QVERIFY(m_pRecorder->StartRecord(1));
        Speak(kBuffer * 49);
        QCOMPARE(ended.count(), 0);
        Speak(kBuffer * 3);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(m_pRecorder->GetRecPos(), 16000);
        QCOMPARE(m_pRecorder->GetTake(), Samples(0, 16000));
    }

    void waveImageIsTheTakeAt16Bits()
    {
        QVERIFY(m_pRecorder->StartRecord(10));
        Speak(kBuffer * 2);
        m_pRecorder->StopRecord();
        QCOMPARE(m_pRecorder->GetTakeWaveImage(),
                 WaveFileImage(Mono16BitFormat(16000), Samples(0, kBuffer * 2)));
    }

    void levelOfEachBuffer_data()
    {
        QTest::addColumn<int>("loudest");
        QTest::addColumn<int>("peak");
        QTest::addColumn<bool>("clipped");
        QTest::newRow("silence") << 0 << 0 << false;
        QTest::newRow("quiet") << -300 << 300 << false;
        QTest::newRow("just under full scale") << 32000 << 32000 << false;
        QTest::newRow("full scale up") << 32767 << 32767 << true;
        // The magnitude of -32768 is one more than a 16-bit sample can hold, so the peak needs a
        // wider type.
        QTest::newRow("full scale down") << -32768 << 32768 << true;
    }

    void levelOfEachBuffer()
    {
        QFETCH(int, loudest);
        QFETCH(int, peak);
        QFETCH(bool, clipped);
        QVERIFY(m_pRecorder->OpenRecordDevice());
        QByteArray buffer(kBuffer * 2, '\0');
        // Byte 100 is sample 50, the only one that can differ from silence here, so one loud
        // sample inside a buffer has to be enough.
        qToLittleEndian<qint16>(qint16(loudest), buffer.data() + 100);
        m_pFactory->m_pInput->Feed(buffer);
        Drain();
        QCOMPARE(m_pRecorder->GetInputPeak(), peak);
        QCOMPARE(m_pRecorder->IsInputClipped(), clipped);
    }

    void lostDeviceKeepsTheTakeAndSaysWhy()
    {
        QSignalSpy ended(m_pRecorder, &CTakeRecorder::TakeEnded);
        QVERIFY(m_pRecorder->StartRecord(10));
        Speak(kBuffer * 3);
        m_pFactory->m_pInput->Lose();
        Drain();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!m_pRecorder->IsRecordDeviceOpen());
        QCOMPARE(m_pRecorder->GetTake(), Samples(0, kBuffer * 3));
        QCOMPARE(m_pRecorder->GetDeviceError(),
                 QStringLiteral("Scripted input error %1").arg(SOUND_BADDEVICEID));
    }

    void deviceThatCannotOpenSaysWhy()
    {
        m_pFactory->m_nInputOpenError = SOUND_ALLOCATED;
        QVERIFY(!m_pRecorder->StartRecord(10));
        QVERIFY(!m_pRecorder->IsRecording());
        QVERIFY(!m_pRecorder->IsRecordDeviceOpen());
        QCOMPARE(m_pRecorder->GetDeviceError(),
                 QStringLiteral("Scripted input error %1").arg(SOUND_ALLOCATED));
    }

    void silentDeviceIsSaidToDeliverNothing()
    {
        QSignalSpy stalled(m_pRecorder, &CTakeRecorder::StalledChanged);
        QVERIFY(m_pRecorder->OpenRecordDevice());
        QVERIFY(!m_pRecorder->IsStalled());
        // Nothing is fed, so the recorder has to notice by itself; the macro runs the event loop
        // until it does or the time is up. The single buffer below then ends the stall, which
        // gives the second change signal.
        QTRY_VERIFY(m_pRecorder->IsStalled());
        QCOMPARE(stalled.count(), 1);
        Speak(kBuffer);
        QVERIFY(!m_pRecorder->IsStalled());
        QCOMPARE(stalled.count(), 2);
    }

    // A buffer the device gave back before it closed belongs to no take.
    void closedDeviceReportsNoMore()
    {
        QVERIFY(m_pRecorder->StartRecord(10));
        Speak(kBuffer);
        // Fed without Drain(), so the buffer is still on its way when the device closes. The later
        // Drain() must not add it to the take.
        m_pFactory->m_pInput->Feed(Samples(kBuffer, kBuffer));
        m_pRecorder->CloseRecordDevice();
        QVERIFY(!m_pRecorder->IsRecording());
        Drain();
        QCOMPARE(m_pRecorder->GetTake(), Samples(0, kBuffer));
    }
};

QTEST_GUILESS_MAIN(TestTakeRecorder)
#include "tst_takerecorder.moc"

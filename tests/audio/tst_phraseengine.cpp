// The playback engine on scripted devices, driven through a phrase and on
// its own.
#include "MessageLog.h"
#include "support/ScriptedPrompt.h"
#include "support/ScriptedSoundDevice.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "audio/PhraseEngine.h"
#include "data/D857Data.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A sound whose bytes differ from buffer to buffer, so misplaced data shows.
QByteArray MakeSound(int nLength)
{
    QByteArray sound(nLength, Qt::Uninitialized);
    // The second term grows by one per 2000 bytes, the size of a playback buffer. Byte 0 is 0 and
    // byte 2000 is (14000 + 1) & 0xFF = 177.
    for (int i = 0; i < nLength; ++i)
        sound[i] = static_cast<char>((i * 7 + i / 2000) & 0xFF);
    return sound;
}

// Takes the sound in through ParseWave, as a complete wave image, and not by setting the bytes
// directly.
void LoadSound(CPhrase& phrase, const QByteArray& sound)
{
    const QByteArray image = CWaveBuilder::Standard(sound);
    QVERIFY(phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
    phrase.Reoptimize();
    // Delivers what loading posted, so it does not arrive in the middle of a test. It may still be
    // in the owner's log, so tests that compare the whole log clear it first.
    DrainMessages();
}

// Lets the scripted output play everything it gets until the phrase closes
// it (at most nLimit buffers); returns every byte the device was given.
QByteArray PlayOut(CScriptedSoundFactory& factory, int nLimit = 1000)
{
    QByteArray written;
    for (int i = 0; i < nLimit && factory.m_pOutput; ++i) {
        // Copied before the buffer is completed, because handling its message may close the device
        // and take the record with it.
        written = factory.m_pOutput->m_written;
        // With nothing queued no further message can come from the device, so the loop would spin
        // without progress.
        if (!factory.m_pOutput->CompleteNext())
            break;
        DrainMessages();
    }
    return written;
}

} // namespace

// Each test gets a fresh factory, prompt, owner and phrase. The factory's m_pOutput is the open
// device and turns null when the device is closed, which the tests use to see that a playback has
// ended.
class TestPhraseEngine : public QObject
{
    Q_OBJECT

private:
    CScriptedSoundFactory* m_pFactory = nullptr;
    CScriptedPrompt* m_pPrompt = nullptr;
    CMessageLog* m_pOwner = nullptr;
    CPhrase* m_pPhrase = nullptr;

private slots:
    void init()
    {
        m_pFactory = new CScriptedSoundFactory;
        m_pPrompt = new CScriptedPrompt;
        m_pOwner = new CMessageLog;
        m_pPhrase = new CPhrase(m_pOwner);
    }

    void cleanup()
    {
        // The phrase goes first, since it works with the other objects. Messages are then
        // delivered while the owner still exists, and the factory goes last.
        delete m_pPhrase;
        DrainMessages();
        delete m_pOwner;
        delete m_pPrompt;
        delete m_pFactory;
    }

    // The lengths lie on and around multiples of the 2000-byte buffer, where an error of one would
    // queue an empty buffer or drop the last byte.
    void playQueuesTwoBuffersAndEndsAfterTheLast_data()
    {
        QTest::addColumn<int>("nLength");
        QTest::newRow("one byte") << 1;
        QTest::newRow("shorter than a buffer") << 500;
        QTest::newRow("one buffer") << 2000;
        QTest::newRow("one buffer and a byte") << 2001;
        QTest::newRow("exactly two buffers") << 4000;
        QTest::newRow("two buffers and a byte") << 4001;
        QTest::newRow("five seconds") << 40000;
    }

    void playQueuesTwoBuffersAndEndsAfterTheLast()
    {
        QFETCH(int, nLength);
        const QByteArray sound = MakeSound(nLength);
        LoadSound(*m_pPhrase, sound);
        // Removes what loading left in the log, so that the exact comparison below sees just the
        // playback.
        m_pOwner->m_messages.clear();

        QCOMPARE(m_pPhrase->Play(), 1);
        CScriptedSoundOutput* pDevice = m_pFactory->m_pOutput;
        QVERIFY(pDevice);
        QVERIFY(pDevice->m_format == kFixedWaveFormat);
        QVERIFY(!pDevice->m_bPaused);
        // The length is rounded up to whole buffers and capped at two: 1 and 2000 bytes give one
        // write, 2001 give two, and 4001 need three but start with two.
        QCOMPARE(pDevice->m_nWrites, qMin(2, (nLength + 1999) / 2000));
        QCOMPARE(pDevice->m_queue.first().nHeader, 0);
        DrainMessages();
        // Starting a playback tells the owner once, however many buffers were queued.
        QCOMPARE(m_pOwner->m_messages, QList<int>{WM_PHRASE_UPDATE});

        const int nBuffers = (nLength + 1999) / 2000;
        // Every buffer but the last comes back without ending the playback.
        for (int i = 1; i < nBuffers; ++i) {
            QVERIFY(pDevice->CompleteNext());
            DrainMessages();
            QVERIFY(m_pPhrase->IsPlaying());
            QVERIFY(!m_pOwner->Has(WM_PHRASE_PLAY_END));
        }
        // One buffer is still out, but the whole sound has been handed over: with 4001 bytes, the
        // first completion brought the third buffer and the second brought nothing.
        QCOMPARE(pDevice->m_written, sound);
        // The play position counts what was queued and not what was heard, so it is at the end
        // before the last buffer is back.
        QCOMPARE(m_pPhrase->GetPlayPos(), nLength);

        QVERIFY(pDevice->CompleteNext());
        DrainMessages();
        QVERIFY(!m_pPhrase->IsPlaying());
        QVERIFY(!m_pFactory->m_pOutput);
        QCOMPARE(m_pOwner->Count(WM_PHRASE_PLAY_END), 1);
        // The end message comes after the updates, so the owner finds the playback finished when
        // it handles it.
        QCOMPARE(m_pOwner->m_messages.last(), int(WM_PHRASE_PLAY_END));
        QCOMPARE(m_pPhrase->GetPlayPos(), 0);
    }

    void playStartsAtTheCursor()
    {
        const QByteArray sound = MakeSound(7000);
        LoadSound(*m_pPhrase, sound);
        m_pPhrase->SetPlayPos(3000);
        QCOMPARE(m_pPhrase->Play(), 1);
        // Bytes 3000 to 7000 make exactly two buffers, and the device gets nothing from before the
        // cursor.
        QCOMPARE(PlayOut(*m_pFactory), sound.mid(3000));
        QCOMPARE(m_pOwner->Count(WM_PHRASE_PLAY_END), 1);
        QCOMPARE(m_pPhrase->GetPlayPos(), 0);
    }

    void playEndsFromTheVeryEnd()
    {
        LoadSound(*m_pPhrase, MakeSound(3000));
        m_pPhrase->SetPlayPos(3000);
        QCOMPARE(m_pPhrase->Play(), 1);
        // Play succeeds and opens a device but has nothing to write. No buffer will come back, so
        // the end has to be brought about without one.
        QCOMPARE(m_pFactory->m_pOutput->m_nWrites, 0);
        DrainMessages();
        QVERIFY(!m_pPhrase->IsPlaying());
        QVERIFY(!m_pFactory->m_pOutput);
        QCOMPARE(m_pOwner->Count(WM_PHRASE_PLAY_END), 1);
        QCOMPARE(m_pPhrase->GetPlayPos(), 0);
    }

    // The expected size is the 4000 bytes already queued plus what lies behind the new cursor:
    // 8000 leaves 2000, so 6000 in all, while 0 plays the full 10000 again, so 14000.
    void playEndsAfterTheCursorMoved_data()
    {
        QTest::addColumn<int>("nMoveTo");
        QTest::addColumn<int>("nExpectedBytes");
        // 10000 bytes; the cursor moves while the first two buffers (0-4000) play.
        QTest::newRow("forward to the end") << 10000 << 4000;
        QTest::newRow("forward") << 8000 << 6000;
        QTest::newRow("back to the start") << 0 << 14000;
        QTest::newRow("back a little") << 3000 << 11000;
    }

    void playEndsAfterTheCursorMoved()
    {
        QFETCH(int, nMoveTo);
        QFETCH(int, nExpectedBytes);
        const QByteArray sound = MakeSound(10000);
        LoadSound(*m_pPhrase, sound);
        QCOMPARE(m_pPhrase->Play(), 1);
        // A QPointer turns null when the device object is destroyed, so the test can ask about it
        // afterwards.
        QPointer<CScriptedSoundOutput> pDevice = m_pFactory->m_pOutput;
        m_pPhrase->SetPlayPos(nMoveTo);
        QCOMPARE(m_pPhrase->GetPlayPos(), nMoveTo);

        // Twenty rounds are plenty, since 14000 bytes are seven buffers. The limit makes a
        // playback that does not end fail and not hang.
        QCOMPARE(PlayOut(*m_pFactory, 20).size(), nExpectedBytes);
        QVERIFY(!pDevice);
        QCOMPARE(m_pOwner->Count(WM_PHRASE_PLAY_END), 1);
        QCOMPARE(m_pPhrase->GetPlayPos(), 0);
        QVERIFY(!m_pPhrase->IsPlaying());
    }

    void stopInTheMiddleRewindsAndLateBuffersOnlyUpdate()
    {
        LoadSound(*m_pPhrase, MakeSound(10000));
        QCOMPARE(m_pPhrase->Play(), 1);
        // One buffer is back, but its message is still queued when Stop comes.
        QVERIFY(m_pFactory->m_pOutput->CompleteNext());
        // Handles the first completion. The second, below, stays undelivered until after StopPlay.
        DrainMessages();
        QVERIFY(m_pFactory->m_pOutput->CompleteNext());
        const int nBefore = static_cast<int>(m_pOwner->m_messages.size());
        m_pPhrase->StopPlay();
        QVERIFY(!m_pFactory->m_pOutput);
        QCOMPARE(m_pPhrase->GetPlayPos(), 0);

        DrainMessages();
        const QList<int> after = m_pOwner->Since(nBefore);
        QCOMPARE(after.count(int(WM_PHRASE_PLAY_END)), 1);
        // Apart from the single end message, buffers that return after the stop cause updates and
        // nothing else.
        QCOMPARE(after.count(int(WM_PHRASE_UPDATE)), after.size() - 1);
        QVERIFY(after.size() >= 2);
        // The late messages must not start the playback again on a new device.
        QCOMPARE(m_pFactory->m_nOutputsCreated, 1);
        QCOMPARE(m_pPhrase->GetPlayPos(), 0);
    }

    void lateBuffersDoNotDisturbTheNextPlayback()
    {
        const QByteArray sound = MakeSound(10000);
        LoadSound(*m_pPhrase, sound);
        QCOMPARE(m_pPhrase->Play(), 1);
        // Both buffers of the first playback are still out, and nothing is drained before the
        // second Play, so their messages arrive while the new device is running.
        m_pPhrase->StopPlay();
        QCOMPARE(m_pPhrase->Play(), 1);
        DrainMessages();
        // Had a late buffer been taken for one of the new device's own, a third write would have
        // followed.
        QCOMPARE(m_pFactory->m_pOutput->m_nWrites, 2);
        QCOMPARE(m_pFactory->m_pOutput->m_written, sound.left(4000));
        // This end belongs to the stopped playback. The second one has not ended yet.
        QCOMPARE(m_pOwner->Count(WM_PHRASE_PLAY_END), 1);

        QCOMPARE(PlayOut(*m_pFactory), sound);
        QCOMPARE(m_pOwner->Count(WM_PHRASE_PLAY_END), 2);
    }

    void playRefusals()
    {
        // No sound at all.
        QCOMPARE(m_pPhrase->Play(), 0);
        DrainMessages();
        QVERIFY(m_pOwner->m_messages.isEmpty());
        QCOMPARE(m_pFactory->m_nOutputsCreated, 0);

        // An empty sound ends at once without a device.
        m_pPhrase->Reset(ResetSound::Empty);
        // The result is 1, unlike the 0 for a phrase without a sound, and the owner gets its end
        // message, so a caller waiting for the end is not left hanging.
        QCOMPARE(m_pPhrase->Play(), 1);
        DrainMessages();
        QCOMPARE(m_pOwner->m_messages, QList<int>{WM_PHRASE_PLAY_END});
        QCOMPARE(m_pFactory->m_nOutputsCreated, 0);

        // Already playing.
        LoadSound(*m_pPhrase, MakeSound(5000));
        QCOMPARE(m_pPhrase->Play(), 1);
        QCOMPARE(m_pPhrase->Play(), 0);
        QCOMPARE(m_pFactory->m_nOutputsCreated, 1);
        // Of the three buffers in 5000 bytes two are queued. The refused second call added none
        // and left the running device alone.
        QCOMPARE(m_pFactory->m_pOutput->m_nWrites, 2);
    }

    void deviceThatCannotOpenShowsItsError_data()
    {
        QTest::addColumn<bool>("bFactory");
        QTest::addColumn<QString>("strText");
        QTest::newRow("output") << true << "Scripted output error 32";
        QTest::newRow("no output at all") << false << GetSoundErrorText(SOUND_NODRIVER);
    }

    // A failed start shows one prompt, sends the owner no message and leaves the sound as it was.
    // The second row removes the factory, so no device can be created and the general driver text
    // is expected.
    void deviceThatCannotOpenShowsItsError()
    {
        QFETCH(bool, bFactory);
        QFETCH(QString, strText);
        LoadSound(*m_pPhrase, MakeSound(5000));
        DrainMessages();
        m_pOwner->m_messages.clear();
        m_pFactory->m_nOutputOpenError = SOUND_BADFORMAT;
        if (!bFactory)
            SetSoundDeviceFactory(nullptr);

        QCOMPARE(m_pPhrase->Play(), 0);
        QCOMPARE(m_pPrompt->m_messages.size(), 1);
        QCOMPARE(m_pPrompt->m_messages.first().strText, strText);
        QCOMPARE(m_pPrompt->m_messages.first().style, PromptStyle::ErrorOk);
        QVERIFY(!m_pPhrase->IsPlaying());
        DrainMessages();
        QVERIFY(m_pOwner->m_messages.isEmpty());
        QVERIFY(!m_pFactory->m_pOutput);
        QCOMPARE(m_pPhrase->GetSound().size(), 5000);
    }

    // A device that disappears ends the playback like a normal finish, with one end message and a
    // rewound cursor, and a new Play can open another device.
    void lostOutputEndsThePlayback()
    {
        LoadSound(*m_pPhrase, MakeSound(10000));
        QCOMPARE(m_pPhrase->Play(), 1);
        QVERIFY(m_pFactory->m_pOutput->CompleteNext());
        DrainMessages();
        m_pFactory->m_pOutput->Lose();
        DrainMessages();
        QVERIFY(!m_pFactory->m_pOutput);
        QVERIFY(!m_pPhrase->IsPlaying());
        QCOMPARE(m_pOwner->Count(WM_PHRASE_PLAY_END), 1);
        QCOMPARE(m_pPhrase->GetPlayPos(), 0);
        QCOMPARE(m_pPhrase->Play(), 1);
    }

    // The played position is the start of the playback plus what the device reports, while
    // GetPlayPos runs ahead to the end of the queued data: 1000 + 2 * 2000 = 5000.
    void playedPositionFollowsTheDevice()
    {
        LoadSound(*m_pPhrase, MakeSound(7000));
        QCOMPARE(m_pPhrase->GetPlayedPos(), 0);
        m_pPhrase->SetPlayPos(1000);
        QCOMPARE(m_pPhrase->GetPlayedPos(), 1000);
        QCOMPARE(m_pPhrase->Play(), 1);
        CScriptedSoundOutput* pDevice = m_pFactory->m_pOutput;
        QCOMPARE(m_pPhrase->GetPlayPos(), 5000);
        QCOMPARE(m_pPhrase->GetPlayedPos(), 1000);
        pDevice->SetPosition(700);
        QCOMPARE(m_pPhrase->GetPlayedPos(), 1700);
        QVERIFY(pDevice->CompleteNext());
        DrainMessages();
        // The start of 1000, the completed buffer of 2000 and the 700 reported before add up to
        // 3700.
        QCOMPARE(m_pPhrase->GetPlayedPos(), 3700);
        // A device that reports more than it was given stops at what was queued.
        pDevice->SetPosition(9000);
        // 1000 + 9000 would be 10000, but the third buffer ended the queued data at 7000.
        QCOMPARE(m_pPhrase->GetPlayedPos(), 7000);
    }

    // On its own, the engine keeps a take until it ends and then hands it
    // over once, before the device closes.
    void enginePlaysTheSoundAsItIsAtEachBuffer()
    {
        QByteArray sound = MakeSound(6000);
        CPhraseEngine engine(sound, m_pOwner);
        QCOMPARE(engine.Play(kFixedWaveFormat, true), 1);
        // The same length with the bytes shifted by 1000, so old and new data can be told apart
        // and the buffer limits stay put.
        const QByteArray changed = MakeSound(7000).right(6000);
        sound = changed;
        const QByteArray written = PlayOut(*m_pFactory);
        // The engine works on the caller's array itself. The first two buffers were filled before
        // the change, and the third takes bytes 4000 to 6000 from the new content.
        QCOMPARE(written, MakeSound(6000).left(4000) + changed.mid(4000));
        QVERIFY(!engine.IsPlaying());
        QCOMPARE(m_pOwner->Count(WM_PHRASE_PLAY_END), 1);
    }

    // Nothing to play: Play refuses without a device, PlayNothing ends at once;
    // both forget the last device error.
    void enginePlaysNothing_data()
    {
        QTest::addColumn<bool>("bPlayNothing");
        QTest::newRow("Play") << false;
        QTest::newRow("PlayNothing") << true;
    }

    void enginePlaysNothing()
    {
        QFETCH(bool, bPlayNothing);
        QByteArray sound = MakeSound(100);
        CPhraseEngine engine(sound, m_pOwner);
        m_pFactory->m_nOutputOpenError = SOUND_BADFORMAT;
        // With false as second argument the failure shows no prompt. The text is kept for
        // GetDeviceError.
        QCOMPARE(engine.Play(kFixedWaveFormat, false), 0);
        QCOMPARE(engine.GetDeviceError(), QStringLiteral("Scripted output error 32"));
        QVERIFY(m_pPrompt->m_messages.isEmpty());
        // Empties the engine's sound too, since it refers to this array.
        sound.clear();
        m_pFactory->m_nOutputOpenError = SOUND_NOERROR;

        if (bPlayNothing)
            engine.PlayNothing();
        else
            QCOMPARE(engine.Play(kFixedWaveFormat, true), 0);
        QVERIFY(engine.GetDeviceError().isEmpty());
        // The one creation is the failed attempt above. Opening would work again by now, so the
        // count shows that no device was even asked for.
        QCOMPARE(m_pFactory->m_nOutputsCreated, 1);
        DrainMessages();
        QCOMPARE(m_pOwner->Count(WM_PHRASE_PLAY_END), bPlayNothing ? 1 : 0);
    }

    void destructionClosesTheDevice()
    {
        LoadSound(*m_pPhrase, MakeSound(5000));
        QCOMPARE(m_pPhrase->Play(), 1);
        QPointer<CScriptedSoundOutput> pOutput = m_pFactory->m_pOutput;
        delete m_pPhrase;
        // Keeps cleanup from deleting the phrase a second time, as deleting a null pointer does
        // nothing.
        m_pPhrase = nullptr;
        QVERIFY(!pOutput);
        DrainMessages();
        // Destruction in the middle of a playback closes the device without telling the owner that
        // it ended.
        QVERIFY(!m_pOwner->Has(WM_PHRASE_PLAY_END));
    }
};

// The QCoreApplication that this main creates is what DrainMessages delivers posted messages
// through.
QTEST_GUILESS_MAIN(TestPhraseEngine)
#include "tst_phraseengine.moc"

// vocata-cli play and record, against the sound server when one is reachable
// and against none for the failures.
#include "audio/Phrase.h"
#include "audio/SoundDevice.h"
#include "audio/VoiceSettings.h"
#include "data/D857Data.h"
#include "share/SoundSeconds.h"

#include "support/CliRunner.h"
#include "support/SpeechSounds.h"
#include "support/WaveBuilder.h"

#include <QAudioDevice>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>

namespace {

const int kTimeoutMs = 60000;
const char* const kNoServer = "no sound server with an output and an input can be reached; "
                              "./tools/vocata.sh test starts one";

const QString kRecording = QStringLiteral("recording\u2026\n");
// The phrase is played this long after the take is said to have begun.
const int kPlayDelayMs = 300;
// Where the phrase then starts in the take: later by the player's start-up
// and by what the take's first buffer held before the line was said, up to
// a fragment of the sound server's input (50 ms).
const int kExpectedOnsetMs = kPlayDelayMs + 40;

bool WriteSound(const QString& strPath, const QByteArray& sound)
{
    QFile file(strPath);
    const QByteArray image = CWaveBuilder::Standard(sound);
    return file.open(QIODevice::WriteOnly) && file.write(image) == image.size();
}

bool WriteTone(const QString& strPath, int nLength)
{
    QByteArray tone(nLength, Qt::Uninitialized);
    for (int i = 0; i < nLength; ++i)
        tone[i] = static_cast<char>(128 + ((i / 4) % 2 ? 60 : -60));
    return WriteSound(strPath, tone);
}

// A phrase of vowels and a fricative with short pauses, its peaks about 20 dB
// under full scale, starting at once.
QByteArray SpeechLikePhrase()
{
    return CSoundMaker()
        .Vowel(0.3, -20)
        .Hiss(0.08, -28)
        .Vowel(0.25, -22)
        .Silence(0.1)
        .Vowel(0.35, -20)
        .EightBit();
}

// Runs vocata-cli with args and, kPlayDelayMs after it says "recording…" on
// stderr, plays strSound into the sound server's default output with
// strPlayer. nExit stays -1 when the take was never said to begin.
CliResult RecordWhilePlaying(const QStringList& args, const QString& strPlayer,
                             const QString& strSound)
{
    QProcess recorder;
    recorder.setReadChannel(QProcess::StandardError);
    recorder.start(QStringLiteral(VOCATA_CLI), args);
    CliResult result;
    QByteArray err;
    while (!err.contains(kRecording.toUtf8()) && recorder.waitForReadyRead(kTimeoutMs))
        err += recorder.readAllStandardError();
    if (!err.contains(kRecording.toUtf8())) {
        recorder.kill();
        recorder.waitForFinished();
        result.strErr = QString::fromUtf8(err + recorder.readAllStandardError());
        return result;
    }
    QThread::msleep(kPlayDelayMs);
    QProcess player;
    player.start(strPlayer, {QStringLiteral("--latency-msec=10"), strSound});
    if (!player.waitForFinished(kTimeoutMs) || !recorder.waitForFinished(kTimeoutMs))
        return result;
    result.nExit = recorder.exitStatus() == QProcess::NormalExit ? recorder.exitCode() : -1;
    result.out = recorder.readAllStandardOutput();
    result.strErr = QString::fromUtf8(err + recorder.readAllStandardError());
    return result;
}

// Milliseconds from the start of an 8 kHz phrase file to its first sample
// 8 steps or more from the middle, far above the dither; -1 when there is
// none.
int OnsetMs(const QString& strPath)
{
    CPhrase phrase;
    if (!phrase.LoadWaveFile(strPath, LoadNotice::Silent))
        return -1;
    const QByteArray& sound = phrase.GetRawSound();
    for (qsizetype i = 0; i < sound.size(); ++i) {
        if (std::abs(int(quint8(sound[i])) - 128) >= 8)
            return int(i * 1000 / kSamplesPerSecond);
    }
    return -1;
}

// The speech level of each slot of strSet, as info --loudness --json gives it.
QList<double> SlotLoudness(const QString& strSet)
{
    const CliResult result = RunCli(
        {QStringLiteral("info"), QStringLiteral("--loudness"), QStringLiteral("--json"), strSet});
    QList<double> levels;
    const QJsonArray phrases =
        QJsonDocument::fromJson(result.out).object()[QStringLiteral("phrases")].toArray();
    for (const QJsonValue& phrase : phrases)
        levels.append(phrase.toObject()[QStringLiteral("loudness")].toDouble(NAN));
    return levels;
}

} // namespace

class TestCliSound : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_strTone;
    QString m_strPhrase;
    QString m_strPlayer;
    QProcess m_silence;

    // The streams playing into the server's sinks; 0 when it cannot be asked.
    static int SinkInputCount()
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                              QStringLiteral("sink-inputs")});
        if (!pactl.waitForFinished(kTimeoutMs) || pactl.exitCode() != 0)
            return 0;
        const QByteArray lines = pactl.readAllStandardOutput().trimmed();
        return lines.isEmpty() ? 0 : int(lines.count('\n')) + 1;
    }

    static bool HasServer()
    {
        return !QMediaDevices::audioOutputs().isEmpty() && !QMediaDevices::audioInputs().isEmpty();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_strTone = m_dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(WriteTone(m_strTone, 6000));
        m_strPhrase = m_dir.filePath(QStringLiteral("phrase.wav"));
        QVERIFY(WriteSound(m_strPhrase, SpeechLikePhrase()));
        m_strPlayer = QStandardPaths::findExecutable(QStringLiteral("paplay"));
        // The test server's null sink renders in blocks of two seconds while
        // nothing plays into it, so an input opened then may wait that long
        // for its first buffer; a silent stream of short blocks makes its
        // monitor deliver as a microphone does.
        if (HasServer() && !m_strPlayer.isEmpty()) {
            m_silence.start(m_strPlayer,
                            {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                             QStringLiteral("--rate=8000"), QStringLiteral("--channels=1"),
                             QStringLiteral("--latency-msec=20"), QStringLiteral("/dev/zero")});
            QVERIFY(m_silence.waitForStarted());
            // The tests start once the stream plays, not while it connects.
            QTRY_VERIFY_WITH_TIMEOUT(SinkInputCount() > 0, kTimeoutMs);
        }
    }

    void cleanupTestCase()
    {
        m_silence.kill();
        m_silence.waitForFinished();
    }

    void playsAFileAndADataFileSlot()
    {
        if (!HasServer())
            QSKIP(kNoServer);
        CliResult result = RunCli({QStringLiteral("play"), QStringLiteral("--level"), m_strTone});
        QVERIFY2(result.nExit == 0,
                 qPrintable(QStringLiteral("exit %1: %2").arg(result.nExit).arg(result.strErr)));
        QCOMPARE(result.StrOut(), QStringLiteral("played 0.75 sec.\n"));

        const QString strSet = m_dir.filePath(QStringLiteral("set.D857"));
        result = RunCli({QStringLiteral("build"), QStringLiteral("-o"), strSet,
                         QStringLiteral("5=") + m_strTone});
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        result = RunCli({QStringLiteral("play"), strSet + QStringLiteral(":5")});
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        result = RunCli({QStringLiteral("play"), strSet + QStringLiteral(":6")});
        QCOMPARE(result.nExit, 1);
        QVERIFY(result.strErr.contains(QStringLiteral("no sound")));
    }

    // The slot's text names a .wav file that has changed since: what is
    // played is the sound the data file holds.
    void playsTheStoredSoundOfASlot()
    {
        if (!HasServer())
            QSKIP(kNoServer);
        const QString strSource = m_dir.filePath(QStringLiteral("source.wav"));
        const QString strSet = m_dir.filePath(QStringLiteral("stored.D857"));
        QVERIFY(WriteTone(strSource, 4000));
        CliResult result = RunCli({QStringLiteral("build"), QStringLiteral("-o"), strSet,
                                   QStringLiteral("3=") + strSource});
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        QVERIFY(WriteTone(strSource, 12000));

        result = RunCli({QStringLiteral("play"), strSet + QStringLiteral(":3")});
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        QCOMPARE(result.StrOut(), QStringLiteral("played 0.50 sec.\n"));
    }

    void recordsWhatIsPlayed()
    {
        if (!HasServer())
            QSKIP(kNoServer);
        const QString strLong = m_dir.filePath(QStringLiteral("long.wav"));
        QVERIFY(WriteTone(strLong, 6 * 8000));
        QProcess player;
        player.start(QStringLiteral(VOCATA_CLI), {QStringLiteral("play"), strLong});
        QVERIFY(player.waitForStarted());

        // As is: the voice stage would cut the moment before the tone began.
        const QString strOut = m_dir.filePath(QStringLiteral("take.wav"));
        const CliResult result = RunCli(
            {QStringLiteral("record"), QStringLiteral("--as-is"), QStringLiteral("1"), strOut});
        QVERIFY(player.waitForFinished(kTimeoutMs));
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));

        CPhrase take;
        QVERIFY(take.LoadWaveFile(strOut, LoadNotice::Silent));
        QVERIFY(take.GetFormat() == kFixedWaveFormat);
        // One second, and at most the part of a buffer that was being filled.
        QVERIFY2(take.GetRawSound().size() >= 8000 && take.GetRawSound().size() < 10000,
                 qPrintable(QString::number(take.GetRawSound().size())));
    }

    // The take begins with the first buffer after the start, and "recording…"
    // says when: a phrase played a moment after it is in the take whole, as
    // far into it as it was played after the line.
    void takeHoldsAPhrasePlayedFromItsStart()
    {
        if (!HasServer())
            QSKIP(kNoServer);
        if (m_strPlayer.isEmpty())
            QSKIP("paplay is not installed; it plays the phrase into the sound server");
        const QString strOut = m_dir.filePath(QStringLiteral("onset.wav"));
        const CliResult result = RecordWhilePlaying(
            {QStringLiteral("record"), QStringLiteral("--as-is"), QStringLiteral("2"), strOut},
            m_strPlayer, m_strPhrase);
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        const int nOnsetMs = OnsetMs(strOut);
        QVERIFY2(std::abs(nOnsetMs - kExpectedOnsetMs) <= 50,
                 qPrintable(QString::number(nOnsetMs)));
    }

    void announcesTheTakeOnStderr_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("strErr");
        QTest::addColumn<QString>("strOut");
        QTest::newRow("default") << QStringList{"record", "1"} << kRecording
                                 << "recorded 1.00 sec.\n";
        QTest::newRow("as is") << QStringList{"record", "--as-is", "1"} << kRecording
                               << "recorded 1.00 sec.\n";
        QTest::newRow("quiet") << QStringList{"-q", "record", "1"} << QString() << QString();
        QTest::newRow("quiet after the verb")
            << QStringList{"record", "--quiet", "1"} << QString() << QString();
    }

    // Not a terminal: no progress line on stdout, only the result.
    void announcesTheTakeOnStderr()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, strErr);
        QFETCH(QString, strOut);
        if (!HasServer())
            QSKIP(kNoServer);
        const QString strTake = m_dir.filePath(QStringLiteral("announced.wav"));
        const CliResult result = RunCli(args << strTake);
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        QCOMPARE(result.strErr, strErr);
        QCOMPARE(result.StrOut(), strOut);
        QVERIFY(QFile::exists(strTake));
    }

    // The default readies the take for the radio: speech at -13 LUFS however
    // loud it came in; --as-is keeps the level it came in at.
    void readiesTheTakeUnlessAsIs()
    {
        if (!HasServer())
            QSKIP(kNoServer);
        if (m_strPlayer.isEmpty())
            QSKIP("paplay is not installed; it plays the phrase into the sound server");
        const QString strVoice = m_dir.filePath(QStringLiteral("voice.wav"));
        const QString strAsIs = m_dir.filePath(QStringLiteral("asis.wav"));
        CliResult result = RecordWhilePlaying(
            {QStringLiteral("record"), QStringLiteral("2"), strVoice}, m_strPlayer, m_strPhrase);
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        result = RecordWhilePlaying(
            {QStringLiteral("record"), QStringLiteral("--as-is"), QStringLiteral("2"), strAsIs},
            m_strPlayer, m_strPhrase);
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));

        const QString strSet = m_dir.filePath(QStringLiteral("levels.D857"));
        result = RunCli({QStringLiteral("-q"), QStringLiteral("build"), QStringLiteral("-o"),
                         strSet, m_strPhrase, strVoice, strAsIs});
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        const QList<double> levels = SlotLoudness(strSet);
        QCOMPARE(levels.size(), 3);
        const double dSource = levels[0];
        QVERIFY2(dSource < -20, qPrintable(QString::number(dSource)));
        QVERIFY2(std::abs(levels[1] - kRadioVoiceTargetLufs) < 1.0,
                 qPrintable(QString::number(levels[1])));
        QVERIFY2(std::abs(levels[2] - dSource) < 1.5, qPrintable(QString::number(levels[2])));
    }

    void failsWithTheDeviceTextWithoutAServer_data()
    {
        QTest::addColumn<QString>("strVerb");
        QTest::newRow("play") << "play";
        QTest::newRow("record") << "record";
    }

    void failsWithTheDeviceTextWithoutAServer()
    {
        QFETCH(QString, strVerb);
        QTemporaryDir runtime;
        CliRunSetup setup;
        setup.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        setup.environment.insert(QStringLiteral("PULSE_SERVER"),
                                 QStringLiteral("unix:") +
                                     runtime.filePath(QStringLiteral("none")));
        const QString strOut = m_dir.filePath(QStringLiteral("none.wav"));
        const QStringList args = strVerb == QLatin1String("play")
                                     ? QStringList{strVerb, m_strTone}
                                     : QStringList{strVerb, QStringLiteral("1"), strOut};
        const CliResult result = RunCli(args, setup);
        QCOMPARE(result.nExit, 1);
        // The device's text only, without Qt's own report of the server.
        QCOMPARE(result.strErr, GetSoundErrorText(SOUND_NODRIVER) + QLatin1Char('\n'));
        QVERIFY(!QFile::exists(strOut));
    }

    // A sound server that takes the connection and never answers (as one
    // going away while a stream connects) holds Qt Multimedia without end:
    // record gives up with a line instead of hanging.
    void recordGivesUpOnAServerThatDoesNotAnswer()
    {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        QLocalServer mute;
        QVERIFY(mute.listen(runtime.filePath(QStringLiteral("native"))));
        CliRunSetup setup;
        setup.environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        setup.environment.insert(QStringLiteral("PULSE_SERVER"),
                                 QStringLiteral("unix:") + mute.fullServerName());
        const QString strOut = m_dir.filePath(QStringLiteral("unanswered.wav"));
        const CliResult result =
            RunCli({QStringLiteral("record"), QStringLiteral("1"), strOut}, setup);
        QCOMPARE(result.nExit, 1);
        QCOMPARE(result.strErr,
                 QStringLiteral("Cannot record: the sound server does not answer\n"));
        QVERIFY(!QFile::exists(strOut));
    }

    // A take that could not be saved is not recorded at all, with or without
    // a sound server.
    void recordChecksItsTargetFirst_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("default") << QStringList();
        QTest::newRow("as is") << QStringList{"--as-is"};
    }

    void recordChecksItsTargetFirst()
    {
        QFETCH(QStringList, options);
        const QString strMissing = m_dir.filePath(QStringLiteral("missing"));
        const QString strOut = strMissing + QStringLiteral("/take.wav");
        const CliResult result = RunCli(QStringList{QStringLiteral("record")} + options +
                                        QStringList{QStringLiteral("1"), strOut});
        QCOMPARE(result.nExit, 1);
        QCOMPARE(result.strErr, QStringLiteral("Cannot write %1: the folder %2 does not exist\n")
                                    .arg(strOut, strMissing));
    }

    // The longest take is one a data-file slot holds.
    void recordsAtMostWhatASlotHolds()
    {
        if (!HasServer())
            QSKIP(kNoServer);
        const QString strOut = m_dir.filePath(QStringLiteral("ten.wav"));
        CliResult result = RunCli({QStringLiteral("record"), QStringLiteral("10"), strOut});
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        CPhrase take;
        QVERIFY(take.LoadWaveFile(strOut, LoadNotice::Silent));
        QVERIFY2(take.GetRawSound().size() <= CD857Data::MAX_SOUND_LENGTH,
                 qPrintable(QString::number(take.GetRawSound().size())));
        result = RunCli({QStringLiteral("build"), QStringLiteral("-o"),
                         m_dir.filePath(QStringLiteral("ten.D857")), strOut});
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("strReason");
        QTest::newRow("play without a file")
            << QStringList{"play"} << "expected one FILE.wav or FILE.D857:N";
        QTest::newRow("play two files")
            << QStringList{"play", "a.wav", "b.wav"} << "expected one FILE.wav or FILE.D857:N";
        QTest::newRow("play a slot beyond the set")
            << QStringList{"play", "set.D857:47"} << "slots are numbered 0 to 46: set.D857:47";
        QTest::newRow("play an overflowing slot number")
            << QStringList{"play", "set.D857:99999999999"}
            << "slots are numbered 0 to 46: set.D857:99999999999";
        QTest::newRow("play a negative slot")
            << QStringList{"play", "set.D857:-1"} << "slots are numbered 0 to 46: set.D857:-1";
        QTest::newRow("play a data file without a slot")
            << QStringList{"play", "set.D857"} << "not a data slot: give FILE.D857:N";
        QTest::newRow("play a slot through the chain")
            << QStringList{"play", "--level", "set.D857:3"}
            << "the chain options are for a .wav file; a data-file slot is played as stored";
        QTest::newRow("play, unknown option")
            << QStringList{"play", "-j", "a.wav"} << "unknown option -j";
        QTest::newRow("record no time")
            << QStringList{"record", "0", "x.wav"} << "SECONDS must be more than 0 and at most 10";
        QTest::newRow("record too long") << QStringList{"record", "10.5", "x.wav"}
                                         << "SECONDS must be more than 0 and at most 10";
        QTest::newRow("record not a number") << QStringList{"record", "ten", "x.wav"}
                                             << "SECONDS must be more than 0 and at most 10";
        QTest::newRow("record without a file")
            << QStringList{"record", "2"} << "expected SECONDS and OUT.wav";
        QTest::newRow("record, unknown option")
            << QStringList{"record", "--loud", "2", "x.wav"} << "unknown option --loud";
        QTest::newRow("record --as-is without a file")
            << QStringList{"record", "--as-is", "2"} << "expected SECONDS and OUT.wav";
        QTest::newRow("record --as-is too long") << QStringList{"record", "--as-is", "11", "x.wav"}
                                                 << "SECONDS must be more than 0 and at most 10";
        QTest::newRow("record --as-is with a value")
            << QStringList{"record", "--as-is=yes", "2", "x.wav"} << "--as-is takes no value";
        QTest::newRow("record has no --voice")
            << QStringList{"record", "--voice", "2", "x.wav"} << "unknown option --voice";
        QTest::newRow("play has no --as-is")
            << QStringList{"play", "--as-is", "a.wav"} << "unknown option --as-is";
    }

    void badUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, strReason);
        const CliResult result = RunCli(args);
        QCOMPARE(result.nExit, 2);
        QVERIFY2(result.strErr.startsWith(
                     QStringLiteral("vocata-cli %1: %2\n").arg(args.first(), strReason)),
                 qPrintable(result.strErr));
    }
};

QTEST_GUILESS_MAIN(TestCliSound)
#include "tst_cli_sound.moc"

// vocata-cli play and record, against the sound server when one is reachable
// and against none for the failures.
#include "audio/Phrase.h"
#include "audio/SoundDevice.h"
#include "data/D857Data.h"

#include "support/CliRunner.h"
#include "support/WaveBuilder.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const int kTimeoutMs = 60000;
const char* const kNoServer = "no sound server with an output and an input can be reached; "
                              "./tools/vocata.sh test starts one";

bool WriteTone(const QString& strPath, int nLength)
{
    QByteArray tone(nLength, Qt::Uninitialized);
    for (int i = 0; i < nLength; ++i)
        tone[i] = static_cast<char>(128 + ((i / 4) % 2 ? 60 : -60));
    QFile file(strPath);
    const QByteArray image = CWaveBuilder::Standard(tone);
    return file.open(QIODevice::WriteOnly) && file.write(image) == image.size();
}

} // namespace

class TestCliSound : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_strTone;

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
    }

    void playsAFileAndADataFileSlot()
    {
        if (!HasServer())
            QSKIP(kNoServer);
        CliResult result = RunCli({QStringLiteral("play"), QStringLiteral("--level"), m_strTone});
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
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

        const QString strOut = m_dir.filePath(QStringLiteral("take.wav"));
        const CliResult result = RunCli({QStringLiteral("record"), QStringLiteral("1"), strOut});
        QVERIFY(player.waitForFinished(kTimeoutMs));
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));

        CPhrase take;
        QVERIFY(take.LoadWaveFile(strOut, LoadNotice::Silent));
        QVERIFY(take.GetFormat() == kFixedWaveFormat);
        // One second, and at most the part of a buffer that was being filled.
        QVERIFY2(take.GetRawSound().size() >= 8000 && take.GetRawSound().size() < 10000,
                 qPrintable(QString::number(take.GetRawSound().size())));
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

    // A take that could not be saved is not recorded at all, with or without
    // a sound server.
    void recordChecksItsTargetFirst()
    {
        const QString strMissing = m_dir.filePath(QStringLiteral("missing"));
        const QString strOut = strMissing + QStringLiteral("/take.wav");
        const CliResult result = RunCli({QStringLiteral("record"), QStringLiteral("1"), strOut});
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

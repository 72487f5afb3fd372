// vocata-cli play and record, against the sound server when one is reachable
// and against none for the failures.
#include "audio/Phrase.h"
#include "audio/SoundDevice.h"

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
        QVERIFY(result.StrOut().contains(QStringLiteral("played")));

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
        QVERIFY(take.LoadWaveFile(strOut, 0));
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
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("PULSE_SERVER"),
                           QStringLiteral("unix:") + runtime.filePath(QStringLiteral("none")));
        const QString strOut = m_dir.filePath(QStringLiteral("none.wav"));
        const QStringList args = strVerb == QLatin1String("play")
                                     ? QStringList{strVerb, m_strTone}
                                     : QStringList{strVerb, QStringLiteral("1"), strOut};
        const CliResult result = RunCli(args, environment);
        QCOMPARE(result.nExit, 1);
        QVERIFY2(result.strErr.contains(GetSoundErrorText(SOUND_NODRIVER)),
                 qPrintable(result.strErr));
        QVERIFY(!QFile::exists(strOut));
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("play without a file") << QStringList{"play"};
        QTest::newRow("play two files") << QStringList{"play", "a.wav", "b.wav"};
        QTest::newRow("play a slot beyond the set") << QStringList{"play", "set.D857:47"};
        QTest::newRow("record no time") << QStringList{"record", "0", "x.wav"};
        QTest::newRow("record too long") << QStringList{"record", "10.5", "x.wav"};
        QTest::newRow("record not a number") << QStringList{"record", "ten", "x.wav"};
        QTest::newRow("record without a file") << QStringList{"record", "2"};
    }

    void badUsage()
    {
        QFETCH(QStringList, args);
        QCOMPARE(RunCli(args).nExit, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliSound)
#include "tst_cli_sound.moc"

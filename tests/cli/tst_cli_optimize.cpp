#include "audio/Phrase.h"

#include "support/CliRunner.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the program itself makes of a file with the chain of settings.
QByteArray ProgramResult(const QString& strPath, const OptimizeSettings& settings)
{
    CPhrase phrase;
    if (!phrase.LoadWaveFile(strPath, 0))
        return QByteArray();
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();
    QByteArray image(phrase.GetSoundImageSize(), '\0');
    phrase.WriteWave(reinterpret_cast<quint8*>(image.data()), image.size());
    return image;
}

} // namespace

class TestCliOptimize : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void optimizesSoxFile_data();
    void optimizesSoxFile();
    void refusesOtherFormats_data();
    void refusesOtherFormats();
    void emptyResultGivesHeaderOnly();
    void failures();
    void badUsage_data();
    void badUsage();
    void helpListsVerbs();

private:
    QString Sox(const QString& strName, const QStringList& format, const QStringList& effects);

    QTemporaryDir m_dir;
    QString m_strSox;
};

void TestCliOptimize::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_strSox = QStandardPaths::findExecutable("sox");
}

QString TestCliOptimize::Sox(const QString& strName, const QStringList& format,
                             const QStringList& effects)
{
    const QString strPath = m_dir.filePath(strName);
    QProcess sox;
    sox.start(m_strSox, QStringList{"-n"} + format + QStringList{strPath} + effects);
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
        return QString();
    return strPath;
}

void TestCliOptimize::optimizesSoxFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("bLevel");
    QTest::addColumn<bool>("bTop");
    QTest::addColumn<bool>("bEnd");
    QTest::addColumn<int>("nTopThreshold");
    QTest::addColumn<int>("nTopPercent");

    QTest::newRow("no options") << QStringList() << false << false << false << 15 << 80;
    QTest::newRow("everything") << QStringList{"--level", "--trim-top", "--trim-end"} << true
                                << true << true << 15 << 80;
    QTest::newRow("top trim settings")
        << QStringList{"--trim-top", "--top-threshold", "30", "--top-reduction", "10"} << false
        << true << false << 30 << 10;
}

void TestCliOptimize::optimizesSoxFile()
{
    if (m_strSox.isEmpty())
        QSKIP("sox is not installed; the test command installs it");
    QFETCH(QStringList, options);
    QFETCH(bool, bLevel);
    QFETCH(bool, bTop);
    QFETCH(bool, bEnd);
    QFETCH(int, nTopThreshold);
    QFETCH(int, nTopPercent);

    // A quiet 300 Hz tone with half a second of silence at each end.
    const QString strIn = Sox("tone.wav", {"-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned"},
                              {"synth", "1", "sine", "300", "vol", "0.3", "pad", "0.5", "0.5"});
    QVERIFY(!strIn.isEmpty());
    const QString strOut = m_dir.filePath("out.wav");
    const CliResult result = RunCli(QStringList{"optimize"} + options + QStringList{strIn, strOut});
    QCOMPARE(result.nExit, 0);
    QVERIFY(result.strErr.isEmpty());

    OptimizeSettings settings;
    settings.bSoundLevel = bLevel;
    settings.bTopCut = bTop;
    settings.bEndCut = bEnd;
    settings.nTopThreshold = nTopThreshold;
    settings.nTopPercent = nTopPercent;
    const QByteArray output = ReadFile(strOut);
    QCOMPARE(output, ProgramResult(strIn, settings));
    const qsizetype nSamples = output.size() - 44;
    if (bTop && bEnd)
        QVERIFY(nSamples > 8000 && nSamples < 8000 + 800);
    else if (!bTop && !bEnd)
        QCOMPARE(nSamples, 16000);
}

void TestCliOptimize::refusesOtherFormats_data()
{
    QTest::addColumn<QStringList>("format");
    QTest::newRow("16-bit") << QStringList{"-r", "8000", "-c", "1", "-b", "16"};
    QTest::newRow("stereo") << QStringList{"-r", "8000", "-c", "2", "-b", "8", "-e", "unsigned"};
    QTest::newRow("11025 Hz") << QStringList{"-r", "11025", "-c", "1", "-b", "8", "-e", "unsigned"};
    QTest::newRow("u-law") << QStringList{"-r", "8000", "-c", "1", "-e", "u-law"};
}

void TestCliOptimize::refusesOtherFormats()
{
    if (m_strSox.isEmpty())
        QSKIP("sox is not installed; the test command installs it");
    QFETCH(QStringList, format);
    const QString strIn = Sox("other.wav", format, {"synth", "0.2", "sine", "440"});
    QVERIFY(!strIn.isEmpty());
    const QString strOut = m_dir.filePath("refused.wav");
    const CliResult result = RunCli({"optimize", "--level", strIn, strOut});
    QCOMPARE(result.nExit, 1);
    QVERIFY2(result.strErr.startsWith("Wav Format Error"), qPrintable(result.strErr));
    QCOMPARE(result.strErr.count('\n'), 1);
    QVERIFY(!QFile::exists(strOut));
}

void TestCliOptimize::emptyResultGivesHeaderOnly()
{
    const QString strIn = m_dir.filePath("silence.wav");
    const QString strOut = m_dir.filePath("empty.wav");
    QVERIFY(WriteFile(strIn, CWaveBuilder::Standard(QByteArray(4000, char(128)))));
    QCOMPARE(RunCli({"optimize", "--trim-end", strIn, strOut}).nExit, 0);
    QCOMPARE(ReadFile(strOut), CWaveBuilder::Standard(QByteArray()));
}

void TestCliOptimize::failures()
{
    const QString strIn = m_dir.filePath("in.wav");
    QVERIFY(WriteFile(strIn, CWaveBuilder::Standard(QByteArray(100, char(90)))));

    CliResult result = RunCli({"optimize", m_dir.filePath("missing.wav"), m_dir.filePath("o.wav")});
    QCOMPARE(result.nExit, 1);
    QCOMPARE(result.strErr.count('\n'), 1);

    result = RunCli({"optimize", strIn, m_dir.filePath("no-such-folder/o.wav")});
    QCOMPARE(result.nExit, 1);
    QCOMPARE(result.strErr.count('\n'), 1);

    QVERIFY(WriteFile(m_dir.filePath("text.wav"), "not a sound"));
    result = RunCli({"optimize", m_dir.filePath("text.wav"), m_dir.filePath("o.wav")});
    QCOMPARE(result.nExit, 1);
    QVERIFY(result.strErr.startsWith("Wav Format Error"));
}

void TestCliOptimize::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("threshold 12") << QStringList{"--top-threshold", "12", "a.wav", "b.wav"};
    QTest::newRow("reduction 95") << QStringList{"--end-reduction", "95", "a.wav", "b.wav"};
    QTest::newRow("reduction 9") << QStringList{"--top-reduction", "9", "a.wav", "b.wav"};
    QTest::newRow("reduction not a number")
        << QStringList{"--top-reduction", "50%", "a.wav", "b.wav"};
    QTest::newRow("missing value") << QStringList{"a.wav", "b.wav", "--end-threshold"};
    QTest::newRow("one file") << QStringList{"a.wav"};
    QTest::newRow("three files") << QStringList{"a.wav", "b.wav", "c.wav"};
    QTest::newRow("unknown option") << QStringList{"--loud", "a.wav", "b.wav"};
}

void TestCliOptimize::badUsage()
{
    QFETCH(QStringList, args);
    const CliResult result = RunCli(QStringList{"optimize"} + args);
    QCOMPARE(result.nExit, 2);
    QVERIFY(result.strErr.contains("Usage: vocata-cli optimize"));
}

void TestCliOptimize::helpListsVerbs()
{
    const CliResult result = RunCli({"--help"});
    QCOMPARE(result.nExit, 0);
    QVERIFY(result.StrOut().contains("optimize [--level]"));
    QCOMPARE(RunCli({}).nExit, 2);
    QCOMPARE(RunCli({"frobnicate"}).nExit, 2);
}

QTEST_GUILESS_MAIN(TestCliOptimize)
#include "tst_cli_optimize.moc"

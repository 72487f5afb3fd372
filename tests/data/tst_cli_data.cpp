/*
 * Runs the command-line program through RunCli and checks its exit code, its output and the data
 * files it leaves behind. The input waves are written once into a temporary folder, and the tests
 * read them or add files of their own there. Written data files are loaded back with CD857Data and
 * compared with phrases prepared directly in the test. Exit code 0 stands for success, 1 for a
 * refusal with a message and 2 for wrong usage.
 */
#include "DataTestSupport.h"
#include "support/CliRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace DataTest;

namespace {

// A loud tone between silences, so every trim has work to do.
QByteArray Voice(int nLength)
{
    // The samples are unsigned 8-bit, so silence is the middle value 128, not 0.
    QByteArray samples(nLength, char(128));
    // The tone fills the middle half and swings 38 to either side of silence, changing side every
    // four samples. For nLength 4000 it covers samples 1000 to 2999.
    for (int i = nLength / 4; i < nLength * 3 / 4; ++i)
        samples[i] = static_cast<char>(i % 8 < 4 ? 90 : 166);
    return samples;
}

} // namespace

// Qt Test calls initTestCase before the other slots and takes the rows of a _data slot for the
// test of the same name. The tests share m_dir, so a name used twice means the same file:
// refusals() writes its own set.D857 over the one from buildThenInfo().
class TestCliData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildThenInfo();
    void extractWritesStoredSounds();
    void convertLegacyFile();
    void refusals_data();
    void refusals();
    void badUsage_data();
    void badUsage();

private:
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }

    QTemporaryDir m_dir;
};

void TestCliData::initTestCase()
{
    QVERIFY(WriteFile(Path("a.wav"), CWaveBuilder::Standard(Voice(4000))));
    QVERIFY(WriteFile(Path("b.wav"), CWaveBuilder::Standard(Voice(2000))));
    // 96,000 samples last 12.00 seconds, above the 9.99 seconds a data file takes for one sound.
    QVERIFY(WriteFile(Path("long.wav"), CWaveBuilder::Standard(Voice(96000))));
    CWaveBuilder::Format stereo;
    // Changing the channel count of the builder's default format is enough: the "wav format" row
    // expects this file to be turned down.
    stereo.nChannels = 2;
    QVERIFY(WriteFile(Path("stereo.wav"), CWaveBuilder().Fmt(stereo).Data(Voice(100)).Image()));
}

void TestCliData::buildThenInfo()
{
    // A bare file takes the slot after the previous one. The first a.wav goes to slot 0, "5=" puts
    // b.wav in slot 5, and the last a.wav follows in slot 6, which gives the filled slots checked
    // below.
    const CliResult build = RunCli(
        {QStringLiteral("build"), QStringLiteral("-o"), Path("set.D857"), QStringLiteral("--level"),
         QStringLiteral("--trim-end"), QStringLiteral("--end-threshold"), QStringLiteral("20"),
         Path("a.wav"), QStringLiteral("5=") + Path("b.wav"), Path("a.wav")});
    QCOMPARE(build.nExit, 0);

    // The program's own path: load, chain from the options, re-optimise.
    CPhrase expected;
    QVERIFY(expected.LoadWaveFile(Path("b.wav"), 0));
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    settings.bEndCut = true;
    settings.nEndThreshold = 20;
    expected.SetOptimizer(CreateOptimizerChain(settings));
    expected.Reoptimize();
    CD857Data set;
    QCOMPARE(set.ReadDataFile(Path("set.D857")), 1);
    // Comparing slot 5 with a phrase optimised in the test shows that the options reach the
    // optimizer with the same settings, not merely that some trimming took place.
    QCOMPARE(set.GetPhrase(5)->GetSound(), expected.GetSound());
    QCOMPARE(RulesOf(*set.GetPhrase(5)), RulesOf(expected));

    const CliResult info =
        RunCli({QStringLiteral("info"), QStringLiteral("--json"), Path("set.D857")});
    QCOMPARE(info.nExit, 0);
    const QJsonObject root = QJsonDocument::fromJson(info.out).object();
    QCOMPARE(root[QStringLiteral("kind")].toString(), QStringLiteral("D857"));
    QCOMPARE(root[QStringLiteral("capacity")].toInt(), 3762324);
    QCOMPARE(root[QStringLiteral("data_size")].toInt(), set.GetDataSize());
    const QJsonArray phrases = root[QStringLiteral("phrases")].toArray();
    QCOMPARE(phrases.size(), 47);
    const QList<int> filled{0, 5, 6};
    // The report has an entry for each of the 47 slots, filled or not, and the position in the
    // array must equal the slot number. Only filled slots have a text.
    for (int i = 0; i < 47; ++i) {
        const QJsonObject phrase = phrases[i].toObject();
        QCOMPARE(phrase[QStringLiteral("slot")].toInt(), i);
        QCOMPARE(phrase[QStringLiteral("image_size")].toInt(),
                 set.GetPhrase(i)->GetSoundImageSize());
        QCOMPARE(phrase[QStringLiteral("samples")].toInt(), set.GetPhrase(i)->GetSound().size());
        QCOMPARE(phrase[QStringLiteral("text")].toString().isEmpty(), !filled.contains(i));
    }
    QCOMPARE(phrases[5].toObject()[QStringLiteral("text")].toString(), Path("b.wav"));
    const QJsonArray rules = phrases[5].toObject()[QStringLiteral("rules")].toArray();
    QCOMPARE(rules.size(), 3);
    QCOMPARE(rules[0].toObject(), (QJsonObject{{QStringLiteral("kind"), 1}}));
    // No option asked for this rule, yet it is stored between the other two, switched off.
    QCOMPARE(rules[1].toObject()[QStringLiteral("enabled")].toBool(), false);
    // The threshold comes from --end-threshold, while the 40 was not given on the command line and
    // is the default. Comparing whole objects also catches a key too many or too few.
    QCOMPARE(rules[2].toObject(), (QJsonObject{{QStringLiteral("kind"), 3},
                                               {QStringLiteral("enabled"), true},
                                               {QStringLiteral("threshold"), 20},
                                               {QStringLiteral("reduction"), 40}}));

    const CliResult text = RunCli({QStringLiteral("info"), Path("set.D857")});
    QCOMPARE(text.nExit, 0);
    QVERIFY(text.out.contains(
        QStringLiteral("Data size: %1 of 3762324 bytes").arg(set.GetDataSize()).toUtf8()));
}

void TestCliData::extractWritesStoredSounds()
{
    CD857Data set;
    Fill(*set.GetPhrase(3), Samples(300), QStringLiteral("three"));
    // An empty sound is still a sound: it is stored as a 44-byte wave without samples and must
    // give an output file, unlike the slots that hold nothing.
    Fill(*set.GetPhrase(12), QByteArray(), QStringLiteral("silent"));
    QVERIFY(set.WriteDataFile(Path("x.D857")));
    const CliResult result = RunCli({QStringLiteral("extract"), Path("x.D857"), Path("out")});
    QCOMPARE(result.nExit, 0);
    QCOMPARE(QDir(Path("out")).entryList(QDir::Files),
             (QStringList{QStringLiteral("phrase-03.wav"), QStringLiteral("phrase-12.wav")}));
    QCOMPARE(ReadFile(Path("out/phrase-03.wav")), CWaveBuilder::Standard(Samples(300)));
    QCOMPARE(ReadFile(Path("out/phrase-12.wav")), CWaveBuilder::Standard(QByteArray()));
}

void TestCliData::convertLegacyFile()
{
    // The first block lies at offset 128, which the index gives as 0x6B000 + 128 = 0x6B080. The
    // name section follows the fixed-size image.
    QByteArray legacy(0x1C000, '\0');
    qToLittleEndian<quint32>(0x6B080, legacy.data());
    // The second entry marks the end of the first block: 44 header bytes and 32 samples further,
    // at 0x6B0CC.
    qToLittleEndian<quint32>(0x6B080 + 44 + 32, legacy.data() + 4);
    legacy.replace(128, 76, CWaveBuilder::Standard(Samples(32)));
    QVERIFY(WriteFile(Path("old.D604"), legacy + QByteArray("legacy\0", 7) + LevelRecord()));

    const CliResult result =
        RunCli({QStringLiteral("convert"), Path("old.D604"), Path("new.D857")});
    QCOMPARE(result.nExit, 0);
    CD857Data set;
    QCOMPARE(set.ReadDataFile(Path("new.D857")), 1);
    QCOMPARE(set.GetPhrase(0)->GetSound(), Samples(32));
    QCOMPARE(set.GetPhrase(0)->GetText(), QStringLiteral("legacy"));
    QCOMPARE(RulesOf(*set.GetPhrase(0)), LevelRecord());
}

void TestCliData::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("strError");
    QStringList over{QStringLiteral("build"), QStringLiteral("-o"), QStringLiteral("@out")};
    // 47 waves of 96,044 bytes need 4,514,068 bytes, more than the capacity of 3,762,324. Each
    // sound is also too long by itself, so the expected message fixes that the total size is
    // reported ahead of the single lengths.
    for (int i = 0; i < 47; ++i)
        over.append(QStringLiteral("@long.wav"));
    QTest::newRow("over maximum size") << over << "Over Maximum Size";
    QTest::newRow("sound too long")
        << QStringList{"build", "-o", "@out", "@a.wav", "9=@long.wav"}
        << "Sound too long for the data file (at most 9.99 seconds): No. 9: 12.00 seconds";
    QTest::newRow("wav format") << QStringList{"build", "-o", "@out", "@stereo.wav"}
                                << "Wav Format Error: @stereo.wav";
    QTest::newRow("missing wav") << QStringList{"build", "-o", "@out", "@none.wav"}
                                 << "Cannot read @none.wav";
    QTest::newRow("missing input")
        << QStringList{"convert", "@none.D857", "@out"} << "Cannot read @none.D857";
    QTest::newRow("not a data file")
        << QStringList{"info", "@a.wav"} << "Not a .D857 or .D604 file: @a.wav";
    QTest::newRow("nothing readable")
        << QStringList{"convert", "@a.D857", "@out"} << "No phrase could be read from @a.D857";
    QTest::newRow("folder missing")
        << QStringList{"convert", "@set.D857", "@no/x.D857"} << "Cannot write @no/x.D857";
}

// Every refusal exits 1 with one line and writes nothing.
void TestCliData::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, strError);
    // Both data files are written anew for each row, so a row does not depend on what another test
    // left under these names.
    QVERIFY(WriteFile(Path("a.D857"), "not a data file"));
    CD857Data set;
    Fill(*set.GetPhrase(0), Samples(10), QStringLiteral("s"));
    QVERIFY(set.WriteDataFile(Path("set.D857")));
    const QString strPrefix = m_dir.path() + '/';
    for (QString& strArg : args) {
        // "@out" has to be replaced before the bare '@'. Otherwise it would become a file called
        // "out" without the extension, and the check at the end would look for the wrong name.
        strArg.replace(QLatin1String("@out"), Path("out.D857"));
        strArg.replace(QLatin1Char('@'), strPrefix);
    }
    const CliResult result = RunCli(args);
    QCOMPARE(result.nExit, 1);
    QCOMPARE(result.strErr.trimmed(), QString(strError).replace(QLatin1Char('@'), strPrefix));
    QVERIFY(!QFile::exists(Path("out.D857")));
}

void TestCliData::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    // These names are not placed in the test folder. An input that cannot be read gives exit code
    // 1, so the expected 2 means the arguments are judged before the files.
    QTest::newRow("info without file") << QStringList{"info"};
    QTest::newRow("info, two files") << QStringList{"info", "a.D857", "b.D857"};
    QTest::newRow("extract without folder") << QStringList{"extract", "a.D857"};
    QTest::newRow("build without output") << QStringList{"build", "a.wav"};
    QTest::newRow("build without files") << QStringList{"build", "-o", "x.D857"};
    QTest::newRow("build, other kind") << QStringList{"build", "-o", "x.D604", "a.wav"};
    QTest::newRow("build, slot 47") << QStringList{"build", "-o", "x.D857", "47=a.wav"};
    // The bare a.wav has already taken slot 0 when "0=" asks for it again.
    QTest::newRow("build, slot twice") << QStringList{"build", "-o", "x.D857", "a.wav", "0=a.wav"};
    QTest::newRow("build, unknown option")
        << QStringList{"build", "-o", "x.D857", "--loud", "a.wav"};
    QTest::newRow("convert to other kind") << QStringList{"convert", "a.D857", "b.wav"};
}

void TestCliData::badUsage()
{
    QFETCH(QStringList, args);
    QCOMPARE(RunCli(args).nExit, 2);
}

QTEST_GUILESS_MAIN(TestCliData)
#include "tst_cli_data.moc"

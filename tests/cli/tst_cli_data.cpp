/*
 * Runs the command-line program's build, info, extract and convert commands on small files in one
 * temporary folder, and checks the exit code, the output and the files left behind. Expected sets
 * are worked out in the test itself with CD857Data and CPhrase, then compared with what the
 * program wrote or printed. The shared sounds and the damaged set are written once, before the
 * first test, and found again by name through Path(). Where a table's arguments contain '@', the
 * test puts in the temporary folder, which the table leaves open. Exit code 0 means done, 1 a
 * refusal or a failed write, and 2 a wrong command line.
 */
#include "data/DataTestSupport.h"
#include "data/RecoveryCopy.h"
#include "resources/StringTable.h"
#include "support/CliRunner.h"
#include "support/TinyFileSystem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace DataTest;

namespace {

// A tone between silences, so every trim has work to do; loud by default,
// lost in the silence band of the default trims with a small swing.
QByteArray Voice(int nLength, int nSwing = 38)
{
    // In unsigned 8-bit sound 128 is the middle, so the array starts out as silence.
    QByteArray samples(nLength, char(128));
    // The middle half becomes a square wave of 8 samples a period. Voice(4000) is silent up to
    // sample 999, swings between 90 and 166 from 1000 to 2999, and is silent again from 3000.
    for (int i = nLength / 4; i < nLength * 3 / 4; ++i)
        samples[i] = static_cast<char>(i % 8 < 4 ? 128 - nSwing : 128 + nSwing);
    return samples;
}

// A set with a sound in slots 0 to 3, cut off inside the second block, so the
// blocks after it and the name section are lost.
QByteArray DamagedSetImage()
{
    // The slot number goes into both sound and text, so a phrase that turns up in the wrong slot
    // is noticed.
    CD857Data set;
    for (int i = 0; i < 4; ++i)
        Fill(*set.GetPhrase(i), Samples(1000, i), QStringLiteral("phrase %1").arg(i));
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("whole.D857"));
    // An empty array tells of a failure here, as QVERIFY cannot be used in a function that returns
    // a value.
    if (!dir.isValid() || !set.WriteDataFile(strPath))
        return QByteArray();
    // A block is a 44-byte WAV header and 1000 samples, 1044 bytes. The cut keeps the whole of
    // slot 0 and 500 bytes of slot 1, its header and 456 samples; slots 2 and 3 are gone entirely.
    return ReadFile(strPath).left(CD857Data::HEADER_SIZE + 1044 + 500);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase() once before the
// rest. A slot ending in _data fills the table for its namesake, which then runs once for each
// row.
class TestCliData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildThenInfo();
    void buildReportsEachSlot();
    void infoReadsARecoveryCopy();
    void buildAllowsAnEmptiedSlot();
    void buildFromABase();
    void extractWritesStoredSounds();
    void extractWritesAllOrNothing_data();
    void extractWritesAllOrNothing();
    void convertLegacyFile_data();
    void convertLegacyFile();
    void damagedInput_data();
    void damagedInput();
    void refusals_data();
    void refusals();
    void failsUnderFileSizeLimit_data();
    void failsUnderFileSizeLimit();
    void unwritableOutput_data();
    void unwritableOutput();
    void badUsage_data();
    void badUsage();

private:
    // Only joins the names: the file need not exist, so it serves for outputs and for inputs meant
    // to be missing.
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }

    // Shared by the tests and removed with its contents when the test object goes. Files stay from
    // one test, and one row, to the next, so a test that checks for an output's absence has to
    // remove an old one first.
    QTemporaryDir m_dir;
};

void TestCliData::initTestCase()
{
    // At 8000 samples a second this is 0.50 seconds, and b.wav is 0.25; the reports checked
    // further down give these times.
    QVERIFY(WriteFile(Path("a.wav"), CWaveBuilder::Standard(Voice(4000))));
    QVERIFY(WriteFile(Path("b.wav"), CWaveBuilder::Standard(Voice(2000))));
    // 96000 samples are 12.00 seconds, more than the 9.99 a data file takes for one sound.
    QVERIFY(WriteFile(Path("long.wav"), CWaveBuilder::Standard(Voice(96000))));
    // Swinging only between 118 and 138, this sound is taken for silence by the trims at their
    // default thresholds, and nothing of it is left.
    QVERIFY(WriteFile(Path("quiet.wav"), CWaveBuilder::Standard(Voice(4000, 10))));
    QVERIFY(WriteFile(Path("cut.D857"), DamagedSetImage()));
    // Only the number of channels is changed from the builder's defaults, so nothing else can be
    // the ground for refusing this file.
    CWaveBuilder::Format stereo;
    stereo.nChannels = 2;
    QVERIFY(WriteFile(Path("stereo.wav"), CWaveBuilder().Fmt(stereo).Data(Voice(100)).Image()));
}

void TestCliData::buildThenInfo()
{
    // A file without a number takes the slot after the one before it: the first a.wav goes to 0,
    // b.wav to 5 as told, and the second a.wav to 6.
    const CliResult build = RunCli(
        {QStringLiteral("build"), QStringLiteral("-o"), Path("set.D857"), QStringLiteral("--level"),
         QStringLiteral("--trim-end"), QStringLiteral("--end-threshold"), QStringLiteral("20"),
         Path("a.wav"), QStringLiteral("5=") + Path("b.wav"), Path("a.wav")});
    QCOMPARE(build.nExit, 0);

    // The program's own path: load, chain from the options, re-optimise.
    CPhrase expected;
    QVERIFY(expected.LoadWaveFile(Path("b.wav"), LoadNotice::Silent));
    // Only what the command line names is set here. The fields left alone must have the same
    // defaults as the program's options, or the rules compared below would differ.
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    settings.bEndCut = true;
    settings.nEndThreshold = 20;
    expected.SetOptimizer(CreateOptimizerChain(settings));
    expected.Reoptimize();
    CD857Data set;
    QCOMPARE(set.ReadDataFile(Path("set.D857")), 1);
    QCOMPARE(set.GetPhrase(5)->GetSound(), expected.GetSound());
    // The rules are compared besides the sound, because two different chains can leave the same
    // samples.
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
    // The empty slots are listed too, in order, so the place in the array and the slot number must
    // agree for each of the 47. A text is expected in just the three filled ones.
    for (int i = 0; i < 47; ++i) {
        const QJsonObject phrase = phrases[i].toObject();
        QCOMPARE(phrase[QStringLiteral("slot")].toInt(), i);
        QCOMPARE(phrase[QStringLiteral("image_size")].toInt(),
                 set.GetPhrase(i)->GetSoundImageSize());
        QCOMPARE(phrase[QStringLiteral("samples")].toInt(), set.GetPhrase(i)->GetSound().size());
        QCOMPARE(phrase[QStringLiteral("text")].toString().isEmpty(), !filled.contains(i));
    }
    // The text of a built slot is the path exactly as it was given on the command line.
    QCOMPARE(phrases[5].toObject()[QStringLiteral("text")].toString(), Path("b.wav"));
    const QJsonArray rules = phrases[5].toObject()[QStringLiteral("rules")].toArray();
    QCOMPARE(rules.size(), 3);
    // Whole objects are compared, so the level rule may carry no key besides its kind.
    QCOMPARE(rules[0].toObject(), (QJsonObject{{QStringLiteral("kind"), 1}}));
    // The trim that was not asked for is still listed, marked as off, and keeps its place between
    // the other two.
    QCOMPARE(rules[1].toObject()[QStringLiteral("enabled")].toBool(), false);
    // The threshold 20 comes from --end-threshold; the reduction 40 is the default, as no option
    // set it.
    QCOMPARE(rules[2].toObject(), (QJsonObject{{QStringLiteral("kind"), 3},
                                               {QStringLiteral("enabled"), true},
                                               {QStringLiteral("threshold"), 20},
                                               {QStringLiteral("reduction"), 40}}));

    const CliResult text = RunCli({QStringLiteral("info"), Path("set.D857")});
    QCOMPARE(text.nExit, 0);
    QVERIFY(text.out.contains(
        QStringLiteral("Data size: %1 of 3762324 bytes").arg(set.GetDataSize()).toUtf8()));
}

// A recovery copy is listed as a data file is, with the set it belongs to and
// when it changed; a damaged one is refused with the reason.
void TestCliData::infoReadsARecoveryCopy()
{
    CD857Data set;
    Fill(*set.GetPhrase(4), Samples(900), QStringLiteral("/home/me/four.wav"));
    // Too long for a data file: a copy still lists it.
    Fill(*set.GetPhrase(9), Samples(CPhrase::MAX_SOUND_LENGTH + 8), QStringLiteral("long.wav"));
    // The time has no fraction of a second, which the ISO text read back below would lose, and is
    // held in UTC so that the machine's time zone plays no part.
    const QDateTime changed(QDate(2026, 12, 18), QTime(10, 42), Qt::UTC);
    const QByteArray copy =
        RecoveryCopy::Encode(set, QStringLiteral("/home/me/Fleet.D857"), changed);
    // The name has no ending, so nothing in it tells info what kind of file this is.
    QVERIFY(WriteFile(Path("open-set"), copy));

    const CliResult json =
        RunCli({QStringLiteral("info"), QStringLiteral("--json"), Path("open-set")});
    QCOMPARE(json.nExit, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(root[QStringLiteral("kind")].toString(), QStringLiteral("recovery copy"));
    QCOMPARE(root[QStringLiteral("data_file")].toString(), QStringLiteral("/home/me/Fleet.D857"));
    // QDateTime compares moments, not their spelling, so the printed time may be in any zone as
    // long as its offset is given.
    QCOMPARE(QDateTime::fromString(root[QStringLiteral("changed_at")].toString(), Qt::ISODate),
             changed);
    QCOMPARE(root[QStringLiteral("data_size")].toInt(), set.GetDataSize());
    const QJsonArray phrases = root[QStringLiteral("phrases")].toArray();
    QCOMPARE(phrases[4].toObject()[QStringLiteral("text")].toString(),
             QStringLiteral("/home/me/four.wav"));
    // The length comes back in full, past the limit for a data file: the copy holds the set as it
    // is being edited, not as it could be saved.
    QCOMPARE(phrases[9].toObject()[QStringLiteral("samples")].toInt(),
             CPhrase::MAX_SOUND_LENGTH + 8);

    const CliResult text = RunCli({QStringLiteral("info"), Path("open-set")});
    QCOMPARE(text.nExit, 0);
    // The check stops before the time itself and leaves its format open.
    QVERIFY2(text.out.contains("Changes to /home/me/Fleet.D857 made at "), text.out.constData());

    // A single byte missing at the end must be enough for the copy to be refused.
    QVERIFY(WriteFile(Path("cut-set"), copy.left(copy.size() - 1)));
    const CliResult cut = RunCli({QStringLiteral("info"), Path("cut-set")});
    QCOMPARE(cut.nExit, 1);
    QVERIFY2(
        cut.strErr.contains(QStringLiteral("Cannot read the recovery copy %1: cut short or damaged")
                                .arg(Path("cut-set"))),
        qPrintable(cut.strErr));
}

void TestCliData::buildReportsEachSlot()
{
    // The last argument names a slot and no file, which empties slot 7; it gets its own line in
    // the report but adds nothing to the size.
    const QStringList args{"build", "-o", Path("report.D857"), Path("a.wav"), "5=" + Path("b.wav"),
                           "7="};
    const CliResult build = RunCli(args);
    QVERIFY2(build.nExit == 0, qPrintable(build.strErr));
    // Each size is the samples and a 44-byte header: 4044 and 2044. With the 256 bytes of the
    // index they make 6344. No trim was asked for, so the lengths before and after the arrow are
    // equal.
    QCOMPARE(build.StrOut(), QStringLiteral(" 0  %1  0.50 s -> 0.50 s  4044 bytes\n"
                                            " 5  %2  0.25 s -> 0.25 s  2044 bytes\n"
                                            " 7  emptied\n"
                                            "Data size: 6344 of 3762324 bytes\n")
                                 .arg(Path("a.wav"), Path("b.wav")));

    // The option is tried after the last file and ahead of the command word, in its short and its
    // long form. Either way a build that succeeds prints nothing at all.
    for (const QStringList& quietArgs : {args + QStringList{"-q"}, QStringList{"--quiet"} + args}) {
        const CliResult quiet = RunCli(quietArgs);
        QCOMPARE(quiet.nExit, 0);
        QCOMPARE(quiet.out, QByteArray());
        QCOMPARE(quiet.strErr, QString());
    }
}

void TestCliData::buildAllowsAnEmptiedSlot()
{
    // Without --allow-empty this build is refused, as the "emptied slot" row of refusals_data()
    // shows: the trims take away the whole of quiet.wav.
    const CliResult build = RunCli({"build", "-o", Path("allowed.D857"), "--trim-top", "--trim-end",
                                    "--allow-empty", Path("a.wav"), "4=" + Path("quiet.wav")});
    QVERIFY2(build.nExit == 0, qPrintable(build.strErr));
    CD857Data set;
    QCOMPARE(set.ReadDataFile(Path("allowed.D857")), 1);
    QVERIFY(set.GetPhrase(0)->GetSound().size() > 0);
    // The 44 bytes are a WAV header with no samples after it. The slot holds a sound of length
    // zero, which is not the same as a slot that has no sound.
    QCOMPARE(set.GetPhrase(4)->GetSoundImageSize(), 44);
    QVERIFY(set.GetPhrase(4)->IsEmptySound());
}

// The slots not named keep their sounds, texts and rules; "N=" empties one.
void TestCliData::buildFromABase()
{
    CD857Data base;
    // Slot 0 and slot 9 are not named in the command below and must come through with their rules;
    // slot 1 is replaced and slot 2 emptied.
    Fill(*base.GetPhrase(0), Samples(100), QStringLiteral("zero"), LevelRecord());
    Fill(*base.GetPhrase(1), Samples(200), QStringLiteral("one"));
    Fill(*base.GetPhrase(2), Samples(300), QStringLiteral("two"), CutRecord(3, 1, 20, 40));
    Fill(*base.GetPhrase(9), Samples(50), QStringLiteral("nine"), CutRecord(2, 0, 15, 80));
    QVERIFY(base.WriteDataFile(Path("base.D857")));

    const CliResult build = RunCli({"build", "--from", Path("base.D857"), "-o", Path("edited.D857"),
                                    "1=" + Path("b.wav"), "2="});
    QVERIFY2(build.nExit == 0, qPrintable(build.strErr));

    CD857Data expected;
    QCOMPARE(expected.ReadDataFile(Path("base.D857")), 1);
    // The expected set is the base itself with the two changes made by hand, so that
    // ComparePhrases() also covers the slots nobody touched.
    CPhrase& replaced = *expected.GetPhrase(1);
    QVERIFY(replaced.LoadWaveFile(Path("b.wav"), LoadNotice::Silent));
    // A replaced slot takes its rules from this run's options, here the defaults, and not from
    // what the base had in that slot.
    replaced.SetOptimizer(CreateOptimizerChain(OptimizeSettings()));
    replaced.Reoptimize();
    // Emptying clears the phrase, so slot 2 must not keep the cut rule or the text "two".
    expected.GetPhrase(2)->Reset(ResetSound::None);
    CD857Data edited;
    QCOMPARE(edited.ReadDataFile(Path("edited.D857")), 1);
    ComparePhrases(edited, expected);
    QVERIFY(edited.GetPhrase(2)->HasNoSound());
}

void TestCliData::extractWritesStoredSounds()
{
    CD857Data set;
    Fill(*set.GetPhrase(3), Samples(300), QStringLiteral("three"));
    // This slot has a sound without samples. It must still give a file, a bare WAV header, while
    // slots with no sound give none.
    Fill(*set.GetPhrase(12), QByteArray(), QStringLiteral("silent"));
    QVERIFY(set.WriteDataFile(Path("x.D857")));
    const CliResult result = RunCli({QStringLiteral("extract"), Path("x.D857"), Path("out")});
    QCOMPARE(result.nExit, 0);
    // The folder did not exist before the run, so these two names are all that extract put there.
    // The slot number has two digits in them.
    QCOMPARE(QDir(Path("out")).entryList(QDir::Files),
             (QStringList{QStringLiteral("phrase-03.wav"), QStringLiteral("phrase-12.wav")}));
    QCOMPARE(ReadFile(Path("out/phrase-03.wav")), CWaveBuilder::Standard(Samples(300)));
    QCOMPARE(ReadFile(Path("out/phrase-12.wav")), CWaveBuilder::Standard(QByteArray()));
}

void TestCliData::extractWritesAllOrNothing_data()
{
    QTest::addColumn<bool>("bFolderExists");
    QTest::addColumn<bool>("bFolderInTheWay");
    QTest::addColumn<int>("nFileSizeLimit"); // 0 for none
    QTest::newRow("a folder where a sound goes") << true << true << 0;
    // The file for slot 3 has 344 bytes and fits under the limit of 2000; the one for slot 12 has
    // 6044 and does not. The failure thus comes after a sound that could be written.
    QTest::newRow("a file-size limit the second sound passes") << true << false << 2000;
    QTest::newRow("the same, into a new folder") << false << false << 2000;
}

// A target that cannot be written, found before or during the work, leaves
// the folder as it was.
void TestCliData::extractWritesAllOrNothing()
{
    QFETCH(bool, bFolderExists);
    QFETCH(bool, bFolderInTheWay);
    QFETCH(int, nFileSizeLimit);
    CD857Data set;
    Fill(*set.GetPhrase(3), Samples(300), QStringLiteral("three"));
    Fill(*set.GetPhrase(12), Samples(6000), QStringLiteral("twelve"));
    QVERIFY(set.WriteDataFile(Path("two.D857")));
    // Each row gets a parent folder of its own, so nothing from the row before can count as a
    // leftover. It goes with its contents at the end of the function.
    QTemporaryDir parent(m_dir.filePath("extract-XXXXXX"));
    const QString strFolder = parent.filePath("sounds");
    if (bFolderExists) {
        QVERIFY(QDir().mkpath(strFolder));
        // An older file stands where the first sound would go. If extract put its files in place
        // one by one, this would be overwritten before slot 12 failed.
        QVERIFY(WriteFile(strFolder + "/phrase-03.wav", "an older sound"));
    }
    if (bFolderInTheWay)
        QVERIFY(QDir().mkpath(strFolder + "/phrase-12.wav"));

    CliRunSetup setup;
    // The limit is handed to the program's own process. In the test process it would also stop the
    // test from writing its files.
    if (nFileSizeLimit > 0)
        setup.childSetup = FileSizeLimit(nFileSizeLimit);
    const CliResult result = RunCli({"extract", Path("two.D857"), strFolder}, setup);
    QCOMPARE(result.nExit, 1);
    const QString strTarget = strFolder + "/phrase-12.wav";
    // A folder in the way gives a message known to the last letter. With the size limit the reason
    // after the colon is left open.
    if (bFolderInTheWay)
        QCOMPARE(result.strErr, "Cannot write " + strTarget + ": it is a folder\n");
    else
        QVERIFY2(result.strErr.startsWith("Cannot write " + strTarget + ": "),
                 qPrintable(result.strErr));
    // A folder made by the failed run must be gone again, and with it there is nothing further to
    // look at.
    if (!bFolderExists) {
        QVERIFY(!QFileInfo::exists(strFolder));
        return;
    }
    QCOMPARE(ReadFile(strFolder + "/phrase-03.wav"), QByteArray("an older sound"));
    // Hidden entries are counted so that a temporary file left behind shows. What may remain is
    // the older sound and, in the first row, the folder that was in the way.
    QCOMPARE(
        QDir(strFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
        bFolderInTheWay ? 2 : 1);
}

void TestCliData::convertLegacyFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("sounds"); // slots 0 on; the rest have none
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<QByteArray>>("rules");

    // One block after the index; every later entry points at its end, so
    // the slots after it are empty.
    QByteArray legacy(kLegacyImageSize, '\0');
    // Entry 0 stands for the block at place 0x100 in the file, right behind the 64 entries of 4
    // bytes, so an entry is the place in the file plus 0x6B000.
    qToLittleEndian<quint32>(0x6B100, legacy.data());
    for (int k = 1; k < 64; ++k)
        qToLittleEndian<quint32>(0x6B100 + 44 + 32, legacy.data() + 4 * k);
    // The WAV is 44 + 32 = 76 bytes long, the same as the stretch it replaces, so the image keeps
    // its size. A different length would shift what follows.
    legacy.replace(0x100, 76, CWaveBuilder::Standard(Samples(32)));
    // The length 7 is given so that the zero that ends the name is included; the rule record
    // follows directly after it.
    QTest::newRow("one block, 64 entries")
        << legacy + QByteArray("legacy\0", 7) + LevelRecord() << QList<QByteArray>{Samples(32)}
        << QStringList{"legacy"} << QList<QByteArray>{LevelRecord()};
    // The first block at the first offset a block may have: the index has 32
    // entries, and the reader takes the block's header for the rest.
    QTest::newRow("two blocks, 32 entries")
        << LegacyTwoSoundFile(128) << QList<QByteArray>{LegacySound(0), LegacySound(1)}
        << QStringList{"alpha", "beta"}
        << QList<QByteArray>{LevelRecord(), CutRecord(3, 1, 10, 60)};
}

// A whole legacy file converts without --force and without a warning.
void TestCliData::convertLegacyFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, sounds);
    QFETCH(QStringList, texts);
    QFETCH(QList<QByteArray>, rules);
    QVERIFY(WriteFile(Path("old.D604"), file));
    // The previous row wrote a file of this name, which would pass for this row's result if the
    // program wrote none.
    QFile::remove(Path("new.D857"));

    const CliResult result =
        RunCli({QStringLiteral("convert"), Path("old.D604"), Path("new.D857")});
    QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    QCOMPARE(result.strErr, QString());
    CD857Data set;
    QCOMPARE(set.ReadDataFile(Path("new.D857")), 1);
    // The lists cover only the first slots. For an index past their end value() gives an empty
    // array or string, which is what the remaining slots must have.
    for (int i = 0; i < set.GetCount(); ++i) {
        const CPhrase& phrase = *set.GetPhrase(i);
        QCOMPARE(phrase.GetSound(), sounds.value(i));
        // HasNoSound() is compared with a number because QCOMPARE wants both sides to be of one
        // type.
        QCOMPARE(phrase.HasNoSound(), i < sounds.size() ? 0 : 1);
        QCOMPARE(phrase.GetText(), texts.value(i));
        QCOMPARE(RulesOf(phrase), rules.value(i));
    }
}

void TestCliData::damagedInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("bRefused");
    QTest::newRow("info") << QStringList{"info", "@cut.D857"} << false;
    QTest::newRow("info --json") << QStringList{"info", "--json", "@cut.D857"} << false;
    QTest::newRow("extract") << QStringList{"extract", "@cut.D857", "@cut-sounds"} << false;
    QTest::newRow("build --from") << QStringList{"build", "--from", "@cut.D857", "-o", "@out"}
                                  << false;
    // The same arguments appear again with --force, which turns the refusal into a warning.
    QTest::newRow("convert") << QStringList{"convert", "@cut.D857", "@out"} << true;
    QTest::newRow("convert --force")
        << QStringList{"convert", "--force", "@cut.D857", "@out"} << false;
}

// A file cut short inside its second block: what it lost is said on stderr;
// convert, which would pass the losses on as a whole set, refuses it.
void TestCliData::damagedInput()
{
    QFETCH(QStringList, args);
    QFETCH(bool, bRefused);
    // Needed for the refused row, which checks that there is no output, and so that a file from
    // another row is not taken for this one's.
    QFile::remove(Path("out.D857"));
    const QString strPrefix = m_dir.path() + '/';
    for (QString& strArg : args) {
        // This has to come before the plain '@': done the other way round, "@out" would turn into
        // the folder and "out", without the .D857 ending.
        strArg.replace(QLatin1String("@out"), Path("out.D857"));
        strArg.replace(QLatin1Char('@'), strPrefix);
    }
    const CliResult result = RunCli(args);
    // The message text has line breaks, which the program turns into spaces to keep to one line on
    // stderr; the same is done here before comparing.
    const QString strWarning =
        Path("cut.D857") + ": " + LoadResourceString(IDS_FILE_DAMAGED).replace('\n', ' ') + " ";
    QCOMPARE(result.strErr.count('\n'), 1);
    // Slot 0 lies wholly before the cut, so only the three after it may be named as lost.
    QVERIFY2(result.strErr.contains("No. 1, No. 2, No. 3"), qPrintable(result.strErr));
    // The refusal carries the same text as the warning but without the word in front, and ends by
    // naming the option that goes ahead.
    if (bRefused) {
        QCOMPARE(result.nExit, 1);
        QVERIFY2(result.strErr.startsWith(strWarning), qPrintable(result.strErr));
        QVERIFY(result.strErr.endsWith(" (--force converts what could be read)\n"));
        QVERIFY(!QFile::exists(Path("out.D857")));
        return;
    }
    QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    QVERIFY2(result.strErr.startsWith("warning: " + strWarning), qPrintable(result.strErr));
    CD857Data set;
    // Reading the damaged file still succeeds, and slot 0 is whole: that is why the other commands
    // can go on.
    QCOMPARE(set.ReadDataFile(Path("cut.D857")), 1);
    QCOMPARE(set.GetPhrase(0)->GetSound(), Samples(1000, 0));
    // Only build and convert have this output; the info and extract rows end here.
    if (args.contains(Path("out.D857"))) {
        CD857Data written;
        QCOMPARE(written.ReadDataFile(Path("out.D857")), 1);
        QCOMPARE(written.GetPhrase(0)->GetSound(), Samples(1000, 0));
    }
}

void TestCliData::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("strError");
    QStringList over{QStringLiteral("build"), QStringLiteral("-o"), QStringLiteral("@out")};
    // The total is 47 x 96,044 bytes and the 256 of the index, 4,514,324, which is 752,000 over.
    // Each sound is too long by itself as well, so this row also settles that the total is
    // complained of first.
    for (int i = 0; i < 47; ++i)
        over.append(QStringLiteral("@long.wav"));
    QTest::newRow("over maximum size")
        << over
        << "Over Maximum Size 4,514,324 of 3,762,324 bytes: 752,000 bytes too many. Largest: "
           "No. 0 (96,044 bytes), No. 1 (96,044 bytes), No. 2 (96,044 bytes).";
    // With one long sound the total fits easily, which leaves its length as the reason.
    QTest::newRow("sound too long")
        << QStringList{"build", "-o", "@out", "@a.wav", "9=@long.wav"}
        << "Sound too long for the data file (at most 9.99 seconds): No. 9: 12.00 seconds";
    QTest::newRow("wav format") << QStringList{"build", "-o", "@out", "@stereo.wav"}
                                << "Wav Format Error: @stereo.wav: 8-bit, 2 channels, 8000 Hz "
                                   "(needs PCM, 8-bit, 1 channel, 8000 Hz)";
    // The loud a.wav in slot 0 outlasts both trims and must not be named. The advice lists the
    // options of both ends, as both trims were asked for.
    QTest::newRow("emptied slot")
        << QStringList{"build", "-o", "@out", "--trim-top", "--trim-end", "@a.wav", "4=@quiet.wav"}
        << "slot 4 (@quiet.wav, 0.50 seconds): the trims leave nothing of this sound; to keep "
           "it, lower the reduction level (--top-reduction, --end-reduction) or the threshold "
           "(--top-threshold, --end-threshold), or add --level; --allow-empty stores it empty";
    // Slot 2 is given, so a.wav takes 3 and the second quiet.wav takes 4. With only --trim-end in
    // use the advice leaves out the options for the top. The swing of 38 in a.wav is still above
    // the threshold of 30.
    QTest::newRow("emptied slots, all named")
        << QStringList{"build", "-o",           "@out",   "--trim-end", "--end-threshold",
                       "30",    "2=@quiet.wav", "@a.wav", "@quiet.wav"}
        << "slot 2 (@quiet.wav, 0.50 seconds), slot 4 (@quiet.wav, 0.50 seconds): the trims "
           "leave nothing of these sounds; to keep them, lower the reduction level "
           "(--end-reduction) or the threshold (--end-threshold), or add --level; "
           "--allow-empty stores them empty";
    QTest::newRow("missing wav") << QStringList{"build", "-o", "@out", "@none.wav"}
                                 << "Cannot read @none.wav: No such file or directory";
    QTest::newRow("missing input") << QStringList{"convert", "@none.D857", "@out"}
                                   << "Cannot read @none.D857: No such file or directory";
    QTest::newRow("missing base") << QStringList{"build", "--from", "@none.D857", "-o", "@out"}
                                  << "Cannot read @none.D857: No such file or directory";
    // The file exists and can be read, so it is turned down for its kind alone.
    QTest::newRow("not a data file")
        << QStringList{"info", "@a.wav"} << "Not a .D857 or .D604 file: @a.wav";
    // The 15 bytes are the text "not a data file", which refusals() writes into a.D857.
    QTest::newRow("nothing readable")
        << QStringList{"convert", "@a.D857", "@out"}
        << "No phrase could be read from @a.D857: the file has 15 bytes, fewer than the 256 of a "
           "data file's index";
    // One byte over the limit, so the edge itself is tested.
    QTest::newRow("larger than a data file")
        << QStringList{"info", "@huge.D857"}
        << QStringLiteral("No phrase could be read from @huge.D857: the file has %1 bytes, more "
                          "than a data file can have (%2)")
               .arg(CD857Data::MAX_FILE_SIZE + 1)
               .arg(CD857Data::MAX_FILE_SIZE);
    QTest::newRow("folder missing") << QStringList{"convert", "@set.D857", "@no/x.D857"}
                                    << "Cannot write @no/x.D857: the folder @no does not exist";
    QTest::newRow("output is a folder") << QStringList{"build", "-o", "@folder.D857", "@a.wav"}
                                        << "Cannot write @folder.D857: it is a folder";
}

// Every refusal exits 1 with one line and writes nothing.
void TestCliData::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, strError);
    // No row may leave this file behind, and one from an earlier test would make the last check
    // fail.
    QFile::remove(Path("out.D857"));
    QVERIFY(WriteFile(Path("a.D857"), "not a data file"));
    QVERIFY(QDir().mkpath(Path("folder.D857")));
    QFile huge(Path("huge.D857"));
    // resize() gives the file its length without the test having to write that many bytes.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(CD857Data::MAX_FILE_SIZE + 1));
    huge.close();
    CD857Data set;
    Fill(*set.GetPhrase(0), Samples(10), QStringLiteral("s"));
    // The name is also used by buildThenInfo(), which writes its own file before reading it, so
    // the two do not depend on each other.
    QVERIFY(set.WriteDataFile(Path("set.D857")));
    const QString strPrefix = m_dir.path() + '/';
    for (QString& strArg : args) {
        strArg.replace(QLatin1String("@out"), Path("out.D857"));
        strArg.replace(QLatin1Char('@'), strPrefix);
    }
    const CliResult result = RunCli(args);
    QCOMPARE(result.nExit, 1);
    // Only the white space around the message is dropped, so a second line on stderr would fail
    // the comparison.
    QCOMPARE(result.strErr.trimmed(), QString(strError).replace(QLatin1Char('@'), strPrefix));
    QVERIFY(!QFile::exists(Path("out.D857")));
}

void TestCliData::failsUnderFileSizeLimit_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row's sound, 4000 samples here and 3000 in the other, is well over the 1000 bytes the
    // run is allowed.
    QTest::newRow("build") << QStringList{"build", "-o", "@out", "@a.wav"};
    QTest::newRow("convert") << QStringList{"convert", "@big.D857", "@out"};
}

// Past a file-size limit the write fails with the program's message and the
// system's reason, and the signal that limit raises does not end the program
// first.
void TestCliData::failsUnderFileSizeLimit()
{
    QFETCH(QStringList, args);
    CD857Data set;
    Fill(*set.GetPhrase(0), Samples(3000), QStringLiteral("big"));
    QVERIFY(set.WriteDataFile(Path("big.D857")));
    const QString strPrefix = m_dir.path() + '/';
    for (QString& strArg : args) {
        strArg.replace(QLatin1String("@out"), Path("limited.D857"));
        strArg.replace(QLatin1Char('@'), strPrefix);
    }
    CliRunSetup setup;
    // Set after big.D857 has been written, and for the program's process only.
    setup.childSetup = FileSizeLimit(1000);
    const CliResult result = RunCli(args, setup);
    QCOMPARE(result.nExit, 1);
    const QString strProblem = LoadResourceString(IDS_WRITE_PROBLEM).replace('\n', ' ');
    QCOMPARE(result.strErr, strProblem + Path("limited.D857") + ": File too large\n");
    // A part of a data file must not stay under the output's name.
    QVERIFY(!QFile::exists(Path("limited.D857")));
}

void TestCliData::unwritableOutput_data()
{
    QTest::addColumn<bool>("bMount"); // else a folder without write permission
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QString>("strReason");
    QTest::newRow("read-only file system") << true << "new.D857"
                                           << "Read-only file system";
    QTest::newRow("existing file, read-only file system") << true << "old.D857"
                                                          << "Read-only file system";
    QTest::newRow("folder without write permission") << false << "new.D857"
                                                     << "Permission denied";
}

// An output whose folder cannot be written is refused before the work, with
// the system's reason; a file on a read-only file system is not said to be
// read-only itself.
void TestCliData::unwritableOutput()
{
    QFETCH(bool, bMount);
    QFETCH(QString, strName);
    QFETCH(QString, strReason);
    CD857Data set;
    Fill(*set.GetPhrase(0), Samples(10), QStringLiteral("s"));
    QVERIFY(set.WriteDataFile(Path("in.D857")));
    // Named after the row, as a folder that was locked or mounted over should not be met again by
    // the next one.
    const QString strFolder = Path(QStringLiteral("locked-%1").arg(QTest::currentDataTag()));
    // Without write permission the folder's contents could not be removed along with the temporary
    // folder. The guard works on each way out, a failed QVERIFY or a QSKIP included. pMounted is
    // declared after it and so is destroyed before the permissions are put back.
    const auto restore = qScopeGuard([&strFolder] {
        QFile::setPermissions(strFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
    });
    // Declared out here so that the mounted file system is held until the function ends, past the
    // run of the program.
    std::unique_ptr<CTinyFileSystem> pMounted;
    if (bMount) {
        pMounted = std::make_unique<CTinyFileSystem>(strFolder, QStringList{"old.D857"},
                                                     CTinyFileSystem::ReadOnly);
        if (!pMounted->IsMounted())
            QSKIP("only a process that may mount gets a read-only file system");
    } else {
        QVERIFY(QDir().mkpath(strFolder));
        QVERIFY(QFile::setPermissions(strFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Taking away the permission does not stop root, and the program would then rightly
        // succeed, so the row is skipped.
        if (QFileInfo(strFolder).isWritable())
            QSKIP("root may write into any folder");
    }

    const QString strTarget = strFolder + '/' + strName;
    // The input is a good file, which leaves the output's folder as the only thing to refuse.
    const CliResult result = RunCli({"convert", Path("in.D857"), strTarget});
    QCOMPARE(result.nExit, 1);
    // The folder is named as what cannot be written, also in the row where old.D857 already exists
    // in it.
    QCOMPARE(result.strErr, "Cannot write " + strTarget + ": the folder " + strFolder +
                                " is not writable (" + strReason + ")\n");
}

void TestCliData::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("strReason");
    // The names in this table have no '@' and stand for no prepared files: the command line has to
    // be found wrong before a file is looked for.
    QTest::newRow("info without file") << QStringList{"info"} << "expected one data file";
    QTest::newRow("info, two files")
        << QStringList{"info", "a.D857", "b.D857"} << "expected one data file";
    QTest::newRow("info, unknown option")
        << QStringList{"info", "-j", "a.D857"} << "unknown option -j";
    QTest::newRow("extract without folder")
        << QStringList{"extract", "a.D857"} << "expected FILE and DIR";
    QTest::newRow("build without output")
        << QStringList{"build", "a.wav"} << "expected -o OUT.D857";
    QTest::newRow("build without files")
        << QStringList{"build", "-o", "x.D857"} << "expected at least one .wav file";
    QTest::newRow("build, other kind") << QStringList{"build", "-o", "x.D604", "a.wav"}
                                       << "the output file must end in .D857: x.D604";
    QTest::newRow("build, two outputs")
        << QStringList{"build", "-o", "x.D857", "-o", "y.D857", "a.wav"} << "-o is given twice";
    // There are 47 slots counted from 0, so 47 is the first number past the end.
    QTest::newRow("build, slot 47") << QStringList{"build", "-o", "x.D857", "47=a.wav"}
                                    << "slots are numbered 0 to 46: 47=a.wav";
    QTest::newRow("build, slot number overflowing")
        << QStringList{"build", "-o", "x.D857", "99999999999=a.wav"}
        << "slots are numbered 0 to 46: 99999999999=a.wav";
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would be 0, a slot that exists,
    // and the sound would land there without a word.
    QTest::newRow("build, slot number overflowing to 0")
        << QStringList{"build", "-o", "x.D857", "4294967296=a.wav"}
        << "slots are numbered 0 to 46: 4294967296=a.wav";
    // The unnumbered a.wav has already taken slot 0 when "0=" asks for it.
    QTest::newRow("build, slot twice")
        << QStringList{"build", "-o", "x.D857", "a.wav", "0=a.wav"} << "slot 0 is given twice";
    QTest::newRow("build, unknown option")
        << QStringList{"build", "-o", "x.D857", "--loud", "a.wav"} << "unknown option --loud";
    QTest::newRow("convert to other kind")
        << QStringList{"convert", "a.D857", "b.wav"} << "the output file must end in .D857: b.wav";
}

void TestCliData::badUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, strReason);
    const CliResult result = RunCli(args);
    // Code 2 keeps a wrong command line apart from work that was refused, which ends with 1.
    QCOMPARE(result.nExit, 2);
    // Only the beginning is compared: the command, the reason and the end of that line. More text
    // may follow.
    QVERIFY2(result.strErr.startsWith("vocata-cli " + args.first() + ": " + strReason + "\n"),
             qPrintable(result.strErr));
}

// The tests get a QCoreApplication without a GUI, so they run where there is no display.
QTEST_GUILESS_MAIN(TestCliData)
#include "tst_cli_data.moc"

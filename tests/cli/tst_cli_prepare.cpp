/*
 * Runs vocata-cli prepare and checks its exit code, both output streams and the files it writes.
 * The tests share one scratch folder, one source sound made by sox before the first test, and one
 * target path that is cleared before each run. Table rows name these paths by placeholders,
 * because the real paths are known only at run time; the test bodies expand them in the arguments
 * and in the expected text alike. Prepared sounds are then loaded, measured, compared byte for
 * byte or built into a data set. Where sox is absent, the tests that need its sounds skip
 * themselves.
 */
#include "support/CliRunner.h"
#include "support/SoxFixtures.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// vocata-cli prepare: the conversion from the command line, run as users run it.
class TestCliPrepare : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase() runs once before the others, init() before
    // each test function and again before each data row, and a slot ending in _data fills the
    // table of the one it is named after.
    void initTestCase();
    void init();
    void converts_data();
    void converts();
    void refuses_data();
    void refuses();
    void convertsSeveralIntoFolder_data();
    void convertsSeveralIntoFolder();
    void asIsKeepsProgramFormat();
    void infoListsLoudness();
    void pipesStandardStreams();
    void warnsAboutLongSound();
    void listedInHelp();
    void loadsConverterAlone();
    void reportsMissingConverter();

private:
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }
    // Replaces <in>, <out> and <dir> in args by the fixture, target and scratch folder.
    QStringList Expand(const QStringList& args) const;

    // Removed with all its contents when the test object goes. Files made by one test stay for the
    // later ones, so a fixture name used twice is overwritten.
    QTemporaryDir m_dir;
    QString m_strSource; // 1 s of a 440 Hz tone, FLAC, stereo 44.1 kHz
    QString m_strTarget;
};

void TestCliPrepare::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_strTarget = Path(QStringLiteral("out.wav"));
    // Returning without QSKIP matters: a skip in initTestCase() would drop the whole class,
    // listedInHelp() too, which needs no sound. The source path stays empty, and the other tests
    // take that as their sign to skip.
    if (SoxProgram().isEmpty())
        return;
    m_strSource = Path(QStringLiteral("take.flac"));
    const QString strFault = RunSox({"-n", "-r", "44100", "-c", "2", "-b", "16", m_strSource,
                                     "synth", "1", "sine", "440", "vol", "0.5"});
    // A failure here stops Qt Test from running any test function, so a source path that is set
    // goes with a file that sox has made.
    QVERIFY2(strFault.isEmpty(), qPrintable(strFault));
}

void TestCliPrepare::init()
{
    // refuses() demands that no target exists after the run, so one left by an earlier row would
    // fail it. The result of remove() is ignored because there is often nothing to remove.
    QFile::remove(m_strTarget);
}

QStringList TestCliPrepare::Expand(const QStringList& args) const
{
    QStringList expanded;
    // Each argument is taken by value since replace() edits the string in place. A placeholder may
    // be part of an argument: "<dir>/notes.wav" becomes the notes.wav of the scratch folder.
    for (QString strArg : args)
        expanded << strArg.replace(QLatin1String("<in>"), m_strSource)
                        .replace(QLatin1String("<out>"), m_strTarget)
                        .replace(QLatin1String("<dir>"), m_dir.path());
    return expanded;
}

void TestCliPrepare::converts_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("existing"); // the target before; empty: none
    QTest::addColumn<QString>("out");         // standard output

    QTest::newRow("new target") << QStringList{"prepare", "<in>", "<out>"} << QByteArray()
                                << "<out>: 1.00 sec. from 44100 Hz, 2 channel(s)\n";
    // As optimize does, an existing target is replaced.
    QTest::newRow("existing target replaced")
        << QStringList{"prepare", "<in>", "<out>"} << QByteArray("older")
        << "<out>: 1.00 sec. from "
           "44100 Hz, 2 channel(s)\n";
    // The quiet option is accepted on either side of the verb, in its short and its long form, and
    // leaves standard output empty.
    QTest::newRow("quiet") << QStringList{"-q", "prepare", "<in>", "<out>"} << QByteArray() << "";
    QTest::newRow("quiet after the verb")
        << QStringList{"prepare", "--quiet", "<in>", "<out>"} << QByteArray() << "";
}

void TestCliPrepare::converts()
{
    if (m_strSource.isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    QFETCH(QStringList, args);
    QFETCH(QByteArray, existing);
    QFETCH(QString, out);
    // init() has removed the target, so an empty value means the program starts without one. The
    // bytes "older" are no sound, so loading the target below also proves that they were replaced.
    if (!existing.isEmpty())
        QVERIFY(WriteFile(m_strTarget, existing));

    const CliResult result = RunCli(Expand(args));
    QCOMPARE(result.nExit, 0);
    QCOMPARE(result.strErr, QString());
    // Expand() works on lists, so the expected text goes in as a list of one and comes out as its
    // first element.
    QCOMPARE(result.StrOut(), Expand({out}).first());
    CPhrase phrase;
    QVERIFY(phrase.LoadWaveFile(m_strTarget, LoadNotice::Silent));
    // One second at 8000 samples per second, one byte each: the 44100 stereo frames have become
    // 8000 mono samples.
    QCOMPARE(phrase.GetRawSound().size(), 8000);
    const ToneMeasure tone = MeasureTone(phrase.GetRawSound());
    // The pitch must survive the change of rate. If the source were taken for 48000 Hz, the tone
    // would come out near 479 Hz, far outside the 5 Hz allowed.
    QVERIFY2(std::abs(tone.dFrequency - 440) < 5, qPrintable(QString::number(tone.dFrequency)));
}

void TestCliPrepare::refuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("err"); // the start of standard error

    // Starts with a newline because it is appended to the reason, which has none. Only the rows
    // with exit code 2, a wrong command line, carry it; those with exit code 1, a file that cannot
    // be read or written, end after their reason.
    const QString strUsage =
        QStringLiteral("\nUsage: vocata-cli prepare [--voice|--as-is] [--target DB] IN... OUT\n");
    QTest::newRow("text file as input")
        << QStringList{"prepare", "<dir>/notes.wav", "<out>"} << 1
        << "Cannot read <dir>/notes.wav as a sound file: Format not recognised.\n";
    QTest::newRow("missing input") << QStringList{"prepare", "<dir>/absent.flac", "<out>"} << 1
                                   << "Cannot read <dir>/absent.flac as a sound file: System "
                                      "error : No such file or directory.\n";
    QTest::newRow("target folder missing")
        << QStringList{"prepare", "<in>", "<dir>/none/out.wav"} << 1
        << "Cannot write <dir>/none/out.wav: the folder <dir>/none does not exist\n";
    // With a single input OUT must be a file; a folder is accepted only for several inputs.
    QTest::newRow("target is a folder")
        << QStringList{"prepare", "<in>", "<dir>"} << 1 << "Cannot write <dir>: it is a folder\n";
    QTest::newRow("no operands") << QStringList{"prepare"} << 2
                                 << "vocata-cli prepare: expected IN and OUT.wav" + strUsage;
    QTest::newRow("one operand") << QStringList{"prepare", "<in>"} << 2
                                 << "vocata-cli prepare: expected IN and OUT.wav" + strUsage;
    // The last operand is OUT and those before it are inputs. init() has removed out.wav, so it
    // cannot be an existing folder.
    QTest::newRow("three operands")
        << QStringList{"prepare", "<in>", "<out>", "<out>"} << 2
        << "vocata-cli prepare: OUT must be an existing folder for several inputs; <out> is none" +
               strUsage;
    QTest::newRow("chain option") << QStringList{"prepare", "--level", "<in>", "<out>"} << 2
                                  << "vocata-cli prepare: unknown option --level" + strUsage;
    QTest::newRow("both presets") << QStringList{"prepare", "--voice", "--as-is", "<in>", "<out>"}
                                  << 2
                                  << "vocata-cli prepare: --voice and --as-is cannot go together" +
                                         strUsage;
    // The -20 after --target is read as its value although it starts with a dash; otherwise the
    // message would be about an unknown option.
    QTest::newRow("target as is")
        << QStringList{"prepare", "--as-is", "--target", "-20", "<in>", "<out>"} << 2
        << "vocata-cli prepare: --target sets the level of --voice; --as-is keeps the level of "
           "the input" +
               strUsage;
    QTest::newRow("target no number")
        << QStringList{"prepare", "--target", "loud", "<in>", "<out>"} << 2
        << "vocata-cli prepare: --target takes a speech level in LUFS from -40 to -10, not 'loud'" +
               strUsage;
    // This row also covers the form with an equals sign. -6 lies 4 above the upper limit of -10.
    QTest::newRow("target too loud")
        << QStringList{"prepare", "--target=-6", "<in>", "<out>"} << 2
        << "vocata-cli prepare: --target takes a speech level in LUFS from -40 to -10, not '-6'" +
               strUsage;
    QTest::newRow("target without value")
        << QStringList{"prepare", "<in>", "<out>", "--target"} << 2
        << "vocata-cli prepare: --target needs a value" + strUsage;
    QTest::newRow("standard input among several")
        << QStringList{"prepare", "-", "<in>", "<dir>"} << 2
        << "vocata-cli prepare: standard input (-) can be the only IN" + strUsage;
    // Output names come from the base name of each input, so take.flac and other/take.wav both
    // lead to take.wav. The folder "other" is never created: the clash is reported before the
    // missing file is.
    QTest::newRow("two inputs, one name")
        << QStringList{"prepare", "<in>", "<dir>/other/take.wav", "<dir>"} << 2
        << "vocata-cli prepare: <in> and <dir>/other/take.wav would both be written as "
           "<dir>/take.wav" +
               strUsage;
    // notes.wav converted into its own folder would overwrite itself. Its content is no sound
    // either, so getting this message shows that the targets are checked before the inputs are
    // read.
    QTest::newRow("input replaced")
        << QStringList{"prepare", "<dir>/notes.wav", "<in>", "<dir>"} << 1
        << "Cannot write <dir>/notes.wav: it is one of the inputs\n";
}

void TestCliPrepare::refuses()
{
    if (m_strSource.isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, err);
    // Written anew for each row, so no row depends on what an earlier one did to it.
    QVERIFY(WriteFile(Path(QStringLiteral("notes.wav")), "Not a sound, only words.\n"));

    const CliResult result = RunCli(Expand(args));
    QCOMPARE(result.nExit, exit);
    // The text is compared in full, so a row has to give all of standard error, usage line
    // included.
    QCOMPARE(result.strErr, Expand({err}).first());
    QVERIFY(result.out.isEmpty());
    QVERIFY(!QFile::exists(m_strTarget));
}

void TestCliPrepare::convertsSeveralIntoFolder_data()
{
    QTest::addColumn<QString>("second"); // the second input, beside take.flac
    QTest::addColumn<int>("exit");

    QTest::newRow("all convert") << "quiet.flac" << 0;
    // Either all files are written or none.
    QTest::newRow("one refused") << "notes.wav" << 1;
}

void TestCliPrepare::convertsSeveralIntoFolder()
{
    if (m_strSource.isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    QFETCH(QString, second);
    QFETCH(int, exit);
    QVERIFY(WriteFile(Path(QStringLiteral("notes.wav")), "Not a sound, only words.\n"));
    // Differs from take.flac in rate, length and channel count, so that the summary lines below
    // cannot be mixed up.
    QCOMPARE(RunSox({"-n", "-r", "22050", Path(QStringLiteral("quiet.flac")), "synth", "0.5",
                     "sine", "700", "vol", "0.01"}),
             QString());
    // A folder of its own, so that the listing holds nothing but what this run wrote.
    QTemporaryDir out;
    QVERIFY(out.isValid());

    const CliResult result = RunCli({"prepare", m_strSource, Path(second), out.path()});
    QCOMPARE(result.nExit, exit);
    const QStringList written = QDir(out.path()).entryList(QDir::Files);
    // The good input comes first on the command line, so an empty folder shows that its result was
    // not left behind when the second was refused.
    if (exit != 0) {
        QVERIFY(written.isEmpty());
        return;
    }
    // entryList() sorts by name, which puts quiet.wav first, while the summary lines below follow
    // the order of the arguments.
    QCOMPARE(written, QStringList({"quiet.wav", "take.wav"}));
    QCOMPARE(result.StrOut(),
             QStringLiteral("%1/take.wav: 1.00 sec. from 44100 Hz, 2 channel(s)\n"
                            "%1/quiet.wav: 0.50 sec. from 22050 Hz, 1 channel(s)\n")
                 .arg(out.path()));
}

// --as-is is the conversion as it was: a file already in the program's
// format comes out as it went in, where the voice stage brings it to its level.
void TestCliPrepare::asIsKeepsProgramFormat()
{
    if (m_strSource.isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    // Unsigned 8-bit samples with their middle at 128. At 500 Hz a period is 16 samples, and the
    // values run from 108 to 148: sample 4 is a quarter period in, giving 128 + 20 = 148.
    QByteArray samples(8000, '\0');
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char(128 + qRound(20 * std::sin(2 * M_PI * 500 * i / 8000.0)));
    const QString strIn = Path(QStringLiteral("program.wav"));
    QVERIFY(WriteFile(strIn, CWaveBuilder::Standard(samples)));

    QCOMPARE(RunCli({"-q", "prepare", "--as-is", strIn, m_strTarget}).nExit, 0);
    // Compares whole files, header included. The second run then replaces the same target, so the
    // two results are never there together.
    QCOMPARE(ReadFile(m_strTarget), ReadFile(strIn));
    QCOMPARE(RunCli({"-q", "prepare", strIn, m_strTarget}).nExit, 0);
    QVERIFY(ReadFile(m_strTarget) != ReadFile(strIn));
}

// Prepared sounds stored in a data set read their target on info --loudness,
// however loud their sources were.
void TestCliPrepare::infoListsLoudness()
{
    if (m_strSource.isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    const QString strQuiet = Path(QStringLiteral("quiet.wav"));
    // The amplitude is 0.01 against the 0.5 of take.flac, about 34 dB lower, so the two reach the
    // same level only if each is adjusted by its own amount.
    QCOMPARE(RunSox({"-n", "-r", "16000", strQuiet, "synth", "1", "sine", "500", "vol", "0.01"}),
             QString());
    const QString strSilent = Path(QStringLiteral("silent.wav"));
    // Half a second at the middle value 128. It goes into the data set directly, without passing
    // through prepare.
    QVERIFY(WriteFile(strSilent, CWaveBuilder::Standard(QByteArray(4000, char(128)))));
    QTemporaryDir prepared;
    QVERIFY(prepared.isValid());
    QCOMPARE(
        RunCli({"-q", "prepare", "--target", "-20", m_strSource, strQuiet, prepared.path()}).nExit,
        0);
    const QString strSet = Path(QStringLiteral("set.D857"));
    // Files given without a slot number fill the slots in order from 0, which the line numbers and
    // array indexes below rely on.
    QCOMPARE(RunCli({"-q", "build", "-o", strSet, prepared.filePath(QStringLiteral("take.wav")),
                     prepared.filePath(QStringLiteral("quiet.wav")), strSilent})
                 .nExit,
             0);

    const CliResult text = RunCli({"info", "--loudness", strSet});
    QCOMPARE(text.nExit, 0);
    const QStringList lines = text.StrOut().split(QLatin1Char('\n'));
    // split() gives one piece more than there are newlines, so six pieces mean five newlines.
    // Pieces 1 to 3 are the slots and piece 4 is the summary.
    QCOMPARE(lines.size(), 6);
    QVERIFY2(lines[1].startsWith(QLatin1String(" 0   -20.0 LUFS  ")), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QLatin1String(" 1   -20.0 LUFS  ")), qPrintable(lines[2]));
    QVERIFY2(lines[3].startsWith(QLatin1String(" 2      silent  ")), qPrintable(lines[3]));
    // The silent slot has no level and must not widen the range.
    QVERIFY2(lines[4].startsWith(QLatin1String("Speech levels: -20.0 to -20.0 LUFS")),
             qPrintable(lines[4]));

    const CliResult json = RunCli({"info", "--loudness", "--json", strSet});
    QCOMPARE(json.nExit, 0);
    const QJsonArray phrases = QJsonDocument::fromJson(json.out).object()["phrases"].toArray();
    QCOMPARE(phrases.size(), 3);
    // An absent value would read as 0 and miss the target by 20, so it fails here too.
    QVERIFY(std::abs(phrases[1].toObject()["loudness"].toDouble() + 20) < 0.1);
    // The key has to be present with a JSON null: a missing key gives an undefined value, for
    // which isNull() is false.
    QVERIFY(phrases[2].toObject()["loudness"].isNull());
}

void TestCliPrepare::pipesStandardStreams()
{
    if (m_strSource.isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    // Makes the reference file that the piped result is compared with.
    QCOMPARE(RunCli(Expand({"-q", "prepare", "<in>", "<out>"})).nExit, 0);
    CliRunSetup setup;
    setup.input = ReadFile(m_strSource);
    const CliResult piped = RunCli({"prepare", "-", "-"}, setup);
    QCOMPARE(piped.nExit, 0);
    QCOMPARE(piped.strErr, QString());
    // This run has no -q, yet standard output must hold the bytes of the sound file alone; a
    // summary line among them would break the match.
    QCOMPARE(piped.out, ReadFile(m_strTarget));

    setup.input = "words, not sound";
    const CliResult refused = RunCli({"prepare", "-", "-"}, setup);
    QCOMPARE(refused.nExit, 1);
    QCOMPARE(
        refused.strErr,
        QStringLiteral("Cannot read standard input as a sound file: Format not recognised.\n"));
    QVERIFY(refused.out.isEmpty());
}

void TestCliPrepare::warnsAboutLongSound()
{
    if (m_strSource.isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    const QString strLong = Path(QStringLiteral("long.wav"));
    QCOMPARE(RunSox({"-n", "-r", "16000", strLong, "synth", "12", "sine", "300"}), QString());

    // Written all the same: trims may still bring it within a slot.
    const CliResult result = RunCli({"-q", "prepare", strLong, m_strTarget});
    QCOMPARE(result.nExit, 0);
    // The warning comes in spite of -q and leaves the exit code at 0. It names the output file,
    // not the input.
    QCOMPARE(result.strErr, QStringLiteral("warning: Sound too long for the data file (at most "
                                           "9.99 seconds): %1 lasts 12.00 sec.; trim it before "
                                           "it is stored\n")
                                .arg(m_strTarget));
    // A 44-byte header and 12 seconds of 8000 one-byte samples: the sound is written whole, not
    // cut to the limit.
    QCOMPARE(ReadFile(m_strTarget).size(), 44 + 96000);
}

void TestCliPrepare::listedInHelp()
{
    const CliResult help = RunCli({"help", "prepare"});
    QCOMPARE(help.nExit, 0);
    const QLatin1String usage("prepare [--voice|--as-is] [--target DB] IN... OUT\n");
    QVERIFY2(help.StrOut().startsWith(QLatin1String("Usage: vocata-cli ") + usage),
             qPrintable(help.StrOut()));
    QVERIFY(help.StrOut().contains(QLatin1String("- for standard input or output")));
    // The same usage line must appear in the general help, indented by two spaces, so a change to
    // the options has to reach both texts.
    QVERIFY(RunCli({"--help"}).StrOut().contains(QLatin1String("  ") + usage));
}

// The converter comes in as a module when prepare runs, with libsndfile and
// libsoxr and nothing of the sound verbs' Qt Multimedia start-up.
void TestCliPrepare::loadsConverterAlone()
{
    if (m_strSource.isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    CliRunSetup setup;
    // The loader names every object it loads, at start and by dlopen alike.
    setup.environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const CliResult result = RunCli(Expand({"-q", "prepare", "<in>", "<out>"}), setup);
    QCOMPARE(result.nExit, 0);
    // Standard error holds the loader's report here, so it is searched for names and not compared
    // with an empty text.
    for (const char* pszLibrary : {"vocata-convert.so", "libsndfile", "libsoxr"})
        QVERIFY2(result.strErr.contains(QLatin1String(pszLibrary)), pszLibrary);
    for (const char* pszLibrary : {"libQt6Multimedia", "libQt6Gui", "libQt6Network"})
        QVERIFY2(!result.strErr.contains(QLatin1String(pszLibrary)), pszLibrary);
}

// A program installed without its converter says which file it could not
// load and why, and writes nothing.
void TestCliPrepare::reportsMissingConverter()
{
    if (m_strSource.isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    QTemporaryDir programDir;
    QVERIFY(programDir.isValid());
    const QString strProgram = programDir.filePath(QStringLiteral("vocata-cli"));
    // Only the program is copied. The converter is expected beside it, so the new folder is where
    // the load must fail.
    QVERIFY(QFile::copy(QStringLiteral(VOCATA_CLI), strProgram));

    QProcess process;
    process.start(strProgram, {QStringLiteral("prepare"), m_strSource, m_strTarget});
    QVERIFY(process.waitForFinished(60000));
    // exitCode() means something only after a normal exit, so a crash has to be ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString strModule = programDir.filePath(QStringLiteral("vocata-convert.so"));
    const QString strErr = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(strErr.startsWith(QStringLiteral("Cannot load %1: ").arg(strModule)),
             qPrintable(strErr));
    // Only the start and the end are checked, since the text between them is the loader's own
    // wording.
    QVERIFY2(strErr.endsWith(QLatin1String("No such file or directory\n")), qPrintable(strErr));
    QVERIFY(process.readAllStandardOutput().isEmpty());
    QVERIFY(!QFile::exists(m_strTarget));
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCliPrepare)
#include "tst_cli_prepare.moc"

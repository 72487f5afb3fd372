/*
 * Runs vocata-cli with speak, voices and help arguments and judges it by exit code, printed text
 * and the files left behind. Sound files go through ReadPhrase, which splits them into format and
 * samples; Seconds, RmsDb and Peak then turn the samples into numbers that are held against
 * tolerant bands, since synthesized speech is not compared byte for byte with a reference. Some
 * tests feed speak's result on to optimize or build to show that those verbs accept it. All tests
 * share one scratch folder, which init empties, so no test may count on files from another.
 */
#include "support/CliRunner.h"

#include "audio/WaveFormat.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// What a written phrase holds: its format and its 8-bit samples.
struct WrittenPhrase
{
    CWaveFormat format;
    // Stays empty when strFault is set, so a caller that skips the fault still sees a phrase of
    // zero length.
    QByteArray samples;
    QString strFault; // empty when the file is a canonical .wav file
};

// Reads by fixed offsets: 12 bytes of RIFF header and 8 of chunk header put the 16-byte format
// record at 20, and 20 + 16 = 36 is where the data chunk must begin. A file with another chunk in
// between is reported as a fault.
WrittenPhrase ReadPhrase(const QString& strPath)
{
    WrittenPhrase phrase;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        phrase.strFault = QLatin1String("cannot open ") + strPath;
        return phrase;
    }
    const QByteArray bytes = file.readAll();
    // The size is tested first because the format record is later read through a raw pointer,
    // which has no bounds check of its own.
    if (bytes.size() < WAVE_FILE_HEADER_SIZE || !bytes.startsWith("RIFF") ||
        bytes.mid(36, 4) != "data") {
        phrase.strFault = strPath + QLatin1String(" is no canonical .wav file");
        return phrase;
    }
    phrase.format =
        ReadWaveFormatRecord(reinterpret_cast<const quint8*>(bytes.constData()) + 20, 16);
    phrase.samples = bytes.mid(WAVE_FILE_HEADER_SIZE);
    return phrase;
}

double Seconds(const QByteArray& samples)
{
    return samples.size() / 8000.0;
}

// The level of 8-bit samples around their midpoint of 128, in dBFS.
double RmsDb(const QByteArray& samples)
{
    // Averages the squares, so 10 * log10 of that power equals 20 * log10 of the RMS. Samples 192
    // and 64 become 0.5 and -0.5, their mean square is 0.25, and the result is about -6 dB. The
    // samples must not be empty, as the sum is divided by their count.
    double dSum = 0;
    for (const char c : samples) {
        // char may be signed, so without the cast a byte of 192 could count as -64 and land far
        // from the midpoint.
        const double d = (quint8(c) - 128) / 128.0;
        dSum += d * d;
    }
    // The floor keeps log10 away from zero: pure silence gives -120 dB instead of minus infinity.
    return 10 * std::log10(std::max(dSum / double(samples.size()), 1e-12));
}

// Largest distance from the midpoint, from 0 to 128. The two sides differ by one: byte 0 is 128
// away, byte 255 only 127. No samples give 0.
int Peak(const QByteArray& samples)
{
    int nPeak = 0;
    for (const char c : samples)
        nPeak = std::max(nPeak, std::abs(int(quint8(c)) - 128));
    return nPeak;
}

} // namespace

// vocata-cli voices and speak with the real engines, flite and espeak-ng, as
// users run them.
class TestCliSpeak : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows may
    // reuse the same file names.
    void init();
    void speaksRadioPhrases_data();
    void speaksRadioPhrases();
    void rateAndPitch();
    void refuses_data();
    void refuses();
    void speaksListForBuild();
    void listIsAllOrNothing();
    void listsVoices();
    void listedInHelp();
    void loadsEnginesOnlyToSpeak();
    void reportsMissingModule();

private:
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }

    // Lives as long as the test object, and its destructor deletes the folder.
    QTemporaryDir m_dir;
};

void TestCliSpeak::init()
{
    // Has to precede the deleting: a QTemporaryDir that failed has an empty path, which QDir takes
    // for the current directory. QVERIFY returns on failure, so nothing there is removed.
    QVERIFY(m_dir.isValid());
    QDir dir(m_dir.path());
    // entryList returns a finished list, so removing entries does not disturb the loop. Folders
    // need removeRecursively because QDir::remove deletes only files.
    for (const QString& strName : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(QFileInfo(dir.filePath(strName)).isDir()
                    ? QDir(dir.filePath(strName)).removeRecursively()
                    : dir.remove(strName));
}

void TestCliSpeak::speaksRadioPhrases_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("text");
    // Whether the trims at their defaults keep the speech. Slow speech at a
    // low pitch may still look like silence to them.
    QTest::addColumn<bool>("trimmable");
    QTest::newRow("default voice") << QStringList() << "Scan on" << true;
    for (const char* pszVoice : {"awb", "rms", "slt", "kal", "kal16", "en-us", "en-us+m3"})
        QTest::newRow(pszVoice) << QStringList{"--voice", pszVoice} << "Channel one" << true;
    // The umlaut also sends a non-ASCII letter through the command line.
    for (const char* pszVoice : {"de", "de+f3"})
        QTest::newRow(pszVoice) << QStringList{"--voice", pszVoice}
                                << QString::fromUtf8("Kanal fünf") << true;
    QTest::newRow("fr-fr, slow and low")
        << QStringList{"--voice", "fr-fr", "--rate", "70", "--pitch", "60"} << "Canal un" << false;
}

// A spoken phrase is a radio's sound: 8000 Hz, 8 bits, one channel, as long
// as the words take, at a speaking level, and the trims at their defaults
// leave its speech.
void TestCliSpeak::speaksRadioPhrases()
{
    QFETCH(QStringList, options);
    QFETCH(QString, text);
    QFETCH(bool, trimmable);
    const QString strOut = Path(QStringLiteral("spoken.wav"));
    const CliResult result = RunCli(QStringList{"speak"} + options + QStringList{text, strOut});
    QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    // The path is escaped because its dots would otherwise match any character. A single digit
    // before the point limits the printed length to under ten seconds, and the anchors allow no
    // other output.
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^%1: \\d\\.\\d\\d sec\\.\\n$").arg(QRegularExpression::escape(strOut)))
            .match(result.StrOut())
            .hasMatch(),
        qPrintable(result.StrOut()));

    const WrittenPhrase phrase = ReadPhrase(strOut);
    QVERIFY2(phrase.strFault.isEmpty(), qPrintable(phrase.strFault));
    // The format is settled before any measuring, since Seconds, RmsDb and Peak take 8-bit samples
    // for granted and Seconds the rate and single channel as well.
    QCOMPARE(phrase.format.nSamplesPerSec, 8000u);
    QCOMPARE(phrase.format.wBitsPerSample, quint16(8));
    QCOMPARE(phrase.format.nChannels, quint16(1));
    // Format tag 1 is plain PCM.
    QCOMPARE(phrase.format.wFormatTag, quint16(1));
    QVERIFY2(Seconds(phrase.samples) > 0.4 && Seconds(phrase.samples) < 4,
             qPrintable(QString::number(Seconds(phrase.samples))));
    // The voice stage's level, with peaks held under full scale.
    QVERIFY2(RmsDb(phrase.samples) > -24 && RmsDb(phrase.samples) < -8,
             qPrintable(QString::number(RmsDb(phrase.samples))));
    QVERIFY2(Peak(phrase.samples) > 64 && Peak(phrase.samples) < 128,
             qPrintable(QString::number(Peak(phrase.samples))));

    if (!trimmable)
        return;
    const QString strTrimmed = Path(QStringLiteral("trimmed.wav"));
    const CliResult trims = RunCli({"optimize", "--trim-top", "--trim-end", strOut, strTrimmed});
    QVERIFY2(trims.nExit == 0, qPrintable(trims.strErr));
    const WrittenPhrase trimmed = ReadPhrase(strTrimmed);
    // Cutting quiet ends raises the average level, so a strictly higher RMS shows that something
    // quiet was removed, while the length shows that speech remained. An unreadable file has zero
    // seconds and fails before RmsDb would divide by zero.
    QVERIFY2(Seconds(trimmed.samples) > 0.3 && RmsDb(trimmed.samples) > RmsDb(phrase.samples),
             qPrintable(QStringLiteral("%1 s of %2 s kept")
                            .arg(Seconds(trimmed.samples))
                            .arg(Seconds(phrase.samples))));
}

void TestCliSpeak::rateAndPitch()
{
    const QString strText = QStringLiteral("Memory channel twelve selected");
    QByteArray lengths[3];
    // The voice's own rate comes first because lengths[0] is the divisor for both ratios.
    const QStringList rates{"100", "50", "200"};
    for (int i = 0; i < 3; ++i) {
        const QString strOut = Path(QStringLiteral("rate%1.wav").arg(i));
        const CliResult result = RunCli({"speak", "--rate", rates[i], strText, strOut});
        QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
        lengths[i] = ReadPhrase(strOut).samples;
    }
    // Length runs opposite to rate: 50 percent should take about twice as long and 200 percent
    // about half. The bands are wide because speech does not stretch exactly. An unreadable file
    // makes a ratio 0, infinite or NaN, which also fails.
    const double dSlow = Seconds(lengths[1]) / Seconds(lengths[0]);
    const double dFast = Seconds(lengths[2]) / Seconds(lengths[0]);
    QVERIFY2(dSlow > 1.5 && dSlow < 2.5, qPrintable(QString::number(dSlow)));
    QVERIFY2(dFast > 0.35 && dFast < 0.75, qPrintable(QString::number(dFast)));

    const QString strLow = Path(QStringLiteral("low.wav"));
    const QString strHigh = Path(QStringLiteral("high.wav"));
    QCOMPARE(RunCli({"speak", "--voice", "slt", "--pitch", "50", strText, strLow}).nExit, 0);
    QCOMPARE(RunCli({"speak", "--voice", "slt", "--pitch", "200", strText, strHigh}).nExit, 0);
    // Shows only that the pitch option changes the sound; the pitch itself is not measured.
    QVERIFY(ReadPhrase(strLow).samples != ReadPhrase(strHigh).samples);
}

void TestCliSpeak::refuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("error"); // the start of stderr; <dir> is the scratch folder

    // Exit code 2 goes with a command line that is wrong in itself, 1 with a request that was
    // understood but could not be carried out. This row's text runs on into the usage line to pin
    // that it follows the message.
    QTest::newRow("rate out of range")
        << QStringList{"speak", "--rate", "300", "hi", "<dir>/a.wav"} << 2
        << "vocata-cli speak: --rate takes a percentage of the voice's own from 50 to 200, not "
           "'300'\nUsage: vocata-cli speak ";
    QTest::newRow("pitch not a number")
        << QStringList{"speak", "--pitch", "high", "hi", "<dir>/a.wav"} << 2
        << "vocata-cli speak: --pitch takes a percentage of the voice's own from 50 to 200, not "
           "'high'";
    QTest::newRow("no OUT") << QStringList{"speak", "hi"} << 2
                            << "vocata-cli speak: expected TEXT and OUT.wav";
    // Neither the list nor the folder exists here, so the row also pins that the folder is
    // complained about first.
    QTest::newRow("list without folder")
        << QStringList{"speak", "--list", "<dir>/list.txt", "<dir>/nowhere"} << 2
        << "vocata-cli speak: OUTDIR must be an existing folder; <dir>/nowhere is none";
    // The expected text stops before espeak-ng's number of voices, which depends on the
    // installation.
    QTest::newRow("unknown voice")
        << QStringList{"speak", "--voice", "nobody", "hi", "<dir>/a.wav"} << 1
        << "There is no voice named nobody among flite's 5 and espeak-ng's ";
    QTest::newRow("nothing to say")
        << QStringList{"speak", "  ", "<dir>/a.wav"} << 1 << "There is no text to speak\n";
    QTest::newRow("unwritable target")
        << QStringList{"speak", "hi", "<dir>/none/a.wav"} << 1 << "Cannot write <dir>/none/a.wav: ";
    QTest::newRow("bad list names its line")
        << QStringList{"speak", "--list", "<dir>/bad.txt", "<dir>"} << 1
        << "<dir>/bad.txt: line 3: slot 3 is already given on line 1\n";
    QTest::newRow("missing list") << QStringList{"speak", "--list", "<dir>/none.txt", "<dir>"} << 1
                                  << "Cannot read <dir>/none.txt: ";
    QTest::newRow("voices takes nothing")
        << QStringList{"voices", "de"} << 2 << "vocata-cli voices: voices takes no arguments";
}

void TestCliSpeak::refuses()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, error);
    QFile bad(Path(QStringLiteral("bad.txt")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("3,three\n\n3\tagain\n");
    bad.close();
    // Arguments and expected error get the same replacement, so paths quoted in a message match
    // those passed in.
    for (QString& strArg : args)
        strArg.replace(QLatin1String("<dir>"), m_dir.path());
    error.replace(QLatin1String("<dir>"), m_dir.path());

    const CliResult result = RunCli(args);
    QCOMPARE(result.nExit, exit);
    QVERIFY2(result.strErr.startsWith(error), qPrintable(result.strErr));
    // A refusal may write to stderr only, so a script reading stdout gets nothing to mistake for a
    // result.
    QVERIFY(result.out.isEmpty());
    QVERIFY(!QFile::exists(Path(QStringLiteral("a.wav"))));
}

// A list's phrases go to files named by their slot, and the lines printed
// are what build takes.
void TestCliSpeak::speaksListForBuild()
{
    QFile list(Path(QStringLiteral("list.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The comment and the blank line use up no slot: the two bare phrases get 0 and 1, and the
    // last one names slot 10 itself.
    list.write("# scan phrases\nScan on\nScan off\n\n10\tPriority channel\n");
    list.close();
    const QString strFolder = Path(QStringLiteral("phrases"));
    QVERIFY(QDir().mkdir(strFolder));

    const CliResult result = RunCli({"speak", "--list", list.fileName(), strFolder});
    QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    const QStringList lines = result.StrOut().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QStringList slotArgs;
    const QStringList texts{"Scan on", "Scan off", "Priority channel"};
    const QStringList names{"phrase-00.wav", "phrase-01.wav", "phrase-10.wav"};
    for (int i = 0; i < 3; ++i) {
        // Two spaces separate the fields of a printed line, so the first field is the SLOT=FILE
        // argument.
        const QString strSlotArg = lines[i].section(QLatin1String("  "), 0, 0);
        // "phrase-" is 7 characters long, so mid(7, 2) is the slot number. toInt drops the leading
        // zero: phrase-01.wav is expected as 1=, though the file name keeps two digits.
        QCOMPARE(
            strSlotArg,
            QStringLiteral("%1=%2/%3").arg(names[i].mid(7, 2).toInt()).arg(strFolder, names[i]));
        QVERIFY2(lines[i].endsWith(QLatin1String(" sec.  ") + texts[i]), qPrintable(lines[i]));
        slotArgs.append(strSlotArg);
    }
    // entryList sorts by name, the order names is written in, and equality also rules out stray
    // files.
    QCOMPARE(QDir(strFolder).entryList(QDir::Files), names);

    const QString strSet = Path(QStringLiteral("set.D857"));
    // The printed arguments are passed on unchanged, which proves that build takes them as they
    // are.
    const CliResult build =
        RunCli(QStringList{"build", "-o", strSet, "--trim-top", "--trim-end"} + slotArgs);
    QVERIFY2(build.nExit == 0, qPrintable(build.strErr));
    const CliResult info = RunCli({"info", strSet});
    QVERIFY(info.StrOut().contains(strFolder + QLatin1String("/phrase-10.wav")));
}

void TestCliSpeak::listIsAllOrNothing()
{
    const QString strFolder = Path(QStringLiteral("phrases"));
    QVERIFY(QDir().mkdir(strFolder));
    // Occupies the name that the list's first phrase, slot 0, would be written to.
    QFile old(strFolder + QLatin1String("/phrase-00.wav"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QFile list(Path(QStringLiteral("list.txt")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // The phrase that is too long comes last, after two good ones. A command that wrote each
    // phrase as it went would already have replaced phrase-00.wav and added phrase-05.wav.
    list.write("Channel one\n5,Channel five\n6," + QByteArray("words ").repeated(60) + "\n");
    list.close();

    const CliResult result = RunCli({"speak", "--list", list.fileName(), strFolder});
    QCOMPARE(result.nExit, 1);
    QVERIFY2(result.strErr.startsWith(QLatin1String("Slot 6: The spoken \"words words")),
             qPrintable(result.strErr));
    QVERIFY(result.strErr.contains(QLatin1String("a phrase holds at most")));
    QCOMPARE(QDir(strFolder).entryList(QDir::Files), QStringList{"phrase-00.wav"});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
}

void TestCliSpeak::listsVoices()
{
    const CliResult result = RunCli({"voices"});
    QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    const QStringList lines = result.StrOut().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Guards the fixed indexes below as well as checking that espeak-ng's many voices are there.
    QVERIFY(lines.size() > 50);
    QVERIFY(
        QRegularExpression(QStringLiteral("^NAME +LANGUAGE +ENGINE$")).match(lines[0]).hasMatch());
    // Index 2 is the second voice, as the heading takes index 0; this pins the order of the list
    // too.
    QVERIFY(QRegularExpression(QStringLiteral("^kal16 +English \\(US\\), male +flite$"))
                .match(lines[2])
                .hasMatch());
    // A count of exactly one catches a voice listed twice as well as one left out.
    QVERIFY(lines
                .filter(QRegularExpression(
                    QStringLiteral("^slt +English \\(US\\), female +flite \\(default\\)$")))
                .size() == 1);
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("^de +German +espeak-ng$"))).size() ==
            1);
    QVERIFY(lines
                .filter(QRegularExpression(
                    QStringLiteral("^en-us\\+m3 +English \\(America\\), male 3 +espeak-ng$")))
                .size() == 1);
}

void TestCliSpeak::listedInHelp()
{
    const CliResult help = RunCli({"help", "speak"});
    QCOMPARE(help.nExit, 0);
    QVERIFY2(help.StrOut().startsWith(QLatin1String(
                 "Usage: vocata-cli speak [--voice V] [--rate R] [--pitch P] TEXT OUT.wav | --list "
                 "LIST.txt OUTDIR\n")),
             qPrintable(help.StrOut()));
    const QString strAll = RunCli({"--help"}).StrOut();
    // The line break right after the name shows that voices is listed without arguments.
    QVERIFY(strAll.contains(QLatin1String("  voices\n")));
    QVERIFY(strAll.contains(QLatin1String("  speak [--voice V]")));
}

// flite and espeak-ng come in with the module when speak runs, and no other
// verb loads them.
void TestCliSpeak::loadsEnginesOnlyToSpeak()
{
    CliRunSetup setup;
    // Makes the glibc loader report on stderr each library it loads, so strErr holds that trace in
    // both runs.
    setup.environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const QString strOut = Path(QStringLiteral("spoken.wav"));
    const CliResult speak = RunCli({"-q", "speak", "hello", strOut}, setup);
    QCOMPARE(speak.nExit, 0);
    for (const char* pszLibrary : {"vocata-speech.so", "libflite.so", "libespeak-ng.so"})
        QVERIFY2(speak.strErr.contains(QLatin1String(pszLibrary)), pszLibrary);
    // Reads the file that speak has just written, so the two runs cannot be swapped. The first run
    // also proves that the trace works, without which finding no names here would mean nothing.
    const CliResult optimize = RunCli({"-q", "optimize", "--level", strOut, strOut + "2"}, setup);
    QCOMPARE(optimize.nExit, 0);
    // The names lack their .so ending to catch any library that begins this way, such as one
    // holding a single flite voice.
    for (const char* pszLibrary : {"vocata-speech.so", "libflite", "libespeak-ng"})
        QVERIFY2(!optimize.strErr.contains(QLatin1String(pszLibrary)), pszLibrary);
}

void TestCliSpeak::reportsMissingModule()
{
    QTemporaryDir programDir;
    QVERIFY(programDir.isValid());
    const QString strProgram = programDir.filePath(QStringLiteral("vocata-cli"));
    // Only the program is copied, so the folder beside it has no speech module. That folder is
    // where the expected message says it was sought.
    QVERIFY(QFile::copy(QStringLiteral(VOCATA_CLI), strProgram));
    const QString strOut = Path(QStringLiteral("spoken.wav"));
    // voices needs the module as much as speak does, so both must fail alike.
    for (const QStringList& args : {QStringList{"speak", "hello", strOut}, QStringList{"voices"}}) {
        QProcess process;
        process.start(strProgram, args);
        // False on a failed start as well as after 60 seconds, so a hanging program cannot stall
        // the test.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        const QString strErr = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(
            strErr.startsWith(QStringLiteral("Cannot load the speech module %1: ")
                                  .arg(programDir.filePath(QStringLiteral("vocata-speech.so")))),
            qPrintable(strErr));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
    QVERIFY(!QFile::exists(strOut));
}

// Sets up a QCoreApplication, so the tests need no display. The .moc file has to be included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCliSpeak)
#include "tst_cli_speak.moc"

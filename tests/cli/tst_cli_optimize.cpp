/*
 * Runs the command-line program on generated wave files and checks its exit code, both output
 * streams and the file it leaves behind. The inputs come from sox, Voice, CWaveBuilder or
 * CSoundMaker and go into one temporary folder that the tests share, so a test that looks for an
 * output file depends on what earlier rows left under that name. Where the bytes of a successful
 * run matter, ProgramResult computes the expected ones in this process through CPhrase. The exit
 * codes checked are 0 for success, warnings included, 1 for a sound or file that is refused or
 * cannot be read or written, and 2 for wrong usage.
 */
#include "audio/Phrase.h"

#include "support/CliRunner.h"
#include "support/SpeechSounds.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A tone of the given swing around the mid level between two silences, each
// a quarter of nLength.
QByteArray Voice(int nLength, int nSwing)
{
    // Value 128 is the mid level of unsigned 8-bit samples, so the untouched quarters are silence.
    QByteArray samples(nLength, char(128));
    // With nLength 4000 the tone fills samples 1000 to 2999. It repeats after 8 samples, four low
    // and four high, which is 1000 Hz at 8000 samples a second. nSwing must not pass 127: 128 +
    // 127 is 255, the largest value a sample byte holds.
    for (int i = nLength / 4; i < nLength * 3 / 4; ++i)
        samples[i] = static_cast<char>(i % 8 < 4 ? 128 - nSwing : 128 + nSwing);
    return samples;
}

// What the program itself makes of a file with the chain of settings.
QByteArray ProgramResult(const QString& strPath, const OptimizeSettings& settings)
{
    // The expected bytes come from the same classes the program uses, so a comparison with them
    // shows that the options reached the right settings, not that the optimizing itself is right.
    CPhrase phrase;
    if (!phrase.LoadWaveFile(strPath, LoadNotice::Silent))
        return QByteArray();
    // The chain has to be in place before Reoptimize, which applies it to the loaded sound; the
    // image is read after that.
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();
    return phrase.GetWaveImage();
}

} // namespace

// QtTest finds the private slots by name: initTestCase runs once before the others, and a slot
// ending in _data fills the table for the slot it is named after, which then runs once for each
// row. A renamed test needs its _data slot renamed with it.
class TestCliOptimize : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void optimizesSoxFile_data();
    void optimizesSoxFile();
    void refusesOtherFormats_data();
    void refusesOtherFormats();
    void describesBrokenFiles_data();
    void describesBrokenFiles();
    void emptiedSound_data();
    void emptiedSound();
    void speechCutIsWarned_data();
    void speechCutIsWarned();
    void fitTrimsInBuild();
    void standardStreams_data();
    void standardStreams();
    void failures();
    void failsUnderFileSizeLimit();
    void doubleDashEndsOptions();
    void badUsage_data();
    void badUsage();
    void helpListsVerbs();
    void fileVerbsLeaveSoundLibrariesOut();
    void verbHelp_data();
    void verbHelp();

private:
    // Makes a wave file with sox and returns its path, or an empty string when sox does not start,
    // takes over 30 seconds or reports an error. Callers check for the empty string before they
    // use the path.
    QString Sox(const QString& strName, const QStringList& format, const QStringList& effects);

    // Lives as long as the test object and is deleted with it, so files written by one test are
    // still there for the next.
    QTemporaryDir m_dir;
    // Full path of sox, or empty when it is not installed; the tests that need it then skip
    // themselves instead of failing.
    QString m_strSox;
};

void TestCliOptimize::initTestCase()
{
    // A failed check here makes QtTest give up the whole run, since without the folder no test
    // could write its input.
    QVERIFY(m_dir.isValid());
    m_strSox = QStandardPaths::findExecutable("sox");
}

QString TestCliOptimize::Sox(const QString& strName, const QStringList& format,
                             const QStringList& effects)
{
    const QString strPath = m_dir.filePath(strName);
    QProcess sox;
    // The -n stands for an empty input, so the sound comes wholly from the synth effect. sox reads
    // the format options as those of the file they precede, which is why they come before the path
    // and the effects after it.
    sox.start(m_strSox, QStringList{"-n"} + format + QStringList{strPath} + effects);
    // waitForFinished also returns false when the program could not be started, so a bad path ends
    // here as well.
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

    // The values 15 and 80 are spelled out even where no option sets them, so these rows also pin
    // the program's defaults for the top trim.
    QTest::newRow("no options") << QStringList() << false << false << false << 15 << 80;
    QTest::newRow("everything") << QStringList{"--level", "--trim-top", "--trim-end"} << true
                                << true << true << 15 << 80;
    // Both numbers differ from the defaults, so a run that ignored the options would be compared
    // with a chain it did not use.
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
    // Sox has rewritten tone.wav for this row, and out.wav is written again by the run below.
    QVERIFY(!strIn.isEmpty());
    const QString strOut = m_dir.filePath("out.wav");
    const CliResult result = RunCli(QStringList{"optimize"} + options + QStringList{strIn, strOut});
    QCOMPARE(result.nExit, 0);
    // Trimming the silence around a steady tone must not bring up the warning about cut speech.
    QVERIFY(result.strErr.isEmpty());

    // The end trim's threshold and reduction are left as OptimizeSettings sets them, so the
    // program has to start from the same values for the row with --trim-end to match.
    OptimizeSettings settings;
    settings.bSoundLevel = bLevel;
    settings.bTopCut = bTop;
    settings.bEndCut = bEnd;
    settings.nTopThreshold = nTopThreshold;
    settings.nTopPercent = nTopPercent;
    const QByteArray output = ReadFile(strOut);
    QCOMPARE(output, ProgramResult(strIn, settings));
    // The header of a plain PCM wave file takes 44 bytes and a sample one byte, so the rest of the
    // size is the number of samples.
    const qsizetype nSamples = output.size() - 44;
    // The input holds 0.5 + 1 + 0.5 seconds, 16000 samples, of which the tone is 8000. Both trims
    // together must keep the whole tone and leave less than 800 samples, a tenth of a second, of
    // the silence. The row with the top trim alone has no length check and rests on the comparison
    // above.
    if (bTop && bEnd)
        QVERIFY(nSamples > 8000 && nSamples < 8000 + 800);
    else if (!bTop && !bEnd)
        QCOMPARE(nSamples, 16000);
}

void TestCliOptimize::refusesOtherFormats_data()
{
    // The rows depart from the accepted format in one respect each: sample size, channels, rate or
    // encoding. The second column is the wording the refusal must use, including the singular "1
    // channel" and the plural "2 channels".
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<QString>("strFormat");
    QTest::newRow("16-bit") << QStringList{"-r", "8000", "-c", "1", "-b", "16"}
                            << "16-bit, 1 channel, 8000 Hz";
    QTest::newRow("stereo") << QStringList{"-r", "8000", "-c", "2", "-b", "8", "-e", "unsigned"}
                            << "8-bit, 2 channels, 8000 Hz";
    QTest::newRow("11025 Hz") << QStringList{"-r", "11025", "-c", "1", "-b", "8", "-e", "unsigned"}
                              << "8-bit, 1 channel, 11025 Hz";
    QTest::newRow("u-law") << QStringList{"-r", "8000", "-c", "1", "-e", "u-law"}
                           << "u-law, 8-bit, 1 channel, 8000 Hz";
}

void TestCliOptimize::refusesOtherFormats()
{
    if (m_strSox.isEmpty())
        QSKIP("sox is not installed; the test command installs it");
    QFETCH(QStringList, format);
    QFETCH(QString, strFormat);
    const QString strIn = Sox("other.wav", format, {"synth", "0.2", "sine", "440"});
    QVERIFY(!strIn.isEmpty());
    const QString strOut = m_dir.filePath("refused.wav");
    const CliResult result = RunCli({"optimize", "--level", strIn, strOut});
    QCOMPARE(result.nExit, 1);
    // Both values go into one arg call, which fills the places in a single pass, so a percent sign
    // in the path cannot be taken for a place to fill.
    QCOMPARE(result.strErr, QStringLiteral("Wav Format Error: %1: %2 (needs PCM, 8-bit, 1 channel, "
                                           "8000 Hz)\n")
                                .arg(strIn, strFormat));
    // No run that should succeed writes to refused.wav, so finding it means that a refused input
    // still produced output.
    QVERIFY(!QFile::exists(strOut));
}

void TestCliOptimize::describesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("strReason");
    // 100 samples after a 44-byte header make 144 bytes, the size the messages below quote.
    const QByteArray standard = CWaveBuilder::Standard(QByteArray(100, char(128)));
    CWaveBuilder::Format cd;
    cd.wBitsPerSample = 16;
    cd.nChannels = 2;
    cd.nSamplesPerSec = 44100;
    QByteArray dataTooLong = standard;
    // Offset 40 holds the length of the data chunk in the standard header, stored low byte first.
    // It now claims 200 bytes where 100 follow, while the overall length in the header still fits
    // the file, so the fault shows only when the chunk itself is read.
    qToLittleEndian<quint32>(200, dataTooLong.data() + 40);

    QTest::newRow("empty") << QByteArray() << "the file is empty";
    QTest::newRow("text") << QByteArray("not a sound") << "not a RIFF/WAVE file";
    QTest::newRow("cut short") << standard.left(100)
                               << "the file is cut short: its header says 144 bytes, it has 100";
    QTest::newRow("bytes after the end")
        << standard + "xyz"
        << "its header says 144 bytes, but the file has 3 more after them";
    QTest::newRow("data chunk past the end")
        << dataTooLong << "the file is cut short: its \"data\" chunk needs 200 bytes, 100 are left";
    // The bits per sample are the last two of the 16 bytes a PCM format chunk needs, so 14 bytes
    // end just before them.
    QTest::newRow("short fmt chunk")
        << CWaveBuilder().Fmt(CWaveBuilder::Format(), 14).Data(QByteArray(10, 'x')).Image()
        << "its \"fmt \" chunk has 14 bytes, too few to state the sample format";
    QTest::newRow("no data chunk") << CWaveBuilder().Fmt().Image() << "it has no \"data\" chunk";
    // Both chunks are present and only their order is wrong, which must not be reported as a
    // missing chunk.
    QTest::newRow("data before fmt")
        << CWaveBuilder().Chunk("data", QByteArray(10, 'x')).Fmt().Image()
        << "its \"data\" chunk comes before any \"fmt \" chunk";
    // This file is well formed, so the message names its format and the one needed rather than a
    // fault in its structure.
    QTest::newRow("CD format") << CWaveBuilder().Fmt(cd).Data(QByteArray(40, 'x')).Image()
                               << "16-bit, 2 channels, 44100 Hz (needs PCM, 8-bit, 1 channel, "
                                  "8000 Hz)";
}

// Each refusal says what is wrong with the file after the program's own text.
void TestCliOptimize::describesBrokenFiles()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, strReason);
    const QString strIn = m_dir.filePath("broken.wav");
    const QString strOut = m_dir.filePath("refused.wav");
    QVERIFY(WriteFile(strIn, image));
    const CliResult result = RunCli({"optimize", strIn, strOut});
    QCOMPARE(result.nExit, 1);
    QCOMPARE(result.strErr, QStringLiteral("Wav Format Error: %1: %2\n").arg(strIn, strReason));
    QVERIFY(!QFile::exists(strOut));
}

void TestCliOptimize::emptiedSound_data()
{
    QTest::addColumn<QByteArray>("samples");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("strRefusal"); // empty when the file is written
    QTest::addColumn<bool>("bSamplesLeft");

    // 4000 samples are the 0.50 seconds the refusals quote. The voice swings by 10: the default
    // trims take all of it for silence, while a top threshold of 5 or levelling first keeps it.
    const QByteArray quiet = Voice(4000, 10);
    const QStringList trims{"--trim-top", "--trim-end"};
    QTest::newRow("trims empty a quiet voice")
        << quiet << trims
        << "@ (0.50 seconds): the trims leave nothing of this sound; to keep it, lower the "
           "reduction level (--top-reduction, --end-reduction) or the threshold "
           "(--top-threshold, --end-threshold), or add --level; --allow-empty stores it empty"
        << false;
    // With one trim on, the advice names that trim's two options alone, and as --level was already
    // given it is no longer suggested. Levelling cannot help here, since the input is silence
    // throughout.
    QTest::newRow("the advice names the trim that ran")
        << QByteArray(4000, char(128)) << QStringList{"--level", "--trim-top"}
        << "@ (0.50 seconds): the trims leave nothing of this sound; to keep it, lower the "
           "reduction level (--top-reduction) or the threshold (--top-threshold); --allow-empty "
           "stores it empty"
        << false;
    QTest::newRow("--allow-empty stores it empty")
        << quiet << trims + QStringList{"--allow-empty"} << QString() << false;
    QTest::newRow("--level keeps it")
        << quiet << trims + QStringList{"--level"} << QString() << true;
    QTest::newRow("a lower threshold keeps it")
        << quiet << QStringList{"--trim-top", "--top-threshold", "5"} << QString() << true;
    QTest::newRow("silence, allowed")
        << QByteArray(4000, char(128)) << QStringList{"--trim-end", "--allow-empty"} << QString()
        << false;
}

// A sound the trims empty would be announced as nothing: refused unless asked for.
void TestCliOptimize::emptiedSound()
{
    QFETCH(QByteArray, samples);
    QFETCH(QStringList, options);
    QFETCH(QString, strRefusal);
    QFETCH(bool, bSamplesLeft);
    const QString strIn = m_dir.filePath("quiet.wav");
    const QString strOut = m_dir.filePath("emptied.wav");
    // The rows share this name and some of them write the file, so without the removal a refused
    // row could find the output of an earlier one.
    QFile::remove(strOut);
    QVERIFY(WriteFile(strIn, CWaveBuilder::Standard(samples)));

    const CliResult result = RunCli(QStringList{"optimize"} + options + QStringList{strIn, strOut});
    if (!strRefusal.isEmpty()) {
        QCOMPARE(result.nExit, 1);
        // The tables write @ for the input path, which is filled in here; the row's text is a
        // local copy, so changing it is harmless.
        QCOMPARE(result.strErr, strRefusal.replace('@', strIn) + '\n');
        QVERIFY(!QFile::exists(strOut));
        return;
    }
    QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    const QByteArray output = ReadFile(strOut);
    // 44 bytes are the header alone, so a larger file still has samples.
    QCOMPARE(output.size() > 44, bSamplesLeft);
    // An emptied sound is still a complete wave file: the standard header with a data length of 0.
    if (!bSamplesLeft)
        QCOMPARE(output, CWaveBuilder::Standard(QByteArray()));
}

// A quiet "f" the default trims take for silence, as in "frequency".
void TestCliOptimize::speechCutIsWarned_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("strErr");
    QTest::addColumn<QString>("strOut");
    const QStringList trims{"--trim-top", "--trim-end"};
    QTest::newRow("default trims")
        << trims
        << "warning: @: the trims cut 0.09 s of speech at the start; --fit-trims fits them to the "
           "speech\n"
        << QString();
    // The report of the fitted trims goes to standard output and the warnings go to standard
    // error, so a row fills one column or the other. The fitted row expects no warning, which
    // means the chosen trims no longer cut the speech.
    QTest::newRow("fitted")
        << trims + QStringList{"--fit-trims"} << QString()
        << "@: trims fitted: --trim-top --top-threshold 5 --top-reduction 55, --trim-end "
           "--end-threshold 15 --end-reduction 40\n";
    QTest::newRow("no trims") << QStringList() << QString() << QString();
    // The expected texts equal those of the default trims: -q must not silence a warning about
    // lost speech.
    QTest::newRow("-q keeps the warning")
        << trims + QStringList{"-q"}
        << "warning: @: the trims cut 0.09 s of speech at the start; --fit-trims fits them to the "
           "speech\n"
        << QString();
}

void TestCliOptimize::speechCutIsWarned()
{
    QFETCH(QStringList, options);
    QFETCH(QString, strErr);
    QFETCH(QString, strOut);
    const QString strIn = m_dir.filePath("onset.wav");
    const QString strResult = m_dir.filePath("onset-out.wav");
    // 0.6 s of silence, 0.15 s of hiss as the "f", a much louder vowel of 0.5 s and 0.6 s of
    // silence. The 0.09 s in the warning is the part of the hiss that the default top trim takes
    // away. A change to these lengths or levels changes the numbers expected in the table.
    QVERIFY(WriteFile(
        strIn,
        CWaveBuilder::Standard(
            CSoundMaker().Silence(0.6).Hiss(0.15, -22).Vowel(0.5, -3).Silence(0.6).EightBit())));
    const CliResult result =
        RunCli(QStringList{"optimize"} + options + QStringList{strIn, strResult});
    // Cutting speech brings a warning, not a failure, so the exit code is 0 in all rows.
    QCOMPARE(result.nExit, 0);
    QCOMPARE(result.strErr, strErr.replace('@', strIn));
    QCOMPARE(result.StrOut(), strOut.replace('@', strIn));
}

// build fits each slot on its own and names what it chose; a slot without
// speech keeps the trims given, with a warning.
void TestCliOptimize::fitTrimsInBuild()
{
    const QString strSpeech = m_dir.filePath("speech.wav");
    const QString strSilence = m_dir.filePath("silence.wav");
    // 1.0 + 0.6 + 1.0 seconds give the 2.60 s expected in the report. The soft noise on both sides
    // stands in for a recording's background, so the fit has more to deal with than pure silence.
    QVERIFY(WriteFile(
        strSpeech, CWaveBuilder::Standard(
                       CSoundMaker().Noise(1.0, -36).Vowel(0.6, -3).Noise(1.0, -36).EightBit())));
    QVERIFY(WriteFile(strSilence, CWaveBuilder::Standard(QByteArray(4000, char(128)))));
    const QString strSet = m_dir.filePath("fitted.D857");
    // The first file names no slot and lands in slot 0; "3=" puts the silence into slot 3. The
    // report therefore has slot 0 on its first line and slot 3 on its second.
    const CliResult result = RunCli(
        {"build", "--fit-trims", "--allow-empty", "-o", strSet, strSpeech, "3=" + strSilence});
    QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    QCOMPARE(result.strErr, QStringLiteral("warning: slot 3 (%1): no speech found to fit the "
                                           "trims to; they stay as given\n")
                                .arg(strSilence));
    const QStringList lines = result.StrOut().split('\n');
    // value gives an empty string when the line is absent, so a report that is too short fails the
    // check with its message instead of stopping the test program.
    QVERIFY2(lines.value(0).startsWith(QStringLiteral(" 0  %1  2.60 s -> ").arg(strSpeech)),
             qPrintable(lines.value(0)));
    QVERIFY2(lines.value(0).contains(QLatin1String("trims fitted: --trim-top")),
             qPrintable(lines.value(0)));
    QVERIFY2(lines.value(1).endsWith(QLatin1String("trims as given")), qPrintable(lines.value(1)));
}

void TestCliOptimize::standardStreams_data()
{
    QTest::addColumn<bool>("bFromInput");
    QTest::addColumn<bool>("bToOutput");
    // Reading a file and writing a file has no row, as the other tests run that way.
    QTest::newRow("- to -") << true << true;
    QTest::newRow("file to -") << false << true;
    QTest::newRow("- to file") << true << false;
}

void TestCliOptimize::standardStreams()
{
    QFETCH(bool, bFromInput);
    QFETCH(bool, bToOutput);
    const QString strIn = m_dir.filePath("piped.wav");
    const QString strOut = m_dir.filePath("piped-out.wav");
    QFile::remove(strOut);
    // The file is written even when the program reads standard input, because ProgramResult needs
    // it to compute the expected bytes.
    QVERIFY(WriteFile(strIn, CWaveBuilder::Standard(Voice(4000, 40))));

    // A "-" taken for a file name lands in the test's folder, not the caller's.
    CliRunSetup setup;
    setup.strWorkingDirectory = m_dir.path();
    if (bFromInput)
        setup.input = ReadFile(strIn);
    const CliResult result = RunCli(
        {"optimize", "--level", "--trim-end", bFromInput ? "-" : strIn, bToOutput ? "-" : strOut},
        setup);
    QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    settings.bEndCut = true;
    // Standard output must hold the wave image and nothing else; a single line of report mixed in
    // would make the bytes differ.
    QCOMPARE(bToOutput ? result.out : ReadFile(strOut), ProgramResult(strIn, settings));
    // With "-" as the output, the named file must not appear; it was removed above, so it cannot
    // be left from an earlier row.
    QCOMPARE(QFile::exists(strOut), !bToOutput);
}

void TestCliOptimize::failures()
{
    const QString strIn = m_dir.filePath("in.wav");
    // A valid sound, so that the failure in the second run can only come from the output folder.
    QVERIFY(WriteFile(strIn, CWaveBuilder::Standard(QByteArray(100, char(90)))));

    CliResult result = RunCli({"optimize", m_dir.filePath("missing.wav"), m_dir.filePath("o.wav")});
    QCOMPARE(result.nExit, 1);
    // One line break means one message: a failure to open a file is told once, without the usage
    // text that wrong arguments bring.
    QCOMPARE(result.strErr.count('\n'), 1);

    result = RunCli({"optimize", strIn, m_dir.filePath("no-such-folder/o.wav")});
    QCOMPARE(result.nExit, 1);
    QCOMPARE(result.strErr.count('\n'), 1);

    QVERIFY(WriteFile(m_dir.filePath("text.wav"), "not a sound"));
    result = RunCli({"optimize", m_dir.filePath("text.wav"), m_dir.filePath("o.wav")});
    QCOMPARE(result.nExit, 1);
    QVERIFY(result.strErr.startsWith("Wav Format Error"));
}

// Past a file-size limit the write fails with its reason, and the signal
// that limit raises does not end the program first.
void TestCliOptimize::failsUnderFileSizeLimit()
{
    const QString strIn = m_dir.filePath("big.wav");
    const QString strOut = m_dir.filePath("limited.wav");
    // 8000 samples and the 44 bytes of header make 8044 bytes, past the limit of 4000. No trim is
    // given, so the output is as long as the input.
    QVERIFY(WriteFile(strIn, CWaveBuilder::Standard(Voice(8000, 40))));
    CliRunSetup setup;
    setup.childSetup = FileSizeLimit(4000);
    const CliResult result = RunCli({"optimize", strIn, strOut}, setup);
    QCOMPARE(result.nExit, 1);
    // The end of the message is the system's own text for a file that outgrew its limit.
    QCOMPARE(result.strErr, "Cannot write " + strOut + ": File too large\n");
    // A write that fails part of the way must not leave a shortened file under the output name.
    QVERIFY(!QFile::exists(strOut));
}

void TestCliOptimize::doubleDashEndsOptions()
{
    QVERIFY(WriteFile(m_dir.filePath("-in.wav"), CWaveBuilder::Standard(Voice(400, 40))));
    CliRunSetup setup;
    // The names must reach the program with their leading dash, which a full path would hide, so
    // they are given relative to this folder.
    setup.strWorkingDirectory = m_dir.path();
    CliResult result = RunCli({"optimize", "-in.wav", "-out.wav"}, setup);
    // Exit code 2 shows that -in.wav was read as an option, although a file of that name exists.
    QCOMPARE(result.nExit, 2);
    QVERIFY(result.strErr.startsWith("vocata-cli optimize: unknown option -in.wav\n"));

    // --level stands before the double dash and still counts as an option; both names after it are
    // taken as files.
    result = RunCli({"optimize", "--level", "--", "-in.wav", "-out.wav"}, setup);
    QVERIFY2(result.nExit == 0, qPrintable(result.strErr));
    QVERIFY(QFile::exists(m_dir.filePath("-out.wav")));
}

void TestCliOptimize::badUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("strReason");
    // A threshold must be one of six steps, so 12 is refused although it lies between two of them.
    // A reduction may be any whole number from 10 to 90, and the rows try 9 and 95, one on each
    // side.
    QTest::newRow("threshold 12") << QStringList{"--top-threshold", "12", "a.wav", "b.wav"}
                                  << "--top-threshold must be 5, 10, 15, 20, 25 or 30";
    QTest::newRow("reduction 95") << QStringList{"--end-reduction", "95", "a.wav", "b.wav"}
                                  << "--end-reduction must be from 10 to 90";
    QTest::newRow("reduction 9") << QStringList{"--top-reduction", "9", "a.wav", "b.wav"}
                                 << "--top-reduction must be from 10 to 90";
    QTest::newRow("reduction not a number")
        << QStringList{"--top-reduction", "50%", "a.wav", "b.wav"}
        << "--top-reduction takes a whole number";
    // The complaint is about the range, which shows that the value after the equals sign was split
    // off and read.
    QTest::newRow("reduction as --name=value")
        << QStringList{"--top-reduction=95", "a.wav", "b.wav"}
        << "--top-reduction must be from 10 to 90";
    // The option comes last, so there is no argument left to serve as its value.
    QTest::newRow("missing value")
        << QStringList{"a.wav", "b.wav", "--end-threshold"} << "--end-threshold needs a value";
    QTest::newRow("one file") << QStringList{"a.wav"} << "expected IN.wav and OUT.wav";
    QTest::newRow("three files") << QStringList{"a.wav", "b.wav", "c.wav"}
                                 << "expected IN.wav and OUT.wav";
    QTest::newRow("unknown option")
        << QStringList{"--loud", "a.wav", "b.wav"} << "unknown option --loud";
    QTest::newRow("unknown short option")
        << QStringList{"-j", "2", "a.wav", "b.wav"} << "unknown option -j";
    QTest::newRow("a flag with a value")
        << QStringList{"--level=yes", "a.wav", "b.wav"} << "--level takes no value";
}

void TestCliOptimize::badUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, strReason);
    const CliResult result = RunCli(QStringList{"optimize"} + args);
    // a.wav and b.wav do not exist, so code 2 rather than 1 also shows that the arguments are
    // checked before a file is opened.
    QCOMPARE(result.nExit, 2);
    QVERIFY2(result.strErr.startsWith("vocata-cli optimize: " + strReason + "\n"),
             qPrintable(result.strErr));
    QVERIFY(result.strErr.contains("Usage: vocata-cli optimize"));
}

// The file verbs start as quickly as a plain Qt program: the sound verbs'
// libraries belong to the program vocata-cli hands them to.
void TestCliOptimize::fileVerbsLeaveSoundLibrariesOut()
{
    CliRunSetup setup;
    // With this variable set, the Linux loader prints the libraries a program is linked with and
    // ends without running it, so --version is never carried out here.
    setup.environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    const CliResult result = RunCli({"--version"}, setup);
    QCOMPARE(result.nExit, 0);
    // Finding the core library proves that a list was printed; without this check an empty output
    // would pass the tests for absent libraries below.
    QVERIFY2(result.StrOut().contains("libQt6Core"), result.out.constData());
    for (const char* pszLibrary : {"libQt6Multimedia", "libQt6Gui", "libQt6Network"})
        QVERIFY2(!result.StrOut().contains(pszLibrary), pszLibrary);

    // The sound program is looked for in the same folder as vocata-cli.
    const QString strSoundProgram =
        QFileInfo(QStringLiteral(VOCATA_CLI)).dir().filePath(QStringLiteral("vocata-cli-sound"));
    QProcess sound;
    sound.setProcessEnvironment(setup.environment);
    sound.start(strSoundProgram, {});
    QVERIFY(sound.waitForFinished());
    // The counterpart to the checks above: the same kind of listing does show the multimedia
    // library where it is linked.
    QVERIFY(sound.readAllStandardOutput().contains("libQt6Multimedia"));
}

void TestCliOptimize::helpListsVerbs()
{
    const CliResult result = RunCli({"--help"});
    QCOMPARE(result.nExit, 0);
    QVERIFY(result.StrOut().contains("optimize [--level]"));
    // Help that was asked for succeeds, while a call without arguments is wrong usage.
    QCOMPARE(RunCli({}).nExit, 2);
    const CliResult unknown = RunCli({"frobnicate"});
    QCOMPARE(unknown.nExit, 2);
    QVERIFY(unknown.strErr.startsWith("vocata-cli: unknown verb 'frobnicate'; the verbs are "
                                      "optimize, info,"));
    QCOMPARE(RunCli({"help", "frobnicate"}).nExit, 2);

    const CliResult version = RunCli({"--version"});
    QCOMPARE(version.nExit, 0);
    // The pieces are joined by the compiler, so VOCATA_VERSION has to be defined as a string
    // literal. The comparison is exact, line break included.
    QCOMPARE(version.StrOut(), QStringLiteral("vocata-cli " VOCATA_VERSION "\n"));
}

void TestCliOptimize::verbHelp_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("strVerb");
    QTest::addColumn<bool>("bChainOptions");
    // The rows cover the spellings "help VERB", "VERB --help" and "VERB -h". Of the verbs listed,
    // optimize and build take the chain options.
    QTest::newRow("help optimize") << QStringList{"help", "optimize"} << "optimize" << true;
    QTest::newRow("optimize --help") << QStringList{"optimize", "--help"} << "optimize" << true;
    QTest::newRow("build -h") << QStringList{"build", "-h"} << "build" << true;
    QTest::newRow("help info") << QStringList{"help", "info"} << "info" << false;
    QTest::newRow("convert --help") << QStringList{"convert", "--help"} << "convert" << false;
    QTest::newRow("record --help") << QStringList{"record", "--help"} << "record" << false;
}

// A verb's help is its own usage, with the chain options only where it takes them.
void TestCliOptimize::verbHelp()
{
    QFETCH(QStringList, args);
    QFETCH(QString, strVerb);
    QFETCH(bool, bChainOptions);
    const CliResult result = RunCli(args);
    QCOMPARE(result.nExit, 0);
    // The space after the verb makes sure that the whole name matches and not just the start of a
    // longer one.
    QVERIFY(result.StrOut().startsWith("Usage: vocata-cli " + strVerb + " "));
    QVERIFY(!result.StrOut().contains("Verbs:"));
    QCOMPARE(result.StrOut().contains("Chain options"), bChainOptions);
}

// Starts the tests with a core application only, so no display is needed. The class is declared in
// a .cpp file, which is why the generated moc code is included after it.
QTEST_GUILESS_MAIN(TestCliOptimize)
#include "tst_cli_optimize.moc"

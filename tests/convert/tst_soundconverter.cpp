/*
 * Checks conversion to 8-bit, 8000 Hz, one-channel samples, using tones that sox writes into a
 * scratch folder and files built in place. Qt Test runs the private slots and feeds the rows of a
 * slot ending in _data to the slot it is named after. A typical test makes a source, runs a
 * CSoundConverter over it and compares the outcome and the bytes, or measures pitch and level
 * where the exact bytes are not known beforehand. Tests that need sox skip themselves when it is
 * absent.
 */
#include "support/SoxFixtures.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include "audio/Phrase.h"
#include "audio/VoiceSettings.h"
#include "convert/SoundConverter.h"
#include "convert/SoundFileReader.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <vector>

// Lets a test table hold the enum as a column type. It has to stand at global scope, ahead of the
// addColumn and QFETCH that use VoicePreset.
Q_DECLARE_METATYPE(VoicePreset)

class TestSoundConverter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsFormats_data();
    void convertsFormats();
    void writesWaveTheLoaderTakes();
    void keepsFixedFormatSamples();
    void isReproducible();
    void keepsSilenceSilent();
    void readsFromMemory();
    void showsSamplesBeforeEightBits_data();
    void showsSamplesBeforeEightBits();
    void refusesNonSound_data();
    void refusesNonSound();
    void cancelLeavesTargetAlone_data();
    void cancelLeavesTargetAlone();
    void refusesTooLong();
    void offersCommonExtensions_data();
    void offersCommonExtensions();

private:
    // Makes name in the scratch folder with sox; fails the test when it cannot.
    QString MakeTone(const QString& strName, const QStringList& format, double dSeconds,
                     const QStringList& effects = {});
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }

    // Shared by the whole run and removed with its content when the test object goes. Files
    // outlive the test that made them, so sources have a name of their own per test, and a test
    // that needs a target to be absent has to remove it first.
    QTemporaryDir m_dir;
};

void TestSoundConverter::initTestCase()
{
    // Qt Test calls this slot before the others and runs none of them when it fails, so the tests
    // need not check the folder again.
    QVERIFY(m_dir.isValid());
}

// Runs sox with no input file and lets its synth effect produce a 440 Hz sine at half of full
// scale, followed by the caller's effects. A failed run is logged and gives a null string. QVERIFY
// cannot be used here, because it returns without a value, so callers must check the result with
// their own QVERIFY.
QString TestSoundConverter::MakeTone(const QString& strName, const QStringList& format,
                                     double dSeconds, const QStringList& effects)
{
    const QString strPath = Path(strName);
    QStringList args{QStringLiteral("-n")};
    // The order matters to sox: options ahead of the path describe the output file, and what
    // follows the path is the chain of effects, applied from left to right. The caller's effects
    // therefore see the tone after its level has been halved.
    args << format << strPath << QStringLiteral("synth") << QString::number(dSeconds)
         << QStringLiteral("sine") << QStringLiteral("440") << QStringLiteral("vol")
         << QStringLiteral("0.5") << effects;
    const QString strFault = RunSox(args);
    if (!strFault.isEmpty()) {
        qWarning("%s", qPrintable(strFault));
        return QString();
    }
    return strPath;
}

// The effects column goes to sox after the tone is made, and rate is what the converter must
// report for the source, not the rate of its result.
void TestSoundConverter::convertsFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<QStringList>("effects");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("rms"); // of the mono result, full scale 1

    const QString r = QStringLiteral("-r");
    const QString c = QStringLiteral("-c");
    const QString b = QStringLiteral("-b");
    const QString e = QStringLiteral("-e");
    // A sine's RMS is its peak over the square root of two: 0.5 / 1.414 is about 0.354. The row
    // with one silent channel expects half of that, about 0.177.
    const double dSineRms = 0.5 / std::sqrt(2.0);
    QTest::newRow("16-bit stereo 44.1 kHz WAV")
        << "stereo.wav" << QStringList{r, "44100", c, "2", b, "16", e, "signed-integer"}
        << QStringList() << 44100 << dSineRms;
    // The mean of a tone and silence is the tone at half its level.
    QTest::newRow("tone on one channel of two")
        << "left.wav" << QStringList{r, "44100", c, "2", b, "16", e, "signed-integer"}
        << QStringList{"remix", "1", "0"} << 44100 << dSineRms / 2;
    QTest::newRow("32-bit float WAV 48 kHz")
        << "float.wav" << QStringList{r, "48000", c, "1", b, "32", e, "floating-point"}
        << QStringList() << 48000 << dSineRms;
    QTest::newRow("24-bit FLAC 22.05 kHz")
        << "tone.flac" << QStringList{r, "22050", c, "1", b, "24"} << QStringList() << 22050
        << dSineRms;
    QTest::newRow("Ogg Vorbis 32 kHz")
        << "tone.ogg" << QStringList{r, "32000", c, "2"} << QStringList() << 32000 << dSineRms;
    QTest::newRow("16-bit 11.025 kHz, upsampled")
        << "low.wav" << QStringList{r, "11025", c, "1", b, "16"} << QStringList() << 11025
        << dSineRms;
}

// The exact bytes depend on filter and dither, so this checks what must hold for any good
// conversion: the reported rate, the length, the pitch and the level of the tone.
void TestSoundConverter::convertsFormats()
{
    if (SoxProgram().isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    QFETCH(QString, name);
    QFETCH(QStringList, format);
    QFETCH(QStringList, effects);
    QFETCH(int, rate);
    QFETCH(double, rms);

    const double dSeconds = 1.5;
    const QString strSource = MakeTone(name, format, dSeconds, effects);
    QVERIFY(!strSource.isEmpty());

    CSoundConverter converter;
    QByteArray samples;
    QCOMPARE(converter.ConvertFile(strSource, samples), CSoundConverter::Outcome::Done);
    QVERIFY2(converter.Fault().isEmpty(), qPrintable(converter.Fault()));
    QCOMPARE(converter.SourceRate(), rate);
    QCOMPARE(converter.ResultSamples(), samples.size());

    // Frames are rounded to whole ones as a file holds them: 1.5 s at 11025 Hz is 16537.5, so
    // 16538 frames are expected.
    const qint64 nFrames = qRound64(dSeconds * rate);
    // The length scales with the ratio of the rates: 66150 frames at 44100 Hz give 12000 samples.
    // For 16538 frames at 11025 Hz the quotient is about 12000.4, hence the tolerance of one
    // sample.
    const double dExpected = double(nFrames) * 8000 / rate;
    QVERIFY2(
        std::abs(samples.size() - dExpected) <= 1.0,
        qPrintable(QStringLiteral("%1 samples, expected %2").arg(samples.size()).arg(dExpected)));

    // The edges of a resampled tone ramp; the middle must hold the tone.
    const ToneMeasure tone = MeasureTone(samples.mid(800, samples.size() - 1600));
    // A wrong rate would show here as a shifted pitch: 48000 Hz material resampled as if it were
    // 44100 Hz would come out near 404 Hz.
    QVERIFY2(std::abs(tone.dFrequency - 440) < 5,
             qPrintable(QStringLiteral("tone at %1 Hz").arg(tone.dFrequency)));
    // The ratio makes the tolerance 5 percent of the row's own level. Adding two channels without
    // halving the sum would double the level and fail.
    QVERIFY2(std::abs(tone.dRms / rms - 1) < 0.05,
             qPrintable(QStringLiteral("level %1, expected %2").arg(tone.dRms).arg(rms)));
}

// Checks the written file twice over: field by field against the header layout, and by loading it
// through CPhrase, which must hand back the same sample bytes.
void TestSoundConverter::writesWaveTheLoaderTakes()
{
    if (SoxProgram().isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    const QString strSource =
        MakeTone(QStringLiteral("source.flac"), {QStringLiteral("-r"), QStringLiteral("44100")}, 1);
    QVERIFY(!strSource.isEmpty());
    const QString strTarget = Path(QStringLiteral("target.wav"));

    CSoundConverter converter;
    QCOMPARE(converter.ConvertToWaveFile(strSource, strTarget), CSoundConverter::Outcome::Done);

    // The standard 44-byte header of PCM, 8000 Hz, 8 bits, one channel.
    const QByteArray image = ReadFile(strTarget);
    // One second of sound gives 8000 one-byte samples. The count is even, so no pad byte follows
    // the data chunk.
    QCOMPARE(image.size(), 44 + 8000);
    const QByteArray samples = image.mid(44);
    // The samples are taken from the image itself, so this comparison pins down the header,
    // including its size fields, rather than the sound.
    QCOMPARE(image, CWaveBuilder::Standard(samples));
    const auto* p = reinterpret_cast<const quint8*>(image.constData());
    // From offset 20 on: format tag, channels, sample rate, bytes per second, bytes per frame and
    // bits per sample. With one channel of one byte, the bytes per second equal the sample rate.
    QCOMPARE(qFromLittleEndian<quint16>(p + 20), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(p + 22), quint16(1));
    QCOMPARE(qFromLittleEndian<quint32>(p + 24), quint32(8000));
    QCOMPARE(qFromLittleEndian<quint32>(p + 28), quint32(8000));
    QCOMPARE(qFromLittleEndian<quint16>(p + 32), quint16(1));
    QCOMPARE(qFromLittleEndian<quint16>(p + 34), quint16(8));

    CPhrase phrase;
    QVERIFY(phrase.LoadWaveFile(strTarget, LoadNotice::Silent));
    QCOMPARE(phrase.GetRawSound(), samples);
}

void TestSoundConverter::keepsFixedFormatSamples()
{
    // A file already in the program's format needs neither filter nor dither.
    QByteArray samples;
    // Steps of 7 modulo 256 visit all 256 byte values before repeating, as 7 and 256 share no
    // factor. The 3000 samples thus cover the whole range, 0 and 255 included, and any change to a
    // single value shows.
    for (int i = 0; i < 3000; ++i)
        samples.append(char(quint8((i * 7) % 256)));
    const QString strSource = Path(QStringLiteral("fixed.wav"));
    QVERIFY(WriteFile(strSource, CWaveBuilder::Standard(samples)));

    CSoundConverter converter;
    QByteArray result;
    QCOMPARE(converter.ConvertFile(strSource, result), CSoundConverter::Outcome::Done);
    QCOMPARE(result, samples);
}

// Two separate converters must give identical bytes, so dither may not depend on anything that
// differs between instances or runs. Other tests here rely on this when they compare the results
// of two conversions.
void TestSoundConverter::isReproducible()
{
    if (SoxProgram().isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    const QString strSource = MakeTone(
        QStringLiteral("repeat.wav"),
        {QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-b"), QStringLiteral("16")},
        0.5);
    QVERIFY(!strSource.isEmpty());
    QByteArray first;
    QByteArray second;
    QCOMPARE(CSoundConverter().ConvertFile(strSource, first), CSoundConverter::Outcome::Done);
    QCOMPARE(CSoundConverter().ConvertFile(strSource, second), CSoundConverter::Outcome::Done);
    QCOMPARE(first, second);
}

void TestSoundConverter::keepsSilenceSilent()
{
    if (SoxProgram().isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    // A second of silence between two tones (sox -D: its own dither would fill it).
    const QString strSource = Path(QStringLiteral("pause.wav"));
    // Half a second of tone padded with one second of silence, then the whole repeated once: 2 *
    // 1.5 s is 3 s, or 24000 samples at 8000 Hz.
    QCOMPARE(RunSox({"-n", "-r", "44100", "-b", "16", "-D", strSource, "synth", "0.5", "sine",
                     "440", "pad", "0", "1", "repeat", "1"}),
             QString());
    QByteArray samples;
    QCOMPARE(CSoundConverter().ConvertFile(strSource, samples), CSoundConverter::Outcome::Done);
    QCOMPARE(samples.size(), 24000);
    // Away from the tones' edges, where the filter rings.
    const QByteArray pause = samples.mid(4000 + 400, 8000 - 800);
    // In unsigned 8-bit samples 128 is the zero level. One dithered sample in the pause would be
    // enough to fail this.
    QCOMPARE(pause, QByteArray(pause.size(), char(128)));
    // Makes sure the tone itself came through, so that a result of nothing but silence cannot
    // pass.
    QVERIFY(MeasureTone(samples.mid(0, 4000)).dRms > 0.3);
}

void TestSoundConverter::readsFromMemory()
{
    if (SoxProgram().isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    const QString strSource = MakeTone(QStringLiteral("memory.flac"),
                                       {QStringLiteral("-r"), QStringLiteral("48000")}, 0.5);
    QVERIFY(!strSource.isEmpty());
    QByteArray fromFile;
    QByteArray fromMemory;
    // The file's conversion is the reference: the same bytes handed over in memory must decode to
    // the same samples.
    QCOMPARE(CSoundConverter().ConvertFile(strSource, fromFile), CSoundConverter::Outcome::Done);
    QCOMPARE(CSoundConverter().ConvertBytes(ReadFile(strSource), QStringLiteral("standard input"),
                                            fromMemory),
             CSoundConverter::Outcome::Done);
    QCOMPARE(fromMemory, fromFile);
}

void TestSoundConverter::showsSamplesBeforeEightBits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<VoicePreset>("preset");
    // The farthest a result byte may lie from its floating-point sample, in
    // 8-bit steps: half a step when rounded alone, less than one and a half
    // with a step of dither either way.
    QTest::addColumn<double>("steps");

    const QString r = QStringLiteral("-r");
    const QString b = QStringLiteral("-b");
    const QString e = QStringLiteral("-e");
    QTest::newRow("as is, 16-bit 44.1 kHz")
        << "observed16.wav" << QStringList{r, "44100", b, "16"} << VoicePreset::AsIs << 1.5;
    QTest::newRow("as is, 8-bit 8 kHz, without dither")
        << "observed8.wav" << QStringList{r, "8000", b, "8", e, "unsigned-integer"}
        << VoicePreset::AsIs << 0.5;
    QTest::newRow("radio voice, 16-bit 44.1 kHz")
        << "voiced16.wav" << QStringList{r, "44100", b, "16"} << VoicePreset::RadioVoice << 1.5;
    QTest::newRow("radio voice, 8-bit 8 kHz")
        << "voiced8.wav" << QStringList{r, "8000", b, "8", e, "unsigned-integer"}
        << VoicePreset::RadioVoice << 1.5;
}

// Converts one source twice, with and without a float observer, to show that observing leaves the
// bytes alone, and that the observed floats line up one to one with those bytes.
void TestSoundConverter::showsSamplesBeforeEightBits()
{
    if (SoxProgram().isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    QFETCH(QString, name);
    QFETCH(QStringList, format);
    QFETCH(VoicePreset, preset);
    QFETCH(double, steps);
    // Several of the converter's blocks.
    const QString strSource = MakeTone(name, format, 1.5);
    QVERIFY(!strSource.isEmpty());

    QByteArray unobserved;
    QCOMPARE(CSoundConverter(VoiceSettingsFor(preset)).ConvertFile(strSource, unobserved),
             CSoundConverter::Outcome::Done);
    CSoundConverter converter(VoiceSettingsFor(preset));
    std::vector<float> observed;
    // The blocks are appended in the order they arrive, so index i in observed belongs to byte i
    // of the result.
    converter.SetFloatObserver([&observed](const std::vector<float>& block) {
        observed.insert(observed.end(), block.begin(), block.end());
    });
    QByteArray samples;
    QCOMPARE(converter.ConvertFile(strSource, samples), CSoundConverter::Outcome::Done);

    // Watching changes nothing, and every byte comes from its own sample.
    QCOMPARE(samples, unobserved);
    QCOMPARE(qsizetype(observed.size()), samples.size());
    // A float is mapped to the byte scale as f * 128 + 128, so 0.25 lies at 160. A byte of 161 for
    // it is one step away, which the dithered rows accept and the row limited to 0.5 does not.
    double dFarthest = 0;
    for (qsizetype i = 0; i < samples.size(); ++i)
        dFarthest = std::max(dFarthest, std::abs(double(quint8(samples[i])) -
                                                 (double(observed[size_t(i)]) * 128 + 128)));
    QVERIFY2(dFarthest <= steps, qPrintable(QStringLiteral("%1 steps apart").arg(dFarthest)));
}

void TestSoundConverter::refusesNonSound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty name: no file at all
    QTest::addColumn<QString>("reason");     // part of libsndfile's words

    QTest::newRow("text file named .wav")
        << "notes.wav" << QByteArray("These are not the samples you are looking for.\n")
        << "not recognised";
    QTest::newRow("empty file") << "empty.flac" << QByteArray("") << "";
    QTest::newRow("missing file") << "" << QByteArray() << "No such file";
    // Twenty bytes end right after the size of the fmt chunk, before the first format field at
    // offset 20.
    QTest::newRow("truncated header")
        << "cut.wav" << CWaveBuilder::Standard(QByteArray(100, '\x80')).left(20) << "";
}

void TestSoundConverter::refusesNonSound()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    // The missing-file row gets a path that is never written, while the other rows write their
    // content first.
    const QString strPath = Path(name.isEmpty() ? QStringLiteral("absent.wav") : name);
    if (!name.isEmpty())
        QVERIFY(WriteFile(strPath, content));
    const QString strTarget = Path(QStringLiteral("refused-8k.wav"));

    CSoundConverter converter;
    QCOMPARE(converter.ConvertToWaveFile(strPath, strTarget), CSoundConverter::Outcome::Failed);
    // The message names the file and gives libsndfile's reason after it.
    const QString strFault = converter.Fault();
    QVERIFY2(strFault.startsWith(QLatin1String("Cannot read ") + strPath +
                                 QLatin1String(" as a "
                                               "sound file: ")),
             qPrintable(strFault));
    // Takes all that follows the first colon and space, so a message that stops after its fixed
    // opening fails.
    QVERIFY2(!strFault.section(QLatin1String(": "), 1).trimmed().isEmpty(), qPrintable(strFault));
    QVERIFY2(strFault.contains(reason, Qt::CaseInsensitive), qPrintable(strFault));
    // A refused source must leave no target behind. The rows share this target name, so a file
    // left by one row would also fail the later ones.
    QVERIFY(!QFile::exists(strTarget));
}

void TestSoundConverter::cancelLeavesTargetAlone_data()
{
    QTest::addColumn<QByteArray>("before"); // the target's content; empty: no target

    QTest::newRow("no target yet") << QByteArray();
    QTest::newRow("target kept") << QByteArray("an older conversion");
}

void TestSoundConverter::cancelLeavesTargetAlone()
{
    if (SoxProgram().isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    QFETCH(QByteArray, before);
    // Long enough for several blocks, so the cancel comes in the middle.
    const QString strSource = MakeTone(
        QStringLiteral("long.wav"),
        {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2")},
        4);
    QVERIFY(!strSource.isEmpty());
    const QString strTarget = Path(QStringLiteral("cancelled-8k.wav"));
    // The rows share one target name and one folder, so whatever an earlier row left is cleared
    // before this row sets up its own starting state.
    QFile::remove(strTarget);
    if (!before.isEmpty())
        QVERIFY(WriteFile(strTarget, before));

    CSoundConverter converter;
    QList<qint64> done;
    qint64 nTotal = 0;
    // Returning false asks the converter to stop. The list holds one entry at the first call and
    // two at the second, so both go on, and the third call cancels.
    converter.SetProgress([&](qint64 nDone, qint64 nAll) {
        done.append(nDone);
        nTotal = nAll;
        return done.size() < 3;
    });
    QCOMPARE(converter.ConvertToWaveFile(strSource, strTarget),
             CSoundConverter::Outcome::Cancelled);
    // Exactly three calls also means that none came after the refusal. A failed QCOMPARE leaves
    // the function, so done[2] below is read only when it exists.
    QCOMPARE(done.size(), 3);
    // Progress counts frames of the source, not samples per channel or of the result: 4 s at 44100
    // Hz is 176400, although the file has two channels.
    QCOMPARE(nTotal, qint64(4 * 44100));
    // The first report comes after some work, and the last one lies short of the total, so the
    // cancel did fall in the middle.
    QVERIFY(done[0] > 0 && done[0] < done[1] && done[2] < nTotal);
    QCOMPARE(QFile::exists(strTarget), !before.isEmpty());
    if (!before.isEmpty())
        QCOMPARE(ReadFile(strTarget), before);
}

void TestSoundConverter::refusesTooLong()
{
    if (SoxProgram().isEmpty())
        QSKIP("sox is not installed; it makes the fixtures");
    const QString strSource =
        MakeTone(QStringLiteral("minute.wav"), {QStringLiteral("-r"), QStringLiteral("16000")}, 3);
    QVERIFY(!strSource.isEmpty());
    CSoundConverter converter;
    // The limit counts result samples at 8000 Hz: 16000 of them are 2 s, while the 3 s source
    // would need 24000.
    converter.SetMaxSamples(2 * 8000);
    bool bAsked = false;
    // The assignment also yields true, so the callback would let the conversion go on and only
    // records that it was called.
    converter.SetProgress([&bAsked](qint64, qint64) { return bAsked = true; });
    QByteArray samples;
    QCOMPARE(converter.ConvertFile(strSource, samples), CSoundConverter::Outcome::Failed);
    // Refused from the length the file states, before any work.
    QVERIFY(!bAsked);
    // The message must give both the sound's length and the limit, in seconds: 24000 / 8000 and
    // 16000 / 8000.
    QVERIFY2(converter.Fault().contains(QLatin1String("3.00 seconds")),
             qPrintable(converter.Fault()));
    QVERIFY2(converter.Fault().contains(QLatin1String("2.00 seconds")),
             qPrintable(converter.Fault()));
}

void TestSoundConverter::offersCommonExtensions_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("offered");

    for (const char* pszPattern : {"*.wav", "*.flac", "*.ogg", "*.oga", "*.opus", "*.aiff", "*.aif",
                                   "*.aifc", "*.au", "*.snd", "*.m1a", "*.mp3", "*.mp2", "*.mp1"})
        QTest::newRow(pszPattern) << QString::fromLatin1(pszPattern) << true;
    // Headerless samples cannot be read alone.
    QTest::newRow("*.raw") << QStringLiteral("*.raw") << false;
}

void TestSoundConverter::offersCommonExtensions()
{
    QFETCH(QString, pattern);
    QFETCH(bool, offered);
    QCOMPARE(CSoundFileReader::FilePatterns().contains(pattern), offered);
}

QTEST_GUILESS_MAIN(TestSoundConverter)
#include "tst_soundconverter.moc"

/*
 * Checks how a CPhrase takes in, processes and writes back .wav sound, and how it turns rule
 * records into an optimizer chain. Sample patterns are wrapped into a file image by CWaveBuilder,
 * and Parse or LoadWaveFile puts them into the phrase's raw sound. Reoptimize or CommitRawSound
 * then makes the processed sound, which GetSound, GetWaveImage and SaveWaveFile give back, so
 * tests that look at output need one of those two calls first. Phrases are local to a test, but
 * the temporary folder is shared and its files last from one test to the next.
 */
#include "audio/Phrase.h"
#include "share/WindowMessages.h"

#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompt.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

using Format = CWaveBuilder::Format;

// Callers often pass a temporary image that dies at the end of the calling statement, so later
// checks of GetRawSound also need the phrase to hold its own copy of the samples.
int Parse(CPhrase& phrase, const QByteArray& image)
{
    return phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
}

// The values step by 7 and wrap at 256 (0, 7, ... 252, 3), so a shifted, cut or repeated sound
// does not compare equal. A shorter ramp is the beginning of a longer one, so a length mismatch is
// the sign of wrong truncation.
QByteArray Ramp(int nCount)
{
    QByteArray samples;
    for (int i = 0; i < nCount; ++i)
        samples.append(static_cast<char>(i * 7));
    return samples;
}

// Alternates 60 below and 60 above 128, the midpoint of unsigned 8-bit sound: 68, 188, 68 and so
// on.
QByteArray Voice(int nCount)
{
    QByteArray voice;
    for (int i = 0; i < nCount; ++i)
        voice.append(static_cast<char>(i % 2 ? 188 : 68));
    return voice;
}

// Makes a deep copy, so the result stays valid when the phrase's rules change later. A length of 0
// gives an empty array, which compares equal to QByteArray().
QByteArray RuleBytes(const CPhrase& phrase)
{
    return QByteArray(reinterpret_cast<const char*>(phrase.GetRules()), phrase.GetRulesLength());
}

QByteArray LevelRecord()
{
    // Four bytes of tag, a little-endian body length of 1, then the kind byte 1. The explicit size
    // of 9 is needed because the length field holds zero bytes: without it the array would end at
    // the first of them, after 5 bytes.
    return QByteArray("OPT \x01\x00\x00\x00\x01", 9);
}

// Receives what a phrase posts to its owner.
class MessageSink : public QObject
{
public:
    QList<int> m_messages;

protected:
    bool event(QEvent* pEvent) override
    {
        // Message numbers are used directly as event types, so the recorded values can be compared
        // with WM_ constants. Types below QEvent::User are Qt's own and go on to QObject.
        if (pEvent->type() >= QEvent::User) {
            m_messages.append(static_cast<int>(pEvent->type()));
            return true;
        }
        return QObject::event(pEvent);
    }
};

} // namespace

// QtTest runs the private slots in the order declared here and pairs each _data slot with the test
// of the same name, once per row.
class TestPhraseWave : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void parseWave_data();
    void parseWave();
    void failedParseKeepsRawSound();
    void keepsStatedByteRate();
    void largeFilesRefusedUnread_data();
    void largeFilesRefusedUnread();
    void emptyDataChunk();
    void blockHeaderLimit();
    void waveImageHoldsProcessedSound();
    void reoptimizeTrimsEverything();
    void reoptimizeKeepsStoredSound();
    void parseRules_data();
    void parseRules();
    void parseRulesCutsLongChains();
    void copyIsIndependent();
    void ensureLoaded();
    void saveWaveFileRefusals();
    void failedSaveKeepsOldFile();
    void postsUpdates();

private:
    // Lives as long as the test object and is removed with it. Tests must not reuse each other's
    // file names where they rely on a file being absent, as saveWaveFileRefusals does with
    // nothing.wav.
    QTemporaryDir m_dir;
};

// QtTest calls this before each test and each data row; if the check fails, that test is not run,
// so no file is written to a bad path.
void TestPhraseWave::init()
{
    QVERIFY(m_dir.isValid());
}

// Each refused row differs from an accepted image in one respect, so a refusal points at one rule.
// The samples must stay Ramp(101), because parseWave compares accepted sounds with exactly that.
void TestPhraseWave::parseWave_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("bAccepted");

    const QByteArray samples = Ramp(101);
    const QByteArray standard = CWaveBuilder::Standard(samples);
    QTest::newRow("standard") << standard << true;
    QTest::newRow("one byte after the RIFF chunk") << standard + '\0' << false;
    // The argument of Image shifts the length stated in the RIFF header while the bytes stay the
    // same, so the header disagrees with the real size by one in either direction.
    QTest::newRow("RIFF length one too small")
        << CWaveBuilder().Fmt().Data(samples).Image(-1) << false;
    QTest::newRow("RIFF length one too large")
        << CWaveBuilder().Fmt().Data(samples).Image(1) << false;
    QTest::newRow("not RIFF") << QByteArray("RIFX") + standard.mid(4) << false;
    QTest::newRow("not WAVE") << standard.left(8) + "WAVX" + standard.mid(12) << false;
    QTest::newRow("12 bytes") << CWaveBuilder().Image() << false;
    QTest::newRow("LIST between fmt and data")
        << CWaveBuilder().Fmt().Chunk("LIST", "INFOabc").Data(samples).Image() << true;
    QTest::newRow("data before fmt") << CWaveBuilder().Data(samples).Fmt().Image() << false;
    QTest::newRow("no data chunk") << CWaveBuilder().Fmt().Image() << false;
    QTest::newRow("18-byte fmt") << CWaveBuilder().Fmt(Format(), 18).Data(samples).Image() << true;
    QTest::newRow("14-byte fmt") << CWaveBuilder().Fmt(Format(), 14).Data(samples).Image() << false;
    Format stereo;
    stereo.nChannels = 2;
    QTest::newRow("stereo") << CWaveBuilder().Fmt(stereo).Data(samples).Image() << false;
    Format sixteenBit;
    sixteenBit.wBitsPerSample = 16;
    QTest::newRow("16-bit") << CWaveBuilder().Fmt(sixteenBit).Data(samples).Image() << false;
    Format rate11025;
    rate11025.nSamplesPerSec = 11025;
    QTest::newRow("11025 Hz") << CWaveBuilder().Fmt(rate11025).Data(samples).Image() << false;
    Format floatFormat;
    floatFormat.wFormatTag = 3;
    QTest::newRow("not PCM") << CWaveBuilder().Fmt(floatFormat).Data(samples).Image() << false;
    // Left at the defaults, this is the good format: the next row shows that it cannot make up for
    // a refused fmt chunk before it.
    Format rate8000;
    QTest::newRow("refused fmt replaced by a later good one")
        << CWaveBuilder().Fmt(stereo).Fmt(rate8000).Data(samples).Image() << false;

    // Offset 40 is the low byte of the data length: 12 bytes of RIFF header, 24 of fmt chunk and 4
    // of data tag come before it. It held 101.
    QByteArray overlong = standard;
    overlong[40] = static_cast<char>(102); // data claims one byte more than follows
    QTest::newRow("data longer than the image") << overlong << false;
    // Here offset 40 is the low byte of the LIST length. It becomes 255, while only 4 + 8 + 101 =
    // 113 bytes follow the length field: the LIST body, the data header and the samples.
    QByteArray runaway = CWaveBuilder().Fmt().Chunk("LIST", "abcd").Data(samples).Image();
    runaway[40] = static_cast<char>(0xff); // LIST body runs past the end
    QTest::newRow("chunk past the end") << runaway << false;
}

void TestPhraseWave::parseWave()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, bAccepted);

    CPhrase phrase;
    QCOMPARE(Parse(phrase, image), bAccepted ? 1 : 0);
    QCOMPARE(phrase.GetRawSound(), bAccepted ? Ramp(101) : QByteArray());
    // Every refusal says why; the reasons' words are the command line's tests'.
    QCOMPARE(phrase.GetLoadProblem().isEmpty(), bAccepted);
    // Parsing alone never makes the raw sound current nor touches the processed one.
    QVERIFY(!phrase.IsLoaded());
    QCOMPARE(phrase.GetSoundImageSize(), 0);
}

void TestPhraseWave::failedParseKeepsRawSound()
{
    CPhrase phrase;
    // A data chunk of length 0 is a valid sound, not a failure: it is accepted and leaves the
    // phrase empty.
    QCOMPARE(Parse(phrase, CWaveBuilder::Standard(QByteArray())), 1);
    QVERIFY(phrase.IsEmptySound());
    QCOMPARE(Parse(phrase, CWaveBuilder::Standard(Ramp(10))), 1);
    // The 20 samples are complete and only the byte after them is wrong, so a parser that stored
    // samples before finishing its checks would lose the 10 held so far.
    QCOMPARE(Parse(phrase, CWaveBuilder::Standard(Ramp(20)) + "x"), 0);
    QCOMPARE(phrase.GetRawSound(), Ramp(10));
    QVERIFY(!phrase.IsEmptySound());
}

void TestPhraseWave::keepsStatedByteRate()
{
    Format format;
    // One byte-per-second sample at 8000 Hz would make 8000; the odd value shows whether the saved
    // header repeats the loaded figure or works it out afresh.
    format.nAvgBytesPerSec = 7999;
    const QString strIn = m_dir.filePath("in.wav");
    const QString strOut = m_dir.filePath("out.wav");
    const QByteArray image = CWaveBuilder().Fmt(format).Data(Ramp(33)).Image();
    QVERIFY(WriteFile(strIn, image));

    CPhrase phrase;
    QCOMPARE(phrase.LoadWaveFile(strIn, LoadNotice::Silent), 1);
    phrase.Reoptimize();
    QCOMPARE(phrase.SaveWaveFile(strOut), 1);
    QCOMPARE(ReadFile(strOut).toHex(), image.toHex());
    // A successful save renames the phrase to the file just written, no longer the one it was
    // loaded from.
    QCOMPARE(phrase.GetText(), strOut);
}

void TestPhraseWave::largeFilesRefusedUnread_data()
{
    QTest::addColumn<qint64>("nFileSize");
    QTest::addColumn<int>("nLoaded");
    // Rows must hold exactly the type the column declares, hence qint64 here and the cast in the
    // last row. The first row's name states the size in words and has to follow if the constant
    // changes.
    const qint64 nLimit = CPhrase::MAX_WAVE_FILE_SIZE;
    QTest::newRow("64 MiB") << nLimit << 1;
    QTest::newRow("one byte more") << nLimit + 1 << 0;
    QTest::newRow("1.5 GB") << qint64(1536) * 1024 * 1024 << 0;
}

// A file far larger than any phrase is refused by its size, before anything
// is read (sparse files: the test writes next to nothing).
void TestPhraseWave::largeFilesRefusedUnread()
{
    QFETCH(qint64, nFileSize);
    QFETCH(int, nLoaded);
    // A valid header whose data chunk fills the file.
    QByteArray header = CWaveBuilder().Fmt(Format()).Data(QByteArray()).Image();
    QCOMPARE(header.size(), 44);
    // Both lengths are made to fit the final size, so size is the only ground for refusal. For 64
    // MiB, 67,108,864 bytes, they are 67,108,856 for RIFF and 67,108,820 for the data.
    qToLittleEndian<quint32>(quint32(nFileSize - 8), header.data() + 4);
    qToLittleEndian<quint32>(quint32(nFileSize - 44), header.data() + 40);
    const QString strPath = m_dir.filePath("large.wav");
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(header), qint64(44));
    // Growing the file after writing the header adds zero bytes up to nFileSize.
    QVERIFY(file.resize(nFileSize));
    file.close();

    CPhrase phrase;
    // A text set beforehand shows that a refused load leaves the phrase's name alone, while an
    // accepted one replaces it with the path.
    phrase.SetText(QStringLiteral("before"));
    QCOMPARE(phrase.LoadWaveFile(strPath, LoadNotice::Silent), nLoaded);
    QCOMPARE(phrase.GetText(), nLoaded ? strPath : QStringLiteral("before"));
    QCOMPARE(phrase.GetRawSound().size(), nLoaded ? nFileSize - 44 : 0);
    QCOMPARE(phrase.GetLoadProblem().startsWith(QLatin1String("the file has")), !nLoaded);
}

void TestPhraseWave::emptyDataChunk()
{
    const QString strEmpty = m_dir.filePath("empty.wav");
    const QString strSaved = m_dir.filePath("saved.wav");
    const QByteArray image = CWaveBuilder::Standard(QByteArray());
    QCOMPARE(image.size(), 44);
    QVERIFY(WriteFile(strEmpty, image));

    CPhrase phrase;
    // Starts from 50 samples so that the later change to an empty sound can be seen.
    QVERIFY(Parse(phrase, CWaveBuilder::Standard(Ramp(50))));
    phrase.Reoptimize();
    QCOMPARE(phrase.GetSound(), Ramp(50));

    QCOMPARE(phrase.LoadWaveFile(strEmpty, LoadNotice::Silent), 1);
    QVERIFY(phrase.IsLoaded());
    QCOMPARE(phrase.GetText(), strEmpty);
    QCOMPARE(phrase.GetSound(), Ramp(50)); // the processed sound follows only at Reoptimize
    phrase.Reoptimize();
    // A loaded sound of length 0 does replace the processed one. This differs from having no raw
    // sound at all, where Reoptimize keeps what is there, as reoptimizeKeepsStoredSound checks.
    QVERIFY(phrase.GetSound().isEmpty());
    QCOMPARE(phrase.GetSoundImageSize(), 44);
    QCOMPARE(phrase.SaveWaveFile(strSaved), 1);
    QCOMPARE(ReadFile(strSaved), image);
}

void TestPhraseWave::blockHeaderLimit()
{
    // 79,964 samples and the 44-byte header make the largest block, 80,008 bytes; one sample more
    // is refused with 0.
    for (int nLength : {79964, 79965}) {
        CPhrase phrase;
        QVERIFY(Parse(phrase, CWaveBuilder::Standard(Ramp(nLength))));
        phrase.CommitRawSound();
        // The filler shows whether the header was written: at the limit all 44 bytes must match a
        // standard file's, and on refusal none may have changed.
        QByteArray header(44, 'x');
        const int nBlock = phrase.WriteBlockHeader(reinterpret_cast<quint8*>(header.data()));
        if (nLength == 79964) {
            QCOMPARE(nBlock, 79964 + 44);
            QCOMPARE(header + phrase.GetSound(), CWaveBuilder::Standard(Ramp(nLength)));
        } else {
            QCOMPARE(nBlock, 0);
            QCOMPARE(header, QByteArray(44, 'x'));
        }
    }
}

// What extract, optimize and record write, and what a saved .wav file holds.
void TestPhraseWave::waveImageHoldsProcessedSound()
{
    CPhrase phrase;
    QVERIFY(phrase.GetWaveImage().isEmpty()); // no sound

    // 200 samples of silence, 200 swinging by 10 around 128, then 200 of silence again: quiet
    // enough for the level step to alter.
    QByteArray quiet(600, char(128));
    for (int i = 200; i < 400; ++i)
        quiet[i] = char(i % 2 ? 138 : 118);
    QVERIFY(Parse(phrase, CWaveBuilder::Standard(quiet)));
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();
    // Without a real difference between raw and processed sound, the next comparison would also
    // pass for an image made from the raw one.
    QVERIFY(phrase.GetSound() != quiet);
    QCOMPARE(phrase.GetWaveImage().toHex(), CWaveBuilder::Standard(phrase.GetSound()).toHex());
    QCOMPARE(phrase.GetWaveImage().size(), phrase.GetSoundImageSize());

    settings.bTopCut = true;
    settings.bEndCut = true;
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    QVERIFY(Parse(phrase, CWaveBuilder::Standard(QByteArray(600, char(128)))));
    phrase.Reoptimize();
    QVERIFY(phrase.IsEmptySound());
    // A phrase whose sound was trimmed to nothing still gives a 44-byte image, unlike the phrase
    // with no sound at the start, which gives none.
    QCOMPARE(phrase.GetWaveImage().toHex(), CWaveBuilder::Standard(QByteArray()).toHex());
}

void TestPhraseWave::reoptimizeTrimsEverything()
{
    CPhrase phrase;
    QVERIFY(Parse(phrase, CWaveBuilder::Standard(QByteArray(2000, char(128)))));
    OptimizeSettings settings;
    settings.bTopCut = true;
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();
    QVERIFY(phrase.GetSound().isEmpty());
    QVERIFY(phrase.IsEmptySound());
    QCOMPARE(phrase.GetSoundImageSize(), 44);
    // The rules remain although no samples do; 24 bytes is the length of two 12-byte cut records.
    QCOMPARE(phrase.GetRulesLength(), 24);
}

void TestPhraseWave::reoptimizeKeepsStoredSound()
{
    // A sound read from a data file has no raw sound: Reoptimize keeps it.
    CPhrase phrase;
    QVERIFY(Parse(phrase, CWaveBuilder::Standard(Ramp(300))));
    phrase.CommitRawSound();
    // CommitRawSound turns the raw sound into the processed one and leaves no raw sound behind,
    // which is the state the test needs.
    QVERIFY(phrase.GetRawSound().isEmpty());
    OptimizeSettings settings;
    settings.bTopCut = true;
    phrase.SetOptimizer(CreateOptimizerChain(settings));
    phrase.Reoptimize();
    QCOMPARE(phrase.GetSound(), Ramp(300));
}

void TestPhraseWave::parseRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("nConsumed");
    QTest::addColumn<QByteArray>("rules");

    // A cut record has a body of 4: the kind byte, 2 or 3, and three parameter bytes, so 12 bytes
    // with tag and length. A consumed count is a sum of whole records, for example 9 + 12 + 12 =
    // 33 in the first row.
    const QByteArray top = QByteArray("OPT \x04\x00\x00\x00\x02\x01\x0f\x50", 12);
    const QByteArray end = QByteArray("OPT \x04\x00\x00\x00\x03\x00\x0a\x28", 12);
    QTest::newRow("three records")
        << LevelRecord() + top + end + "Next" << 33 << LevelRecord() + top + end;
    QTest::newRow("foreign tag stops") << top + "Name\0" << 12 << top;
    // The stated length lets the reader step over a kind it does not know: 10 bytes skipped and 12
    // used give 22, and only the known record reaches the rules.
    QTest::newRow("unknown kind skipped")
        << QByteArray("OPT \x02\x00\x00\x00\x07\x01", 10) + top << 22 << top;
    QTest::newRow("truncated record stops") << top + end.left(11) << 12 << top;
    // The body is 3 bytes where a cut needs 4. The record is complete by its own length, so it is
    // consumed (11 + 12 = 23) but yields no rule, whereas a truncated record ends the reading.
    QTest::newRow("short cut record makes nothing")
        << QByteArray("OPT \x03\x00\x00\x00\x02\x01\x0f", 11) + end << 23 << end;
    QTest::newRow("nothing") << QByteArray() << 0 << QByteArray();
}

void TestPhraseWave::parseRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, nConsumed);
    QFETCH(QByteArray, rules);

    CPhrase phrase;
    int nRemaining = bytes.size();
    const auto* p = reinterpret_cast<const quint8*>(bytes.constData());
    // constData() of an empty array is not null, so the null pointer is passed explicitly to cover
    // the case of no bytes at all. ParseRules lowers nRemaining by what it consumes.
    QCOMPARE(phrase.ParseRules(bytes.isEmpty() ? nullptr : p, nRemaining), nConsumed);
    QCOMPARE(nRemaining, bytes.size() - nConsumed);
    QCOMPARE(RuleBytes(phrase).toHex(), rules.toHex());
    QCOMPARE(phrase.GetOptimizer() != nullptr, !rules.isEmpty());
}

void TestPhraseWave::parseRulesCutsLongChains()
{
    // 40 level records are all consumed, but only the 28 that fit the
    // 256-byte rule area become the chain.
    const QByteArray bytes = LevelRecord().repeated(40);
    CPhrase phrase;
    int nRemaining = bytes.size();
    QCOMPARE(phrase.ParseRules(reinterpret_cast<const quint8*>(bytes.constData()), nRemaining),
             360);
    QCOMPARE(phrase.GetRulesLength(), 252);
    int nDepth = 0;
    // GetComponent leads to the next link and is null at the end. Counting links checks that the
    // chain was cut along with the rule bytes.
    for (const COptimizer* p = phrase.GetOptimizer(); p; p = p->GetComponent())
        ++nDepth;
    QCOMPARE(nDepth, 28);
}

void TestPhraseWave::copyIsIndependent()
{
    CPhrase source;
    QVERIFY(Parse(source, CWaveBuilder::Standard(Voice(1000))));
    source.SetText("voice.wav");
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    source.SetOptimizer(CreateOptimizerChain(settings));
    source.Reoptimize();

    CPhrase copy;
    copy.CopyFrom(source);
    QCOMPARE(copy.GetText(), QString("voice.wav"));
    QCOMPARE(copy.GetSound(), source.GetSound());
    QCOMPARE(RuleBytes(copy), RuleBytes(source));
    QVERIFY(copy.GetOptimizer() && copy.GetOptimizer() != source.GetOptimizer());

    // The source drops its chain and is reoptimized before the copy is, so a copy that still
    // leaned on the source's chain or rules would not reach the 33 bytes expected below.
    source.SetOptimizer(nullptr);
    source.Reoptimize();
    QCOMPARE(source.GetRulesLength(), 0);
    copy.Reoptimize();
    QCOMPARE(copy.GetRulesLength(), 33);
}

void TestPhraseWave::ensureLoaded()
{
    const QString strPath = m_dir.filePath("voice.wav");
    QVERIFY(WriteFile(strPath, CWaveBuilder::Standard(Voice(500))));

    CPhrase phrase;
    QVERIFY(Parse(phrase, CWaveBuilder::Standard(Ramp(100))));
    phrase.CommitRawSound();
    // The three refusals differ in the text: the marker for a sound without a file, a path where
    // no file exists, and no text. They come while the phrase is not current, so a result of 1
    // would have to come from a load.
    phrase.SetText(CPhrase::kSoundOnly);
    QCOMPARE(phrase.EnsureLoaded(), 0);
    phrase.SetText(m_dir.filePath("gone.wav"));
    QCOMPARE(phrase.EnsureLoaded(), 0);
    phrase.SetText(QString());
    QCOMPARE(phrase.EnsureLoaded(), 0);

    // A phrase from a data file takes its sound again from its existing .wav file.
    phrase.SetText(strPath);
    QCOMPARE(phrase.EnsureLoaded(), 1);
    QCOMPARE(phrase.GetRawSound(), Voice(500));
    phrase.Reoptimize();
    QCOMPARE(phrase.GetSound(), Voice(500));
    // These bytes are no .wav image, so reading the file again would fail; a result of 1 shows it
    // was not read.
    QVERIFY(WriteFile(strPath, QByteArray("broken")));
    QCOMPARE(phrase.EnsureLoaded(), 1); // already current
}

void TestPhraseWave::saveWaveFileRefusals()
{
    // Has to exist before the saves so that their messages land in its list. A phrase without
    // sound is refused silently; failures to write add one message each.
    CScriptedPrompt prompt;
    const QString strReadOnly = m_dir.filePath("locked.wav");
    QVERIFY(WriteFile(strReadOnly, "old"));
    QVERIFY(QFile::setPermissions(strReadOnly, QFile::ReadOwner));

    CPhrase phrase;
    QCOMPARE(phrase.SaveWaveFile(m_dir.filePath("nothing.wav")), 0); // no sound
    QVERIFY(!QFile::exists(m_dir.filePath("nothing.wav")));
    QVERIFY(prompt.m_messages.isEmpty());

    QVERIFY(Parse(phrase, CWaveBuilder::Standard(Ramp(10))));
    phrase.Reoptimize();
    // A write that fails says why.
    const QString strMissing = m_dir.filePath("missing-folder/x.wav");
    QCOMPARE(phrase.SaveWaveFile(strMissing), 0);
    QCOMPARE(prompt.m_messages.size(), 1);
    // Only the beginning is compared, because the reason after the colon comes from the system.
    // takeFirst also empties the list, so the read-only case can again expect exactly one message.
    QVERIFY2(prompt.m_messages.takeFirst().strText.startsWith(
                 "Problem writing to file.\nFile Name = " + strMissing + ": "),
             "no reason given");

    const bool bRoot = QFileInfo(strReadOnly).isWritable(); // root may write anyway
    if (!bRoot) {
        QCOMPARE(phrase.SaveWaveFile(strReadOnly), 0);
        QCOMPARE(prompt.m_messages.size(), 1);
        QCOMPARE(prompt.m_messages[0].strText,
                 "The File's attribute is Read_Only.\nFile Name = " + strReadOnly);
        QCOMPARE(ReadFile(strReadOnly), QByteArray("old"));
    }
    // None of the refused saves may give the phrase a file name.
    QCOMPARE(phrase.GetText(), QString());
}

void TestPhraseWave::failedSaveKeepsOldFile()
{
    const QString strPath = m_dir.filePath("old.wav");
    const QByteArray old = CWaveBuilder::Standard(Ramp(10));
    QVERIFY(WriteFile(strPath, old));

    CPhrase phrase;
    QVERIFY(Parse(phrase, CWaveBuilder::Standard(Ramp(5000))));
    phrase.Reoptimize();
    {
        // The new image is 5,044 bytes, over the limit of 1000, so writing fails partway. Writing
        // straight over the old file would have destroyed it by then. The inner block ends the
        // limit before the file is read back.
        const CFileSizeLimit limit(1000);
        QCOMPARE(phrase.SaveWaveFile(strPath), 0);
    }
    QCOMPARE(ReadFile(strPath), old);
    QCOMPARE(phrase.GetText(), QString());
}

void TestPhraseWave::postsUpdates()
{
    const QString strPath = m_dir.filePath("a.wav");
    QVERIFY(WriteFile(strPath, CWaveBuilder::Standard(Ramp(10))));
    // Allocated on the heap so that it can be deleted while the phrase still exists.
    auto* pOwner = new MessageSink;
    CPhrase phrase(pOwner);
    QCOMPARE(phrase.LoadWaveFile(strPath, LoadNotice::Silent), 1);
    // Delivers whatever is waiting first, so an empty list means nothing was posted and not merely
    // that nothing had arrived.
    QCoreApplication::sendPostedEvents();
    QVERIFY(pOwner->m_messages.isEmpty());

    QCOMPARE(phrase.LoadWaveFile(strPath, LoadNotice::Notify), 1);
    phrase.Reoptimize();
    QVERIFY(pOwner->m_messages.isEmpty()); // posted, not sent
    QCoreApplication::sendPostedEvents();
    // One update comes from the notifying load and one from Reoptimize.
    QCOMPARE(pOwner->m_messages, QList<int>({WM_PHRASE_UPDATE, WM_PHRASE_UPDATE}));

    // An owner that is gone gets nothing, and nothing breaks.
    delete pOwner;
    phrase.Reoptimize();
    QCoreApplication::sendPostedEvents();
}

// Creates a QCoreApplication without a GUI, which the posted events need. The .moc include has to
// follow the class, since its Q_OBJECT code is compiled into this source.
QTEST_GUILESS_MAIN(TestPhraseWave)
#include "tst_phrasewave.moc"

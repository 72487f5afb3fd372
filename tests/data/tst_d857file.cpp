/*
 * Checks how CD857Data writes and reads its data files, byte for byte where the layout matters. A
 * current file is a 256-byte index, the wave blocks, and a name section with texts and rule
 * records closed by a 0 byte; a legacy file is a fixed-size memory image followed by texts and
 * rules. A typical test saves a filled set or builds a file by hand, reads it into another set and
 * compares phrases, read warning and failure text. CScriptedPrompt records the messages shown, so
 * tests can also require that there were none.
 */
#include "DataTestSupport.h"

#include "data/D857Data.h"
#include "resources/StringTable.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompt.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace DataTest;

namespace {

// Limit for the index and the wave blocks together. The name section is not part of it, so a valid
// file can be larger than this.
const int kMax = CD857Data::MAX_DATA_SIZE;

// The sets that roundTrip() saves and reads back. AllShort also gives the legacy tests a set with
// old contents in every slot.
enum SetKind
{
    EmptySet,
    LastSlotOnly,
    EmptySoundAndGaps,
    MixedTexts,
    FullSet,
    AllShort
};

// Fills only the slots its kind names and leaves the others as they are, so the caller passes a
// fresh set when the gaps matter.
void FillSet(CDData& set, int nKind)
{
    switch (nKind) {
    case EmptySet:
        break;
    case LastSlotOnly:
        Fill(*set.GetPhrase(46), Samples(300), QStringLiteral("/sounds/last.wav"),
             CutRecord(2, 1, 15, 80) + LevelRecord() + CutRecord(3, 0, 30, 40));
        break;
    case EmptySoundAndGaps:
        Fill(*set.GetPhrase(0), Samples(10, 1), QStringLiteral("first"));
        // Slot 5 has a sound of no samples, which is stored as a 44-byte block, while slots 1 to 4
        // have no sound and take no block. A read has to keep the two cases apart.
        Fill(*set.GetPhrase(5), QByteArray(), QStringLiteral("silent"), LevelRecord());
        Fill(*set.GetPhrase(6), Samples(1, 2), QStringLiteral("x"));
        break;
    case MixedTexts:
        // Fills 16 slots, 1 to 46. The step of 3 makes i alternate between odd and even, so
        // neighbouring filled slots have different rule kinds. The texts mix characters of one,
        // two and three UTF-8 bytes.
        for (int i = 1; i < 47; i += 3)
            Fill(*set.GetPhrase(i), Samples(100 * i, i),
                 QStringLiteral("Ansage %1 \u00fc\u6771\u4eac").arg(i),
                 i % 2 ? LevelRecord() : CutRecord(3, 1, 20, 50));
        break;
    case FullSet: {
        // The longest storable sound, the longest text the reader takes and a
        // 255-byte rule record in every slot.
        QByteArray rules = CutRecord(2, 1, 5, 10);
        // The cut record has 12 bytes and a level record 9, so 12 + 27 * 9 gives the 255 bytes.
        for (int n = 0; n < 27; ++n)
            rules += LevelRecord();
        // The slot number seeds the samples, so no two slots hold the same sound and a mix-up
        // between slots would show.
        for (int i = 0; i < 47; ++i)
            Fill(*set.GetPhrase(i), Samples(CD857Data::MAX_SOUND_LENGTH, i),
                 QString(255, QLatin1Char('a' + i % 26)), rules);
        break;
    }
    case AllShort:
        for (int i = 0; i < 47; ++i)
            Fill(*set.GetPhrase(i), Samples(i + 1, i), QStringLiteral("p%1").arg(i));
        break;
    }
}

// The worked example: Hello in slot 0 (1000 samples, a 9-byte record), Bye in
// slot 2 (500 samples, no record), everything else without sound.
void FillExample(CDData& set)
{
    Fill(*set.GetPhrase(0), Samples(1000, 1), QStringLiteral("Hello"), LevelRecord());
    Fill(*set.GetPhrase(2), Samples(500, 2), QStringLiteral("Bye"));
}

// Written out by hand so that the writer is checked against fixed bytes. Slot 0's block has 1044
// bytes (256 to 1300) and slot 2's has 544 (1300 to 1844). Slot 1 has no sound, so its entry
// equals the one after it. Entry 3 is the end of the blocks, where the name section starts.
QByteArray ExampleFile()
{
    QByteArray file = Index({256, 1300, 1300, 1844});
    file += CWaveBuilder::Standard(Samples(1000, 1));
    file += CWaveBuilder::Standard(Samples(500, 2));
    file += QByteArray("Hello\0", 6) + LevelRecord() + QByteArray("Bye\0", 4);
    // This byte stands where another text would begin; an empty text ends the section.
    file += '\0';
    return file;
}

// A file with one 100-sample block at 256, the name section at nNames
// ("x", then zeros) and nSize bytes in all.
QByteArray FileWithNamesAt(qint64 nNames, qint64 nSize)
{
    QByteArray file = Index({256, static_cast<quint32>(nNames)});
    file += CWaveBuilder::Standard(Samples(100));
    // The zeros after the block still count as block range, because the second entry says the
    // blocks end at nNames. The block ends at 256 + 144 = 400, so a smaller nNames would cut it
    // off here.
    file.resize(nNames, '\0');
    file += 'x';
    file.resize(nSize, '\0');
    return file;
}

// The read warning naming the given slots.
QString DamagedWarning(const QList<int>& damaged)
{
    // Builds the expected text from the same string resource as the reader. The slots must be
    // listed in ascending order, one per line.
    QString strWarning = LoadResourceString(IDS_FILE_DAMAGED);
    for (int nSlot : damaged)
        strWarning += QStringLiteral("\nNo. %1").arg(nSlot);
    return strWarning;
}

// randomSetsRoundTrip() casts a random number from 0 to 2 to this type, so the values must stay
// contiguous from 0 and a new kind needs a higher bound there.
enum TextKind
{
    Ascii,
    MultiByte,
    NotUtf8
};

// nLength bytes of text of the given kind, made from nSeed.
QByteArray RandomText(int nLength, TextKind kind, quint32 nSeed)
{
    // The seed alone decides the bytes, so a call with the same arguments gives the same text
    // again.
    QRandomGenerator random(nSeed);
    QByteArray text;
    while (text.size() < nLength) {
        switch (kind) {
        case Ascii:
            // The upper bound is exclusive, which gives 0x20 to 0x7E. None of the three kinds
            // produces a 0 byte, which would end the text early in the name section.
            text += char(random.bounded(0x20, 0x7F));
            break;
        case MultiByte:
            // U+00A0 to U+2FFF take two or three bytes in UTF-8 and lie below the surrogates, so
            // one QChar is a complete character.
            text += QString(QChar(char16_t(random.bounded(0xA0, 0x3000)))).toUtf8();
            break;
        case NotUtf8:
            text += char(random.bounded(0x80, 0x100));
            break;
        }
    }
    // A multi-byte character may overrun; what is cut off is cut off.
    return text.left(nLength);
}

} // namespace

// The tests share m_dir, and data-driven ones write the same file name again for each row. A test
// therefore has to create or replace what it reads and must not rely on an earlier row.
class TestD857File : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void roundTrip_data();
    void roundTrip();
    void indexEntries();
    void unreadableTexts_data();
    void unreadableTexts();
    void writtenTexts_data();
    void writtenTexts();
    void randomSetsRoundTrip();
    void textBytesSurviveSaving_data();
    void textBytesSurviveSaving();
    void hugeFilesAreRefusedUnread_data();
    void hugeFilesAreRefusedUnread();
    void damagedFilesAreReported_data();
    void damagedFilesAreReported();
    void readerSizeLimits_data();
    void readerSizeLimits();
    void unusableBlocks();
    void readPhraseName_data();
    void readPhraseName();
    void readerDispatch_data();
    void readerDispatch();
    void readProblem();
    void writeFailures();
    void diskFullKeepsOldFile();
    void failureSaysWhy_data();
    void failureSaysWhy();
    void tooLongSoundIsRefused();
    void legacyFile_data();
    void legacyFile();
    void legacyDamage_data();
    void legacyDamage();
    void legacyRefusals();

private:
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }

    QTemporaryDir m_dir;
};

void TestD857File::workedExample()
{
    CScriptedPrompt prompt;
    const QByteArray expected = ExampleFile();
    // The index and blocks take 256 + 1044 + 544 = 1844 bytes. The names add 6 + 9 + 4 and the
    // closing 0 byte, 20 in all.
    QCOMPARE(expected.size(), 1864);
    // The first four entries in little-endian order: 256 is 0x100, 1300 is 0x514 and 1844 is
    // 0x734.
    QCOMPARE(expected.left(16).toHex(), QByteArray("00010000140500001405000034070000"));
    // The size field after the tag is the block length less 8: 1044 - 8 = 0x40C here, and 544 - 8
    // = 0x218 for the second block.
    QCOMPARE(expected.mid(256, 8), QByteArray("RIFF\x0C\x04\x00\x00", 8));
    QCOMPARE(expected.mid(1300, 8), QByteArray("RIFF\x18\x02\x00\x00", 8));

    CD857Data written;
    FillExample(written);
    QVERIFY(written.WriteDataFile(Path("example.D857")));
    QCOMPARE(ReadFile(Path("example.D857")), expected);

    QVERIFY(WriteFile(Path("given.D857"), expected));
    CD857Data read;
    // Old contents in a slot the file leaves empty; the read has to clear them, sound and text
    // alike.
    Fill(*read.GetPhrase(30), Samples(5), QStringLiteral("stale"));
    QCOMPARE(read.ReadDataFile(Path("given.D857")), 1);
    ComparePhrases(read, written);
    QCOMPARE(read.GetPhrase(0)->GetText(), QStringLiteral("Hello"));
    QCOMPARE(RulesOf(*read.GetPhrase(0)), LevelRecord());
    QCOMPARE(read.GetPhrase(0)->GetOptimizer()->GetKind(), 1);
    QVERIFY(read.GetPhrase(1)->HasNoSound());
    QCOMPARE(read.GetPhrase(2)->GetSound(), Samples(500, 2));
    QVERIFY(read.GetPhrase(30)->HasNoSound());
    QVERIFY(read.GetPhrase(30)->GetText().isEmpty());
    // The data size covers index and blocks, so the 20 bytes of the name section are missing from
    // it.
    QCOMPARE(read.GetDataSize(), 1844);

    QVERIFY(read.WriteDataFile(Path("again.D857")));
    QCOMPARE(ReadFile(Path("again.D857")), expected);
    QCOMPARE(prompt.m_messages.size(), 0);
}

void TestD857File::roundTrip_data()
{
    QTest::addColumn<int>("nKind");
    QTest::addColumn<int>("nFileSize"); // 0: not checked
    // With no phrases the file is just the 256-byte index and the closing 0 byte.
    QTest::newRow("empty set") << int(EmptySet) << 257;
    // 300 samples make a block of 344 bytes. The text has 16 characters and its 0 byte, and the
    // rules have 12 + 9 + 12 bytes.
    QTest::newRow("last slot only") << int(LastSlotOnly) << 256 + 344 + 17 + 33 + 1;
    QTest::newRow("empty sound and gaps") << int(EmptySoundAndGaps) << 0;
    QTest::newRow("mixed texts") << int(MixedTexts) << 0;
    // Each slot needs 80,008 bytes for its block and 511 for text, 0 byte and rules. The index and
    // blocks come to 3,760,632 bytes and the name section adds 24,018 to that.
    QTest::newRow("full set, longest texts")
        << int(FullSet) << 256 + 47 * (79964 + 44) + 47 * (255 + 1 + 255) + 1;
    QTest::newRow("all slots short") << int(AllShort) << 0;
}

void TestD857File::roundTrip()
{
    QFETCH(int, nKind);
    QFETCH(int, nFileSize);
    CScriptedPrompt prompt;
    CD857Data original;
    FillSet(original, nKind);
    QVERIFY(original.GetDataSize() <= kMax);
    QVERIFY(original.WriteDataFile(Path("first.D857")));
    const QByteArray first = ReadFile(Path("first.D857"));
    if (nFileSize)
        QCOMPARE(first.size(), nFileSize);

    CD857Data copy;
    QCOMPARE(copy.ReadDataFile(Path("first.D857")), 1);
    ComparePhrases(copy, original);
    QCOMPARE(copy.GetDataSize(), original.GetDataSize());

    // Saving what was read must give the first file again, which also catches a loss that
    // ComparePhrases does not look at.
    QVERIFY(copy.WriteDataFile(Path("second.D857")));
    QCOMPARE(ReadFile(Path("second.D857")), first);
    // Saves the original a second time over the existing file: writing must not have changed the
    // set, and the old contents must be fully replaced.
    QVERIFY(original.WriteDataFile(Path("first.D857")));
    QCOMPARE(ReadFile(Path("first.D857")), first);
    QCOMPARE(prompt.m_messages.size(), 0);
}

void TestD857File::indexEntries()
{
    CD857Data set;
    // Even an empty set gets two entries, both 256: slot 0 starts and ends at the same place, so
    // it holds nothing.
    QCOMPARE(set.BuildIndex(), Index({256, 256}));

    // Slot 3's block has 50 bytes, from 256 to 306, and slot 46's empty sound has 44, from 306 to
    // 350. A slot without sound repeats the offset of the next block, hence 256 up to entry 3 and
    // 306 up to entry 46. Entry 47 is the end, and the remaining 16 entries are filled with 0xFF
    // bytes.
    Fill(*set.GetPhrase(3), Samples(6), QStringLiteral("a"));
    Fill(*set.GetPhrase(46), QByteArray(), QStringLiteral("b"));
    QByteArray index;
    for (int i = 0; i <= 3; ++i)
        AppendLe32(index, 256);
    for (int i = 4; i <= 46; ++i)
        AppendLe32(index, 306);
    AppendLe32(index, 350);
    QCOMPARE(set.BuildIndex(), index + QByteArray(256 - index.size(), char(0xFF)));
    QVERIFY(set.WriteDataFile(Path("index.D857")));
    const QByteArray file = ReadFile(Path("index.D857"));
    QCOMPARE(file.left(256), set.BuildIndex());
    // The name section starts where the last entry says.
    QCOMPARE(file.mid(350), QByteArray("a\0b\0\0", 5));
}

void TestD857File::unreadableTexts_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("bTaken");
    // 255 bytes is the longest text the reader takes, so this row and the 256-byte one lie on
    // either side of the limit.
    QTest::newRow("255 bytes is taken") << QByteArray(255, 't') << true;
    QTest::newRow("empty text") << QByteArray() << false;
    QTest::newRow("256 bytes") << QByteArray(256, 't') << false;
}

// A text the reader cannot take ends the name section: that phrase and every
// later one get "<Sound Only>" and no rules, and the read says which.
void TestD857File::unreadableTexts()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, bTaken);
    const QByteArray block = CWaveBuilder::Standard(Samples(20));
    // Each block has 44 + 20 = 64 bytes, so they lie at 256 and 320 and the name section starts at
    // 384.
    const quint32 nEnd = 256 + 2 * block.size();
    QByteArray file = Index({256, quint32(256 + block.size()), nEnd}) + block + block;
    // If first is empty, its 0 byte is the first byte of the section and looks like the closing
    // one. The bytes behind it are then not looked at, although they hold a good text for slot 1.
    file += first + '\0' + LevelRecord() + QByteArray("B\0", 2) + LevelRecord() + '\0';
    QVERIFY(WriteFile(Path("texts.D857"), file));

    CD857Data read;
    QCOMPARE(read.ReadDataFile(Path("texts.D857")), 1);
    QCOMPARE(read.GetPhrase(0)->GetTextBytes(), bTaken ? first : QByteArray(CPhrase::kSoundOnly));
    QCOMPARE(read.GetPhrase(1)->GetText(), bTaken ? QStringLiteral("B") : CPhrase::kSoundOnly);
    QCOMPARE(read.GetPhrase(1)->GetRulesLength(), bTaken ? 9 : 0);
    // The sound does not depend on the name section, so it comes back in the rows with an
    // unreadable text too.
    QCOMPARE(read.GetPhrase(1)->GetSound(), Samples(20));
    QCOMPARE(read.GetReadWarning(), bTaken ? QString() : DamagedWarning({0, 1}));
}

void TestD857File::writtenTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("stored");
    const QByteArray ascii400 = RandomText(400, Ascii, 1);
    // An empty text would end the section for the reader, so a placeholder is stored in its place.
    QTest::newRow("empty") << QByteArray() << QByteArray("<Sound Only>");
    QTest::newRow("1 byte") << QByteArray("a") << QByteArray("a");
    QTest::newRow("255 bytes") << QByteArray(255, 'b') << QByteArray(255, 'b');
    // The start is cut, not the end, so for a long path the file name survives.
    QTest::newRow("256 bytes: the end is kept")
        << QByteArray("X") + QByteArray(255, 'c') << QByteArray(255, 'c');
    QTest::newRow("400 bytes") << ascii400 << ascii400.right(255);
    // 145 bytes are cut, which splits a two-byte character: its second byte
    // goes too.
    const QByteArray twoByte = QString(200, QChar(0xFC)).toUtf8();
    QTest::newRow("two-byte characters") << twoByte << twoByte.right(254);
    // "/" then 85 three-byte characters: 256 bytes, the cut falls on a
    // character boundary.
    const QByteArray threeByte = "/" + QString(85, QChar(0x6771)).toUtf8();
    QTest::newRow("three-byte characters") << threeByte << threeByte.right(255);
    // Of 400 bytes the last 255 begin with three bytes of a split character. These go as well,
    // which leaves 63 whole characters, 252 bytes.
    const QByteArray fourByte = QString::fromUcs4(U"\U0001F50A").toUtf8().repeated(100);
    QTest::newRow("four-byte characters") << fourByte << fourByte.right(252);
    // Not UTF-8 at all (Latin-1 umlauts): bytes are cut as they are.
    QTest::newRow("invalid UTF-8") << QByteArray(300, char(0xE4)) << QByteArray(255, char(0xE4));
    // A byte of 0x80 looks like the rest of a split character. At most three are dropped, as many
    // as a four-byte character can leave behind, so the text shrinks from 255 to 252 bytes and is
    // not emptied.
    QTest::newRow("invalid UTF-8, continuation bytes")
        << QByteArray(300, char(0x80)) << QByteArray(252, char(0x80));
}

// Every text is stored so the reader takes it, and the phrases after it keep
// theirs; the phrase in memory keeps its whole text.
void TestD857File::writtenTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, stored);
    CScriptedPrompt prompt;
    CD857Data set;
    Fill(*set.GetPhrase(0), Samples(20), QString(), LevelRecord());
    // Set as bytes after Fill, because a QString could not carry the rows that are not valid
    // UTF-8.
    set.GetPhrase(0)->SetTextBytes(text);
    Fill(*set.GetPhrase(1), Samples(30, 1), QStringLiteral("next"), CutRecord(2, 1, 15, 80));
    Fill(*set.GetPhrase(9), QByteArray(), QStringLiteral("last"), LevelRecord());
    QCOMPARE(CD857Data::NameSectionText(text), stored);
    QVERIFY(set.WriteDataFile(Path("texts.D857")));
    // Shortening applies to the file alone; the phrase that was saved still has its full text.
    QCOMPARE(set.GetPhrase(0)->GetTextBytes(), text);

    CD857Data read;
    QCOMPARE(read.ReadDataFile(Path("texts.D857")), 1);
    QCOMPARE(read.GetPhrase(0)->GetTextBytes(), stored);
    QCOMPARE(RulesOf(*read.GetPhrase(0)), LevelRecord());
    // Slot 1's text and rules show that the stored length of slot 0's text leaves the reader at
    // the right place for the next one.
    QCOMPARE(read.GetPhrase(1)->GetText(), QStringLiteral("next"));
    QCOMPARE(RulesOf(*read.GetPhrase(1)), CutRecord(2, 1, 15, 80));
    QCOMPARE(read.GetPhrase(9)->GetText(), QStringLiteral("last"));
    QVERIFY(read.GetPhrase(9)->IsEmptySound());
    QCOMPARE(read.GetReadWarning(), QString());
    QCOMPARE(prompt.m_messages.size(), 0);
}

// Random sets whose texts are empty, short, as long as the reader takes or
// longer, in ASCII, multi-byte UTF-8 or no UTF-8 at all: every phrase comes
// back with its sound, its rules and its stored text, and saving what was
// read gives the same bytes again.
void TestD857File::randomSetsRoundTrip()
{
    const int aLengths[] = {0, 1, 255, 256, 400};
    const QByteArray aRules[] = {QByteArray(), LevelRecord(),
                                 CutRecord(2, 1, 10, 50) + LevelRecord() + CutRecord(3, 1, 25, 30)};
    // A fixed seed gives the same number sequence on each run, so a failing round can be repeated.
    QRandomGenerator random(857);
    for (int nRound = 0; nRound < 12; ++nRound) {
        CScriptedPrompt prompt;
        CD857Data set;
        for (int i = 0; i < set.GetCount(); ++i) {
            // 0 leaves the slot without sound, 1 gives it an empty sound, and 2 or 3 give it 1 to
            // 899 samples. About a quarter of the slots thus stay gaps.
            const int nChoice = random.bounded(4);
            if (nChoice == 0)
                continue;
            const QByteArray samples =
                nChoice == 1 ? QByteArray() : Samples(random.bounded(1, 900), i);
            Fill(*set.GetPhrase(i), samples, QString(), aRules[random.bounded(3)]);
            const int nLength = aLengths[random.bounded(5)];
            set.GetPhrase(i)->SetTextBytes(
                RandomText(nLength, TextKind(random.bounded(3)), random.generate()));
        }
        const QString strFirst = Path(QStringLiteral("random-%1.D857").arg(nRound));
        QVERIFY(set.WriteDataFile(strFirst));

        CD857Data read;
        QCOMPARE(read.ReadDataFile(strFirst), 1);
        QCOMPARE(read.GetReadWarning(), QString());
        for (int i = 0; i < set.GetCount(); ++i) {
            const CPhrase& original = *set.GetPhrase(i);
            const CPhrase& copy = *read.GetPhrase(i);
            const QByteArray strSlot = QByteArray::number(i);
            QVERIFY2(copy.GetSound() == original.GetSound(), strSlot);
            QVERIFY2(copy.IsEmptySound() == original.IsEmptySound(), strSlot);
            QVERIFY2(RulesOf(copy) == RulesOf(original), strSlot);
            // A slot without sound has no entry in the name section and comes back without text.
            // For the others NameSectionText gives what the writer stored, cut or replaced by the
            // placeholder.
            const QByteArray expected = original.HasNoSound()
                                            ? QByteArray()
                                            : CD857Data::NameSectionText(original.GetTextBytes());
            QVERIFY2(copy.GetTextBytes() == expected, strSlot);
        }
        const QString strSecond = Path(QStringLiteral("random-%1-again.D857").arg(nRound));
        QVERIFY(read.WriteDataFile(strSecond));
        // The texts in the second set are already in their stored form, so saving them again must
        // not shorten or change them further.
        QCOMPARE(ReadFile(strSecond), ReadFile(strFirst));
        QCOMPARE(prompt.m_messages.size(), 0);
    }
}

// Texts that are not UTF-8 (an older file's Latin-1 "ä") are written back
// byte for byte, not as replacement characters that grow on every save.
void TestD857File::textBytesSurviveSaving_data()
{
    QTest::addColumn<QString>("strFixture");
    QTest::newRow("current kind") << "text-growth.D857";
    QTest::newRow("legacy kind") << "text-growth.D604";
}

void TestD857File::textBytesSurviveSaving()
{
    QFETCH(QString, strFixture);
    // Looks the fixture up in the places Qt Test knows and returns an empty string if it is not
    // found, which the next check turns into a clear failure.
    const QString strInput = QFINDTESTDATA(QStringLiteral("fixtures/") + strFixture);
    QVERIFY(!strInput.isEmpty());
    CD857Data set;
    QCOMPARE(set.ReadDataFile(strInput), 1);
    // The 86 bytes are chosen to show growth: as three-byte replacement characters they would need
    // 258 bytes and exceed the 255 the reader takes, while 85 would still fit.
    QCOMPARE(set.GetPhrase(0)->GetTextBytes(), QByteArray(86, char(0xE4)));
    QCOMPARE(set.GetPhrase(1)->GetTextBytes(), QByteArray("b"));
    QCOMPARE(set.GetReadWarning(), QString());

    QVERIFY(set.WriteDataFile(Path("saved.D857")));
    CD857Data again;
    QCOMPARE(again.ReadDataFile(Path("saved.D857")), 1);
    ComparePhrases(again, set);
    QCOMPARE(again.GetPhrase(0)->GetTextBytes(), QByteArray(86, char(0xE4)));
    // A legacy file is saved as the current kind, so its bytes cannot equal the input; there the
    // comparison of the phrases has to do.
    if (strFixture.endsWith(QLatin1String(".D857")))
        QCOMPARE(ReadFile(Path("saved.D857")), ReadFile(strInput));
}

// Files far larger than any the program writes are refused before a byte is
// read (sparse files: nothing real is written).
void TestD857File::hugeFilesAreRefusedUnread_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<qint64>("nSize");
    const qint64 nLargest = CD857Data::MAX_FILE_SIZE;
    QTest::newRow("1.5 GB data file") << "huge.D857" << qint64(1536) * 1024 * 1024;
    QTest::newRow("1.5 GB legacy file") << "huge.D604" << qint64(1536) * 1024 * 1024;
    QTest::newRow("one byte over the largest") << "over.D857" << nLargest + 1;
}

void TestD857File::hugeFilesAreRefusedUnread()
{
    QFETCH(QString, strName);
    QFETCH(qint64, nSize);
    QFile file(Path(strName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file starts with a valid example, so its size is what makes the read fail, not its
    // contents.
    QVERIFY(file.write(ExampleFile()) > 0);
    QVERIFY(file.resize(nSize));
    file.close();

    CScriptedPrompt prompt;
    CD857Data set;
    FillExample(set);
    QCOMPARE(set.ReadDataFile(Path(strName)), 0);
    // A refused read leaves the set as it was and shows no message; the return value alone reports
    // it here.
    QCOMPARE(set.GetPhrase(0)->GetText(), QStringLiteral("Hello"));
    QCOMPARE(prompt.m_messages.size(), 0);
}

// A damaged file still gives back what can be read, and the read names the
// slots it could not give back whole.
void TestD857File::damagedFilesAreReported_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("damaged");
    QTest::addColumn<int>("nSounds");

    // Five slots of 10,000 samples, texts "t0" .. "t4".
    CD857Data set;
    for (int i = 0; i < 5; ++i)
        Fill(*set.GetPhrase(i), Samples(10000, i), QStringLiteral("t%1").arg(i), LevelRecord());
    // The whole file is read into memory before this folder is removed at the end of the function.
    // The rows then carry the bytes themselves.
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("five.D857"));
    set.WriteDataFile(strPath);
    const QByteArray whole = ReadFile(strPath);
    const int nNames = 256 + 5 * 10044;

    QTest::newRow("whole") << whole << QList<int>{} << 5;
    // The blocks have 10,044 bytes each. Slot 2's ends at 30,388 and slot 3's would end at 40,432,
    // so three sounds are complete. The name section is lost entirely, which is why slots 0 to 2
    // are reported as well.
    QTest::newRow("cut at 40,000 bytes") << whole.left(40000) << QList<int>{0, 1, 2, 3, 4} << 3;
    // A text, its 0 byte and its rules take 12 bytes per slot, and one closing byte follows.
    // Without the last 12 bytes just the "t" of "t4" remains, while the first four slots are
    // intact.
    QTest::newRow("last text cut short") << whole.left(whole.size() - 12) << QList<int>{4} << 5;
    // Without the closing byte the reader cannot tell whether the section is complete, so the last
    // slot is reported although its bytes are present.
    QTest::newRow("final 0 byte missing") << whole.chopped(1) << QList<int>{4} << 5;
    QTest::newRow("name section gone") << whole.left(nNames) << QList<int>{0, 1, 2, 3, 4} << 5;
    QByteArray broken = whole;
    // Four sounds come back and the warning names slot 1 alone.
    broken[256 + 10044] = 'X'; // slot 1's block loses its RIFF tag
    QTest::newRow("one block broken") << broken << QList<int>{1} << 4;
}

void TestD857File::damagedFilesAreReported()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, damaged);
    QFETCH(int, nSounds);
    QVERIFY(WriteFile(Path("damaged.D857"), file));
    CScriptedPrompt prompt;
    CD857Data set;
    // Damage does not make the read fail as long as something can be given back. It is reported
    // through GetReadWarning, not through a prompt.
    QCOMPARE(set.ReadDataFile(Path("damaged.D857")), 1);
    int nWithSound = 0;
    for (int i = 0; i < set.GetCount(); ++i)
        nWithSound += set.GetPhrase(i)->HasNoSound() ? 0 : 1;
    QCOMPARE(nWithSound, nSounds);
    QCOMPARE(set.GetReadWarning(), damaged.isEmpty() ? QString() : DamagedWarning(damaged));
    QCOMPARE(prompt.m_messages.size(), 0);
}

void TestD857File::readerSizeLimits_data()
{
    QTest::addColumn<qint64>("nNames");
    QTest::addColumn<qint64>("nSize");
    QTest::addColumn<bool>("bAccepted");
    const qint64 nSection = CD857Data::MAX_NAME_SECTION;
    // The names start at 400, so nearly the whole file is name section, far longer than the blocks
    // need. A total within the capacity is still accepted.
    QTest::newRow("capacity") << qint64(400) << qint64(kMax) << true;
    QTest::newRow("capacity + 1") << qint64(400) << qint64(kMax) + 1 << false;
    // Above the capacity the two parts count separately: the blocks may reach kMax and the name
    // section may add up to its own maximum.
    QTest::newRow("largest name section after full blocks")
        << qint64(kMax) << kMax + nSection << true;
    QTest::newRow("name section one byte too long") << qint64(kMax) << kMax + nSection + 1 << false;
    // The name section has just 9 bytes here; it is the block range, one byte beyond kMax, that
    // leads to the refusal.
    QTest::newRow("blocks beyond capacity") << qint64(kMax) + 1 << qint64(kMax) + 10 << false;
}

void TestD857File::readerSizeLimits()
{
    QFETCH(qint64, nNames);
    QFETCH(qint64, nSize);
    QFETCH(bool, bAccepted);
    QVERIFY(WriteFile(Path("limit.D857"), FileWithNamesAt(nNames, nSize)));
    CD857Data set;
    // Gives the slot known contents, so that a refused file can be seen to leave sound and text
    // untouched.
    Fill(*set.GetPhrase(0), Samples(7), QStringLiteral("before"));
    QCOMPARE(set.ReadDataFile(Path("limit.D857")), bAccepted ? 1 : 0);
    QCOMPARE(set.GetPhrase(0)->GetSound(), bAccepted ? Samples(100) : Samples(7));
    QCOMPARE(set.GetPhrase(0)->GetText(),
             bAccepted ? QStringLiteral("x") : QStringLiteral("before"));

    // One byte less than the index needs, so there is nothing to look blocks up with.
    QVERIFY(WriteFile(Path("short.D857"), FileWithNamesAt(400, 500).left(255)));
    QCOMPARE(set.ReadDataFile(Path("short.D857")), 0);
}

// Entries outside the block range and blocks that do not parse are skipped;
// the phrase waiting for a block takes the next one that parses.
void TestD857File::unusableBlocks()
{
    const QByteArray good1 = CWaveBuilder::Standard(Samples(30, 1));
    const QByteArray good2 = CWaveBuilder::Standard(Samples(40, 2));
    QByteArray broken = CWaveBuilder::Standard(Samples(10));
    broken[0] = 'X';
    const quint32 nGood1 = 256 + broken.size();
    const quint32 nGood2 = nGood1 + good1.size();
    const quint32 nEnd = nGood2 + good2.size();
    // 100 points into the index itself and 256 at the block with the broken tag. The usable blocks
    // follow at 310 and 384, and the blocks end at 468. Slots 0 and 1 take the two good ones
    // although their entries are the third and fourth.
    QByteArray file = Index({100, 256, nGood1, nGood2, nEnd}) + broken + good1 + good2;
    file += QByteArray("one\0two\0\0", 9);
    QVERIFY(WriteFile(Path("blocks.D857"), file));

    CD857Data set;
    QCOMPARE(set.ReadDataFile(Path("blocks.D857")), 1);
    QCOMPARE(set.GetPhrase(0)->GetSound(), Samples(30, 1));
    QCOMPARE(set.GetPhrase(0)->GetText(), QStringLiteral("one"));
    QCOMPARE(set.GetPhrase(1)->GetSound(), Samples(40, 2));
    QCOMPARE(set.GetPhrase(1)->GetText(), QStringLiteral("two"));
    for (int i = 2; i < 47; ++i)
        QVERIFY(set.GetPhrase(i)->HasNoSound());

    // A block that runs past the end of the file yields nothing at all.
    QByteArray past = Index({256, 256 + 50}) + good1.left(50);
    // The block has 74 bytes by its header and would end at 330, but the file has 307. It is the
    // only block, so no phrase is left and the read returns 0.
    QVERIFY(WriteFile(Path("past.D857"), past + '\0'));
    CD857Data other;
    QCOMPARE(other.ReadDataFile(Path("past.D857")), 0);
}

void TestD857File::readPhraseName_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("strText");
    QTest::addColumn<int>("nAdvance"); // -1: the section has ended
    QTest::addColumn<int>("nRemaining");
    QTest::addColumn<int>("nResult");
    const QString strSoundOnly = QString::fromLatin1(CPhrase::kSoundOnly);
    const int nMissing = int(CD857Data::NameRead::Missing);
    const int nCutShort = int(CD857Data::NameRead::CutShort);
    const int nAtEnd = int(CD857Data::NameRead::AtEnd);
    const int nWhole = int(CD857Data::NameRead::Whole);
    // Four bytes are consumed, three for the text and one for its 0 byte, and the pointer is left
    // at "def".
    QTest::newRow("text then more") << QByteArray("abc\0def", 7) << "abc" << 4 << 3 << nWhole;
    // The 0 byte after the text's own one closes the section: the pointer becomes null and the
    // count 0, yet the text counts as whole.
    QTest::newRow("text then end byte") << QByteArray("abc\0\0", 5) << "abc" << -1 << 0 << nWhole;
    // The text is complete, but no closing byte follows it. This result is kept apart from Whole
    // so that a file missing its last byte can be reported.
    QTest::newRow("file ends after the 0 byte")
        << QByteArray("abc\0", 4) << "abc" << -1 << 0 << nAtEnd;
    QTest::newRow("text runs to the end") << QByteArray("abc") << "abc" << -1 << 0 << nCutShort;
    QTest::newRow("empty text") << QByteArray("\0abc", 4) << strSoundOnly << -1 << 0 << nMissing;
    // 257 bytes less the 255 of the text and its 0 byte leave one, so the pointer moves by 256.
    QTest::newRow("255 bytes") << QByteArray(255, 'a') + QByteArray("\0z", 2)
                               << QString(255, QLatin1Char('a')) << 256 << 1 << nWhole;
    // The 0 byte comes one position too late. The text is dropped rather than cut, and the section
    // ends, since the start of the next text is unknown.
    QTest::newRow("256 bytes") << QByteArray(256, 'a') + QByteArray("\0z", 2) << strSoundOnly << -1
                               << 0 << nMissing;
    QTest::newRow("nothing left") << QByteArray() << strSoundOnly << -1 << 0 << nMissing;
}

void TestD857File::readPhraseName()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, strText);
    QFETCH(int, nAdvance);
    QFETCH(int, nRemaining);
    QFETCH(int, nResult);
    const quint8* pStart = reinterpret_cast<const quint8*>(section.constData());
    const quint8* p = pStart;
    int nLeft = static_cast<int>(section.size());
    // Starts as Missing, so a call that does not set the result fails the rows expecting another
    // one.
    CD857Data::NameRead result = CD857Data::NameRead::Missing;
    QCOMPARE(QString::fromLocal8Bit(CD857Data::ReadPhraseName(p, nLeft, &result)), strText);
    QCOMPARE(int(result), nResult);
    QCOMPARE(nLeft, nRemaining);
    if (nAdvance < 0)
        QVERIFY(!p);
    else
        QCOMPARE(p - pStart, nAdvance);

    // A null pointer is how an ended section is passed on to the next phrase. The placeholder
    // comes back whatever the count says, and the result argument may be left out.
    const quint8* pNone = nullptr;
    int nNone = 5;
    QCOMPARE(CD857Data::ReadPhraseName(pNone, nNone), QByteArray(CPhrase::kSoundOnly));
}

void TestD857File::readerDispatch_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<int>("nResult");
    QTest::newRow("upper case") << "set.D857" << 1;
    QTest::newRow("lower case") << "set.d857" << 1;
    // The last extension decides, and the case of its letters does not matter.
    QTest::newRow("two extensions") << "set.tar.D857" << 1;
    QTest::newRow("legacy name") << "set.D604" << 0;
    QTest::newRow("other name") << "set.bin" << 0;
    QTest::newRow("no extension") << "set" << 0;
}

// The kind is chosen by the extension alone; a current-kind file named
// ".D604" goes to the legacy reader, which finds it too short.
void TestD857File::readerDispatch()
{
    QFETCH(QString, strName);
    QFETCH(int, nResult);
    CScriptedPrompt prompt;
    QVERIFY(WriteFile(Path(strName), ExampleFile()));
    CD857Data set;
    QCOMPARE(set.ReadDataFile(Path(strName)), nResult);
    QCOMPARE(set.GetPhrase(0)->HasNoSound(), nResult ? 0 : 1);
    // A missing file gives 0 without a message, unlike a read that fails after the file was
    // opened.
    QCOMPARE(set.ReadDataFile(Path("missing.D857")), 0);
    QCOMPARE(prompt.m_messages.size(), 0);
}

void TestD857File::readProblem()
{
    // Opens, but reading its first page fails.
    const QString strPath = QStringLiteral("/proc/self/mem");
    CScriptedPrompt prompt;
    CD857Data set;
    // The path has neither data-file extension, yet the read error is what gets reported, so it
    // takes precedence over the check of the kind.
    QCOMPARE(set.ReadDataFile(strPath), 0);
    QCOMPARE(prompt.m_messages.size(), 1);
    QCOMPARE(prompt.m_messages[0].strText,
             QStringLiteral("Problem reading to file.\nFile Name = ") + strPath +
                 QStringLiteral(": Input/output error"));
    QCOMPARE(prompt.m_messages[0].style, PromptStyle::ErrorOk);
}

void TestD857File::writeFailures()
{
    CScriptedPrompt prompt;
    CD857Data set;
    FillExample(set);
    const QString strNoFolder = Path("no-such-folder/set.D857");
    // The message carries the system's reason after the path, here the one for a missing folder.
    QCOMPARE(set.WriteDataFile(strNoFolder), 0);
    QCOMPARE(prompt.m_messages.size(), 1);
    QCOMPARE(prompt.m_messages[0].strText,
             QStringLiteral("Problem writing to file.\nFile Name = ") + strNoFolder +
                 QStringLiteral(": No such file or directory"));

    const QString strReadOnly = Path("readonly.D857");
    QVERIFY(WriteFile(strReadOnly, "old"));
    QFile::setPermissions(strReadOnly, QFileDevice::ReadOwner);
    // Permission bits do not stop a privileged user such as root, and the write would then
    // succeed. The rest of the test is skipped in that case.
    if (QFileInfo(strReadOnly).isWritable())
        QSKIP("this user may write to read-only files");
    QCOMPARE(set.WriteDataFile(strReadOnly), 0);
    // The prompt object has been collecting since the start of the test, so the read-only message
    // is the second one.
    QCOMPARE(prompt.m_messages.size(), 2);
    QCOMPARE(prompt.m_messages[1].strText,
             QStringLiteral("The File's attribute is Read_Only.\nFile Name = ") + strReadOnly);
    QCOMPARE(ReadFile(strReadOnly), QByteArray("old"));
}

void TestD857File::diskFullKeepsOldFile()
{
    CScriptedPrompt prompt;
    CD857Data set;
    FillExample(set);
    const QString strPath = Path("full.D857");
    QVERIFY(WriteFile(strPath, "previous contents"));
    {
        // The example needs 1864 bytes, so the write breaks off at the limit of 1000. The inner
        // scope keeps the limit to this one call, away from the checks that follow.
        CFileSizeLimit limit(1000);
        QCOMPARE(set.WriteDataFile(strPath), 0);
    }
    QCOMPARE(ReadFile(strPath), QByteArray("previous contents"));
    // No partly written file may stay beside the old one. The filter is needed because the folder
    // also holds files of other tests.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("full.D857*")}, QDir::Files),
             QStringList{QStringLiteral("full.D857")});
    QCOMPARE(prompt.m_messages.size(), 1);
    QCOMPARE(prompt.m_messages[0].strText,
             QStringLiteral("Problem writing to file.\nFile Name = ") + strPath +
                 QStringLiteral(": File too large"));
}

void TestD857File::failureSaysWhy_data()
{
    QTest::addColumn<bool>("bWrite");
    QTest::addColumn<QString>("strPath"); // '@' is the test folder
    QTest::addColumn<int>("nSizeLimit");  // 0 for none
    QTest::addColumn<QString>("strFailure");

    QTest::newRow("read") << false << "@set.D857" << 0 << "";
    // Failures that show no message still have a text in GetFailure, which a caller can print.
    QTest::newRow("read, missing")
        << false << "@none.D857" << 0 << "Cannot read @none.D857: No such file or directory";
    QTest::newRow("read, folder") << false << "@" << 0 << "Cannot read @: it is a folder";
    QTest::newRow("read, I/O error")
        << false << "/proc/self/mem" << 0
        << "Problem reading to file.\nFile Name = /proc/self/mem: Input/output error";
    // "short" has 5 bytes, and the message states both that length and the 256 bytes needed.
    QTest::newRow("read, too short")
        << false << "@short.D857" << 0
        << "No phrase could be read from @short.D857: the file has 5 bytes, fewer than the 256 "
           "of a data file's index";
    QTest::newRow("read, other kind")
        << false << "@set.txt" << 0 << "Not a .D857 or .D604 file: @set.txt";
    QTest::newRow("write") << true << "@new.D857" << 0 << "";
    QTest::newRow("write, missing folder")
        << true << "@none/new.D857" << 0
        << "Problem writing to file.\nFile Name = @none/new.D857: No such file or directory";
    QTest::newRow("write, file-size limit")
        << true << "@limited.D857" << 1000
        << "Problem writing to file.\nFile Name = @limited.D857: File too large";
}

// The failure names the system's reason after the program's message, as the
// message shown does.
void TestD857File::failureSaysWhy()
{
    QFETCH(bool, bWrite);
    QFETCH(QString, strPath);
    QFETCH(int, nSizeLimit);
    QFETCH(QString, strFailure);
    const QString strFolder = m_dir.path() + QLatin1Char('/');
    // Applied to path and expected text alike, because the messages quote the full path. The
    // folder ends in a slash, so "@" alone is the folder itself.
    strPath.replace(QLatin1Char('@'), strFolder);
    strFailure.replace(QLatin1Char('@'), strFolder);

    CScriptedPrompt prompt;
    CD857Data set;
    FillExample(set);
    QVERIFY(set.WriteDataFile(Path("set.D857")));
    // QFile::copy does not overwrite, and the copy from the previous row is still in the shared
    // folder.
    QFile::remove(Path("set.txt"));
    QVERIFY(QFile::copy(Path("set.D857"), Path("set.txt")));
    QVERIFY(WriteFile(Path("short.D857"), "short"));
    // A failure before is not carried over.
    QCOMPARE(set.ReadDataFile(Path("none.D857")), 0);
    int nResult = 0;
    {
        // Held by pointer because just one row needs a limit. The scope releases it before the
        // results are compared.
        std::unique_ptr<CFileSizeLimit> pLimit;
        if (nSizeLimit > 0)
            pLimit = std::make_unique<CFileSizeLimit>(nSizeLimit);
        nResult = bWrite ? set.WriteDataFile(strPath) : set.ReadDataFile(strPath);
    }
    // The result and the text must agree: 1 goes with an empty failure and 0 with a filled one.
    QCOMPARE(nResult, strFailure.isEmpty() ? 1 : 0);
    QCOMPARE(set.GetFailure(), strFailure);
    // Some failures show no message, so their number is not checked here. Those that are shown
    // must equal the failure text.
    for (const auto& message : prompt.m_messages)
        QCOMPARE(message.strText, strFailure);
}

void TestD857File::tooLongSoundIsRefused()
{
    CScriptedPrompt prompt;
    CD857Data set;
    Fill(*set.GetPhrase(0), Samples(CD857Data::MAX_SOUND_LENGTH), QStringLiteral("fits"));
    // One sample too many: 79,965 at 8000 per second are 9.9956 seconds. The message gives 9.99,
    // so the time is cut to two places, not rounded to 10.00.
    Fill(*set.GetPhrase(3), Samples(CD857Data::MAX_SOUND_LENGTH + 1), QStringLiteral("a"));
    Fill(*set.GetPhrase(9), Samples(96000), QStringLiteral("b"));
    const QString strPath = Path("long.D857");
    // The whole set is refused before a file appears, and a single message lists both slots,
    // leaving out slot 0, whose sound just fits.
    QCOMPARE(set.WriteDataFile(strPath), 0);
    QVERIFY(!QFile::exists(strPath));
    QCOMPARE(prompt.m_messages.size(), 1);
    QCOMPARE(prompt.m_messages[0].strText,
             LoadResourceString(IDS_SOUND_TOO_LONG) +
                 QStringLiteral("\nNo. 3: 9.99 seconds\nNo. 9: 12.00 seconds"));
    QCOMPARE(prompt.m_messages[0].style, PromptStyle::ErrorOk);
}

void TestD857File::legacyFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("texts"); // slots 0..2; empty: no sound
    QTest::addColumn<QList<QByteArray>>("rules");

    const QByteArray a = CWaveBuilder::Standard(LegacySound(0));
    const QByteArray b = CWaveBuilder::Standard(LegacySound(1));
    // The first block has 44 + 64 = 108 bytes and the second 44 + 90 = 134, so they lie at 128 and
    // 236 and end at 370.
    const quint32 nB = 128 + a.size();
    const quint32 nEnd = nB + b.size();
    const QByteArray names = LegacyNames();
    const QString strSoundOnly = QString::fromLatin1(CPhrase::kSoundOnly);

    // Entries 1 and 2 hold the same address, which makes slot 1 a gap. It takes no text, so "beta"
    // goes to slot 2 with the second sound.
    QTest::newRow("sounds, gap, texts and rules")
        << LegacyFile({kLegacyAddress + 128, kLegacyAddress + nB, kLegacyAddress + nB,
                       kLegacyAddress + nEnd},
                      {{128, a}, {int(nB), b}}, names)
        << QStringList{QStringLiteral("alpha"), QString(), QStringLiteral("beta")}
        << QList<QByteArray>{LevelRecord(), QByteArray(), CutRecord(3, 1, 10, 60)};
    // Without a name section both sounds get the placeholder text and no rules. legacyFile()
    // expects no warning for this, unlike the current kind, where a lost section is reported.
    QTest::newRow("image only") << LegacyFile({kLegacyAddress + 128, kLegacyAddress + nB,
                                               kLegacyAddress + nEnd},
                                              {{128, a}, {int(nB), b}}, {})
                                << QStringList{strSoundOnly, strSoundOnly, QString()}
                                << QList<QByteArray>{QByteArray(), QByteArray(), QByteArray()};
    // 127 is one below the first offset a block may have. The entry uses up the text "skipped" but
    // no slot, so the following sounds still start at slot 0.
    QTest::newRow("address below the blocks consumes a text")
        << LegacyFile({kLegacyAddress + 127, kLegacyAddress + 128, kLegacyAddress + nB,
                       kLegacyAddress + nEnd},
                      {{128, a}, {int(nB), b}}, QByteArray("skipped\0", 8) + names)
        << QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QString()}
        << QList<QByteArray>{LevelRecord(), CutRecord(3, 1, 10, 60), QByteArray()};
}

void TestD857File::legacyFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, texts);
    QFETCH(QList<QByteArray>, rules);
    QVERIFY(WriteFile(Path("old.D604"), file));
    CD857Data set;
    // Puts a sound and a text in each slot first, so the checks below also show that the read
    // clears what the file does not fill.
    FillSet(set, AllShort);
    QCOMPARE(set.ReadDataFile(Path("old.D604")), 1);
    int nSound = 0;
    for (int i = 0; i < 3; ++i) {
        const CPhrase& phrase = *set.GetPhrase(i);
        QCOMPARE(phrase.GetText(), texts[i]);
        QCOMPARE(RulesOf(phrase), rules[i]);
        QCOMPARE(phrase.HasNoSound(), texts[i].isEmpty() ? 1 : 0);
        // Samples come over as stored, in block order.
        if (!texts[i].isEmpty()) {
            // Counts sounds, not slots. The samples of the n-th block were made with seed n, so in
            // the row with a gap the second sound is found in slot 2.
            ++nSound;
            QCOMPARE(phrase.GetSound(), Samples(nSound == 1 ? 64 : 90, nSound));
        }
    }
    for (int i = 3; i < 47; ++i)
        QVERIFY(set.GetPhrase(i)->HasNoSound());
    // Each index ends before entry 47, which is no damage.
    QCOMPARE(set.GetReadWarning(), QString());
}

// Only lost data is reported in a legacy file: a block the file ends inside,
// a text or rule record cut off, a sound left without its text. Entries that
// point at no block are how a short index ends, or where one was left out.
void TestD857File::legacyDamage_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("damaged");
    QTest::addColumn<QList<QByteArray>>("texts"); // slots 0 and 1; empty: no sound

    const QByteArray soundOnly(CPhrase::kSoundOnly);
    const QList<QByteArray> both{"alpha", "beta"};
    const QByteArray alpha = QByteArray("alpha\0", 6) + LevelRecord();
    QTest::newRow("32 entries, the last over the first block")
        << LegacyTwoSoundFile(128) << QList<int>{} << both;
    QTest::newRow("32 entries, image only")
        << LegacyTwoSoundFile(128, {}) << QList<int>{} << QList<QByteArray>{soundOnly, soundOnly};
    QTest::newRow("64 entries") << LegacyTwoSoundFile(256) << QList<int>{} << both;

    const QByteArray a = CWaveBuilder::Standard(LegacySound(0));
    const QByteArray b = CWaveBuilder::Standard(LegacySound(1));
    const quint32 nB = 128 + a.size();
    const quint32 nEnd = nB + b.size();
    // An entry that takes no block still takes its text.
    const QByteArray skipped =
        alpha + QByteArray("skipped\0", 8) + QByteArray("beta\0", 5) + CutRecord(3, 1, 10, 60);
    // Both rows put an unusable entry between the two sounds: one lies 10 bytes beyond the image,
    // the other at offset 1000, where the image holds zeros. The second sound must still land in
    // slot 1 with its own text and without a warning.
    for (const auto& [pszRow, nAt] : {std::pair{"entry past the image", kLegacyImageSize + 10},
                                      std::pair{"entry whose bytes are no wave", 1000}}) {
        QTest::newRow(pszRow) << LegacyFile({kLegacyAddress + 128, kLegacyAddress + nAt,
                                             kLegacyAddress + nB, kLegacyAddress + nEnd},
                                            {{128, a}, {int(nB), b}}, skipped)
                              << QList<int>{} << both;
    }

    // Slot 1's block starts 100 bytes before the image ends and says 1000.
    const int nCut = kLegacyImageSize - 100;
    // The header announces 956 samples, 1000 bytes with the header itself, but just the first 100
    // bytes are kept, which reach exactly to the end of the image.
    const QByteArray cut = CWaveBuilder::Standard(Samples(956)).left(100);
    // Even with the names behind the image, the file is too short for the announced 1000 bytes.
    // Slot 1 is left without sound and text and is named in the warning.
    QTest::newRow("block the file ends inside")
        << LegacyFile({kLegacyAddress + 128, kLegacyAddress + nCut, kLegacyAddress + nCut + 1000},
                      {{128, a}, {nCut, cut}}, alpha + "cut")
        << QList<int>{1} << QList<QByteArray>{"alpha", QByteArray()};
    // The file ends before the text's 0 byte. What is there, "bet", is kept, and the slot is
    // reported.
    QTest::newRow("text cut inside") << LegacyTwoSoundFile(128, alpha + "bet") << QList<int>{1}
                                     << QList<QByteArray>{"alpha", "bet"};
    // Six of the nine record bytes are left, so slot 0 has lost its rule, and nothing remains to
    // give slot 1 a text. Both are reported.
    QTest::newRow("rule record cut inside")
        << LegacyTwoSoundFile(128, QByteArray("alpha\0", 6) + LevelRecord().left(6))
        << QList<int>{0, 1} << QList<QByteArray>{"alpha", soundOnly};
    // The two bytes after the complete level record are the start of a record tag. They count as a
    // cut-off rule of slot 0, not as a text "OP" for slot 1.
    QTest::newRow("rule record cut inside its tag")
        << LegacyTwoSoundFile(128, alpha + "OP") << QList<int>{0, 1}
        << QList<QByteArray>{"alpha", soundOnly};
    // Slot 0 is complete here, so just the sound left without its text is reported.
    QTest::newRow("last text missing")
        << LegacyTwoSoundFile(128, alpha) << QList<int>{1} << QList<QByteArray>{"alpha", soundOnly};
}

void TestD857File::legacyDamage()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, damaged);
    QFETCH(QList<QByteArray>, texts);
    QVERIFY(WriteFile(Path("legacy.D604"), file));
    CScriptedPrompt prompt;
    CD857Data set;
    QCOMPARE(set.ReadDataFile(Path("legacy.D604")), 1);
    QCOMPARE(set.GetReadWarning(), damaged.isEmpty() ? QString() : DamagedWarning(damaged));
    QCOMPARE(set.GetPhrase(0)->GetSound(), LegacySound(0));
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(set.GetPhrase(i)->GetTextBytes(), texts[i]);
    QCOMPARE(prompt.m_messages.size(), 0);
}

void TestD857File::legacyRefusals()
{
    QByteArray file = LegacyFile({kLegacyAddress + 128, kLegacyAddress + 200},
                                 {{128, CWaveBuilder::Standard(Samples(28))}}, {});
    // One byte short of the fixed image size is enough for a refusal, although the index and the
    // block are intact.
    file.chop(1);
    QVERIFY(WriteFile(Path("short.D604"), file));
    CD857Data set;
    FillSet(set, AllShort);
    QCOMPARE(set.ReadDataFile(Path("short.D604")), 0);
    QCOMPARE(set.GetPhrase(0)->GetText(), QStringLiteral("p0"));

    // Distinct addresses that all lie before the blocks: no slot is taken.
    QByteArray unusable(kLegacyImageSize, '\0');
    // The offsets run from 0 to 47, all below 128. They differ from one another so that no slot
    // passes for a gap, which two equal entries would make it.
    for (int k = 0; k <= 47; ++k)
        qToLittleEndian<quint32>(kLegacyAddress + k, unusable.data() + 4 * k);
    QVERIFY(WriteFile(Path("unusable.D604"), unusable + QByteArray("t\0", 2)));
    QCOMPARE(set.ReadDataFile(Path("unusable.D604")), 0);
    // When no sound can be taken, the read returns 0 and the previous set stays, down to its last
    // slot.
    QCOMPARE(set.GetPhrase(46)->GetText(), QStringLiteral("p46"));
}

QTEST_GUILESS_MAIN(TestD857File)
#include "tst_d857file.moc"

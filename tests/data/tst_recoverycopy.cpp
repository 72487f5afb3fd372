// The recovery copy: a set written and read back is the same set, byte for
// byte, including what a data file cannot hold; a copy cut short, damaged,
// foreign or from a later version is refused whole and leaves the set alone.
#include "DataTestSupport.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "data/RecoveryCopy.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

// A fixed moment in UTC, so that encoding the same set again gives the same bytes on any machine.
const QDateTime kChanged = QDateTime(QDate(2026, 12, 18), QTime(10, 42), Qt::UTC);

bool SameContents(const CPhrase& a, const CPhrase& b)
{
    const CPhrase::Contents x = a.GetContents();
    const CPhrase::Contents y = b.GetContents();
    // The two flags are compared as well, because an empty sound and a missing one both have zero
    // samples.
    return x.format == y.format && x.bLoaded == y.bLoaded && x.bEmptySound == y.bEmptySound &&
           x.sound == y.sound && x.rawSound == y.rawSound && x.rules == y.rules && x.text == y.text;
}

// A new digest for bytes whose body a test changed on purpose.
QByteArray Resealed(QByteArray bytes)
{
    // The copy ends in a 20-byte SHA-1 digest of all that stands before it. Without a new one, a
    // changed body would be refused for its digest, and the checks on the contents behind it would
    // not be reached.
    bytes.chop(20);
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

} // namespace

class TestRecoveryCopy : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the data rows are built, which matters because they are cut from m_copy.
    // Tests change their own copies of it and leave m_set alone.
    void initTestCase();
    void readsBackTheSameSet();
    void refusesWhatItCannotReadWhole_data();
    void refusesWhatItCannotReadWhole();

private:
    CD857Data m_set;
    QByteArray m_copy;
};

void TestRecoveryCopy::initTestCase()
{
    using namespace DataTest;
    Fill(*m_set.GetPhrase(0), Samples(800, 1), QStringLiteral("/home/me/set/Channel one.wav"),
         LevelRecord() + CutRecord(2, 1, 15, 80));
    // Unoptimised sound beside the stored one, as after an import.
    CPhrase& imported = *m_set.GetPhrase(3);
    Fill(imported, Samples(500, 3), QStringLiteral("/tmp/räder.wav"), CutRecord(3, 1, 10, 40));
    const QByteArray raw = CWaveBuilder::Standard(Samples(640, 4));
    QVERIFY(imported.ParseWave(reinterpret_cast<const quint8*>(raw.constData()), raw.size()));
    // Makes sure that the phrase really holds two different sounds, 640 samples as imported and
    // 500 stored, or the round trip would not test keeping both.
    QCOMPARE(imported.GetRawSound().size(), 640);
    QCOMPARE(imported.GetSound().size(), 500);
    // Longer than a data file's block holds: only the copy keeps it whole.
    Fill(*m_set.GetPhrase(46), Samples(CPhrase::MAX_SOUND_LENGTH + 100, 46),
         QStringLiteral("long.wav"));
    m_copy = RecoveryCopy::Encode(m_set, QStringLiteral("/home/me/Fleet.D857"), kChanged);
}

void TestRecoveryCopy::readsBackTheSameSet()
{
    CD857Data back;
    const RecoveryCopy::Decoded decoded = RecoveryCopy::Decode(m_copy, back);
    QCOMPARE(decoded.result, RecoveryCopy::Decoded::Result::Done);
    QVERIFY(decoded.strReason.isEmpty());
    QCOMPARE(decoded.strDataFile, QStringLiteral("/home/me/Fleet.D857"));
    QCOMPARE(decoded.changedAt, kChanged);
    for (int i = 0; i < m_set.GetCount(); ++i)
        QVERIFY2(SameContents(*m_set.GetPhrase(i), *back.GetPhrase(i)),
                 qPrintable(QString::number(i)));
    QCOMPARE(back.GetPhrase(46)->GetSound().size(), CPhrase::MAX_SOUND_LENGTH + 100);
    // Not part of the contents compared above, so it is checked by itself.
    QVERIFY(back.GetPhrase(0)->GetOptimizer());
    // Encoding the decoded set again must give the same bytes, which also covers anything the
    // comparison by phrase leaves out.
    QCOMPARE(RecoveryCopy::Encode(back, decoded.strDataFile, decoded.changedAt), m_copy);
}

void TestRecoveryCopy::refusesWhatItCannotReadWhole_data()
{
    using Result = RecoveryCopy::Decoded::Result;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("strReason");

    QTest::newRow("empty") << QByteArray() << int(Result::NotACopy) << "not a recovery copy";
    QTest::newRow("a data file") << QByteArray(4096, '\0') << int(Result::NotACopy)
                                 << "not a recovery copy";
    // The first 16 bytes mark a copy: with them the result is Damaged, without them NotACopy.
    QTest::newRow("magic only") << m_copy.left(16) << int(Result::Damaged) << "cut short";
    QTest::newRow("cut short") << m_copy.left(m_copy.size() / 2) << int(Result::Damaged)
                               << "cut short or damaged";
    QByteArray flipped = m_copy;
    flipped[flipped.size() / 3] = char(flipped[flipped.size() / 3] ^ 0x10);
    QTest::newRow("one bit changed") << flipped << int(Result::Damaged) << "cut short or damaged";
    QByteArray newer = m_copy;
    // The version follows the 16 bytes of the mark. The digest is left wrong on purpose: the
    // answer must still be Newer, so the version has to be looked at before the digest.
    newer[16] = 2;
    QTest::newRow("later version") << newer << int(Result::Newer)
                                   << "written by a later version of the program (copy version 2)";
    // The 20 zero bytes merely fill the place of the digest, which Resealed cuts off and replaces;
    // the three 'x' remain as the surplus.
    QTest::newRow("bytes after the phrases")
        << Resealed(m_copy.left(m_copy.size() - 20) + QByteArray(3, 'x') + QByteArray(20, '\0'))
        << int(Result::Damaged) << "has bytes after its last phrase";
    // The last phrase's text length made larger than what follows.
    QByteArray overlong = m_copy;
    // Counts back from the end over the digest (20), the text "long.wav" (8) and its length field
    // (4). Setting the highest byte turns the length 8 into 0x7F000008, far more than is left.
    const qsizetype nTextLength = overlong.size() - 20 - 8 - 4;
    overlong[nTextLength + 3] = char(0x7F);
    QTest::newRow("a length past the end")
        << Resealed(overlong) << int(Result::Damaged) << "cut short in phrase 46";
    QByteArray fewer = m_copy;
    // The low byte of the phrase count, found after the mark (16), version (4), time (8), and the
    // length (4) and 19 characters of the data file's path. A change to that path in initTestCase
    // moves it.
    fewer[16 + 4 + 8 + 4 + 19] = 46;
    QTest::newRow("fewer phrases")
        << Resealed(fewer) << int(Result::Damaged) << "holds 46 phrases, not 47";
}

void TestRecoveryCopy::refusesWhatItCannotReadWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QString, strReason);

    CD857Data target;
    DataTest::Fill(*target.GetPhrase(5), DataTest::Samples(300), QStringLiteral("kept.wav"));
    const RecoveryCopy::Decoded decoded = RecoveryCopy::Decode(bytes, target);
    QCOMPARE(int(decoded.result), result);
    QCOMPARE(decoded.strReason, strReason);
    QCOMPARE(target.GetPhrase(5)->GetText(), QStringLiteral("kept.wav"));
    // Phrase 0 of the copy has sound, so an empty slot here shows that nothing was handed over
    // before the refusal, even in the row where the fault lies in the last phrase.
    QCOMPARE(target.GetPhrase(0)->GetSoundImageSize(), 0);
}

QTEST_GUILESS_MAIN(TestRecoveryCopy)
#include "tst_recoverycopy.moc"

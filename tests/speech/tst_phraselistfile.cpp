/*
 * Checks how a phrase list, a text with one phrase a line and an optional slot number before it,
 * becomes slots, texts and line numbers. parse() gives the bytes of each row to a fresh list and
 * then compares either the fault or the phrases, which Describe() flattens into one string. An
 * empty fault in a row means that parsing must succeed. The last slot goes through a file on disk
 * and checks that the fault also names its path.
 */
#include "speech/PhraseListFile.h"

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(QList<ListedPhrase>)

namespace {

QString Describe(const QList<ListedPhrase>& phrases)
{
    QStringList parts;
    for (const ListedPhrase& phrase : phrases)
        parts.append(
            QStringLiteral("%1:%2@%3").arg(phrase.nSlot).arg(phrase.strText).arg(phrase.nLine));
    return parts.join(QLatin1String(" | "));
}

// Lines(2) gives "Phrase 0" and "Phrase 1", each closed by a newline; phrase i stands on line i +
// 1.
QByteArray Lines(int nCount, const char* pszPrefix = "Phrase ")
{
    QByteArray bytes;
    for (int i = 0; i < nCount; ++i)
        bytes += pszPrefix + QByteArray::number(i) + '\n';
    return bytes;
}

} // namespace

class TestPhraseListFile : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void readNamesTheFile();
};

void TestPhraseListFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The phrases as "slot:text@line", or empty when refused.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("fault");

    QTest::newRow("one phrase a line, from slot 0")
        << QByteArray("Channel one\nChannel two\n") << "0:Channel one@1 | 1:Channel two@2"
        << "";
    QTest::newRow("blank lines, comments and spaces")
        << QByteArray("# announcements\n\n   \n  Scan on  \r\n#2,not this\nScan off")
        << "0:Scan on@4 | 1:Scan off@6"
        << "";
    // Only the first separator splits, so "Seven, eight" keeps its comma. The plain line takes the
    // slot after the line before it, 7 + 1 = 8, and the result stays in file order, with slot 0
    // last.
    QTest::newRow("numbered by tab and comma, plain lines follow on")
        << QByteArray("5\tChannel five\n7, Seven, eight\nnext\n0,First")
        << "5:Channel five@1 | 7:Seven, eight@2 | 8:next@3 | 0:First@4"
        << "";
    // After the number one separator is taken, with spaces allowed before it; the next comma is
    // already text.
    QTest::newRow("a text starting with a comma")
        << QByteArray("4\t, and more\n5 ,,\n") << "4:, and more@1 | 5:,@2"
        << "";
    QTest::newRow("a number without tab or comma is text")
        << QByteArray("12 o'clock\n") << "0:12 o'clock@1"
        << "";
    QTest::newRow("byte order mark and UTF-8 text") << QByteArray("\xEF\xBB\xBFKanal f\xC3\xBCnf\n")
                                                    << QString::fromUtf8("0:Kanal fünf@1") << "";
    QTest::newRow("the last slot") << QByteArray("46\tLast\n") << "46:Last@1"
                                   << "";
    // The expected text stays empty because parse() knows this row by its name and checks the
    // count and last slot instead.
    QTest::newRow("47 plain lines fill the set") << Lines(47) << ""
                                                 << "";

    QTest::newRow("slot out of range") << QByteArray("one\n\n47\tToo far\n") << ""
                                       << "line 3: slot 47 is out of range; the slots are 0 to 46";
    // The number has more digits than 64 bits can hold; it must be refused with its digits as
    // written, not wrapped into a valid slot.
    QTest::newRow("huge slot number")
        << QByteArray("99999999999999999999,x\n") << ""
        << "line 1: slot 99999999999999999999 is out of range; the slots are 0 to 46";
    QTest::newRow("duplicate slot") << QByteArray("3,three\n# again\n3\tthree again\n") << ""
                                    << "line 3: slot 3 is already given on line 1";
    QTest::newRow("a plain line onto a numbered slot")
        << QByteArray("1,one\nzero?\n0,zero\nfill\n") << ""
        << "line 4: slot 1 is already given on line 1";
    QTest::newRow("numbered line without text") << QByteArray("2,   \n") << ""
                                                << "line 1: slot 2 has no text";
    QTest::newRow("not UTF-8") << QByteArray("fine\nLatin-1 f\xFCnf\n") << ""
                               << "line 2: the text is not UTF-8";
    QTest::newRow("more than 47 phrases")
        << Lines(48) << ""
        << "line 48: no slot is left after 46 for this phrase; a set holds 47 phrases";
    QTest::newRow("a plain line after slot 46")
        << QByteArray("46,last\nover\n") << ""
        << "line 2: no slot is left after 46 for this phrase; a set holds 47 phrases";
}

void TestPhraseListFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(QString, fault);

    CPhraseListFile list;
    const bool bParsed = list.Parse(bytes);
    QCOMPARE(list.Fault(), fault);
    QCOMPARE(bParsed, fault.isEmpty());
    if (!bParsed) {
        // A refused list keeps nothing, not even the good lines before the fault.
        QVERIFY(list.Phrases().isEmpty());
        return;
    }
    if (QByteArray(QTest::currentDataTag()) == "47 plain lines fill the set") {
        QCOMPARE(list.Phrases().size(), 47);
        QCOMPARE(list.Phrases().last().nSlot, 46);
        return;
    }
    QCOMPARE(Describe(list.Phrases()), expected);
}

void TestPhraseListFile::readNamesTheFile()
{
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("list.txt"));
    CPhraseListFile list;
    // The file does not exist yet; the system's reason after the path is left out of the
    // comparison.
    QVERIFY(!list.Read(strPath));
    QVERIFY2(list.Fault().startsWith(QLatin1String("Cannot read ") + strPath),
             qPrintable(list.Fault()));

    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ok\n50,no\n");
    // Closing writes out what QFile has buffered, so that Read() finds both lines.
    file.close();
    QVERIFY(!list.Read(strPath));
    QCOMPARE(list.Fault(),
             strPath + QLatin1String(": line 2: slot 50 is out of range; the slots are 0 to 46"));
}

QTEST_GUILESS_MAIN(TestPhraseListFile)
#include "tst_phraselistfile.moc"

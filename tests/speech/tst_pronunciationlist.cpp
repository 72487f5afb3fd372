/*
 * Checks the list that replaces written words by their spoken forms before a text is spoken.
 * apply() builds a list from the lines of its setting and compares the text it makes. The round
 * trip starts from entries instead, turns them into a setting and expects the same entries back.
 */
#include "speech/PronunciationList.h"

#include <QtTest>

class TestPronunciationList : public QObject
{
    Q_OBJECT
private slots:
    void apply_data();
    void apply();
    void settingRoundTrip();
};

void TestPronunciationList::apply_data()
{
    QTest::addColumn<QString>("entries"); // the setting's lines
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");

    // Each line of the setting is a word, a tab and its spoken form.
    const QString dmr = QStringLiteral("DMR\tD M R\nCh\tchannel");
    QTest::newRow("whole word, any case") << dmr << "dmr on Ch 5"
                                          << "D M R on channel 5";
    QTest::newRow("not inside a word") << dmr << "DMRX chat Ch2"
                                       << "DMRX chat Ch2";
    QTest::newRow("next to punctuation") << dmr << "(DMR), ch."
                                         << "(D M R), channel.";
    // The text is replaced in a single pass; one entry after the other would turn "A B" into "B B"
    // and then "A A".
    QTest::newRow("a spoken form is not replaced again") << QStringLiteral("A\tB\nB\tA") << "A B"
                                                         << "B A";
    // The shorter word stands first in the setting and must still not win over "Tier II".
    QTest::newRow("the longest word wins")
        << QStringLiteral("Tier\tteer\nTier II\ttier two") << "Tier II and Tier"
        << "tier two and teer";
    // A regular expression's \b finds no word end between "+" and a space, so the end of this word
    // has to be recognised otherwise.
    QTest::newRow("words with symbols") << QStringLiteral("C++\tC plus plus") << "C++ rocks"
                                        << "C plus plus rocks";
    // Ignoring case does not make "SS" equal to "ß", so the capitals stay as they are.
    QTest::newRow("letters beyond ASCII")
        << QStringLiteral("Straße\tstrasse") << QStringLiteral("STRASSE, straße")
        << QStringLiteral("STRASSE, strasse");
    QTest::newRow("no entries") << QString() << "DMR"
                                << "DMR";
}

void TestPronunciationList::apply()
{
    QFETCH(QString, entries);
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    QCOMPARE(CPronunciationList::FromSetting(entries).Apply(text), spoken);
}

void TestPronunciationList::settingRoundTrip()
{
    const CPronunciationList list({{QStringLiteral(" DMR "), QStringLiteral("D M R")},
                                   {QString(), QStringLiteral("dropped")},
                                   {QStringLiteral("Ch"), QString()}});
    // The entry without a word is dropped; the one without a spoken form stays, as it removes its
    // word.
    QCOMPARE(list.Entries().size(), 2);
    const CPronunciationList back = CPronunciationList::FromSetting(list.ToSetting());
    QCOMPARE(back.Entries(), list.Entries());
    QCOMPARE(back.Entries().first().strWord, QStringLiteral("DMR"));
    // The space after the removed word is left in place.
    QCOMPARE(back.Apply(QStringLiteral("Ch 1")), QStringLiteral(" 1"));
}

QTEST_GUILESS_MAIN(TestPronunciationList)
#include "tst_pronunciationlist.moc"

/*
 * Checks that FormatSeconds() turns a count of samples, 8000 to the second, into seconds with two
 * decimals that are cut and not rounded.
 */
#include "share/SoundSeconds.h"

#include <QtTest>

class TestSoundSeconds : public QObject
{
    Q_OBJECT
private slots:
    void formatSeconds_data();
    void formatSeconds();
};

void TestSoundSeconds::formatSeconds_data()
{
    QTest::addColumn<qint64>("nSamples");
    QTest::addColumn<QString>("strExpected");
    QTest::newRow("nothing") << qint64(0) << "0.00";
    // A hundredth takes 80 samples, so 79 still show as nothing.
    QTest::newRow("under a hundredth") << qint64(79) << "0.00";
    QTest::newRow("one hundredth") << qint64(80) << "0.01";
    QTest::newRow("just under a second") << qint64(7999) << "0.99";
    QTest::newRow("one second") << qint64(8000) << "1.00";
    // Hundredths are cut where rounding would go up.
    QTest::newRow("0.17875") << qint64(1430) << "0.17";
    // 5000 / 80 is 62.5 hundredths, cut to 62.
    QTest::newRow("0.625") << qint64(5000) << "0.62";
    QTest::newRow("longest a slot holds") << qint64(79964) << "9.99";
    // 79965 / 80 is 999.56 hundredths, cut to 999: the text alone does not tell this length from
    // the longest that fits.
    QTest::newRow("one sample more") << qint64(79965) << "9.99";
    QTest::newRow("ten seconds") << qint64(80000) << "10.00";
    QTest::newRow("ten minutes") << qint64(4800000) << "600.00";
}

void TestSoundSeconds::formatSeconds()
{
    QFETCH(qint64, nSamples);
    QFETCH(QString, strExpected);
    QCOMPARE(FormatSeconds(nSamples), strExpected);
}

QTEST_GUILESS_MAIN(TestSoundSeconds)
#include "tst_soundseconds.moc"

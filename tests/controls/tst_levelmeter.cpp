// The level meter: its bar value, its clip mark and what it tells screen readers.
#include "controls/LevelMeter.h"

#include <QAccessible>
#include <QImage>
#include <QTest>

class TestLevelMeter : public QObject
{
    Q_OBJECT

private slots:
    void showsEachPeak_data();
    void showsEachPeak();
    void clipMarkIsPaintedOnlyWhenLit();
    void screenReadersGetTheValue();
};

void TestLevelMeter::showsEachPeak_data()
{
    // peaks and clips are read in pairs, one pair for each buffer, and must have the same length.
    // The other columns describe the meter after the last pair.
    QTest::addColumn<QList<int>>("peaks");
    QTest::addColumn<QList<bool>>("clips");
    QTest::addColumn<int>("nShown");
    QTest::addColumn<bool>("bClipped");
    QTest::addColumn<QString>("strText");

    QTest::newRow("quiet") << QList<int>{3} << QList<bool>{false} << 3 << false << "peak 3 of 128";
    // The meter holds no maximum: after 100 and then 20 it shows 20.
    QTest::newRow("latest buffer counts")
        << QList<int>{100, 20} << QList<bool>{false, false} << 20 << false << "peak 20 of 128";
    // The clip mark outlives the buffer that set it: the second buffer is not clipped, yet the
    // mark stays until Reset.
    QTest::newRow("clip stays lit") << QList<int>{128, 10} << QList<bool>{true, false} << 10 << true
                                    << "peak 10 of 128, clipped";
    // 300 is cut to 128 but lights no mark, because clipping comes from the flag and not from the
    // height of the peak.
    QTest::newRow("beyond full scale")
        << QList<int>{300} << QList<bool>{false} << 128 << false << "peak 128 of 128";
    QTest::newRow("below zero") << QList<int>{-4} << QList<bool>{false} << 0 << false
                                << "peak 0 of 128";
}

void TestLevelMeter::showsEachPeak()
{
    QFETCH(QList<int>, peaks);
    QFETCH(QList<bool>, clips);
    QFETCH(int, nShown);
    QFETCH(bool, bClipped);
    QFETCH(QString, strText);
    CLevelMeter meter;
    for (qsizetype i = 0; i < peaks.size(); ++i)
        meter.ShowPeak(peaks[i], clips[i]);
    QCOMPARE(meter.GetPeak(), nShown);
    QCOMPARE(meter.IsClipped(), bClipped);
    QCOMPARE(meter.text(), strText);

    meter.Reset();
    QCOMPARE(meter.GetPeak(), 0);
    QVERIFY(!meter.IsClipped());
}

void TestLevelMeter::clipMarkIsPaintedOnlyWhenLit()
{
    CLevelMeter meter;
    meter.resize(200, 24);
    // Two pixels inside the mark's rectangle, measured from its top left corner.
    const QPoint corner = meter.ClipMarkRect().topLeft() + QPoint(2, 2);
    // The unlit case has to come first on this meter, since a lit mark would stay lit.
    meter.ShowPeak(127, false);
    QVERIFY(meter.grab().toImage().pixelColor(corner) != CLevelMeter::ClipColor());
    meter.ShowPeak(128, true);
    QCOMPARE(meter.grab().toImage().pixelColor(corner), CLevelMeter::ClipColor());
}

void TestLevelMeter::screenReadersGetTheValue()
{
    CLevelMeter meter;
    meter.ShowPeak(64, true);
    QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(&meter);
    QVERIFY(pAccessible);
    QCOMPARE(pAccessible->text(QAccessible::Name), QStringLiteral("Input level"));
    QVERIFY(pAccessible->valueInterface());
    QCOMPARE(pAccessible->valueInterface()->currentValue().toInt(), 64);
    QCOMPARE(pAccessible->valueInterface()->maximumValue().toInt(), 128);
    // The description is the same text the meter shows, so clipping is told in words as well as by
    // colour.
    QCOMPARE(pAccessible->text(QAccessible::Description),
             QStringLiteral("peak 64 of 128, clipped"));
}

QTEST_MAIN(TestLevelMeter)
#include "tst_levelmeter.moc"

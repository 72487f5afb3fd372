// The waveform view, looked at through its pixels and its description.
#include "controls/WaveformView.h"

#include <QImage>
#include <QTest>

namespace {

// 100 columns of drawing inside a one-pixel border; 1000 samples make 10
// samples a column.
const int kWidth = 102;
// Leaves 60 rows inside the border, so sample values 0..255 spread over 59 steps. The row sums
// below use that 59.
const int kHeight = 62;

// Swings from 0 to 255 and back.
QByteArray FullSwing(int nCount)
{
    // Even places hold 0 and odd ones 255, so any two neighbours span the full height, and so does
    // each column of ten samples.
    QByteArray samples;
    for (int i = 0; i < nCount; ++i)
        samples.append(static_cast<char>(i % 2 ? 255 : 0));
    return samples;
}

// Silence for the first half, full-scale swings for the second.
QByteArray HalfLoud()
{
    // 128 is the middle of the unsigned 8-bit range and stands for silence. With 1000 samples in
    // all, the loud half starts at column 500 / 10 = 50.
    return QByteArray(500, static_cast<char>(128)) + FullSwing(500);
}

QImage Paint(CWaveformView& view)
{
    view.resize(kWidth, kHeight);
    // grab paints the widget without showing it, so these tests need no window on screen.
    return view.grab().toImage();
}

// The colour in drawing column nColumn, two rows below the top of the
// drawing area: only a full-scale swing, a shade or the cursor reach it.
QColor TopOf(const QImage& image, int nColumn)
{
    // The 1 skips the left border. The drawing starts at row 1, so row 3 lies two rows below its
    // top.
    return image.pixelColor(1 + nColumn, 3);
}

} // namespace

class TestWaveformView : public QObject
{
    Q_OBJECT

private slots:
    void columnsShowTheirExtremes_data();
    void columnsShowTheirExtremes();
    void marksAreDrawnWhereTheyBelong_data();
    void marksAreDrawnWhereTheyBelong();
    void levelChangeShowsBetweenTheTraces();
    void columnOfASample_data();
    void columnOfASample();
    void descriptionGivesTheNumbers();
    void newSamplesDropTheMarks();
};

void TestWaveformView::columnsShowTheirExtremes_data()
{
    QTest::addColumn<int>("nColumn");
    QTest::addColumn<bool>("bReachesTop");

    QTest::newRow("first column, silent") << 0 << false;
    // Column 49 holds samples 490..499 and column 50 holds 500..509, so this pair of rows catches
    // a boundary that is off by one.
    QTest::newRow("last silent column") << 49 << false;
    QTest::newRow("first loud column") << 50 << true;
    QTest::newRow("last column") << 99 << true;
}

void TestWaveformView::columnsShowTheirExtremes()
{
    QFETCH(int, nColumn);
    QFETCH(bool, bReachesTop);
    CWaveformView view;
    view.SetSamples(HalfLoud());
    const QImage image = Paint(view);
    QCOMPARE(TopOf(image, nColumn) == CWaveformView::TraceColor(), bReachesTop);
    // Every column draws something at the middle line.
    QCOMPARE(image.pixelColor(1 + nColumn, 1 + (255 - 128) * 59 / 255),
             CWaveformView::TraceColor());
}

void TestWaveformView::marksAreDrawnWhereTheyBelong_data()
{
    QTest::addColumn<QString>("strMark");
    QTest::addColumn<int>("nColumn");
    QTest::addColumn<QColor>("expected");

    // Shaded: samples 0..250 and 900..1000; cursor at sample 300; the
    // overlay (full scale) from sample 100 for 200 samples.
    QTest::newRow("inside the leading shade") << "shade" << 10 << CWaveformView::ShadeColor();
    // Column 25 starts at sample 250, where the shade ends, so the end of a range is not part of
    // it.
    QTest::newRow("after the leading shade") << "shade" << 25 << QColor();
    // Column 95 is both shaded and loud. The trace has to win, so the shade is painted beneath it.
    QTest::newRow("trailing shade under the trace") << "shade" << 95 << CWaveformView::TraceColor();
    QTest::newRow("cursor column") << "cursor" << 30 << CWaveformView::CursorColor();
    QTest::newRow("beside the cursor") << "cursor" << 31 << QColor();
    QTest::newRow("overlay start") << "overlay" << 10 << CWaveformView::OverlayColor();
    // The overlay covers samples 100..299, which are columns 10..29. Column 30 starts at sample
    // 300 and is background again.
    QTest::newRow("overlay end") << "overlay" << 29 << CWaveformView::OverlayColor();
    QTest::newRow("past the overlay") << "overlay" << 30 << QColor();
    // Shaded: samples 0..700, of which 500..700 marked as lost speech.
    QTest::newRow("shade before the mark") << "mark" << 45 << CWaveformView::ShadeColor();
    // Column 60 is loud as well, but here the mark's colour shows at the top instead of the
    // trace's, unlike a plain shade.
    QTest::newRow("marked speech") << "mark" << 60 << CWaveformView::MarkColor();
    QTest::newRow("after the mark") << "mark" << 75 << CWaveformView::TraceColor();
}

// An invalid expected colour stands for the background.
void TestWaveformView::marksAreDrawnWhereTheyBelong()
{
    QFETCH(QString, strMark);
    QFETCH(int, nColumn);
    QFETCH(QColor, expected);
    CWaveformView view;
    view.SetSamples(HalfLoud());
    if (strMark == QLatin1String("shade"))
        view.SetShaded({{0, 250}, {900, 1000}});
    else if (strMark == QLatin1String("cursor"))
        view.SetCursor(300);
    else if (strMark == QLatin1String("mark")) {
        // The marked stretch lies inside the shaded one, so column 45 shows the shade alone and
        // column 60 the mark.
        view.SetShaded({{0, 700}});
        view.SetMarked({{500, 700}});
    } else
        view.SetOverlay(FullSwing(200), 100);
    const QImage image = Paint(view);
    const QColor background = view.palette().color(QPalette::Base);
    // Rows that expect background use columns in the silent half, where the trace stays near the
    // middle and does not reach this pixel.
    QCOMPARE(TopOf(image, nColumn), expected.isValid() ? expected : background);
}

// A second trace twice as loud as the first: the first one's extremes show
// inside it.
void TestWaveformView::levelChangeShowsBetweenTheTraces()
{
    QByteArray quiet;
    QByteArray loud;
    for (int i = 0; i < 1000; ++i) {
        quiet.append(static_cast<char>(i % 2 ? 192 : 64));
        loud.append(static_cast<char>(i % 2 ? 255 : 0));
    }
    CWaveformView view;
    view.SetSamples(quiet);
    view.SetOverlay(loud, 0);
    const QImage image = Paint(view);
    // The quiet trace peaks at row 1 + 63 * 59 / 255 = 15, well below the loud one, which reaches
    // the top.
    const int nQuietTop = 1 + (255 - 192) * 59 / 255;
    QCOMPARE(image.pixelColor(50, 3), CWaveformView::OverlayColor());
    QCOMPARE(image.pixelColor(50, nQuietTop), CWaveformView::TraceColor());
    // Row 18 lies within the height of both traces and has to show the overlay, so of the first
    // trace only the outer edge stays visible.
    QCOMPARE(image.pixelColor(50, nQuietTop + 3), CWaveformView::OverlayColor());
}

void TestWaveformView::columnOfASample_data()
{
    QTest::addColumn<qsizetype>("nSample");
    QTest::addColumn<qsizetype>("nSpan");
    QTest::addColumn<int>("nWidth");
    QTest::addColumn<int>("nColumn");

    QTest::newRow("start") << qsizetype(0) << qsizetype(1000) << 100 << 0;
    QTest::newRow("inside") << qsizetype(999) << qsizetype(1000) << 100 << 99;
    // A sample at the end gives the width itself, one past the last column, which suits the open
    // end of a range. Larger samples stop there too.
    QTest::newRow("end") << qsizetype(1000) << qsizetype(1000) << 100 << 100;
    QTest::newRow("past the end") << qsizetype(5000) << qsizetype(1000) << 100 << 100;
    // With fewer samples than columns each one spans several: 3 * 100 / 4 = 75.
    QTest::newRow("fewer samples than columns") << qsizetype(3) << qsizetype(4) << 100 << 75;
    // 79999 * 640 / 80000 is just under 640 and is rounded down, so the last sample stays in the
    // last column, 639.
    QTest::newRow("ten seconds") << qsizetype(79999) << qsizetype(80000) << 640 << 639;
    // An empty span gives column 0 rather than a division by zero.
    QTest::newRow("nothing to span") << qsizetype(10) << qsizetype(0) << 100 << 0;
}

void TestWaveformView::columnOfASample()
{
    QFETCH(qsizetype, nSample);
    QFETCH(qsizetype, nSpan);
    QFETCH(int, nWidth);
    QFETCH(int, nColumn);
    QCOMPARE(CWaveformView::ColumnOf(nSample, nSpan, nWidth), nColumn);
}

void TestWaveformView::descriptionGivesTheNumbers()
{
    CWaveformView view;
    QCOMPARE(view.accessibleDescription(), QStringLiteral("No sound"));
    // The expected text implies 8000 samples a second: sample 2000 is 0.25 s and sample 1200 is
    // 0.15 s.
    view.SetSamples(QByteArray(8000, static_cast<char>(128)));
    view.SetShaded({{0, 2000}});
    view.SetMarked({{1200, 2000}});
    view.SetOverlay(QByteArray(5000, static_cast<char>(128)), 2000);
    // The cursor is set but must not appear in the description.
    view.SetCursor(4000);
    QCOMPARE(view.accessibleDescription(),
             QStringLiteral("1.00 s, 8000 samples; shaded from 0.00 s to 0.25 s; speech lost from "
                            "0.15 s to 0.25 s; second trace of 5000 samples from 0.25 s"));
}

void TestWaveformView::newSamplesDropTheMarks()
{
    CWaveformView view;
    view.SetSamples(HalfLoud());
    view.SetShaded({{0, 10}});
    view.SetMarked({{2, 10}});
    view.SetOverlay(HalfLoud(), 5);
    view.SetCursor(7);
    // Ranges, overlay and cursor are positions in the old samples, so they would mean nothing in
    // these ten. -1 stands for no cursor.
    view.SetSamples(QByteArray(10, static_cast<char>(128)));
    QVERIFY(view.GetShaded().isEmpty());
    QVERIFY(view.GetMarked().isEmpty());
    QVERIFY(view.GetOverlay().isEmpty());
    QCOMPARE(view.GetCursor(), qsizetype(-1));
    QCOMPARE(view.GetSpan(), qsizetype(10));
    // A cursor beyond the samples stops at their end.
    view.SetCursor(50);
    // The limit is the end position 10, one past the last sample at 9.
    QCOMPARE(view.GetCursor(), qsizetype(10));
}

QTEST_MAIN(TestWaveformView)
#include "tst_waveformview.moc"

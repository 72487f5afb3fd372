// The main window at any size: a larger window gives the grid and the
// preview the room while the buttons and the panel keep their place; its
// size and place come back in the next run, within the screen there is; a
// screen smaller than the window costs grid rows, never controls.
#include "WindowTestBase.h"

#include "mainwnd/CapacityStatusBar.h"
#include "mainwnd/CellPictures.h"
#include "mainwnd/GridColumns.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/PhrasePreviewPane.h"
#include "mainwnd/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

// The place of w within the window.
QRect PlaceIn(const QWidget* pWindow, const QWidget* w)
{
    return QRect(w->mapTo(pWindow, QPoint(0, 0)), w->size());
}

} // namespace

class TestWindowSize : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init() { StartWindowTest(); }
    void cleanup() { EndWindowTest(); }

    void fitWithin_data();
    void fitWithin();
    void largerWindowGrowsGridAndPreview();
    void maximisedWindowShowsEveryPhrase_data();
    void maximisedWindowShowsEveryPhrase();
    void keepsItsPlaceForTheNextRun();
    void keptPlaceComesBackOnTheScreen();
    void startsWithinTheScreen();
    void keptSizeOutlivesARunWhereItDidNotFit();
    void sizeIsKeptInTheScreensPixels();

private:
    void ResizeAndSettle(const QSize& size)
    {
        m_pDlg->resize(size);
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents();
    }
};

void TestWindowSize::fitWithin_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1280, 1024);
    QTest::newRow("inside stays") << QRect(100, 50, 600, 700) << QRect(100, 50, 600, 700);
    QTest::newRow("off the right") << QRect(1000, 50, 600, 700) << QRect(680, 50, 600, 700);
    QTest::newRow("above the top") << QRect(10, -300, 600, 700) << QRect(10, 0, 600, 700);
    QTest::newRow("on a screen gone") << QRect(3000, 2000, 600, 700) << QRect(680, 324, 600, 700);
    QTest::newRow("too tall shrinks") << QRect(0, 0, 600, 1500) << QRect(0, 0, 600, 1024);
    QTest::newRow("never under the minimum") << QRect(0, 0, 200, 100) << QRect(0, 0, 300, 200);
}

void TestWindowSize::fitWithin()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, fitted);
    QCOMPARE(CWindowPlacement::FitWithin(wanted, QRect(0, 0, 1280, 1024), QSize(300, 200)), fitted);
}

void TestWindowSize::largerWindowGrowsGridAndPreview()
{
    OpenWindow();
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    const QSize designed = m_pDlg->size();
    const QRect panel = PlaceIn(m_pDlg.get(), m_pDlg->GetOptions());
    const QRect grid = PlaceIn(m_pDlg.get(), pGrid);
    const QRect preview = PlaceIn(m_pDlg.get(), m_pDlg->GetPreview());
    const int nPathTwips = pGrid->GetColumnWidth(CGridColumns::COLUMN_PATH);

    const QSize extra(200, 150);
    ResizeAndSettle(designed + extra);
    QCOMPARE(PlaceIn(m_pDlg.get(), m_pDlg->GetOptions()), panel);
    QCOMPARE(PlaceIn(m_pDlg.get(), pGrid), grid.adjusted(0, 0, extra.width(), extra.height()));
    QCOMPARE(PlaceIn(m_pDlg.get(), m_pDlg->GetPreview()),
             preview.translated(0, extra.height()).adjusted(0, 0, extra.width(), 0));
    const QRect bar = PlaceIn(m_pDlg.get(), m_pDlg->GetStatusBar());
    QCOMPARE(bar.bottom(), m_pDlg->height() - 1);
    QCOMPARE(bar.width(), m_pDlg->width());
    // The file names take the extra width; the settings keep the width set.
    QCOMPARE(pGrid->GetColumnWidth(CGridColumns::COLUMN_PATH), nPathTwips);
    QVERIFY(pGrid->GetShownColumnWidth(CGridColumns::COLUMN_PATH) >=
            nPathTwips + extra.width() * CGridCtrl::TWIPS_PER_PIXEL);
    QVERIFY(!pGrid->horizontalScrollBar()->isVisible());

    ResizeAndSettle(designed);
    QCOMPARE(PlaceIn(m_pDlg.get(), pGrid), grid);
    QCOMPARE(PlaceIn(m_pDlg.get(), m_pDlg->GetPreview()), preview);
}

void TestWindowSize::maximisedWindowShowsEveryPhrase_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280 x 1024 screen") << QSize(1280, 1024);
    QTest::newRow("under a title bar") << QSize(1280, 1024 - 40);
}

void TestWindowSize::maximisedWindowShowsEveryPhrase()
{
    QFETCH(QSize, size);
    OpenWindow();
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    const QRect panel = PlaceIn(m_pDlg.get(), m_pDlg->GetOptions());
    const QModelIndex last = pGrid->model()->index(pGrid->rowCount() - 1, 0);
    QVERIFY(!pGrid->viewport()->rect().contains(pGrid->visualRect(last)));

    ResizeAndSettle(size);
    QVERIFY(pGrid->viewport()->rect().contains(pGrid->visualRect(last)));
    QVERIFY(!pGrid->horizontalScrollBar()->isVisible());
    // The grid beside the panel, which keeps its place; the preview under it.
    QCOMPARE(PlaceIn(m_pDlg.get(), m_pDlg->GetOptions()), panel);
    const QRect grid = PlaceIn(m_pDlg.get(), pGrid);
    const QRect preview = PlaceIn(m_pDlg.get(), m_pDlg->GetPreview());
    QVERIFY(grid.left() > panel.right());
    QVERIFY(preview.top() > panel.bottom());
    QVERIFY(preview.right() < grid.left());
    const QRect bar = PlaceIn(m_pDlg.get(), m_pDlg->GetStatusBar());
    QVERIFY(grid.bottom() < bar.top() && preview.bottom() < bar.top());
    QCOMPARE(bar.bottom(), m_pDlg->height() - 1);
}

void TestWindowSize::keepsItsPlaceForTheNextRun()
{
    OpenWindow();
    const QRect available = m_pDlg->screen()->availableGeometry();
    const QSize size =
        m_pDlg->minimumSize().expandedTo(QSize(680, 500)).boundedTo(available.size());
    m_pDlg->resize(size);
    m_pDlg->move(available.topLeft() + QPoint(30, 20));
    QTest::qWait(50);
    const QRect kept = m_pDlg->geometry();
    m_pDlg->done(0);
    m_pDlg.reset();

    OpenWindow();
    QCOMPARE(m_pDlg->geometry(), kept);
}

void TestWindowSize::keptPlaceComesBackOnTheScreen()
{
    // Kept on a larger screen, or one no longer there.
    m_pProfile->WriteProfileInt("Vocata", "Window_Left", 5000);
    m_pProfile->WriteProfileInt("Vocata", "Window_Top", 4000);
    m_pProfile->WriteProfileInt("Vocata", "Window_Width", 3000);
    m_pProfile->WriteProfileInt("Vocata", "Window_Height", 3000);
    m_pProfile->WriteProfileInt("Vocata", "Window_Maximized", 1);
    OpenWindow();
    const QRect available = m_pDlg->screen()->availableGeometry();
    QVERIFY2(available.contains(m_pDlg->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                         .arg(m_pDlg->x())
                                                                         .arg(m_pDlg->y())
                                                                         .arg(m_pDlg->width())
                                                                         .arg(m_pDlg->height())));
    QVERIFY(m_pDlg->isMaximized());
}

void TestWindowSize::startsWithinTheScreen()
{
    // Run on a 1280 x 1024 screen at a scale factor of 2 too, where the
    // designed window is taller than the screen.
    OpenWindow();
    const QScreen* pScreen = m_pDlg->screen();
    const QRect available = pScreen->availableGeometry();
    QVERIFY(available.contains(m_pDlg->frameGeometry()));
    const QRect bar(m_pDlg->GetStatusBar()->mapToGlobal(QPoint(0, 0)),
                    m_pDlg->GetStatusBar()->size());
    QVERIFY(available.contains(bar));
    QVERIFY(m_pDlg->GetGrid()->height() > 3 * m_pDlg->GetGrid()->rowHeight(0));

    // The cells' pictures are drawn for the screen's pixels.
    const QPixmap picture = CCellPictures::Make(CCellPictures::PICTURE_PLAY);
    QCOMPARE(picture.devicePixelRatio(), pScreen->devicePixelRatio());
    QCOMPARE(picture.deviceIndependentSize().toSize(),
             QSize(CCellPictures::WIDTH, CCellPictures::HEIGHT));
}

void TestWindowSize::keptSizeOutlivesARunWhereItDidNotFit()
{
    // Run on screens and at scale factors where 800 x 700 screen pixels do
    // not fit or cannot hold the window: it is fitted for this run only, and
    // the next run at another scale has the size back.
    const QList<int> kept = {10, 20, 800, 700};
    const char* const keys[] = {"Window_Left", "Window_Top", "Window_Width", "Window_Height"};
    for (int i = 0; i < 4; ++i)
        m_pProfile->WriteProfileInt("Vocata", keys[i], kept[i]);
    OpenWindow();
    QVERIFY(m_pDlg->size() * m_pDlg->screen()->devicePixelRatio() != QSize(800, 700));
    m_pDlg->done(0);
    QList<int> saved;
    for (const char* pszKey : keys)
        saved.append(m_pProfile->GetProfileInt("Vocata", pszKey, 0));
    QCOMPARE(saved, kept);
}

void TestWindowSize::sizeIsKeptInTheScreensPixels()
{
    // Run at scale factors 1 and 2 both.
    OpenWindow();
    const qreal dRatio = m_pDlg->screen()->devicePixelRatio();
    const QRect available = m_pDlg->screen()->availableGeometry();
    const QSize minimum = m_pDlg->minimumSizeHint().expandedTo(m_pDlg->minimumSize());
    m_pDlg->resize(minimum.expandedTo(available.size() * 3 / 4));
    const QSize chosen = m_pDlg->size();
    QVERIFY(chosen != m_pDlg->sizeHint());
    m_pDlg->done(0);
    QCOMPARE(m_pProfile->GetProfileInt("Vocata", "Window_Width", 0),
             qRound(chosen.width() * dRatio));
    QCOMPARE(m_pProfile->GetProfileInt("Vocata", "Window_Height", 0),
             qRound(chosen.height() * dRatio));
    m_pDlg.reset();

    OpenWindow();
    QCOMPARE(m_pDlg->size(), chosen);
}

QTEST_MAIN(TestWindowSize)
#include "tst_windowsize.moc"

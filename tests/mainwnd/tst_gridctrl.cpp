/*
 * Drives the grid control with method calls, simulated input and a moved cursor, then compares
 * what it reports. The control's own methods count the title row and the number column as 0, while
 * the inherited QTableWidget methods count data cells only, so the tests subtract one when they
 * cross over. Signals are noted in lists or spies, because their order and timing are what
 * matters. Each test gets a fresh grid that is already shown, since layout, focus and pointer
 * lookups need a visible window.
 */
#include "mainwnd/CellPictures.h"
#include "mainwnd/GridCtrl.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

// The grid as the main window drives it: counts and coordinates with the
// title row and the number column, twips, one-rectangle selection, pointer
// cells and events raised inside the call or input that causes them.
class TestGridCtrl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void countsIncludeTitleRowAndNumberColumn();
    void cellTexts_data();
    void cellTexts();
    void columnWidthsReadBackInTwips_data();
    void columnWidthsReadBackInTwips();
    void selectCellsMakesOneRectangleAndCurrentCell();
    void selectionIntoTheTitlesIsReportedAsAsked();
    void cellChangedIsRaisedInsideTheCall();
    void pointerCell_data();
    void pointerCell();
    void mouseDownComesBeforeTheGridReacts();
    void cellsAreNeverEdited();
    void dragWaitsForMovementAndEndsOnRelease();
    void dragStartsFarEnoughFromThePress_data();
    void dragStartsFarEnoughFromThePress();
    void picturesGoToEveryCellOfTheRectangle();

private:
    // Puts the pointer over a point of w and presses there.
    static void PressAt(QWidget* w, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton);
    QPoint CellCenter(int nRow, int nColumn) const;

    CGridCtrl* m_pGrid = nullptr;
};

// Runs before each test and each data row, so no selection, text or width carries over. The counts
// include the titles: 48 rows and 6 columns leave 47 by 5 data cells.
void TestGridCtrl::init()
{
    m_pGrid = new CGridCtrl;
    m_pGrid->SetColumnCount(6);
    m_pGrid->SetRowCount(48);
    m_pGrid->resize(600, 300);
    m_pGrid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pGrid));
}

void TestGridCtrl::cleanup()
{
    delete m_pGrid;
    m_pGrid = nullptr;
}

void TestGridCtrl::PressAt(QWidget* w, const QPoint& pos, Qt::MouseButton button)
{
    // A simulated press carries its own position and need not move the system cursor, so the
    // cursor is placed too for code that asks where the pointer is.
    QCursor::setPos(w->mapToGlobal(pos));
    QTest::mousePress(w, button, Qt::NoModifier, pos);
}

// Gives the centre in viewport coordinates, for data cells only: row 0 or column 0 would ask for
// an item at index -1. Cell (3, 1), for instance, is item (2, 0).
QPoint TestGridCtrl::CellCenter(int nRow, int nColumn) const
{
    QTableWidgetItem* pItem = m_pGrid->item(nRow - 1, nColumn - 1);
    if (!pItem) {
        // An untouched cell has no item and so no rectangle to ask for. Setting an empty text
        // creates the item without showing anything.
        m_pGrid->SetCellText(nRow, nColumn, QString());
        pItem = m_pGrid->item(nRow - 1, nColumn - 1);
    }
    return m_pGrid->visualItemRect(pItem).center();
}

void TestGridCtrl::countsIncludeTitleRowAndNumberColumn()
{
    QCOMPARE(m_pGrid->GetRowCount(), 48);
    QCOMPARE(m_pGrid->GetColumnCount(), 6);
    QCOMPARE(m_pGrid->rowCount(), 47);
    QCOMPARE(m_pGrid->GetHeaderRowCount(), 1);
    QCOMPARE(m_pGrid->GetHeaderColumnCount(), 1);
}

void TestGridCtrl::cellTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("title") << 0 << 2;
    QTest::newRow("number") << 5 << 0;
    // The last data cell, as the counts of 48 and 6 include row 0 and column 0.
    QTest::newRow("cell") << 47 << 5;
    QTest::newRow("corner") << 0 << 0;
}

void TestGridCtrl::cellTexts()
{
    QFETCH(int, row);
    QFETCH(int, column);
    m_pGrid->SetCellText(row, column, "text");
    QCOMPARE(m_pGrid->GetCellText(row, column), QString("text"));
    // Row 48 is one past the last row, 47; reading there gives an empty text.
    QCOMPARE(m_pGrid->GetCellText(48, 0), QString());
}

void TestGridCtrl::columnWidthsReadBackInTwips_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("number column") << 0 << 480 << 32;
    // At 15 twips a pixel, 480 gives 32 pixels and 7000 gives 466.67, cut to 466. Working back
    // from the pixels would yield 6990, so the width asked for has to be kept as well.
    QTest::newRow("not a whole pixel") << 1 << 7000 << 466;
    QTest::newRow("hidden") << 2 << 0 << 0;
}

void TestGridCtrl::columnWidthsReadBackInTwips()
{
    QFETCH(int, column);
    QFETCH(int, twips);
    QFETCH(int, pixels);
    m_pGrid->SetColumnWidth(column, twips);
    QCOMPARE(m_pGrid->GetColumnWidth(column), twips);
    // The number column is the vertical header, not a table column, so its width is read from
    // there; the others are shifted by one.
    const int nShown =
        column == 0 ? m_pGrid->verticalHeader()->maximumWidth() : m_pGrid->columnWidth(column - 1);
    QCOMPARE(nShown, pixels);
}

void TestGridCtrl::selectCellsMakesOneRectangleAndCurrentCell()
{
    m_pGrid->SelectCells(3, 2, 6, 4);
    int r1, c1, r2, c2;
    m_pGrid->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({3, 2, 6, 4}));
    QCOMPARE(m_pGrid->GetCurrentRow(), 3);
    QCOMPARE(m_pGrid->GetCurrentColumn(), 2);
    QCOMPARE(m_pGrid->GetSelectedRowCount(), 4);
    // The index into the selected rows counts from 0: rows 3, 4, 5 and 6 are selected, so index 3
    // is row 6.
    QCOMPARE(m_pGrid->GetSelectedRow(3), 6);
    QVERIFY(m_pGrid->IsRowSelected(6));
    QVERIFY(!m_pGrid->IsRowSelected(7));

    // A second call replaces the first rectangle and does not add to it.
    m_pGrid->SelectCells(8, 1, 8, 1);
    m_pGrid->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({8, 1, 8, 1}));
}

void TestGridCtrl::selectionIntoTheTitlesIsReportedAsAsked()
{
    // Row editing tells a selection reaching into the number column or the
    // title row apart, though only data cells are highlighted.
    m_pGrid->SelectCells(5, 0, 3, 2);
    int r1, c1, r2, c2;
    m_pGrid->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({3, 0, 5, 2}));
    QCOMPARE(m_pGrid->selectedRanges().size(), 1);
    // Data column 0 is grid column 1: the highlight starts beside the number column although the
    // reported bounds start at 0.
    QCOMPARE(m_pGrid->selectedRanges().first().leftColumn(), 0);
    QVERIFY(!m_pGrid->IsRowSelected(2));
    QVERIFY(m_pGrid->IsRowSelected(5));

    m_pGrid->SelectCells(0, 1, 0, 3);
    m_pGrid->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({0, 1, 0, 3}));

    // Once the selection changes, the bounds are the grid's own again.
    m_pGrid->setFocus();
    // Down ends on row 2, so the title row selection must have left row 1 as the current one.
    QTest::keyClick(m_pGrid, Qt::Key_Down);
    m_pGrid->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({2, 1, 2, 1}));
}

void TestGridCtrl::cellChangedIsRaisedInsideTheCall()
{
    QSignalSpy changed(m_pGrid, &CGridCtrl::OnGridCellChanged);
    m_pGrid->SetCurrentRow(4);
    QCOMPARE(changed.count(), 1);
    m_pGrid->SelectCells(9, 3, 9, 3);
    QCOMPARE(changed.count(), 2);
    // The current cell stays at (9, 3) and only the selection widens, so no further signal is due.
    // No event loop runs between these calls, so a signal raised later would be missed by the
    // counts.
    m_pGrid->SelectCells(9, 3, 9, 5);
    QCOMPARE(changed.count(), 2);
}

// Places are given by name because Qt Test calls this function before init(), when there is no
// grid yet to take coordinates from.
void TestGridCtrl::pointerCell_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("data cell") << "cell" << 2 << 3;
    QTest::newRow("title") << "title" << 0 << 1;
    QTest::newRow("number") << "number" << 1 << 0;
    QTest::newRow("corner") << "corner" << 0 << 0;
    QTest::newRow("outside") << "outside" << -1 << -1;
}

void TestGridCtrl::pointerCell()
{
    QFETCH(QString, where);
    QFETCH(int, row);
    QFETCH(int, column);
    // The title row and the number column are header views with viewports of their own, so each
    // point is mapped from the widget it lies in.
    QHeaderView* pTitles = m_pGrid->horizontalHeader();
    QHeaderView* pNumbers = m_pGrid->verticalHeader();
    QPoint global;
    if (where == "cell")
        global = m_pGrid->viewport()->mapToGlobal(CellCenter(2, 3));
    else if (where == "title")
        global = pTitles->viewport()->mapToGlobal(QPoint(pTitles->sectionPosition(0) + 3, 3));
    else if (where == "number")
        global = pNumbers->viewport()->mapToGlobal(QPoint(3, pNumbers->sectionPosition(0) + 3));
    else if (where == "corner")
        global = m_pGrid->mapToGlobal(QPoint(m_pGrid->frameWidth() + 2, m_pGrid->frameWidth() + 2));
    else
        global = m_pGrid->mapToGlobal(QPoint(-20, -20));
    // No mouse event is sent, so the row and column must come from where the cursor is now.
    // Outside the grid both are -1, which keeps that apart from the corner's 0, 0.
    QCursor::setPos(global);
    QCOMPARE(m_pGrid->GetPointerRow(), row);
    QCOMPARE(m_pGrid->GetPointerColumn(), column);
}

void TestGridCtrl::mouseDownComesBeforeTheGridReacts()
{
    m_pGrid->SelectCells(1, 1, 1, 1);
    // One entry a press, the right button's too, each before its row is current.
    QList<int> currentAtMouseDown;
    connect(m_pGrid, &CGridCtrl::OnGridMouseDown, this,
            [&] { currentAtMouseDown.append(m_pGrid->GetCurrentRow()); });
    PressAt(m_pGrid->viewport(), CellCenter(5, 2));
    QTest::mouseRelease(m_pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(5, 2));
    QCOMPARE(currentAtMouseDown, QList<int>({1}));
    // The left press made row 5 current after its signal. The right press therefore notes 5 and
    // then moves the current row to 6.
    PressAt(m_pGrid->viewport(), CellCenter(6, 2), Qt::RightButton);
    QCOMPARE(currentAtMouseDown, QList<int>({1, 5}));
    QCOMPARE(m_pGrid->GetCurrentRow(), 6);
}

void TestGridCtrl::cellsAreNeverEdited()
{
    m_pGrid->SetCellText(3, 1, "path");
    m_pGrid->SelectCells(3, 1, 3, 1);
    m_pGrid->setFocus();
    // Double click, F2 and typing are the ways a QTableWidget starts editing by default. An open
    // text editor would be a QLineEdit below the grid.
    QTest::mouseDClick(m_pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(3, 1));
    QTest::keyClick(m_pGrid, Qt::Key_F2);
    QTest::keyClick(m_pGrid, Qt::Key_X);
    QVERIFY(!m_pGrid->findChild<QLineEdit*>());
    QCOMPARE(m_pGrid->GetCellText(3, 1), QString("path"));
}

void TestGridCtrl::dragWaitsForMovementAndEndsOnRelease()
{
    m_pGrid->SelectCells(2, 1, 4, 1);
    QCursor::setPos(m_pGrid->viewport()->mapToGlobal(CellCenter(3, 1)));
    // BeginDrag only arms the drag. With no movement it stays pending, and the release calls it
    // off.
    m_pGrid->BeginDrag();
    QVERIFY(m_pGrid->IsDragPending());
    QTest::mouseRelease(m_pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(3, 1));
    QVERIFY(!m_pGrid->IsDragPending());
}

void TestGridCtrl::dragStartsFarEnoughFromThePress_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<QStringList>("events");
    // With a distance of 10, (9, 0) falls short and (10, 0) is enough. (-1, 9) counts as 1 + 9 =
    // 10 and also starts a drag, though its straight length is only about 9.06: across and down
    // are added, whatever the direction.
    const int nDistance = QApplication::startDragDistance();
    const QStringList dragged{"start", "loop rows", "end"};
    QTest::newRow("short of the distance") << QPoint(nDistance - 1, 0) << QStringList();
    QTest::newRow("the distance across") << QPoint(nDistance, 0) << dragged;
    QTest::newRow("the distance down and left") << QPoint(-1, nDistance - 1) << dragged;
}

void TestGridCtrl::dragStartsFarEnoughFromThePress()
{
    QFETCH(QPoint, move);
    QFETCH(QStringList, events);
    m_pGrid->SelectCells(2, 1, 4, 1);
    QStringList seen;
    connect(m_pGrid, &CGridCtrl::OnGridDragStart, this, [&](QMimeData* pData) {
        seen.append("start");
        pData->setText("rows");
    });
    connect(m_pGrid, &CGridCtrl::OnGridDragEnd, this, [&] { seen.append("end"); });
    // Replaces the drag loop, which would otherwise wait for the user. Noting the text shows that
    // the data filled in by the start handler is what the loop receives.
    m_pGrid->SetDragLoop([&](QDrag& drag) { seen.append("loop " + drag.mimeData()->text()); });
    // The pointer is far away: only the press tells where the drag began.
    QCursor::setPos(m_pGrid->mapToGlobal(QPoint(-100, -100)));
    const QPoint press = CellCenter(3, 1);
    QTest::mousePress(m_pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, press);
    m_pGrid->BeginDrag();
    QTest::mouseMove(m_pGrid->viewport(), press + move);
    QCOMPARE(seen, events);
    // A move that is too short leaves the drag pending; one that started it has used it up.
    QCOMPARE(m_pGrid->IsDragPending(), events.isEmpty());
    QTest::mouseRelease(m_pGrid->viewport(), Qt::LeftButton, Qt::NoModifier, press + move);
    QVERIFY(!m_pGrid->IsDragPending());
    // The release adds no events: a waiting drag is dropped silently, and a finished one does not
    // end twice.
    QCOMPARE(seen, events);
}

void TestGridCtrl::picturesGoToEveryCellOfTheRectangle()
{
    const QPixmap picture = CCellPictures::Make(CCellPictures::PICTURE_PLAY);
    QCOMPARE(picture.size(), QSize(15, 14));
    m_pGrid->SetCellAttribute(CGridCtrl::ATTR_PICTURE, 1, 4, 47, 4, picture);
    // Checks both ends of the rectangle. Grid column 4 is item column 3.
    for (int nRow : {1, 47}) {
        const QVariant shown = m_pGrid->item(nRow - 1, 3)->data(Qt::DecorationRole);
        QCOMPARE(shown.value<QPixmap>().size(), QSize(15, 14));
    }
    // Column 3, next to the rectangle, must stay without a picture. It may have no item at all,
    // which counts as well.
    QVERIFY(!m_pGrid->item(0, 2) || m_pGrid->item(0, 2)->data(Qt::DecorationRole).isNull());
}

QTEST_MAIN(TestGridCtrl)
#include "tst_gridctrl.moc"

/*
 * Checks how grid rows are copied, moved, replaced and emptied by comparing the whole list of
 * slots with the one expected after each action. Selections, clicks and drops are given in grid
 * rows, where 0 is the title row, while the clipboard, the questions and the slots count phrases
 * from 0, so row 3 is phrase 2. Keys go through Key() or Play(), clicks through ClickCell() and
 * drags through RowDrag. Copy and Cut leave the slots alone and put phrase numbers on the
 * clipboard; the paste or drop does the changing.
 */
#include "RowDrag.h"
#include "WindowTestBase.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/RowClipboard.h"
#include "mainwnd/VocataDlg.h"
#include "support/WaveBuilder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Copy, Cut, Paste and Delete of grid rows from the keys and the Edit
// context menu, dragging rows, and the rows format on the clipboard. Every
// slot starts with a sound and text of its own, so a test can tell where
// each phrase went and that no other slot changed.
class TestRowEditing : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyWritesOnlyTheRowsFormat();
    void copyOrCutThenPasteTwice_data();
    void copyOrCutThenPasteTwice();
    void cutThenEditPastesTheCutVersion();
    void replaceAsksFirst_data();
    void replaceAsksFirst();
    void drop_data();
    void drop();
    void dragEndedOutsideTheGridChangesNothing();
    void titleRowSelectionCopiesEveryRow();
    void deleteRows_data();
    void deleteRows();
    void editKeysNeedTheGridFocused();
    void clipboardOfAnotherProgram();
    void contextMenuFromTheMouse();
    void keyboardMenuStaysInsideTheGrid();
    void parseRows_data();
    void parseRows();
    void pasteOfForeignText_data();
    void pasteOfForeignText();
    void moveRunningPastTheLastRow_data();
    void moveRunningPastTheLastRow();
    void selectionByKeysAndClicks_data();
    void selectionByKeysAndClicks();
    void copyOfRowsSelectedByKeysPastesThoseRows();

private:
    // Replaces the base class's way of opening the window, because the phrases have to be filled
    // before it is shown.
    void CreateWindow();
    // What phrase n holds: "text:samples", or "-" when it is empty.
    QString Slot(int nPhrase) const;
    QStringList Slots() const;
    // The default columns, 1 and 2, are File Path and Size, the range with which Delete empties
    // rows.
    void SelectRows(int nFirstRow, int nLastRow, int nColumn1 = 1, int nColumn2 = 2);
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void PutForeignRows(const QByteArray& bytes);
    void PointAtRow(int nRow);
    // Clicks the cell at (nRow, nColumn), the number column's too.
    void ClickCell(int nRow, int nColumn, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Plays a sequence like "click 5:1, Down*3, Shift+Down, Shift+click 9:2"
    // of clicks on cells (row:column) and keys, each with a count.
    void Play(const QString& strSequence);
    // Runs pAct on the popup menu once it is open; the menu must close.
    void WithOpenMenu(const std::function<void(QMenu*)>& act);
    // The offscreen platform leaves no window active once a popup closes.
    void ReactivateAfterMenu();
};

void TestRowEditing::init()
{
    StartWindowTest();
    // A QVERIFY that fails inside StartWindowTest() leaves only that function. Without this check
    // the rest would run on a half-made setup.
    if (QTest::currentTestFailed())
        return;
    // The clipboard outlives a single test, so rows copied by the one before could be pasted here.
    QGuiApplication::clipboard()->clear();
    CreateWindow();
    // Every row here holds a phrase: each paste and move replaces some, which
    // the user agrees to (replaceAsksFirst asks otherwise).
    m_pPrompt->AnswerYesNoWith(IDYES);
}

void TestRowEditing::cleanup()
{
    EndWindowTest();
}

void TestRowEditing::CreateWindow()
{
    m_pDlg = std::make_unique<CVocataDlg>(m_pProfile.get());
    for (int i = 0; i < m_pDlg->GetData()->GetCount(); ++i) {
        // Each sound has its own length, 100 plus the phrase number, and each text its own number.
        // Phrase 2 reads "p2:102", so a text that arrived without its sound would show.
        const QByteArray image = CWaveBuilder::Standard(QByteArray(100 + i, '\x90'));
        CPhrase* pPhrase = m_pDlg->GetData()->GetPhrase(i);
        QVERIFY(
            pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
        // Makes the parsed samples the stored sound, whose size Slot() reports.
        pPhrase->CommitRawSound();
        pPhrase->SetText(QStringLiteral("p%1").arg(i));
    }
    // The phrases were changed directly, which the grid cannot know of. This way of filling them
    // also leaves the data unmodified.
    m_pDlg->RefreshGrid();
    m_pDlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
    m_pDlg->activateWindow();
    // Key() sends to the focus widget, and there is none until the window is active, so this wait
    // must come before setFocus().
    QVERIFY(QTest::qWaitForWindowActive(m_pDlg.get()));
    m_pDlg->GetGrid()->setFocus();
    QCoreApplication::sendPostedEvents();
}

QString TestRowEditing::Slot(int nPhrase) const
{
    const CPhrase* pPhrase = m_pDlg->GetData()->GetPhrase(nPhrase);
    // Both parts must be gone. A phrase that lost its sound but kept its text reads "p2:0", which
    // matches no expected entry.
    if (pPhrase->HasNoSound() && pPhrase->GetText().isEmpty())
        return QStringLiteral("-");
    return pPhrase->GetText() + ':' + QString::number(pPhrase->GetSound().size());
}

QStringList TestRowEditing::Slots() const
{
    QStringList list;
    for (int i = 0; i < m_pDlg->GetData()->GetCount(); ++i)
        list.append(Slot(i));
    return list;
}

// The contents of every slot when nothing has changed.
static QStringList Original()
{
    // Built from the naming rule and not read from the window, so it cannot take over a change
    // made by mistake.
    QStringList list;
    for (int i = 0; i < CDData::PHRASE_COUNT; ++i)
        list.append(QStringLiteral("p%1:%2").arg(i).arg(100 + i));
    return list;
}

void TestRowEditing::SelectRows(int nFirstRow, int nLastRow, int nColumn1, int nColumn2)
{
    // SelectCells also moves the current cell, which Paste uses as its first target row. The focus
    // is set because the edit keys work only from the grid.
    m_pDlg->GetGrid()->SelectCells(nFirstRow, nColumn1, nLastRow, nColumn2);
    m_pDlg->GetGrid()->setFocus();
    QCoreApplication::sendPostedEvents();
}

void TestRowEditing::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Sent to whatever has the focus, as a real key would be; editKeysNeedTheGridFocused() depends
    // on this.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::sendPostedEvents();
}

void TestRowEditing::PutForeignRows(const QByteArray& bytes)
{
    // The clipboard takes ownership of the object, so it is not deleted here.
    auto* pData = new QMimeData;
    pData->setData(CRowClipboard::MimeType(), bytes);
    QGuiApplication::clipboard()->setMimeData(pData);
}

void TestRowEditing::PointAtRow(int nRow)
{
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    QPoint pos;
    if (nRow == 0) {
        // The title row is the horizontal header, with a viewport of its own and no item to ask
        // for a position.
        pos = pGrid->horizontalHeader()->viewport()->mapToGlobal(
            QPoint(pGrid->columnViewportPosition(0) + 5, 3));
    } else {
        // Scrolled into view before the rectangle is read, since the rectangle is in viewport
        // coordinates and moves with the scrolling.
        pGrid->scrollToItem(pGrid->item(nRow - 1, 0));
        pos = pGrid->viewport()->mapToGlobal(
            pGrid->visualItemRect(pGrid->item(nRow - 1, 0)).center());
    }
    QCursor::setPos(pos);
    // Confirms that the grid sees the pointer on the row meant, so a failure points here and not
    // at the action that follows.
    QCOMPARE(pGrid->GetPointerRow(), nRow);
}

void TestRowEditing::ClickCell(int nRow, int nColumn, Qt::KeyboardModifiers modifiers)
{
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    // The number column has no item of its own. For column 0 the first real column is scrolled to
    // instead, which brings the right row into view.
    const int nShownColumn = qMax(nColumn, CGridCtrl::HEADER_COLUMNS);
    pGrid->scrollToItem(pGrid->item(nRow - 1, nShownColumn - 1));
    const QPoint global = pGrid->GetCellScreenRect(nRow, nColumn).center();
    // Numbers are clicked in the vertical header, everything else in the grid's viewport; the
    // global point is mapped into whichever was chosen.
    QWidget* pTarget = nColumn == 0 ? pGrid->verticalHeader()->viewport() : pGrid->viewport();
    QCursor::setPos(global);
    // CellAt() gives the column as x and the row as y, hence the swapped order.
    QCOMPARE(pGrid->CellAt(global), QPoint(nColumn, nRow));
    QTest::mouseClick(pTarget, Qt::LeftButton, modifiers, pTarget->mapFromGlobal(global));
    QCoreApplication::sendPostedEvents();
}

void TestRowEditing::Play(const QString& strSequence)
{
    // "click 5:1, Down*3" gives two steps. The first splits at the space into "click" and "5:1",
    // row before column; the second has no space and splits at the star into "Down" and 3.
    for (const QString& strStep : strSequence.split(u',', Qt::SkipEmptyParts)) {
        const QStringList parts = strStep.trimmed().split(u' ');
        if (parts.first().endsWith(u"click", Qt::CaseInsensitive)) {
            const QStringList cell = parts.last().split(u':');
            const bool bShift = parts.first().startsWith(u"Shift+");
            ClickCell(cell[0].toInt(), cell[1].toInt(),
                      bShift ? Qt::ShiftModifier : Qt::NoModifier);
            continue;
        }
        const QStringList repeated = parts.first().split(u'*');
        // QKeySequence reads the modifiers as well, so "Ctrl+Shift+Home" needs no parsing here. A
        // misspelt key comes out as unknown and fails with the step's text.
        const QKeyCombination key = QKeySequence::fromString(repeated.first())[0];
        QVERIFY2(key.key() != Qt::Key_unknown, qPrintable(strStep));
        // A key without a star is pressed once. It goes straight to the grid, whatever has the
        // focus.
        for (int i = 0; i < (repeated.size() > 1 ? repeated.last().toInt() : 1); ++i)
            QTest::keyClick(m_pDlg->GetGrid(), key.key(), key.keyboardModifiers());
        QCoreApplication::sendPostedEvents();
    }
}

void TestRowEditing::WithOpenMenu(const std::function<void(QMenu*)>& act)
{
    // Shared and not a plain local, so that a timer firing after this function has returned would
    // still write to living memory.
    auto bFound = std::make_shared<bool>(false);
    // Has to be set before the menu is opened: the menu runs its own event loop, and only a timer
    // already waiting can act inside it.
    QTimer::singleShot(0, this, [act, bFound] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu)
            return;
        *bFound = true;
        act(pMenu);
        // The act may have closed the menu already. If neither did, OpenContextMenu() would go on
        // waiting and the test would hang.
        if (pMenu->isVisible())
            pMenu->close();
    });
    m_pDlg->GetEditCommands()->OpenContextMenu(QPoint(-1, -1));
    QVERIFY2(*bFound, "the Edit menu did not open");
    ReactivateAfterMenu();
}

void TestRowEditing::ReactivateAfterMenu()
{
    // Without an active window there is no focus widget, and the next Key() would have nowhere to
    // send its key.
    m_pDlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_pDlg.get()));
    QCoreApplication::sendPostedEvents();
}

void TestRowEditing::copyWritesOnlyTheRowsFormat()
{
    // Rows 4 to 6 hold phrases 3 to 5, the numbers expected on the clipboard.
    SelectRows(4, 6);
    Key(Qt::Key_C, Qt::ControlModifier);

    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(CRowClipboard::MimeType(), QString("application/x-vocata-for-rq857-rows"));
    QCOMPARE(pData->formats(), QStringList({CRowClipboard::MimeType()}));
    // The length is given because the data ends in a 0 byte: six characters and the 0 make 7.
    QCOMPARE(pData->data(CRowClipboard::MimeType()), QByteArray("3,4,5,\0", 7));
    QCOMPARE(Slots(), Original());
    QVERIFY(!m_pDlg->GetData()->IsModified());
}

void TestRowEditing::copyOrCutThenPasteTwice_data()
{
    QTest::addColumn<int>("copyKey");
    QTest::addColumn<int>("copyModifiers");
    QTest::addColumn<int>("pasteKey");
    QTest::addColumn<int>("pasteModifiers");
    QTest::addColumn<bool>("cut");
    // The columns are plain ints, so keys and modifiers are turned into numbers here and back into
    // their Qt types in the test.
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+C, Ctrl+V") << int(Qt::Key_C) << ctrl << int(Qt::Key_V) << ctrl << false;
    QTest::newRow("Ctrl+Insert, Shift+Insert")
        << int(Qt::Key_Insert) << ctrl << int(Qt::Key_Insert) << shift << false;
    QTest::newRow("Ctrl+X, Ctrl+V") << int(Qt::Key_X) << ctrl << int(Qt::Key_V) << ctrl << true;
    QTest::newRow("Shift+Delete, Shift+Insert")
        << int(Qt::Key_Delete) << shift << int(Qt::Key_Insert) << shift << true;
}

void TestRowEditing::copyOrCutThenPasteTwice()
{
    QFETCH(int, copyKey);
    QFETCH(int, copyModifiers);
    QFETCH(int, pasteKey);
    QFETCH(int, pasteModifiers);
    QFETCH(bool, cut);
    SelectRows(3, 5);
    Key(Qt::Key(copyKey), Qt::KeyboardModifiers(copyModifiers));
    // Holds for Cut as well: the rows are emptied by the paste and not by the cut, so a cut that
    // is never pasted loses nothing.
    QCOMPARE(Slots(), Original());
    SelectRows(10, 10);
    Key(Qt::Key(pasteKey), Qt::KeyboardModifiers(pasteModifiers));

    QStringList expected = Original();
    for (int i = 0; i < 3; ++i)
        expected[9 + i] = Original()[2 + i];
    if (cut)
        expected[2] = expected[3] = expected[4] = "-";
    QCOMPARE(Slots(), expected);
    QVERIFY(m_pDlg->GetData()->IsModified());
    QCOMPARE(m_pDlg->GetGrid()->GetCellText(10, 1), QString("p2"));
    QCOMPARE(m_pDlg->GetGrid()->GetCurrentRow(), 10);
    // After a pasted cut the clipboard no longer offers the rows; a copy keeps its numbers.
    QCOMPARE(CRowClipboard::Get(), cut ? QString() : QString("2,3,4,"));

    // A copy pastes again; a cut was a move and is used up.
    SelectRows(20, 20);
    Key(Qt::Key(pasteKey), Qt::KeyboardModifiers(pasteModifiers));
    if (!cut) {
        for (int i = 0; i < 3; ++i)
            expected[19 + i] = Original()[2 + i];
    }
    QCOMPARE(Slots(), expected);
}

// A paste that would replace phrases of filled rows asks once, naming them,
// with No the default; rows the pasted rows come from are not lost, and
// empty rows are filled without a word.
void TestRowEditing::replaceAsksFirst_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("targetRow");
    QTest::addColumn<QVector<int>>("emptied"); // phrases emptied first
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    const QVector<int> none;
    QTest::newRow("onto filled rows, no")
        << false << 11 << none << int(IDNO) << "Replace the phrases in 3 filled rows (10–12)?";
    QTest::newRow("onto filled rows, yes")
        << false << 11 << none << int(IDYES) << "Replace the phrases in 3 filled rows (10–12)?";
    // An answer of 0 queues nothing, so the prompt gives its default, which the test sets to 0.
    // Only IDYES may lead to a paste.
    QTest::newRow("nothing answered is no")
        << false << 11 << none << 0 << "Replace the phrases in 3 filled rows (10–12)?";
    QTest::newRow("onto empty rows") << false << 11 << QVector<int>{10, 11, 12} << 0 << QString();
    // With 10 and 12 emptied, only phrase 11 would be lost, and the question changes to the
    // singular.
    QTest::newRow("onto rows partly filled") << false << 11 << QVector<int>{10, 12} << int(IDYES)
                                             << "Replace the phrase in 1 filled row (11)?";
    QTest::newRow("moved onto their own rows")
        << true << 4 << none << int(IDYES) << "Replace the phrase in 1 filled row (5)?";
    QTest::newRow("up to the last row")
        << false << 46 << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30} << int(IDNO)
        << "Replace the phrases in 2 filled rows (45–46)?";
}

void TestRowEditing::replaceAsksFirst()
{
    QFETCH(bool, cut);
    QFETCH(int, targetRow);
    QFETCH(QVector<int>, emptied);
    QFETCH(int, answer);
    QFETCH(QString, question);
    // Takes back the Yes that init() set for every question; otherwise a missing answer would
    // count as agreement.
    m_pPrompt->AnswerYesNoWith(0);
    for (const int nPhrase : emptied)
        m_pDlg->GetData()->GetPhrase(nPhrase)->Reset(ResetSound::None);
    const QStringList before = Slots();
    SelectRows(3, 5);
    Key(cut ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
    SelectRows(targetRow, targetRow);
    if (answer != 0)
        m_pPrompt->QueueAnswer(answer);
    Key(Qt::Key_V, Qt::ControlModifier);

    // All the messages are collected, so a second question would make the lists differ just as a
    // missing one would.
    QStringList asked;
    for (const auto& message : m_pPrompt->m_messages) {
        asked.append(message.strText);
        QCOMPARE(message.style, PromptStyle::QuestionYesNo);
    }
    QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{question});
    // With no question the paste goes ahead; with one it needs IDYES. The slots and the modified
    // flag both have to agree with this.
    const bool bPasted = question.isEmpty() || answer == IDYES;
    QCOMPARE(Slots() != before, bPasted);
    QCOMPARE(m_pDlg->GetData()->IsModified(), bPasted);
}

void TestRowEditing::cutThenEditPastesTheCutVersion()
{
    SelectRows(3, 5);
    Key(Qt::Key_X, Qt::ControlModifier);
    // The edit falls between cut and paste. The paste must bring p3 as it was when cut, and the
    // source slot is emptied even though it now reads "edited".
    m_pDlg->GetData()->GetPhrase(3)->SetText("edited");
    SelectRows(10, 10);
    Key(Qt::Key_V, Qt::ControlModifier);

    QStringList expected = Original();
    expected[9] = "p2:102";
    expected[10] = "p3:103";
    expected[11] = "p4:104";
    expected[2] = expected[3] = expected[4] = "-";
    QCOMPARE(Slots(), expected);
}

void TestRowEditing::drop_data()
{
    using RowDrag::Outcome;
    QTest::addColumn<int>("targetRow");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("modified");
    // Dropping rows where they already are is accepted as a drop but must not mark the data as
    // modified.
    QTest::newRow("onto their own first row") << 3 << Outcome::Taken << Original() << false;
    QStringList down = Original();
    // Phrases 2 and 3 move to slots 3 and 4. Source and target overlap at slot 3, so the move has
    // to work from copies: written straight over, p3 would be lost before it reached slot 4.
    down[2] = "-";
    down[3] = "p2:102";
    down[4] = "p3:103";
    QTest::newRow("one row down") << 4 << Outcome::Taken << down << true;
    QStringList up = Original();
    // Moving up by two leaves no overlap: slots 0 and 1 take the phrases, and 2 and 3 are both
    // emptied.
    up[0] = "p2:102";
    up[1] = "p3:103";
    up[2] = "-";
    up[3] = "-";
    QTest::newRow("two rows up") << 1 << Outcome::Taken << up << true;
    QTest::newRow("onto the title row") << 0 << Outcome::Refused << Original() << false;
}

void TestRowEditing::drop()
{
    QFETCH(int, targetRow);
    QFETCH(RowDrag::Outcome, outcome);
    QFETCH(QStringList, expected);
    QFETCH(bool, modified);
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    SelectRows(3, 4, 1, 1);
    // The first selected row is current, phrase 2. It is checked because the drop must leave the
    // current row there.
    QCOMPARE(m_pDlg->GetData()->GetCurrent(), 2);
    QCOMPARE(RowDrag::DropOn(pGrid, 3, targetRow), outcome);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(Slots(), expected);
    QCOMPARE(m_pDlg->GetData()->IsModified(), modified);
    // The current row does not travel with the dragged rows. It stays at 3, and its cell has to
    // show what that slot holds now.
    QCOMPARE(pGrid->GetCurrentRow(), 3);
    QCOMPARE(pGrid->GetCellText(3, 1), expected[2] == "-" ? QString() : QString("p2"));
}

void TestRowEditing::dragEndedOutsideTheGridChangesNothing()
{
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    SelectRows(3, 4, 1, 1);
    // The caller gets the carried data back and owns it, so the same data can be offered to the
    // grid a second time below.
    const std::unique_ptr<QMimeData> pCarried = RowDrag::DropOutside(pGrid, 3);
    QVERIFY(pCarried);
    QVERIFY(pCarried->hasFormat(CRowClipboard::MimeType()));
    // The recorded rows are gone: a later drop finds nothing to move.
    QVERIFY(RowDrag::Drop(pGrid, pCarried.get(), 10));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Slots(), Original());
    QVERIFY(!m_pDlg->GetData()->IsModified());
}

void TestRowEditing::titleRowSelectionCopiesEveryRow()
{
    // Row 0 is the title row. The bounds stay at that one row, but Copy takes the selection to
    // mean every phrase.
    SelectRows(0, 0, 1, 3);
    int r1, c1, r2, c2;
    m_pDlg->GetGrid()->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), QList<int>({0, 1, 0, 3}));
    Key(Qt::Key_C, Qt::ControlModifier);
    QString strAll;
    for (int i = 0; i < CDData::PHRASE_COUNT; ++i)
        strAll += QString::number(i) + ',';
    QCOMPARE(CRowClipboard::Get(), strAll);

    // Pasted onto row 1, every copy lands on its own slot.
    SelectRows(1, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Slots(), Original());
}

void TestRowEditing::deleteRows_data()
{
    QTest::addColumn<int>("column1");
    QTest::addColumn<int>("column2");
    QTest::addColumn<bool>("emptied");
    // The same three rows each time; only the columns differ. Delete empties them for 1 to 2 and 0
    // to 1, but not for 0 to 2 or 0 to 5.
    QTest::newRow("File Path to Size") << 1 << 2 << true;
    QTest::newRow("whole row from the number") << 0 << 5 << false;
    QTest::newRow("number column to Size") << 0 << 2 << false;
    QTest::newRow("number and File Path") << 0 << 1 << true;
}

void TestRowEditing::deleteRows()
{
    QFETCH(int, column1);
    QFETCH(int, column2);
    QFETCH(bool, emptied);
    SelectRows(3, 5, column1, column2);
    Key(Qt::Key_Delete);

    QStringList expected = Original();
    if (emptied)
        expected[2] = expected[3] = expected[4] = "-";
    QCOMPARE(Slots(), expected);
    QCOMPARE(m_pDlg->GetData()->IsModified(), emptied);
    // Row 4 is phrase 3. The Size cell is read as well, so that a slot emptied without redrawing
    // its row is noticed.
    QCOMPARE(m_pDlg->GetGrid()->GetCellText(4, 2), emptied ? QString("0.0 KB") : QString("0.1 KB"));
}

void TestRowEditing::editKeysNeedTheGridFocused()
{
    SelectRows(3, 5);
    // Any button will do: it only has to take the focus away from the grid while the selection
    // stays.
    auto* pButton = m_pDlg->findChild<QPushButton*>();
    QVERIFY(pButton);
    pButton->setFocus();
    Key(Qt::Key_X, Qt::ControlModifier);
    // The clipboard was cleared in init(), so an empty result means that Ctrl+X did not even
    // record the rows.
    QCOMPARE(CRowClipboard::Get(), QString());
    Key(Qt::Key_Delete);
    QCOMPARE(Slots(), Original());

    // Puts valid rows on the clipboard first. Without them Ctrl+V would change nothing anyway, and
    // the check would prove nothing. The 5 counts the ending 0 byte.
    PutForeignRows(QByteArray("2,3,", 5));
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Slots(), Original());
    QVERIFY(!m_pDlg->GetData()->IsModified());
}

void TestRowEditing::clipboardOfAnotherProgram()
{
    SelectRows(3, 5);
    Key(Qt::Key_C, Qt::ControlModifier);
    // Looks exactly like a list of rows but arrives as plain text and replaces the rows copied
    // before. The format decides and not the content.
    QGuiApplication::clipboard()->setText("2,3,4,");
    SelectRows(10, 10);

    // Starts as the opposite of what is expected, so the check cannot pass if the menu never
    // opened.
    bool bPasteEnabled = true;
    WithOpenMenu([&](QMenu* pMenu) { bPasteEnabled = pMenu->actions().at(2)->isEnabled(); });
    QVERIFY(!bPasteEnabled);
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Slots(), Original());
    QVERIFY(!m_pDlg->GetData()->IsModified());
    QCOMPARE(m_pDlg->GetGrid()->GetCurrentRow(), 10);
}

void TestRowEditing::contextMenuFromTheMouse()
{
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    SelectRows(3, 5);
    // The pointer is put on a row inside the selection, and the request below is built from its
    // position.
    PointAtRow(4);
    QStringList texts;
    bool bPasteEnabled = true;
    QPoint menuAt;
    // Waits for the menu's own event loop, since sendEvent() below does not return until the menu
    // has closed. All the facts are therefore collected in here and checked afterwards.
    QTimer::singleShot(0, this, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu)
            return;
        for (const QAction* pAction : pMenu->actions())
            texts.append(pAction->text());
        bPasteEnabled = pMenu->actions().at(2)->isEnabled();
        menuAt = pMenu->pos();
        // Paste is the third entry and Delete the fourth, counted from 0 as 2 and 3. A separator
        // put among the first entries would shift these numbers.
        pMenu->setActiveAction(pMenu->actions().at(3));
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    const QPoint pos = pGrid->viewport()->mapFromGlobal(QCursor::pos());
    QContextMenuEvent request(QContextMenuEvent::Mouse, pos, QCursor::pos());
    QApplication::sendEvent(pGrid->viewport(), &request);
    ReactivateAfterMenu();

    QCOMPARE(texts, QStringList({"Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V", "&Delete\tDel",
                                 "&Apply Optimize Option\tCtrl+T", "&Fit Trims\tCtrl+Shift+T",
                                 "&Import and Convert...", "Spea&k Text...\tCtrl+K"}));
    QVERIFY(!bPasteEnabled);
    QCOMPARE(menuAt, QCursor::pos());
    // Delete, chosen in the menu, empties the selected rows.
    QStringList expected = Original();
    expected[2] = expected[3] = expected[4] = "-";
    QCOMPARE(Slots(), expected);
    QVERIFY(pGrid->hasFocus());

    // With rows of ours on the clipboard, Paste can be chosen.
    Key(Qt::Key_C, Qt::ControlModifier);
    WithOpenMenu([&](QMenu* pMenu) { bPasteEnabled = pMenu->actions().at(2)->isEnabled(); });
    QVERIFY(bPasteEnabled);
}

void TestRowEditing::keyboardMenuStaysInsideTheGrid()
{
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    SelectRows(3, 3, 2, 2);
    // File Path widened until Size, the current column, runs past the
    // grid's right edge.
    const int nNumberWidth = pGrid->GetColumnWidth(0) / CGridCtrl::TWIPS_PER_PIXEL;
    // The first column ends 20 pixels before the grid's right edge, so Size begins on screen and
    // runs out of it. Widths are set in twips, hence the factor.
    pGrid->SetColumnWidth(1, (pGrid->width() - nNumberWidth - 20) * CGridCtrl::TWIPS_PER_PIXEL);
    QVERIFY(pGrid->IsColumnOnScreen(1));
    QVERIFY(pGrid->IsColumnOnScreen(2));
    const QPoint gridTopLeft = pGrid->mapToGlobal(QPoint(0, 0));
    // The title row and rows 1 to 3 are added up before dividing, so the twips are rounded once
    // and not for each row.
    const int nRowsBottom = (pGrid->GetRowHeight(0) + pGrid->GetRowHeight(1) +
                             pGrid->GetRowHeight(2) + pGrid->GetRowHeight(3)) /
                            CGridCtrl::TWIPS_PER_PIXEL;
    // The menu belongs at the lower right corner of the current cell. That corner lies outside the
    // grid, so the grid's width takes its place.
    QCOMPARE(m_pDlg->GetEditCommands()->CurrentCellMenuPoint(),
             gridTopLeft + QPoint(pGrid->width(), nRowsBottom));

    // Shift+F10 and the Menu key open it there (or further left, to fit
    // the screen).
    for (const auto& key : {std::make_pair(Qt::Key_F10, Qt::ShiftModifier),
                            std::make_pair(Qt::Key_Menu, Qt::NoModifier)}) {
        QPoint menuAt;
        // Set anew for each key, because each press opens a menu that would otherwise stay open
        // and block.
        QTimer::singleShot(0, this, [&] {
            if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menuAt = pMenu->pos();
                pMenu->close();
            }
        });
        Key(key.first, key.second);
        ReactivateAfterMenu();
        // Still null when no menu came up, since only the timer fills it in.
        QVERIFY(!menuAt.isNull());
        QVERIFY(menuAt.x() <= gridTopLeft.x() + pGrid->width());
    }
}

void TestRowEditing::parseRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("skipped");
    QTest::newRow("as written") << "3,4,5," << QList<int>({3, 4, 5}) << 0;
    QTest::newRow("empty") << "" << QList<int>() << 0;
    // 46 is the last slot and is accepted; the number after the last comma counts even without a
    // comma of its own.
    QTest::newRow("last without comma") << "3,46" << QList<int>({3, 46}) << 0;
    QTest::newRow("only a number") << "7" << QList<int>({7}) << 0;
    // 47 and 100 are left out and counted, which makes 2. The others keep their order, 2 before 0,
    // and are not sorted.
    QTest::newRow("outside the slots") << "47,2,100,0," << QList<int>({2, 0}) << 2;
    // A number too large for an int is skipped like one outside the slots and does not stop the
    // reading: 5 still comes through.
    QTest::newRow("too many digits") << "99999999999999999999,5," << QList<int>({5}) << 1;
}

void TestRowEditing::parseRows()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, rows);
    QFETCH(int, skipped);
    // Starts at -1, so a count of 0 shows that ParseRows() wrote it.
    int nSkipped = -1;
    QCOMPARE(CRowClipboard::ParseRows(text, CDData::PHRASE_COUNT, &nSkipped), rows);
    QCOMPARE(nSkipped, skipped);
}

void TestRowEditing::pasteOfForeignText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QStringList skipped = Original();
    // 47 and 1000 leave no gap: phrases 2 and 4 land side by side in slots 9 and 10.
    skipped[9] = "p2:102";
    skipped[10] = "p4:104";
    QTest::newRow("numbers outside the slots left out")
        << QByteArray("2,47,4,1000,", 13) << skipped;
    QStringList last = Original();
    last[9] = "p3:103";
    last[10] = "p5:105";
    QTest::newRow("last number without its comma") << QByteArray("3,5", 4) << last;
    // The length of 7 takes in the 0 in the middle and what follows it. The 6 after the 0 must not
    // be pasted, so the result equals that of "3,5".
    QTest::newRow("read up to the 0 byte") << QByteArray("3,5\0,6,", 7) << last;
}

void TestRowEditing::pasteOfForeignText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    // The spares hold copies only of what this window copied: all of them.
    SelectRows(0, 0, 1, 1);
    Key(Qt::Key_C, Qt::ControlModifier);
    // Replaces the numbers but not the copies the window has made, so the paste finds a phrase for
    // each valid number.
    PutForeignRows(bytes);
    SelectRows(10, 10);
    Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Slots(), expected);
}

void TestRowEditing::moveRunningPastTheLastRow_data()
{
    QTest::addColumn<bool>("drag");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("targetRow");
    QTest::addColumn<QStringList>("expected");
    // Phrase 2 moves to the last slot; 3 and 4 have nowhere to go and stay.
    QStringList cut = Original();
    // Row 47 is slot 46, the last. Only the row that was really moved is emptied, so slots 3 and 4
    // keep their phrases although they were cut.
    cut[46] = "p2:102";
    cut[2] = "-";
    QTest::newRow("Cut, then Paste on the last row") << false << 3 << 5 << 47 << cut;
    // Phrase 45 moves down one; 46 has no row below and keeps its place
    // until 45's copy overwrites it, as any move overwrites its target.
    QStringList dragged = Original();
    dragged[45] = "-";
    dragged[46] = "p45:145";
    QTest::newRow("drag the last two rows down one") << true << 46 << 47 << 47 << dragged;
    QStringList apart = Original();
    // Phrases 40 and 41 are dragged to slot 46. Only 40 fits, so slot 40 is emptied and 41 stays
    // where it is.
    apart[46] = "p40:140";
    apart[40] = "-";
    QTest::newRow("drag two rows onto the last") << true << 41 << 42 << 47 << apart;
}

void TestRowEditing::moveRunningPastTheLastRow()
{
    QFETCH(bool, drag);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    QFETCH(int, targetRow);
    QFETCH(QStringList, expected);
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    SelectRows(firstRow, lastRow, 1, 1);
    if (drag) {
        // A drop that only partly fits still counts as taken and not as refused.
        QCOMPARE(RowDrag::DropOn(pGrid, firstRow, targetRow), RowDrag::Outcome::Taken);
    } else {
        Key(Qt::Key_X, Qt::ControlModifier);
        SelectRows(targetRow, targetRow);
        Key(Qt::Key_V, Qt::ControlModifier);
    }
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Slots(), expected);
}

void TestRowEditing::selectionByKeysAndClicks_data()
{
    // Moves and clicks without Shift set the anchor and the current cell;
    // with Shift they extend the selection from the anchor to the cell
    // reached. The selection is (row1, column1, row2, column2).
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QList<int>>("selection");
    // Down three times goes from row 5 to 8 and takes the anchor along; Shift+Down then selects 8
    // to 9. An anchor left at the click would give 5 to 9.
    QTest::newRow("arrows move the anchor")
        << "click 5:1, Down*3, Shift+Down" << QList<int>({8, 1, 9, 1});
    QTest::newRow("Ctrl+Home moves the anchor")
        << "click 33:1, Ctrl+Home, Shift+Down*2" << QList<int>({1, 1, 3, 1});
    // Ctrl+End goes to the last row and the last column, 47 and 5, so the Shift step up gives rows
    // 46 to 47 in column 5.
    QTest::newRow("Ctrl+End moves the anchor")
        << "click 10:2, Ctrl+End, Shift+Up" << QList<int>({46, 5, 47, 5});
    QTest::newRow("Home and End move the anchor along the row")
        << "click 10:2, Home, Shift+End" << QList<int>({10, 1, 10, 5});
    // Row 3 is less than a page from the top, so Page Up stops at row 1. Page Down from 45 stops
    // at 47 in the same way.
    QTest::newRow("Page Up moves the anchor")
        << "click 3:1, PgUp, Shift+Down" << QList<int>({1, 1, 2, 1});
    QTest::newRow("Page Down moves the anchor")
        << "click 45:2, PgDown, Shift+Up" << QList<int>({46, 2, 47, 2});
    // Down to 7, then up three to 4. The bounds are always given in ascending order, so the
    // anchor, row 5, is now the lower end.
    QTest::newRow("Shift+arrows go back past the anchor")
        << "click 5:2, Shift+Down*2, Shift+Up*3" << QList<int>({4, 2, 5, 2});
    QTest::newRow("Shift+arrows across the columns")
        << "click 5:1, Shift+Right*2, Shift+Down" << QList<int>({5, 1, 6, 3});
    QTest::newRow("Ctrl+Shift+Home extends to the first row")
        << "click 6:2, Ctrl+Shift+Home" << QList<int>({1, 1, 6, 2});
    QTest::newRow("a move without Shift ends the extension")
        << "click 5:1, Shift+Down*2, Down, Shift+Down" << QList<int>({8, 1, 9, 1});
    QTest::newRow("Shift+click extends from the clicked cell")
        << "click 5:1, Shift+click 9:2" << QList<int>({5, 1, 9, 2});
    QTest::newRow("Shift+click extends from the anchor the keys set")
        << "click 5:1, Down*2, Shift+click 3:1" << QList<int>({3, 1, 7, 1});
    // The Play and Open cells act on a plain click. With Shift they only extend, which the test
    // also checks by counting the sound outputs.
    QTest::newRow("Shift+click on a Play cell extends")
        << "click 5:1, Shift+click 8:4" << QList<int>({5, 1, 8, 4});
    QTest::newRow("Shift+click on an Open cell extends upwards")
        << "click 9:2, Shift+click 6:3" << QList<int>({6, 2, 9, 3});
    QTest::newRow("Shift+arrows after Shift+click keep the anchor")
        << "click 5:1, Shift+click 7:1, Shift+Down" << QList<int>({5, 1, 8, 1});
    QTest::newRow("a click after keys moves the anchor")
        << "click 5:1, Down*3, click 12:2, Shift+Up" << QList<int>({11, 2, 12, 2});
    // Ctrl+End first takes the current cell far away, to row 47. The number click must still
    // anchor row 6, and both number clicks select all the columns, 1 to 5.
    QTest::newRow("a click on a number anchors its row")
        << "Ctrl+End, click 6:0, Shift+click 8:0" << QList<int>({6, 1, 8, 5});
}

void TestRowEditing::selectionByKeysAndClicks()
{
    QFETCH(QString, sequence);
    QFETCH(QList<int>, selection);
    Play(sequence);
    int r1, c1, r2, c2;
    m_pDlg->GetGrid()->GetSelectionBounds(r1, c1, r2, c2);
    QCOMPARE(QList<int>({r1, c1, r2, c2}), selection);
    // The bounds alone could hide a gap or an extra row, so each row is asked whether it is really
    // selected. Row 0 is left out, being the title.
    for (int nRow = 1; nRow < m_pDlg->GetGrid()->GetRowCount(); ++nRow)
        QCOMPARE(m_pDlg->GetGrid()->IsCellSelected(nRow, c1), nRow >= r1 && nRow <= r2);
    // Clicks that extend run no command.
    QCOMPARE(m_pSound->m_nOutputsCreated, 0);
    QCOMPARE(Slots(), Original());
}

// As a user did it: the rows the keys selected are the rows copied, and
// pasting puts those and no more over the rows from the one pasted on.
void TestRowEditing::copyOfRowsSelectedByKeysPastesThoseRows()
{
    // The click on row 33 is there to leave an old anchor behind. Had Ctrl+Home not moved it, the
    // copy would take in rows 3 to 33 and not the three at the top.
    Play("click 33:1, Ctrl+Home, Shift+Down*2, Ctrl+C");
    QCOMPARE(CRowClipboard::Get(), QString("0,1,2,"));
    Play("click 11:1, Ctrl+V");

    QStringList expected = Original();
    for (int i = 0; i < 3; ++i)
        expected[10 + i] = Original()[i];
    QCOMPARE(Slots(), expected);
}

QTEST_MAIN(TestRowEditing)
#include "tst_rowediting.moc"

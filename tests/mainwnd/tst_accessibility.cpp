// The main window as screen readers and keyboards get it: every control and
// grid cell named, the Open, Play and Rec cells pressed through their
// accessible action, the usage and the preview in words, the menus on the
// keys of other desktops, and focus that shows on one control only.
#include "WindowTestBase.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "mainwnd/CapacityStatusBar.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/HelpFile.h"
#include "mainwnd/PhrasePreviewPane.h"
#include "mainwnd/VocataDlg.h"
#include "optimize/widgets/OptimizeRulesDlg.h"

#include <QAccessible>
#include <QApplication>
#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

// The contrast ratio of two colours, as the accessibility guidelines measure
// it (1 to 21).
double Contrast(const QColor& a, const QColor& b)
{
    // Relative luminance from 0 for black to 1 for white: the channels are made linear first, then
    // weighted by how bright the eye finds them, green the most.
    const auto luminance = [](const QColor& color) {
        const auto linear = [](double c) {
            // Undoes the sRGB encoding, which is a straight line near black and a power curve
            // above it.
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
               0.0722 * linear(color.blueF());
    };
    // The offset keeps black from dividing by zero and sets the top of the scale: white on black
    // gives 1.05 / 0.05 = 21.
    const double dA = luminance(a) + 0.05;
    const double dB = luminance(b) + 0.05;
    // The lighter colour goes on top, so the order of the arguments does not matter and equal
    // colours give 1.
    return qMax(dA, dB) / qMin(dA, dB);
}

QString Describe(const QAccessibleInterface* pAccessible)
{
    QString strText;
    // QDebug prints the role by its enumerator's name, so a path in a fault can be read without
    // looking up numbers.
    QDebug(&strText).nospace() << pAccessible->role() << " '"
                               << pAccessible->text(QAccessible::Name) << "'";
    return strText;
}

// What a walk of the accessible tree found wrong, and what it met.
struct TreeWalk
{
    // Faults are gathered instead of ending the walk, so one run reports all that it met, each
    // with its path from the window.
    QStringList faults;
    int nTables = 0;
    int nGauges = 0;
    int nCells = 0;

    void Visit(QAccessibleInterface* pAccessible, const QString& strPath, int nDepth)
    {
        // Also ends the recursion if the tree should ever lead back into itself.
        if (nDepth > 32) {
            faults.append(strPath + ": deeper than any window goes");
            return;
        }
        const QAccessible::Role role = pAccessible->role();
        const QAccessible::State state = pAccessible->state();
        const QAccessibleActionInterface* pActions = pAccessible->actionInterface();
        const bool bActionable = pActions && !pActions->actionNames().isEmpty();
        const bool bCell = role == QAccessible::Cell || role == QAccessible::ColumnHeader ||
                           role == QAccessible::RowHeader;
        // A name is asked of whatever can be reached or operated, and of cells, tables and gauges
        // even when they take neither focus nor actions.
        const bool bNeedsName = state.focusable || bActionable || bCell ||
                                role == QAccessible::Table || role == QAccessible::ProgressBar;
        // A name made up of spaces counts as none, since a screen reader would say nothing for it.
        if (bNeedsName && pAccessible->text(QAccessible::Name).trimmed().isEmpty())
            faults.append(strPath + ": no name");
        // Such a button would swallow a Tab press with nothing on screen to show where the focus
        // went.
        if (role == QAccessible::PushButton && state.focusable && state.invisible)
            faults.append(strPath + ": a hidden button takes the focus");
        // The comparisons add 1 or 0. Header cells are left out of nCells, which counts the Cell
        // role alone.
        nTables += role == QAccessible::Table;
        nGauges += role == QAccessible::ProgressBar;
        nCells += role == QAccessible::Cell;
        for (int i = 0; i < pAccessible->childCount(); ++i) {
            QAccessibleInterface* pChild = pAccessible->child(i);
            // Visit and Describe both use the pointer at once, so a missing child is noted and
            // passed over here.
            if (!pChild) {
                faults.append(strPath + QStringLiteral(": child %1 missing").arg(i));
                continue;
            }
            Visit(pChild, strPath + QLatin1Char('/') + Describe(pChild), nDepth + 1);
        }
    }
};

} // namespace

// Runs each test, and each row of its data, on a newly opened window. Three ways of counting meet
// here. Grid rows and columns include the title row and the number column; the accessible table
// interface counts data cells from 0; phrases count from 0 as well. Phrase 3 is therefore grid row
// 4 and table row 3, and a grid column is one more than its table column.
class TestAccessibility : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyObjectIsNamed();
    void gridCellsSayWhatTheyDo_data();
    void gridCellsSayWhatTheyDo();
    void tableAnswersForAnyPlace_data();
    void tableAnswersForAnyPlace();
    void cellActionsRunTheirCommand_data();
    void cellActionsRunTheirCommand();
    void usageInWords_data();
    void usageInWords();
    void previewSaysWhatTheTrimsKeep_data();
    void previewSaysWhatTheTrimsKeep();

    void menuKeys_data();
    void menuKeys();
    void focusedCellStandsOut();
    void onlyTheFocusedButtonLooksFocused();
    void enterPressesTheFocusedButton();
    void tabReachesThePreviewAndTheCapacity();

private:
    CGridCtrl* Grid() const { return m_pDlg->GetGrid(); }
    // Qt keeps the interface in its own cache and owns it, so the tests never delete it.
    QAccessibleInterface* Table() const { return QAccessible::queryAccessibleInterface(Grid()); }
    // The accessible cell at grid row nRow, column nColumn (title row and
    // number column included), as the table hands it out.
    QAccessibleInterface* GridCell(int nRow, int nColumn) const
    {
        // Children run row by row through titles and numbers too. With five data columns and the
        // number column a row has six, so row 4, column 2 is child 4 * 6 + 2 = 26.
        return Table()->child(nRow * Grid()->GetColumnCount() + nColumn);
    }
    void GiveSound(int nPhrase, const QByteArray& samples, const QString& strText);
    QWidget* Control(const QString& strName) const;
};

void TestAccessibility::init()
{
    // The settings, prompt and sound devices have to stand before the window opens: it is built on
    // the profile, and its recovery folder comes from the environment set here.
    StartWindowTest();
    OpenWindow();
}

void TestAccessibility::cleanup()
{
    EndWindowTest();
}

// Gives a phrase its sound from a wave image built in memory, so no file is needed, then refreshes
// the grid to show it. A failed QVERIFY leaves this helper only: the test is marked as failed, but
// its caller goes on.
void TestAccessibility::GiveSound(int nPhrase, const QByteArray& samples, const QString& strText)
{
    const QByteArray image = CWaveBuilder::Standard(samples);
    CPhrase* pPhrase = m_pDlg->GetData()->GetPhrase(nPhrase);
    QVERIFY(pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
    pPhrase->CommitRawSound();
    pPhrase->SetText(strText);
    m_pDlg->RefreshGrid();
}

// Finds a control by its object name. QVERIFY cannot be used in a function that returns a value,
// so a wrong name ends the whole run through qFatal, and callers need no null check.
QWidget* TestAccessibility::Control(const QString& strName) const
{
    QWidget* pControl = m_pDlg->findChild<QWidget*>(strName);
    if (!pControl)
        qFatal("no control %s", qPrintable(strName));
    return pControl;
}

void TestAccessibility::everyObjectIsNamed()
{
    // One filled phrase among empty ones lets the walk meet both kinds of row.
    GiveSound(2, Speech(40), QStringLiteral("two.wav"));
    TreeWalk walk;
    QAccessibleInterface* pWindow = QAccessible::queryAccessibleInterface(m_pDlg.get());
    walk.Visit(pWindow, Describe(pWindow), 0);
    QVERIFY2(walk.faults.isEmpty(), qPrintable(walk.faults.join(QLatin1Char('\n'))));
    // The walk went through the grid and the status bar: the phrase table,
    // the threshold lists' drop-down lists, the gauge.
    QCOMPARE(walk.nTables, 1);
    QCOMPARE(walk.nGauges, 1);
    // 47 phrases of 5 columns make 235 data cells. It is a lower bound because the drop-down lists
    // may add cells of their own.
    QVERIFY2(walk.nCells >= 47 * 5, qPrintable(QString::number(walk.nCells)));
}

void TestAccessibility::gridCellsSayWhatTheyDo_data()
{
    QTest::addColumn<int>("nRow");
    QTest::addColumn<int>("nColumn");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QStringList>("actions");

    // The lists are compared whole, so the order counts as well: press comes before set focus.
    const QStringList pressable = {QAccessibleActionInterface::pressAction(),
                                   QAccessibleActionInterface::setFocusAction()};
    const QStringList plain = {QAccessibleActionInterface::setFocusAction()};
    const int nCell = QAccessible::Cell;
    QTest::newRow("Open") << 1 << int(CVocataDlg::COLUMN_OPEN) << nCell << "Open phrase 0"
                          << pressable;
    QTest::newRow("Play") << 4 << int(CVocataDlg::COLUMN_PLAY) << nCell << "Play phrase 3"
                          << pressable;
    // The last grid row, 47, holds phrase 46.
    QTest::newRow("Rec") << 47 << int(CVocataDlg::COLUMN_REC) << nCell << "Record phrase 46"
                         << pressable;
    // The 300 samples last 300 / 8000 = 0.0375 s, and the expected text cuts this to 0.03 instead
    // of rounding it up.
    QTest::newRow("File Path with a file")
        << 4 << int(CVocataDlg::COLUMN_PATH) << nCell << "No. 3, three.wav, 0.03 s" << plain;
    QTest::newRow("empty File Path")
        << 5 << int(CVocataDlg::COLUMN_PATH) << nCell << "No. 4, empty" << plain;
    QTest::newRow("Size") << 4 << int(CVocataDlg::COLUMN_SIZE) << nCell << "0.3 KB" << plain;
    // Titles and row numbers offer no action, yet they must still have an action interface,
    // because the test asks it for its names.
    QTest::newRow("No. header") << 0 << int(CVocataDlg::COLUMN_NUMBER)
                                << int(QAccessible::ColumnHeader) << "No." << QStringList();
    QTest::newRow("Play title") << 0 << int(CVocataDlg::COLUMN_PLAY)
                                << int(QAccessible::ColumnHeader) << "Play" << QStringList();
    QTest::newRow("number") << 4 << int(CVocataDlg::COLUMN_NUMBER) << int(QAccessible::RowHeader)
                            << "No. 3" << QStringList();
}

void TestAccessibility::gridCellsSayWhatTheyDo()
{
    QFETCH(int, nRow);
    QFETCH(int, nColumn);
    QFETCH(int, role);
    QFETCH(QString, strName);
    QFETCH(QStringList, actions);

    // Fills grid row 4 alone; row 5 stays empty for the row of data that needs an empty phrase.
    GiveSound(3, QByteArray(300, '\x90'), QStringLiteral("three.wav"));
    QAccessibleInterface* pTable = Table();
    QVERIFY(pTable->tableInterface());
    QCOMPARE(pTable->text(QAccessible::Name), QStringLiteral("Phrases"));
    QCOMPARE(Grid()->verticalHeader()->accessibleName(), QStringLiteral("No."));

    QAccessibleInterface* pCell = GridCell(nRow, nColumn);
    QVERIFY(pCell);
    QCOMPARE(int(pCell->role()), role);
    QCOMPARE(pCell->text(QAccessible::Name), strName);
    QCOMPARE(pCell->actionInterface()->actionNames(), actions);
    QCOMPARE(pCell->parent(), pTable);
    // The way back from a cell to its index must agree with the way GridCell reached it, or a
    // screen reader would lose its place.
    QCOMPARE(pTable->indexOfChild(pCell), nRow * Grid()->GetColumnCount() + nColumn);
    QCOMPARE(pCell->rect(), Grid()->GetCellScreenRect(nRow, nColumn));
    // The title and number cells are done: what follows holds for data cells.
    if (role != QAccessible::Cell)
        return;
    // A data cell knows its place in the table and its headers.
    QAccessibleTableCellInterface* pPlace = pCell->tableCellInterface();
    QVERIFY(pPlace);
    // The table interface leaves out the title row and the number column, hence one less in both
    // directions.
    QCOMPARE(pPlace->rowIndex(), nRow - 1);
    QCOMPARE(pPlace->columnIndex(), nColumn - 1);
    // This compares pointers, not contents: the table has to hand out the same interface for a
    // cell whichever way it is asked. The header checks below rely on that too.
    QCOMPARE(pTable->tableInterface()->cellAt(nRow - 1, nColumn - 1), pCell);
    QCOMPARE(pPlace->rowHeaderCells(), QList<QAccessibleInterface*>{GridCell(nRow, 0)});
    QCOMPARE(pPlace->columnHeaderCells(), QList<QAccessibleInterface*>{GridCell(0, nColumn)});
}

void TestAccessibility::tableAnswersForAnyPlace_data()
{
    QTest::addColumn<int>("nRow");
    QTest::addColumn<int>("nColumn");
    QTest::addColumn<bool>("bInside");

    QTest::newRow("first cell") << 0 << 0 << true;
    // The last of 47 rows and 5 columns, both counted from 0.
    QTest::newRow("last cell") << 46 << 4 << true;
    QTest::newRow("below the last row") << 47 << 0 << false;
    QTest::newRow("right of the last column") << 0 << 5 << false;
    QTest::newRow("far away") << 1000 << 1000 << false;
    QTest::newRow("before the first") << -1 << -1 << false;
}

void TestAccessibility::tableAnswersForAnyPlace()
{
    QFETCH(int, nRow);
    QFETCH(int, nColumn);
    QFETCH(bool, bInside);

    // The bus bridge reads the table-cell interface of whatever cellAt gives,
    // for any index a screen reader sends: it must never be missing.
    QAccessibleTableInterface* pTable = Table()->tableInterface();
    QCOMPARE(pTable->rowCount(), 47);
    QCOMPARE(pTable->columnCount(), 5);
    QAccessibleInterface* pCell = pTable->cellAt(nRow, nColumn);
    QVERIFY(pCell);
    QAccessibleTableCellInterface* pPlace = pCell->tableCellInterface();
    QVERIFY(pPlace);
    // Outside the table a cell still comes back, but it says it is invalid, with -1 for its place
    // and 0 for its extents.
    QCOMPARE(pCell->isValid(), bInside);
    QCOMPARE(pPlace->rowIndex(), bInside ? nRow : -1);
    QCOMPARE(pPlace->columnIndex(), bInside ? nColumn : -1);
    QCOMPARE(pPlace->rowExtent(), bInside ? 1 : 0);
    QCOMPARE(pPlace->columnExtent(), bInside ? 1 : 0);
    // In a newly opened window the first data cell is the one selected.
    QCOMPARE(pPlace->isSelected(), nRow == 0 && nColumn == 0);
    QCOMPARE(Table()->indexOfChild(pCell) >= 0, bInside);

    // Every index of the row-and-column lookup by index, as the bridge does it.
    for (int nIndex = 0; nIndex < Table()->childCount() + 5; ++nIndex) {
        // Five data columns make index 7 row 1, column 2. The child count takes in titles and
        // numbers too, so the loop runs on past index 234, the last data cell, and a cell must
        // come back there as well.
        QAccessibleInterface* pAny = pTable->cellAt(nIndex / 5, nIndex % 5);
        QVERIFY2(pAny && pAny->tableCellInterface(), qPrintable(QString::number(nIndex)));
    }
}

void TestAccessibility::cellActionsRunTheirCommand_data()
{
    QTest::addColumn<int>("nColumn");
    QTest::addColumn<QString>("strAction");
    QTest::addColumn<bool>("bPlays");
    QTest::addColumn<bool>("bGetsFile");

    const QString strPress = QAccessibleActionInterface::pressAction();
    const QString strFocus = QAccessibleActionInterface::setFocusAction();
    QTest::newRow("Press on Play plays")
        << int(CVocataDlg::COLUMN_PLAY) << strPress << true << false;
    QTest::newRow("Press on Open imports the chosen file and plays it")
        << int(CVocataDlg::COLUMN_OPEN) << strPress << true << true;
    QTest::newRow("SetFocus on Play only selects")
        << int(CVocataDlg::COLUMN_PLAY) << strFocus << false << false;
    // File Path does not list the press action, so asking for it must leave the sound, the text
    // and the focus alone.
    QTest::newRow("Press on File Path does nothing")
        << int(CVocataDlg::COLUMN_PATH) << strPress << false << false;
}

void TestAccessibility::cellActionsRunTheirCommand()
{
    QFETCH(int, nColumn);
    QFETCH(QString, strAction);
    QFETCH(bool, bPlays);
    QFETCH(bool, bGetsFile);

    GiveSound(3, Speech(40), QStringLiteral("three.wav"));
    const QString strNewFile = WriteWave(QStringLiteral("new.wav"), Speech(60));
    QVERIFY(!strNewFile.isEmpty());
    // The answer has to be waiting before the action, as the file is asked for while the command
    // runs.
    if (bGetsFile)
        m_pPrompt->QueueFile(strNewFile);
    // Set focus selects in any cell, a press just where it also plays; the press on File Path is
    // the one case that selects nothing.
    const bool bSelects = strAction == QAccessibleActionInterface::setFocusAction() || bPlays;
    // Takes the focus off the grid first, so that finding it there later proves the action moved
    // it.
    Control(QStringLiteral("phraseLengths"))->setFocus();

    QAccessibleInterface* pCell = GridCell(4, nColumn);
    pCell->actionInterface()->doAction(strAction);
    // The command runs once the screen reader has its answer.
    QCOMPARE(m_pSound->m_nOutputsCreated, 0);
    // The first call runs the command the action queued, the second delivers what that command may
    // have posted in turn.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();

    // An output device being created stands for playing, so no real sound is needed.
    QCOMPARE(m_pSound->m_nOutputsCreated, bPlays ? 1 : 0);
    QCOMPARE(m_pPrompt->m_nUnscripted, 0);
    const QString strPath = Grid()->GetCellText(4, CVocataDlg::COLUMN_PATH);
    QCOMPARE(strPath, bGetsFile ? strNewFile : QStringLiteral("three.wav"));
    if (!bSelects)
        return;
    QCOMPARE(Grid()->GetCurrentRow(), 4);
    QCOMPARE(Grid()->GetCurrentColumn(), nColumn);
    QVERIFY(Grid()->hasFocus());
    // Grid row 4 is phrase 3: the selection must reach the data set too, not just the grid.
    QCOMPARE(m_pDlg->GetData()->GetCurrent(), 3);
    // The interface fetched before the action must report the new state, so state is worked out
    // when asked.
    QVERIFY(pCell->state().focused);
    QVERIFY(pCell->state().selected);
    QCOMPARE(Table()->focusChild(), pCell);
}

void TestAccessibility::usageInWords_data()
{
    QTest::addColumn<int>("nUsed");
    QTest::addColumn<QString>("strWords");

    // 81,786 / 3,762,324 is 2.17 %, shown as 2.
    QTest::newRow("a little") << 81786 << "81,786 of 3,762,324 bytes, 2 %";
    QTest::newRow("nearly nothing") << 256 << "256 of 3,762,324 bytes, 0 %";
    // The percentage is cut, not rounded: 99.99997 % stays 99, so 100 % appears when the last byte
    // is used and no sooner.
    QTest::newRow("just below full") << 3762323 << "3,762,323 of 3,762,324 bytes, 99 %";
    QTest::newRow("full") << 3762324 << "3,762,324 of 3,762,324 bytes, 100 %";
    // Above the capacity the excess takes the place of the percentage: 3,776,668 - 3,762,324 =
    // 14,344.
    QTest::newRow("over") << 3776668
                          << "3,776,668 of 3,762,324 bytes, over the capacity by 14,344 bytes";
}

void TestAccessibility::usageInWords()
{
    QFETCH(int, nUsed);
    QFETCH(QString, strWords);

    CCapacityStatusBar* pStatusBar = m_pDlg->GetStatusBar();
    // Feeds the bar directly, as these exact byte counts would be hard to reach with real phrases.
    // The expected words hold while MAX_DATA_SIZE is 3,762,324.
    pStatusBar->ShowUsage(nUsed, CD857Data::MAX_DATA_SIZE);
    QAccessibleInterface* pGauge = QAccessible::queryAccessibleInterface(pStatusBar->GetGauge());
    QCOMPARE(pGauge->role(), QAccessible::ProgressBar);
    QCOMPARE(pGauge->text(QAccessible::Name), QStringLiteral("Space used"));
    QCOMPARE(pGauge->text(QAccessible::Description), strWords);
    QAccessibleInterface* pCount = QAccessible::queryAccessibleInterface(pStatusBar->GetSizeText());
    QCOMPARE(pCount->text(QAccessible::Name), "Space used: " + strWords);
    // Focusable so that Tab can stop on it, and read-only so that it is not announced as an edit.
    QVERIFY(pCount->state().focusable);
    QVERIFY(pCount->state().readOnly);

    // The window's own count, from the data set.
    GiveSound(5, QByteArray(1000, '\x90'), QStringLiteral("five.wav"));
    // Phrase 5 is the only one with sound, so the header and its image make up the whole count.
    const int nWindowUsed =
        m_pDlg->GetData()->GetHeaderSize() + m_pDlg->GetData()->GetPhrase(5)->GetSoundImageSize();
    QCOMPARE(pGauge->text(QAccessible::Description),
             CCapacityStatusBar::UsageInWords(nWindowUsed, CD857Data::MAX_DATA_SIZE));
}

void TestAccessibility::previewSaysWhatTheTrimsKeep_data()
{
    QTest::addColumn<bool>("bSound");
    QTest::addColumn<bool>("bTrims");
    QTest::addColumn<QByteArray>("samples");
    QTest::addColumn<QString>("strWords");

    // 5600 samples at 8000 a second are 0.70 s. With the trims on, the expected 0.35, 0.14 and
    // 0.19 add up to 0.68 because each figure is cut to two decimals.
    const QByteArray speech = Speech(40);
    QTest::newRow("no sound") << false << false << QByteArray() << "No sound";
    QTest::newRow("trims off") << true << false << speech << "The trims keep all of the 0.70 s.";
    // 1600 samples of silence, 2400 of tone, 1600 of silence.
    QTest::newRow("trims on") << true << true << speech
                              << "The trims keep 0.35 s of the 0.70 s: they cut 0.14 s at the "
                                 "start and 0.19 s at the end.";
    // 4000 samples are 0.50 s, all at the silent level 0x80, so nothing is left after the trims.
    QTest::newRow("silence") << true << true << QByteArray(4000, '\x80')
                             << "The trims keep nothing of the 0.50 s. Lower the Reduction Level "
                                "or the Silence Threshold, or turn on Sound Level Optimization.";
}

void TestAccessibility::previewSaysWhatTheTrimsKeep()
{
    QFETCH(bool, bSound);
    QFETCH(bool, bTrims);
    QFETCH(QByteArray, samples);
    QFETCH(QString, strWords);

    if (bTrims)
        TurnOnEveryRule();
    // The preview runs the chain on the raw sound, which a loaded file keeps.
    if (bSound)
        QVERIFY(m_pDlg->GetData()->GetPhrase(0)->LoadWaveFile(WriteWave("zero.wav", samples),
                                                              LoadNotice::Silent));
    // The rules are applied before the refresh, so that the window shows their result and not the
    // sound as loaded.
    m_pDlg->GetOptions()->ApplyToPhrase(0);
    m_pDlg->RefreshGrid();

    CPhrasePreviewPane* pPreview = m_pDlg->GetPreview();
    auto* pLengths = pPreview->findChild<QLabel*>(QStringLiteral("phraseLengths"));
    QAccessibleInterface* pLine = QAccessible::queryAccessibleInterface(pLengths);
    // The line reads as it shows, and both say what the trims keep.
    QCOMPARE(pLine->text(QAccessible::Name), pLengths->text());
    // The pane and the line in it carry the same description, so the words are heard whichever of
    // the two a screen reader lands on.
    const QString strDescription =
        QAccessible::queryAccessibleInterface(pPreview)->text(QAccessible::Description);
    QCOMPARE(pLine->text(QAccessible::Description), strDescription);
    QCOMPARE(strDescription, strWords);
}

void TestAccessibility::menuKeys_data()
{
    QTest::addColumn<QString>("strFocus");
    QTest::addColumn<int>("nKey");
    QTest::addColumn<int>("nModifiers");
    QTest::addColumn<QString>("strMenu");

    const int nAlt = Qt::AltModifier;
    const int nNone = Qt::NoModifier;
    QTest::newRow("Alt+E in the grid") << "grid" << int(Qt::Key_E) << nAlt << "&Edit";
    QTest::newRow("Alt+E on a button") << "button" << int(Qt::Key_E) << nAlt << "&Edit";
    // Edits, lists, buttons and the grid each have their own use for keys, so the menu keys are
    // tried from all of these.
    QTest::newRow("Alt+E in a level edit") << "2301" << int(Qt::Key_E) << nAlt << "&Edit";
    QTest::newRow("F10 in the grid") << "grid" << int(Qt::Key_F10) << nNone << "&File";
    QTest::newRow("F10 on a button") << "button" << int(Qt::Key_F10) << nNone << "&File";
    QTest::newRow("F10 on a threshold list") << "2102" << int(Qt::Key_F10) << nNone << "&File";
}

void TestAccessibility::menuKeys()
{
    QFETCH(QString, strFocus);
    QFETCH(int, nKey);
    QFETCH(int, nModifiers);
    QFETCH(QString, strMenu);

    // A disabled edit cannot take the focus, and the level edit is usable only with its rule on.
    TurnOnEveryRule();
    // "button" takes the first push button found; any word other than the two special ones is an
    // object name.
    QWidget* pFocus = strFocus == u"grid"     ? Grid()
                      : strFocus == u"button" ? m_pDlg->findChild<QPushButton*>()
                                              : Control(strFocus);
    pFocus->setFocus();
    QVERIFY(pFocus->hasFocus());
    QTest::keyClick(pFocus, Qt::Key(nKey), Qt::KeyboardModifiers(nModifiers));

    // The cast gives null both when nothing popped up and when the popup is no menu, so one check
    // covers both.
    auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(pMenu);
    QCOMPARE(pMenu->title(), strMenu);
    QCOMPARE(m_pDlg->findChild<QMenuBar*>()->activeAction(), pMenu->menuAction());
    // An open popup takes the keyboard, so the menu is closed and seen gone before cleanup
    // destroys the window.
    pMenu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TestAccessibility::focusedCellStandsOut()
{
    CGridCtrl* pGrid = Grid();
    pGrid->SelectCells(5, CVocataDlg::COLUMN_PATH, 7, CVocataDlg::COLUMN_SIZE);
    // Grid row 5 is model row 4. The cell measured is the first corner of the selection, which is
    // expected to hold the focus.
    const QRect cell = pGrid->visualRect(pGrid->model()->index(4, CVocataDlg::COLUMN_PATH - 1));
    const QPoint edge(cell.left(), cell.center().y());
    // Compares a pixel on the cell's left border with one in its middle: a focus frame makes them
    // differ, a plain selection does not. Points are used as pixels, which holds at a device pixel
    // ratio of 1.
    const auto contrastAtEdge = [&] {
        const QImage image = pGrid->viewport()->grab().toImage();
        return Contrast(image.pixelColor(edge), image.pixelColor(cell.center()));
    };

    pGrid->setFocus();
    QVERIFY(pGrid->hasFocus());
    const double dFocused = contrastAtEdge();
    // 3 to 1 is the least contrast the accessibility guidelines ask of a focus mark.
    QVERIFY2(dFocused >= 3.0, qPrintable(QString::number(dFocused)));

    // Elsewhere the focus leaves the cell as the rest of the selection.
    m_pDlg->findChild<QPushButton*>()->setFocus();
    const double dUnfocused = contrastAtEdge();
    // Nearly 1, which means border and middle look alike; the small margin allows for slight
    // shading.
    QVERIFY2(dUnfocused < 1.1, qPrintable(QString::number(dUnfocused)));
}

void TestAccessibility::onlyTheFocusedButtonLooksFocused()
{
    const QList<QPushButton*> buttons = m_pDlg->findChildren<QPushButton*>();
    // Fixes the number found, since the loops below would pass without checking anything on an
    // empty list.
    QCOMPARE(buttons.size(), 4);
    for (QPushButton* pButton : buttons) {
        pButton->setFocus();
        QTest::keyClick(pButton, Qt::Key_Tab);
        QVERIFY(!pButton->hasFocus());
        // No button keeps a default ring once the focus has gone on.
        for (const QPushButton* pAny : buttons) {
            QVERIFY2(!pAny->isDefault(), qPrintable(pAny->text()));
            // In a QDialog, a button with autoDefault on becomes the default when it gets the
            // focus, so the flag has to be off as well.
            QVERIFY2(!pAny->autoDefault(), qPrintable(pAny->text()));
        }
    }
}

void TestAccessibility::enterPressesTheFocusedButton()
{
    QPushButton* pHelp = nullptr;
    for (QPushButton* pButton : m_pDlg->findChildren<QPushButton*>()) {
        if (pButton->text() == u"Help")
            pHelp = pButton;
    }
    QVERIFY(pHelp);
    pHelp->setFocus();
    // Qt ties Return on a push button to its default and autoDefault flags, which the test above
    // requires to be off, so the click has to come about without them.
    QTest::keyClick(pHelp, Qt::Key_Return);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    // The message is proof that Help ran: the guide is expected to be absent where the tests run,
    // so the button ends in this error.
    QCOMPARE(m_pPrompt->m_messages[0].strText, "Failed to launch help.\n\n" +
                                                   CHelpFile::GuidePath() +
                                                   " could not be shown: there is no such file.");
    // Return must not also act as a dialog's accept key and close the window.
    QVERIFY(m_pDlg->isVisible());
}

void TestAccessibility::tabReachesThePreviewAndTheCapacity()
{
    Grid()->setFocus();
    QStringList reached;
    for (int i = 0; i < 2; ++i) {
        // The key goes to whatever has the focus now, so the second Tab starts from where the
        // first one arrived.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* pFocus = QApplication::focusWidget();
        reached.append(pFocus->objectName());
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pFocus);
        QVERIFY(pAccessible->state().focused);
        QVERIFY(pAccessible->state().readOnly);
        QVERIFY(!pAccessible->text(QAccessible::Name).isEmpty());
    }
    // Checks the order too: Tab leaves the grid at once instead of stepping through its cells,
    // then reaches the preview line and the capacity text.
    QCOMPARE(reached, (QStringList{"phraseLengths", "capacityText"}));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

// What a screen reader user hears of the main window's commands without
// moving the focus: the notice that says it, and what the row commands, the
// panel, playback and the capacity tell through it.
#include "WindowTestBase.h"

#include "audio/Phrase.h"
#include "controls/ScreenReaderNotice.h"
#include "data/D857Data.h"
#include "mainwnd/CapacityStatusBar.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/VocataDlg.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QTest>

// Each test acts on the open window and then asks Said() for the text the action added. A call of
// Said() whose result is dropped clears away what earlier steps said, so that the next comparison
// sees one action alone.
class TestSpokenFeedback : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noticeIsANotificationOfItsOwn();
    void rowCommandsAreSaid();
    void playOnAnEmptyRowIsSaid();
    void panelChangeSaysWhatTheTrimsKeep();
    void capacityIsSaidWhileOver();
    void windowIsAFrameNamedByItsFile();

private:
    // What the window's notice said once the current turn of the event loop
    // ended; empty when nothing new was said since the last call.
    QString Said();
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void GiveSound(int nPhrase);

    int m_nHeard = 0;
};

void TestSpokenFeedback::init()
{
    StartWindowTest();
    OpenWindow();
    m_nHeard = 0;
    // Takes the new window's text as the starting point, because Said() still remembers the text
    // of the test before.
    Said();
}

void TestSpokenFeedback::cleanup()
{
    EndWindowTest();
}

// The notice holds its messages back until the event loop turns, so the events are processed
// before its accessible name is read. A name equal to the last one counts as silence: a command
// that repeats its message word for word gives an empty string here.
QString TestSpokenFeedback::Said()
{
    QCoreApplication::processEvents();
    CScreenReaderNotice* pNotice = CScreenReaderNotice::Of(m_pDlg.get());
    QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pNotice);
    // Each saying gives the notice a new name; an unchanged one was said
    // before unless the test says otherwise.
    static QString strLast;
    const QString strNow = pAccessible->text(QAccessible::Name);
    const QString strNew = strNow == strLast ? QString() : strNow;
    strLast = strNow;
    return strNew;
}

// The key goes to the widget that has the focus, as a user's would, so a test has to place the
// focus first.
void TestSpokenFeedback::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::sendPostedEvents();
}

// Loads straight into the phrase, past the window's commands, so the grid has to be refreshed by
// hand. A failing QVERIFY leaves only this helper; the test that called it runs on.
void TestSpokenFeedback::GiveSound(int nPhrase)
{
    CPhrase* pPhrase = m_pDlg->GetData()->GetPhrase(nPhrase);
    const QString strPath = WriteWave(QStringLiteral("p%1.wav").arg(nPhrase), Speech(40));
    QVERIFY(pPhrase->LoadWaveFile(strPath, LoadNotice::Silent));
    pPhrase->Reoptimize();
    m_pDlg->RefreshGrid();
}

void TestSpokenFeedback::noticeIsANotificationOfItsOwn()
{
    // A second notice beside the window's own, so that nothing the window says mixes with these
    // messages.
    CScreenReaderNotice notice(m_pDlg.get());
    notice.Announce(QStringLiteral("Rows 1 to 3 selected"));
    notice.Announce(QStringLiteral("Done: Delete of 3 rows."));
    notice.Announce(QStringLiteral("Rows 1 to 3 selected"));
    notice.Announce(QString());
    // Announce only collects: the text is still empty here, which leaves time to drop repeats
    // within one turn.
    QCOMPARE(notice.GetMessage(), QString());
    // Four calls leave two messages, since the repeat and the empty text add nothing. The first
    // gets a full stop because it has none; the second already ends with one and gets no other.
    QCoreApplication::processEvents();
    // One turn's messages are said once each, together, as sentences.
    QCOMPARE(notice.GetMessage(), QStringLiteral("Rows 1 to 3 selected. Done: Delete of 3 rows."));

    QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(&notice);
    QCOMPARE(pAccessible->role(), QAccessible::Notification);
    QCOMPARE(pAccessible->text(QAccessible::Name), notice.GetMessage());
    // Read alone, not with the window it sits in.
    QCOMPARE(pAccessible->parent()->role(), QAccessible::Application);
    // The notice exists for accessibility alone: it stays hidden and cannot take the focus from
    // the user's place.
    QVERIFY(!notice.isVisible());
    QCOMPARE(notice.focusPolicy(), Qt::NoFocus);
}

void TestSpokenFeedback::rowCommandsAreSaid()
{
    for (int nPhrase : {1, 2, 3})
        GiveSound(nPhrase);
    Said();
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    // Grid rows count the header, so grid row 2 holds phrase 1.
    pGrid->SelectCells(2, 1, 2, 1);
    pGrid->setFocus();
    Said();

    Key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(Said(), QStringLiteral("Rows 1 to 2 selected."));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(Said(), QStringLiteral("Rows 1 to 3 selected."));
    Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Said(), QStringLiteral("Copied rows 1 to 3."));
    // Cutting leaves the sounds in place until a paste: the Delete that follows still finds three
    // rows to empty.
    Key(Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(Said(), QStringLiteral("Cut rows 1 to 3: paste to move them."));
    Key(Qt::Key_Delete);
    QVERIFY(m_pDlg->GetData()->GetPhrase(2)->HasNoSound());
    QCOMPARE(Said(), QStringLiteral("Done: Delete of 3 rows."));
    Key(Qt::Key_Z, Qt::ControlModifier);
    // Only the end is compared, as other messages of the same turn may stand before it.
    QVERIFY2(Said().endsWith(QStringLiteral("Undone: Delete of 3 rows.")), "undo");
    // Redo empties the rows again, which the next Delete relies on to find nothing.
    Key(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY2(Said().endsWith(QStringLiteral("Redone: Delete of 3 rows.")), "redo");
    // Deleting empty rows changes nothing, and says so.
    Key(Qt::Key_Delete);
    QCOMPARE(Said(), QStringLiteral("Nothing to delete: the rows are empty."));
    // A move that leaves one row selected says nothing of the selection.
    Key(Qt::Key_Down);
    QVERIFY(!Said().contains(QStringLiteral("selected")));
}

void TestSpokenFeedback::playOnAnEmptyRowIsSaid()
{
    GiveSound(4);
    // The grid row and the phrase number are passed side by side and differ by the header: 8 and 7
    // mean the same row.
    m_pDlg->DispatchCellAction(8, 7, CVocataDlg::COLUMN_PLAY, CVocataDlg::CellActionCommand);
    QCOMPARE(Said(), QStringLiteral("No. 7 is empty: nothing to play."));
    // The notice is the whole answer: no sound output is opened and no unexpected prompt comes up.
    QCOMPARE(m_pSound->m_nOutputsCreated, 0);
    QCOMPARE(m_pPrompt->m_nUnscripted, 0);

    m_pDlg->DispatchCellAction(5, 4, CVocataDlg::COLUMN_PLAY, CVocataDlg::CellActionCommand);
    QVERIFY(m_pDlg->GetData()->GetPhrase(4)->IsPlaying());
    // Drops whatever the start of playback said; phrase 4 has to be still playing when the second
    // command comes.
    Said();
    m_pDlg->DispatchCellAction(5, 4, CVocataDlg::COLUMN_PLAY, CVocataDlg::CellActionCommand);
    QCOMPARE(Said(), QStringLiteral("No. 4 is playing already."));
}

void TestSpokenFeedback::panelChangeSaysWhatTheTrimsKeep()
{
    GiveSound(2);
    m_pDlg->GetGrid()->SelectCells(3, 1, 3, 1);
    // The current phrase is set to match the selection: grid row 3 is phrase 2, the one with a
    // sound.
    m_pDlg->GetData()->SetCurrent(2);
    m_pDlg->RefreshGrid();
    Said();
    auto* pTrimTop = m_pDlg->GetOptions()->findChild<QCheckBox*>(QStringLiteral("2202"));
    QVERIFY(pTrimTop);
    pTrimTop->setFocus();
    QTest::keyClick(pTrimTop, Qt::Key_Space);
    QVERIFY(pTrimTop->isChecked());
    const QString strSaid = Said();
    // Only the fixed wording is compared, so the rest of the sentence can vary with the sound and
    // the settings.
    QVERIFY2(strSaid.startsWith(QStringLiteral("The trims keep ")), qPrintable(strSaid));
    QVERIFY2(strSaid.contains(QStringLiteral("at the start")), qPrintable(strSaid));
}

void TestSpokenFeedback::capacityIsSaidWhileOver()
{
    CCapacityStatusBar* pBar = m_pDlg->GetStatusBar();
    QCOMPARE(QAccessible::queryAccessibleInterface(pBar)->role(), QAccessible::StatusBar);
    // The arguments are the bytes used and the capacity. A set that fits and fitted before says
    // nothing.
    pBar->ShowUsage(1000, 2000);
    QCOMPARE(Said(), QString());
    pBar->ShowUsage(2500, 2000);
    QCOMPARE(Said(), QStringLiteral("Over the capacity: 2,500 of 2,000 bytes, over the capacity "
                                    "by 500 bytes."));
    // Still over, but by another amount, so it is said again: 2,100 - 2,000 leaves 100 bytes.
    pBar->ShowUsage(2100, 2000);
    QVERIFY(Said().endsWith(QStringLiteral("over the capacity by 100 bytes.")));
    // The return below the limit is said once, with 1,900 / 2,000 = 95 %; the further drop to
    // 1,800 crosses nothing and stays silent.
    pBar->ShowUsage(1900, 2000);
    QCOMPARE(Said(), QStringLiteral("The set fits again: 1,900 of 2,000 bytes, 95 %."));
    pBar->ShowUsage(1800, 2000);
    QCOMPARE(Said(), QString());
}

void TestSpokenFeedback::windowIsAFrameNamedByItsFile()
{
    QAccessibleInterface* pWindow = QAccessible::queryAccessibleInterface(m_pDlg.get());
    QCOMPARE(pWindow->role(), QAccessible::Window);
    QCOMPARE(pWindow->text(QAccessible::Name), QStringLiteral("Untitled - Vocata for RQ857"));

    const QString strFixture = QFINDTESTDATA(QStringLiteral("../data/fixtures/text-growth.D857"));
    QVERIFY(!strFixture.isEmpty());
    // Works on a copy in the test's own folder, because the save further down writes to the opened
    // file.
    const QString strSet = m_pDir->filePath(QStringLiteral("Fleet.D857"));
    QVERIFY(QFile::copy(strFixture, strSet));
    m_pDlg->OpenDataFile(strSet);
    QCoreApplication::sendPostedEvents();
    // The title bar shows the full path, while the accessible name carries the bare file name, so
    // the folders are not read out each time.
    QCOMPARE(m_pDlg->windowTitle(), strSet + QStringLiteral(" - Vocata for RQ857"));
    QCOMPARE(pWindow->text(QAccessible::Name), QStringLiteral("Fleet.D857 - Vocata for RQ857"));
    QVERIFY(!pWindow->text(QAccessible::Description).contains(m_pDir->path()));

    // Saving is confirmed: nothing else shows it to a screen reader user.
    GiveSound(3);
    // GiveSound bypasses the window's commands, so the flag is set by hand; its being cleared
    // afterwards shows that Ctrl+S did save.
    m_pDlg->GetData()->SetModified(true);
    Said();
    QTest::keyClick(m_pDlg.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!m_pDlg->GetData()->IsModified());
    QCOMPARE(Said(), QStringLiteral("Saved Fleet.D857."));
}

QTEST_MAIN(TestSpokenFeedback)
#include "tst_spokenfeedback.moc"

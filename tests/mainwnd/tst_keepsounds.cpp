/*
 * Drives the main window with clicks and keys and checks three things after each action: the
 * messages shown, the undo steps counted and the bytes of the phrases. Before each test, init()
 * loads a loud sound into phrase 3 and a quiet one into phrase 4, then turns the top trim on while
 * a row without sound is current. Neither loaded phrase has that trim in its own chain yet, so a
 * test that selects one finds the box off and has to turn it on again. The helpers take phrase
 * numbers, and Row() turns these into grid rows.
 */
#include "WindowTestBase.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "mainwnd/ArrivalChain.h"
#include "mainwnd/CellCommands.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/PhrasePreviewPane.h"
#include "mainwnd/VocataDlg.h"
#include "optimize/widgets/OptimizeRulesDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

// The window never loses a phrase's sound without a word: the trims may not
// empty a sound that had samples, a sound no device can play is kept, and
// selections and deletes touch only what the user picked.
class TestKeepSounds : public CWindowTestBase
{
    Q_OBJECT

private slots:
    // Runs before each data row as well as each plain test, so no test sees what another did to
    // the window.
    void init();
    void cleanup();
    void trimsNeverEmptyASound_data();
    void trimsNeverEmptyASound();
    void emptySoundStaysEmpty();
    void panelChangeThatWouldEmptyIsNotApplied();
    void playWithoutADeviceKeepsTheSound();
    void numberClickAnchorsTheSelection();
    void deleteOfEmptyRowsChangesNothing();
    void importOverTheCapacitySaysSoAtOnce_data();
    void importOverTheCapacitySaysSoAtOnce();

private:
    // Phrase numbers, counted from 0. Messages and undo texts use the same numbers ("No. 4", "row
    // 3"), while grid rows also count the header and need Row().
    enum
    {
        LOUD = 3,  // speech the trims keep
        QUIET = 4, // a tone inside the trims' silence band
    };
    CPhrase* Phrase(int nPhrase) const { return m_pDlg->GetData()->GetPhrase(nPhrase); }
    CGridCtrl* Grid() const { return m_pDlg->GetGrid(); }
    // Phrase 3 is one grid row below the row numbered 3 when there is one header row. SelectCells
    // and GetSelectionBounds count in grid rows; the model and the header sections count in
    // phrases.
    int Row(int nPhrase) const { return Grid()->GetHeaderRowCount() + nPhrase; }
    void Load(int nPhrase, const QString& strPath);
    void ClickCell(int nPhrase, int nColumn);
    void ClickNumber(int nPhrase, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QCheckBox* TopTrim() const;
    // Phrase nPhrase becomes current; the panel shows its chain.
    void SelectCurrent(int nPhrase);
    QList<int> SelectedRows() const;

    // Full paths of the files init() writes. A phrase loaded by the window takes its path as text,
    // so the tests compare GetText() with these.
    QString m_strLoud;
    QString m_strQuiet;
};

void TestKeepSounds::init()
{
    StartWindowTest();
    OpenWindow();
    // Both sounds come from the same generator. What counts is that the top trim leaves part of
    // Speech(60) and nothing of Speech(6).
    m_strLoud = WriteWave("loud.wav", Speech(60));
    m_strQuiet = WriteWave("quiet.wav", Speech(6));
    // The sounds go straight into the phrases, past the window's commands. The history therefore
    // starts at 0 steps and the data unmodified, which later checks rely on.
    Load(LOUD, m_strLoud);
    Load(QUIET, m_strQuiet);
    m_pDlg->RefreshGrid();
    Grid()->setFocus();
    // The first row, without sound, is current: the trim goes on there.
    QTest::mouseClick(TopTrim(), Qt::LeftButton);
    QVERIFY(TopTrim()->isChecked());
    // Turning the trim on over a row without sound must not count as a step, or every step count
    // below would be off by one.
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), 0);
}

void TestKeepSounds::cleanup()
{
    EndWindowTest();
}

void TestKeepSounds::Load(int nPhrase, const QString& strPath)
{
    // A failing QVERIFY here returns from Load() only; the caller carries on, with the test
    // already marked as failed.
    QVERIFY(Phrase(nPhrase)->LoadWaveFile(strPath, LoadNotice::Silent));
    Phrase(nPhrase)->Reoptimize();
}

void TestKeepSounds::ClickCell(int nPhrase, int nColumn)
{
    QWidget* pViewport = Grid()->viewport();
    // Scrolling comes first because the viewport positions read next depend on it. The model has
    // no number column, so grid column nColumn is model column nColumn - 1.
    Grid()->scrollTo(Grid()->model()->index(nPhrase, nColumn - 1));
    const QPoint pos(Grid()->columnViewportPosition(nColumn - 1) + 4,
                     Grid()->rowViewportPosition(nPhrase) + Grid()->rowHeight(nPhrase) / 2);
    // The real pointer is moved too, so that code asking for the global cursor position finds the
    // place the click event names.
    QCursor::setPos(pViewport->mapToGlobal(pos));
    QTest::mouseClick(pViewport, Qt::LeftButton, Qt::NoModifier, pos);
    QCoreApplication::sendPostedEvents();
}

void TestKeepSounds::ClickNumber(int nPhrase, Qt::KeyboardModifiers modifiers)
{
    // The numbers are the vertical header, a widget with its own viewport; a click sent to the
    // grid's viewport would not reach them.
    QWidget* pNumbers = Grid()->verticalHeader()->viewport();
    const QPoint pos(3, Grid()->verticalHeader()->sectionViewportPosition(nPhrase) + 3);
    QCursor::setPos(pNumbers->mapToGlobal(pos));
    QTest::mouseClick(pNumbers, Qt::LeftButton, modifiers, pos);
    QCoreApplication::sendPostedEvents();
}

void TestKeepSounds::SelectCurrent(int nPhrase)
{
    // Selecting the cell is what makes the phrase current. The posted events are delivered before
    // the check, so the panel has caught up when a test touches it.
    Grid()->SelectCells(Row(nPhrase), 1, Row(nPhrase), 1);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_pDlg->GetData()->GetCurrent(), nPhrase);
}

QCheckBox* TestKeepSounds::TopTrim() const
{
    // The check box is found by its object name, "2202". A rename in the panel makes this null,
    // and the first click on it fails.
    return m_pDlg->GetOptions()->findChild<QCheckBox*>(QStringLiteral("2202"));
}

QList<int> TestKeepSounds::SelectedRows() const
{
    int nRow1, nColumn1, nRow2, nColumn2;
    Grid()->GetSelectionBounds(nRow1, nColumn1, nRow2, nColumn2);
    // First and last grid row, header included, so tests compare with Row(n) and not with n.
    return {nRow1, nRow2};
}

void TestKeepSounds::trimsNeverEmptyASound_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("named");
    // The third value is what the message must call the sound: its row number where a row was the
    // target, but the file name for the drop, where the quiet file gets no row.
    QTest::newRow("Play cell") << "play" << int(QUIET) << "No. 4";
    QTest::newRow("Open cell") << "open" << 10 << "No. 10";
    QTest::newRow("Apply Optimize Option") << "apply" << int(QUIET) << "No. 4";
    QTest::newRow("drop of several files") << "drop" << 10 << "quiet.wav";
}

void TestKeepSounds::trimsNeverEmptyASound()
{
    QFETCH(QString, command);
    QFETCH(int, target);
    QFETCH(QString, named);
    // Files come in with the panel's trims as they are: fitted to the speech,
    // they would keep it.
    m_pDlg->GetCellCommands()->GetArrival()->SetFitting(false);
    // Both are taken before the command, so the last two checks can tell that a refused sound left
    // the target's old bytes and text in place.
    const QByteArray before = Phrase(target)->GetSound();
    const QString strText = Phrase(target)->GetText();
    int nSteps = 0;
    if (command == "play") {
        // The row becomes current and its panel shows the trim on, which
        // the row cannot follow; Play then runs that chain.
        SelectCurrent(QUIET);
        QTest::mouseClick(TopTrim(), Qt::LeftButton);
        QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), 0);
        ClickCell(QUIET, CVocataDlg::COLUMN_PLAY);
    } else if (command == "open") {
        // The file is queued before the click, because the Open cell asks for it during the click.
        m_pPrompt->QueueFile(m_strQuiet);
        ClickCell(10, CVocataDlg::COLUMN_OPEN);
    } else if (command == "apply") {
        SelectCurrent(LOUD);
        // The loud row follows the trim at once: one step.
        QTest::mouseClick(TopTrim(), Qt::LeftButton);
        nSteps = 1;
        // Only the length is compared: shorter than the full speech means the trim has run on this
        // row.
        QVERIFY(Phrase(LOUD)->GetSound().size() < Speech(60).size());
        // The selection covers phrases 3 and 4. The loud one already follows the trim, so Ctrl+T
        // adds no step to the one counted, and only No. 4 is named.
        Grid()->SelectCells(Row(LOUD), 1, Row(QUIET), 2);
        Grid()->setFocus();
        QTest::keyClick(Grid(), Qt::Key_T, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents();
    } else {
        // The quiet file comes first on purpose. It is left out and uses up no row, so the loud
        // one lands in row 10 and row 11 stays without sound.
        m_pDlg->ImportSoundFiles(10, {m_strQuiet, m_strLoud});
        nSteps = 1; // the loud file goes into row 10 instead
    }

    // Exactly one message in each case, even where two rows or two files were handled.
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    const QString strMessage = m_pPrompt->m_messages.first().strText;
    QVERIFY2(strMessage.startsWith("The trims leave nothing of ") && strMessage.contains(named) &&
                 strMessage.contains("turn on Sound Level Optimization"),
             qPrintable(strMessage));
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), nSteps);
    if (command == "drop") {
        QCOMPARE(Phrase(10)->GetText(), m_strLoud);
        QVERIFY(Phrase(11)->HasNoSound());
        return;
    }
    QCOMPARE(Phrase(target)->GetSound(), before);
    QCOMPARE(Phrase(target)->GetText(), strText);
}

void TestKeepSounds::emptySoundStaysEmpty()
{
    // A phrase that holds an empty sound differs from one with none. Play has nothing to trim away
    // here, so it must neither warn nor change the kind of emptiness.
    Phrase(7)->Reset(ResetSound::Empty);
    m_pDlg->RefreshGrid();
    ClickCell(7, CVocataDlg::COLUMN_PLAY);
    QVERIFY(m_pPrompt->m_messages.isEmpty());
    QVERIFY(Phrase(7)->IsEmptySound());
}

void TestKeepSounds::panelChangeThatWouldEmptyIsNotApplied()
{
    SelectCurrent(QUIET);
    // The trim set in init() belongs to the panel as it stood on the first row; selecting this
    // phrase shows its own chain, where it is off.
    QVERIFY(!TopTrim()->isChecked());
    const QByteArray before = Phrase(QUIET)->GetSound();
    // This constructor copies the bytes, so the comparison still holds if the phrase replaces its
    // rules buffer later.
    const QByteArray rules(reinterpret_cast<const char*>(Phrase(QUIET)->GetRules()),
                           Phrase(QUIET)->GetRulesLength());
    auto* pWarning = m_pDlg->GetPreview()->findChild<QLabel*>(QStringLiteral("phraseWarning"));
    QVERIFY(pWarning);
    QVERIFY(pWarning->isHidden());

    QTest::mouseClick(TopTrim(), Qt::LeftButton);
    // The box stays on although the phrase did not take the change: panel and phrase differ until
    // the user gives way on one of them, and the warning label says so.
    QVERIFY(TopTrim()->isChecked());
    QCOMPARE(Phrase(QUIET)->GetSound(), before);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(Phrase(QUIET)->GetRules()),
                        Phrase(QUIET)->GetRulesLength()),
             rules);
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), 0);
    QVERIFY(!m_pDlg->GetData()->IsModified());
    QVERIFY(!pWarning->isHidden());
    QCOMPARE(pWarning->text(),
             QString("The trims leave nothing of this phrase. Lower the Reduction Level or the "
                     "Silence Threshold, or turn on Sound Level Optimization."));
    // Screen readers hear what the trims keep, and how to keep the sound.
    QCOMPARE(m_pDlg->GetPreview()->accessibleDescription(),
             QString("The trims keep nothing of the 0.70 s. Lower the Reduction Level or the "
                     "Silence Threshold, or turn on Sound Level Optimization."));
    QVERIFY(m_pPrompt->m_messages.isEmpty());

    // The warning belongs to the current phrase, so moving to one the trims do not empty hides it.
    SelectCurrent(LOUD);
    QVERIFY(pWarning->isHidden());
}

void TestKeepSounds::playWithoutADeviceKeepsTheSound()
{
    SelectCurrent(LOUD);
    // The row gets the trim as its chain, not yet run: Play runs it.
    TopTrim()->setChecked(true);
    m_pDlg->GetOptions()->ApplyToCurrent();
    // Set just before the click, since Play opens the output during it. The optimizing comes
    // before the failure, which is why one undo step exists afterwards.
    m_pSound->m_nOutputOpenError = SOUND_NODRIVER;
    ClickCell(LOUD, CVocataDlg::COLUMN_PLAY);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QVERIFY2(m_pPrompt->m_messages.first().strText.startsWith(
                 "No. 3 keeps its sound, but it could not be played:\n"),
             qPrintable(m_pPrompt->m_messages.first().strText));
    // The sound went through the panel's trim and stays so.
    QVERIFY(Phrase(LOUD)->GetSound().size() < Speech(60).size());
    QCOMPARE(m_pDlg->GetUndoAction()->text(), QString("&Undo Optimize on Play on row 3"));
}

void TestKeepSounds::numberClickAnchorsTheSelection()
{
    ClickNumber(3);
    // A click on the number selects that row alone and makes its phrase current, so the next Shift
    // key or Shift click has row 3 to start from.
    QCOMPARE(SelectedRows(), QList<int>({Row(3), Row(3)}));
    QCOMPARE(m_pDlg->GetData()->GetCurrent(), 3);
    QTest::keyClick(Grid(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(SelectedRows(), QList<int>({Row(3), Row(4)}));
    ClickNumber(6, Qt::ShiftModifier);
    // From 3 to 6, not 4 to 6: Shift+Down moved the end of the selection but left the anchor where
    // the first click put it.
    QCOMPARE(SelectedRows(), QList<int>({Row(3), Row(6)}));
    // Delete then empties exactly those rows.
    QTest::keyClick(Grid(), Qt::Key_Delete);
    QVERIFY(Phrase(LOUD)->HasNoSound());
    QVERIFY(Phrase(QUIET)->HasNoSound());
    // The undo text counts the rows selected, 3 to 6, though init() loaded sounds into only two of
    // them.
    QCOMPARE(m_pDlg->GetUndoAction()->text(), QString("&Undo Delete of 4 rows"));
}

void TestKeepSounds::deleteOfEmptyRowsChangesNothing()
{
    Grid()->SelectCells(Row(20), 1, Row(25), 2);
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_Delete);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_pDlg->GetData()->IsModified());
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), 0);
}

void TestKeepSounds::importOverTheCapacitySaysSoAtOnce_data()
{
    QTest::addColumn<bool>("bDrop");
    QTest::newRow("Open cell") << false;
    QTest::newRow("drop of several files") << true;
}

void TestKeepSounds::importOverTheCapacitySaysSoAtOnce()
{
    QFETCH(bool, bDrop);
    // One long sound fills the set up to 100 bytes under the capacity.
    const int nRoom = 100;
    CD857Data* pData = m_pDlg->GetData();
    // The sizes are read before phrase 3 is replaced. Its present image is added back because it
    // goes away, and the header is taken off because the new image brings its own. What remains is
    // 100 bytes, too few for the loud file.
    const int nLong = pData->GetMaxDataSize() - pData->GetDataSize() - CPhrase::WAVE_HEADER_SIZE -
                      nRoom + Phrase(LOUD)->GetSoundImageSize();
    QVERIFY(Phrase(LOUD)->LoadWaveFile(WriteWave("long.wav", QByteArray(nLong, '\x90')),
                                       LoadNotice::Silent));
    Phrase(LOUD)->Reoptimize();
    // The trim is taken out of row 20's chain so that the imported speech goes in at full length.
    TopTrim()->setChecked(false);
    m_pDlg->GetOptions()->ApplyToPhrase(20);
    QVERIFY(pData->OverCapacityText().isEmpty());

    if (bDrop) {
        // Two files, both too large for the room left, still give one message and not one for
        // each.
        m_pDlg->ImportSoundFiles(20, {m_strLoud, m_strLoud});
    } else {
        m_pPrompt->QueueFile(m_strLoud);
        ClickCell(20, CVocataDlg::COLUMN_OPEN);
    }
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    // The expected text is asked for after the import, so it describes the same overfull set the
    // message did.
    QCOMPARE(m_pPrompt->m_messages.first().strText, pData->OverCapacityText());
    QVERIFY(m_pPrompt->m_messages.first().strText.startsWith("Over Maximum Size"));
    QCOMPARE(m_pPrompt->m_messages.first().style, PromptStyle::WarningOk);
    // The sound is kept: the user decides what to shorten.
    QCOMPARE(Phrase(20)->GetText(), m_strLoud);
}

QTEST_MAIN(TestKeepSounds)
#include "tst_keepsounds.moc"

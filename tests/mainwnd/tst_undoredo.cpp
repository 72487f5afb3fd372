/*
 * Drives the main window through its phrase changes with keys, menu actions and scripted dialogs,
 * and compares complete copies of all phrases taken before the change, after it, and after undo
 * and redo. MakeChange performs one named change and returns the name its undo step should carry;
 * State and CompareStates supply the copies and find the first phrase that differs. The shared
 * setup gives the phrases their contents before any step is recorded, so a test starts with an
 * empty history. The last two tests leave the window aside and build a history of their own with
 * small limits, to see which steps are dropped.
 */
#include "RowDrag.h"
#include "WindowTestBase.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/VocataDlg.h"
#include "optimize/widgets/OptimizeRulesDlg.h"
#include "support/WaveBuilder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QtEndian>

#include <memory>

// Undo and redo of every change the window makes to the phrases, the
// modified flag following the history, the history's end at New and Open,
// its limits and its menu. Every slot starts with a sound and text of its
// own, and a few with .wav files, so a step that restored too little, too
// much or the wrong slot shows.
class TestUndoRedo : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changeUndoRedo_data();
    void changeUndoRedo();
    void playThatChangesNothingIsNoStep();
    void keysWhereverTheFocusIs_data();
    void keysWhereverTheFocusIs();
    void modifiedFollowsTheHistory();
    void undoToTheOpenedStateAsksNothingOnClose();
    void newAndOpenEndTheHistory_data();
    void newAndOpenEndTheHistory();
    void editMenu();
    void windowLimits();
    void stepLimitDropsTheOldest();
    void memoryLimit_data();
    void memoryLimit();

private:
    enum
    {
        // The only slot whose text is the path of an existing .wav file; the others hold plain
        // words such as "p7".
        FILE_SLOT = 20, // read from a data file, its .wav file still there
    };

    // Everything undo must put back of phrase n: sound, raw sound, text,
    // rule record and the sound's state.
    QByteArray Describe(int nPhrase) const;
    QList<QByteArray> State() const;
    void CompareStates(const QList<QByteArray>& actual, const QList<QByteArray>& expected) const;
    void SelectRows(int nFirstRow, int nLastRow);
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // In the recording dialog: records, stops and saves with OK.
    void RecordATake();
    // Makes the change named strChange; the name the step should have.
    QString MakeChange(const QString& strChange);
    QString SaveDataFile();
    // Takes a phrase number, not a grid row; the two differ by the header rows.
    CPhrase* Phrase(int nPhrase) const { return m_pDlg->GetData()->GetPhrase(nPhrase); }
    // The Qt stack inside the window's history, for tests that count steps or undo without sending
    // keys.
    QUndoStack* Stack() const { return m_pDlg->GetHistory()->GetStack(); }
};

void TestUndoRedo::init()
{
    StartWindowTest();
    // A failed check inside a helper returns from that helper only, so init has to ask for itself
    // before it uses a window that may not be there.
    if (QTest::currentTestFailed())
        return;
    // The clipboard outlives a window, so rows copied in one test could otherwise be pasted in the
    // next.
    QGuiApplication::clipboard()->clear();
    OpenWindow();
    if (QTest::currentTestFailed())
        return;
    // Phrase i gets 100 + i samples and the text "p" with its number: phrase 4 has 104 samples and
    // "p4", so no two slots can be mistaken for each other. The phrases are filled directly, which
    // leaves no undo steps behind.
    for (int i = 0; i < m_pDlg->GetData()->GetCount(); ++i) {
        const QByteArray image = CWaveBuilder::Standard(QByteArray(100 + i, '\x90'));
        QVERIFY(
            Phrase(i)->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
        Phrase(i)->CommitRawSound();
        Phrase(i)->SetText(QStringLiteral("p%1").arg(i));
    }
    Phrase(FILE_SLOT)->SetText(WriteWave("slot.wav", Speech(50)));
    m_pDlg->RefreshGrid();
    m_pDlg->GetGrid()->setFocus();
    QCoreApplication::sendPostedEvents();
    // Every row holds a phrase: the user agrees to each change replacing some.
    m_pPrompt->AnswerYesNoWith(IDYES);
}

void TestUndoRedo::cleanup()
{
    EndWindowTest();
}

// Sounds and rules are written as hex, and each part has its label, so a difference cannot hide
// between neighbouring parts. The flags are included because undo could bring back the right bytes
// and still leave the phrase marked wrongly.
QByteArray TestUndoRedo::Describe(int nPhrase) const
{
    const CPhrase* pPhrase = Phrase(nPhrase);
    return "sound " + pPhrase->GetSound().toHex() + " raw " + pPhrase->GetRawSound().toHex() +
           " text " + pPhrase->GetTextBytes() + " rules " +
           QByteArray(reinterpret_cast<const char*>(pPhrase->GetRules()), CPhrase::RULES_SIZE)
               .toHex() +
           " length " + QByteArray::number(pPhrase->GetRulesLength()) + " empty " +
           QByteArray::number(pPhrase->IsEmptySound()) + " loaded " +
           QByteArray::number(pPhrase->IsLoaded());
}

// The position in the list is the phrase number, which CompareStates uses in its message. The
// texts are built anew, so later changes to the phrases do not reach a state taken earlier.
QList<QByteArray> TestUndoRedo::State() const
{
    QList<QByteArray> state;
    for (int i = 0; i < m_pDlg->GetData()->GetCount(); ++i)
        state.append(Describe(i));
    return state;
}

// Stops at the first phrase that differs and names it, instead of printing long hex strings. A
// failure marks the test as failed but returns only from here, so the calling test goes on.
void TestUndoRedo::CompareStates(const QList<QByteArray>& actual,
                                 const QList<QByteArray>& expected) const
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i)
        QVERIFY2(actual[i] == expected[i], qPrintable(QStringLiteral("phrase %1 differs").arg(i)));
}

// Takes grid rows, header included: phrase 7 is at the header row count plus 7. The focus is set
// as well, because Key sends to the focused widget.
void TestUndoRedo::SelectRows(int nFirstRow, int nLastRow)
{
    m_pDlg->GetGrid()->SelectCells(nFirstRow, 1, nLastRow, 2);
    m_pDlg->GetGrid()->setFocus();
    QCoreApplication::sendPostedEvents();
}

void TestUndoRedo::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::sendPostedEvents();
}

// Runs from a timer inside the recording dialog's own event loop, while the command that opened
// the dialog is still waiting for it to close. Without a dialog it does nothing, and the caller
// then fails because no phrase changed.
void TestUndoRedo::RecordATake()
{
    auto* pRecording = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!pRecording)
        return;
    // The dialog names the row it records for: the "record" change's row 9.
    QCOMPARE(pRecording->windowTitle(), QStringLiteral("Recording No. 9"));
    // The device's reports come back as chains of posted messages.
    const auto drain = [] {
        for (int nPass = 0; nPass < 4; ++nPass)
            QCoreApplication::sendPostedEvents();
    };
    // A button that is not found is passed over; the script goes on, and the closing check at the
    // end still gets rid of the dialog.
    const auto click = [pRecording, drain](const char* pszName) {
        if (auto* pButton = pRecording->findChild<QPushButton*>(QLatin1String(pszName)))
            QTest::mouseClick(pButton, Qt::LeftButton);
        drain();
    };
    click("record");
    // The microphone gives the speech at 16 bits and twice the phrase's rate.
    QByteArray mic;
    for (const char cSample : Speech(45)) {
        // Unsigned 8-bit samples have their zero at 128, signed 16-bit ones at 0. So 128 becomes
        // 0, 144 becomes 16 * 256 = 4096 and 0 becomes -32768, the lowest value that fits. The
        // sample is appended twice to double the rate.
        const auto nValue = qToLittleEndian(qint16((quint8(cSample) - 128) * 256));
        for (int nCopy = 0; nCopy < 2; ++nCopy)
            mic.append(reinterpret_cast<const char*>(&nValue), 2);
    }
    // Feeds 640 bytes at a time, that is 320 samples of two bytes or 160 of the phrase's own. It
    // stops early once the input is gone, so a recording that ended by itself does not lead to a
    // null pointer.
    for (int nDone = 0; nDone < mic.size() && m_pSound->m_pInput; nDone += 640) {
        m_pSound->m_pInput->Feed(mic.mid(nDone, 640));
        drain();
    }
    click("stop");
    click("ok");
    // A dialog the script could not finish must not hang the test.
    if (pRecording->isVisible())
        pRecording->reject();
}

// An empty result means that the name is unknown or the action did not come about; the caller's
// comparison with the undo text then fails. Prompts are queued before the command that asks for
// them, as the command does not return until it has its answer.
QString TestUndoRedo::MakeChange(const QString& strChange)
{
    const int nHeader = m_pDlg->GetGrid()->GetHeaderRowCount();
    if (strChange == "import") {
        SelectRows(nHeader + 7, nHeader + 7);
        m_pPrompt->QueueFile(WriteWave("new.wav", Speech(40)));
        m_pDlg->DispatchCellAction(nHeader + 7, 7, CVocataDlg::COLUMN_OPEN,
                                   CVocataDlg::CellActionCommand);
        return "Import on row 7";
    }
    if (strChange == "drop of one file") {
        // Takes the phrase number directly, with no header added.
        m_pDlg->ImportSoundFiles(8, {WriteWave("one.wav", Speech(30))});
        return "Import on row 8";
    }
    if (strChange == "drop of files") {
        // The step is named after the files taken, not those offered: three files dropped from row
        // 45 on make an import of 2.
        m_pDlg->ImportSoundFiles(45,
                                 {WriteWave("a.wav", Speech(30)), WriteWave("b.wav", Speech(60)),
                                  WriteWave("c.wav", Speech(70))});
        return "Import of 2 files";
    }
    if (strChange == "play that processes anew") {
        SelectRows(nHeader + FILE_SLOT, nHeader + FILE_SLOT);
        // Turning the rules on is not a step of its own: the test still expects a single one, made
        // by the play that processes the sound with them.
        TurnOnEveryRule();
        m_pDlg->DispatchCellAction(nHeader + FILE_SLOT, FILE_SLOT, CVocataDlg::COLUMN_PLAY,
                                   CVocataDlg::CellActionCommand);
        return QString("Optimize on Play on row %1").arg(FILE_SLOT);
    }
    if (strChange == "recording") {
        SelectRows(nHeader + 9, nHeader + 9);
        m_pPrompt->QueueFile(m_pDir->filePath("take.wav"));
        // Has to be set up before the command, which blocks in the dialog until it closes; the
        // timer fires inside that wait.
        QTimer::singleShot(0, this, [this] { RecordATake(); });
        m_pDlg->DispatchCellAction(nHeader + 9, 9, CVocataDlg::COLUMN_REC,
                                   CVocataDlg::CellActionCommand);
        // The offscreen platform leaves no window active once a dialog closes.
        m_pDlg->activateWindow();
        if (!QTest::qWaitForWindowActive(m_pDlg.get()))
            return QString();
        return "Recording on row 9";
    }
    if (strChange == "paste") {
        SelectRows(4, 6);
        Key(Qt::Key_C, Qt::ControlModifier);
        // One row is enough as the target: the three copied rows fill rows 11 to 13.
        SelectRows(11, 11);
        Key(Qt::Key_V, Qt::ControlModifier);
        return "Paste of 3 rows";
    }
    if (strChange == "cut and paste") {
        SelectRows(4, 5);
        Key(Qt::Key_X, Qt::ControlModifier);
        // The target overlaps the source: rows 4 and 5 move to rows 5 and 6, so undo has to
        // restore a row that was both taken from and written to.
        SelectRows(5, 5);
        Key(Qt::Key_V, Qt::ControlModifier);
        return "Paste of 2 rows";
    }
    if (strChange == "drop of rows") {
        SelectRows(10, 12);
        // The drag carries the whole selection, so the three rows are selected first. A drop that
        // is not taken returns no name and so fails the test.
        if (RowDrag::DropOn(m_pDlg->GetGrid(), 10, 2) != RowDrag::Outcome::Taken)
            return QString();
        QCoreApplication::sendPostedEvents();
        return "Move of 3 rows";
    }
    if (strChange == "delete") {
        SelectRows(2, 4);
        Key(Qt::Key_Delete);
        return "Delete of 3 rows";
    }
    if (strChange == "apply optimize option") {
        // Two rows are selected but the step counts one: of the two, only the row of FILE_SLOT has
        // a .wav file to process again.
        SelectRows(nHeader + FILE_SLOT - 1, nHeader + FILE_SLOT);
        TurnOnEveryRule();
        Key(Qt::Key_T, Qt::ControlModifier);
        return "Apply Optimize Option to 1 row";
    }
    return QString();
}

void TestUndoRedo::changeUndoRedo_data()
{
    // The strings have to match those in MakeChange exactly; one that matches nothing would change
    // nothing and fail.
    QTest::addColumn<QString>("strChange");
    for (const char* pszChange :
         {"import", "drop of one file", "drop of files", "recording", "play that processes anew",
          "paste", "cut and paste", "drop of rows", "delete", "apply optimize option"})
        QTest::newRow(pszChange) << QString::fromLatin1(pszChange);
}

void TestUndoRedo::changeUndoRedo()
{
    QFETCH(QString, strChange);
    const QList<QByteArray> before = State();
    const QString strName = MakeChange(strChange);
    // MakeChange contains checks of its own, and a failure there does not end this test by itself.
    QVERIFY(!QTest::currentTestFailed());
    QCoreApplication::sendPostedEvents();
    const QList<QByteArray> after = State();
    // Without this, a change that did nothing would pass all the comparisons below.
    QVERIFY2(after != before, "the change changed nothing");
    // One command is one step, however many rows it touches, so a single undo has to take all of
    // it back.
    QCOMPARE(Stack()->count(), 1);
    QCOMPARE(m_pDlg->GetUndoAction()->text(), "&Undo " + strName);
    QVERIFY(m_pDlg->GetData()->IsModified());

    // The change may have left the focus elsewhere, and the keys go to the focused widget.
    m_pDlg->GetGrid()->setFocus();
    Key(Qt::Key_Z, Qt::ControlModifier);
    CompareStates(State(), before);
    QVERIFY(!m_pDlg->GetData()->IsModified());
    // Both redo shortcuts get their turn. The second undo also shows that a redo leaves the step
    // fit to be undone again.
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    CompareStates(State(), after);
    QVERIFY(m_pDlg->GetData()->IsModified());
    Key(Qt::Key_Z, Qt::ControlModifier);
    CompareStates(State(), before);
    Key(Qt::Key_Y, Qt::ControlModifier);
    CompareStates(State(), after);
}

// Unlike the play in MakeChange, nothing here turns the rules on and the phrase's text names no
// file. The sound stays as it was, and a play that changes nothing must not become a step that
// undoes nothing.
void TestUndoRedo::playThatChangesNothingIsNoStep()
{
    const int nHeader = m_pDlg->GetGrid()->GetHeaderRowCount();
    m_pDlg->DispatchCellAction(nHeader + 3, 3, CVocataDlg::COLUMN_PLAY,
                               CVocataDlg::CellActionCommand);
    QCOMPARE(Stack()->count(), 0);
    QVERIFY(!m_pDlg->GetUndoAction()->isEnabled());
}

void TestUndoRedo::keysWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("strFocus");
    QTest::newRow("grid") << "grid";
    // The numbers are object names of widgets in the options panel; "New" is matched against the
    // button's text.
    QTest::newRow("panel's edit field") << "2301";
    QTest::newRow("panel's check box") << "2201";
    QTest::newRow("New button") << "New";
}

void TestUndoRedo::keysWhereverTheFocusIs()
{
    QFETCH(QString, strFocus);
    const QList<QByteArray> before = State();
    SelectRows(2, 4);
    Key(Qt::Key_Delete);
    const QList<QByteArray> after = State();
    // The trim's edit field takes the focus only while the trim is on.
    TurnOnEveryRule();

    QWidget* pFocus = m_pDlg->GetGrid();
    if (strFocus == "New") {
        for (QPushButton* pButton : m_pDlg->findChildren<QPushButton*>()) {
            if (pButton->text() == strFocus)
                pFocus = pButton;
        }
    } else if (strFocus != "grid") {
        pFocus = m_pDlg->GetOptions()->findChild<QWidget*>(strFocus);
    }
    QVERIFY(pFocus);
    pFocus->setFocus();
    // A disabled or missing widget would leave the focus on the grid, and the keys would then pass
    // without testing the place named.
    QVERIFY(pFocus->hasFocus());
    // Edit fields in Qt have an undo of their own on this key, yet here it has to reach the
    // window's history.
    Key(Qt::Key_Z, Qt::ControlModifier);
    CompareStates(State(), before);
    Key(Qt::Key_Y, Qt::ControlModifier);
    CompareStates(State(), after);
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    CompareStates(State(), after);
}

// Gives the path only if the file is really there, so callers can check for a failed save with
// isEmpty. Saving also makes the current place in the history the unmodified one.
QString TestUndoRedo::SaveDataFile()
{
    const QString strPath = m_pDir->filePath("set.D857");
    m_pPrompt->QueueFile(strPath);
    m_pDlg->OnFileSaveAs();
    return QFile::exists(strPath) ? strPath : QString();
}

void TestUndoRedo::modifiedFollowsTheHistory()
{
    SelectRows(2, 2);
    Key(Qt::Key_Delete);
    QVERIFY(!SaveDataFile().isEmpty());
    QVERIFY(!m_pDlg->GetData()->IsModified());
    const QList<QByteArray> saved = State();
    SelectRows(3, 3);
    Key(Qt::Key_Delete);
    QVERIFY(m_pDlg->GetData()->IsModified());

    QVERIFY(Stack()->canUndo());
    // The save was made after one step, so that place is the clean one. From two steps, undo goes
    // to one (clean) and zero (modified), and redo back to one (clean) and two (modified).
    Stack()->undo();
    CompareStates(State(), saved);
    QVERIFY(!m_pDlg->GetData()->IsModified());
    Stack()->undo();
    QVERIFY(m_pDlg->GetData()->IsModified());
    Stack()->redo();
    QVERIFY(!m_pDlg->GetData()->IsModified());
    Stack()->redo();
    QVERIFY(m_pDlg->GetData()->IsModified());
    // A new step from the saved state leaves the saved state behind for good.
    Stack()->undo();
    // Pushing a step after an undo discards the undone one, so this delete becomes the second
    // step. The place after the first step is still the saved one: undo is clean again, redo
    // modified.
    SelectRows(5, 5);
    Key(Qt::Key_Delete);
    Stack()->undo();
    QVERIFY(!m_pDlg->GetData()->IsModified());
    Stack()->redo();
    QVERIFY(m_pDlg->GetData()->IsModified());
}

// Five rows are deleted and restored, so closing has nothing to ask about; a save question would
// show up among the prompt's messages.
void TestUndoRedo::undoToTheOpenedStateAsksNothingOnClose()
{
    SelectRows(2, 6);
    Key(Qt::Key_Delete);
    Key(Qt::Key_Z, Qt::ControlModifier);
    m_pDlg->close();
    QVERIFY(!m_pDlg->isVisible());
    QVERIFY(m_pPrompt->m_messages.isEmpty());
}

void TestUndoRedo::newAndOpenEndTheHistory_data()
{
    QTest::addColumn<QString>("strCommand");
    QTest::addColumn<bool>("bEnds");
    QTest::newRow("New") << "New" << true;
    QTest::newRow("New, save question cancelled") << "New cancelled" << false;
    QTest::newRow("Open") << "Open" << true;
    QTest::newRow("Open, file dialog cancelled") << "Open cancelled" << false;
}

void TestUndoRedo::newAndOpenEndTheHistory()
{
    QFETCH(QString, strCommand);
    QFETCH(bool, bEnds);
    // Saves first so that Open has a file to read and the two deletes are the only unsaved
    // changes.
    const QString strPath = SaveDataFile();
    QVERIFY(!strPath.isEmpty());
    SelectRows(2, 2);
    Key(Qt::Key_Delete);
    SelectRows(3, 3);
    Key(Qt::Key_Delete);
    QCOMPARE(Stack()->count(), 2);

    if (strCommand.startsWith("New")) {
        // No to the save question discards the changes and goes on; Cancel stops the command, and
        // the history and the modified flag have to stay.
        m_pPrompt->QueueAnswer(strCommand == "New" ? IDNO : IDCANCEL);
        m_pDlg->OnFileNew();
    } else {
        // In both Open cases the user has already declined to save. Cancelling the file dialog
        // after that must still keep the two steps, so nothing may be dropped before a file is
        // chosen.
        m_pPrompt->QueueAnswer(IDNO);
        if (strCommand == "Open")
            m_pPrompt->QueueFile(strPath);
        else
            m_pPrompt->QueueFileCancel();
        m_pDlg->OnFileOpen();
    }
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Stack()->count(), bEnds ? 0 : 2);
    QCOMPARE(m_pDlg->GetUndoAction()->isEnabled(), !bEnds);
    QCOMPARE(m_pDlg->GetData()->IsModified(), !bEnds);
}

void TestUndoRedo::editMenu()
{
    QStringList menus;
    for (const QAction* pAction : m_pDlg->findChild<QMenuBar*>()->actions())
        menus.append(pAction->text());
    QCOMPARE(menus, QStringList({"&File", "&Edit", "&Help"}));
    QAction* pUndo = m_pDlg->GetUndoAction();
    QAction* pRedo = m_pDlg->GetRedoAction();
    QCOMPARE(pUndo->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+Z")}));
    // The order of the list counts in the comparison, with Ctrl+Shift+Z first.
    QCOMPARE(pRedo->shortcuts(),
             QList<QKeySequence>({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    const struct
    {
        const char* pszUndo;
        bool bUndo;
        const char* pszRedo;
        bool bRedo;
    } expected[] = {
        {"&Undo", false, "&Redo", false},
        {"&Undo Delete of 3 rows", true, "&Redo", false},
        {"&Undo", false, "&Redo Delete of 3 rows", true},
    };
    // The three passes build on each other: the fresh window, then a delete, then its undo through
    // the menu action. The step's name moves from the undo text to the redo text.
    for (int i = 0; i < 3; ++i) {
        if (i == 1) {
            SelectRows(2, 4);
            Key(Qt::Key_Delete);
        } else if (i == 2) {
            pUndo->trigger();
        }
        QCOMPARE(pUndo->text(), QString::fromLatin1(expected[i].pszUndo));
        QCOMPARE(pUndo->isEnabled(), expected[i].bUndo);
        QCOMPARE(pRedo->text(), QString::fromLatin1(expected[i].pszRedo));
        QCOMPARE(pRedo->isEnabled(), expected[i].bRedo);
    }
}

void TestUndoRedo::windowLimits()
{
    QCOMPARE(m_pDlg->GetHistory()->GetMaxSteps(), 100);
    // 64 * 1024 * 1024 is 67,108,864 bytes. The factor is widened to qint64 before multiplying, to
    // match the type of the limit.
    QCOMPARE(m_pDlg->GetHistory()->GetMaxBytes(), qint64(64) * 1024 * 1024);
}

void TestUndoRedo::stepLimitDropsTheOldest()
{
    CD857Data data;
    // Declared after the data it points to, so it is destroyed first. The limit is three steps.
    CPhraseHistory history(&data, 3);
    for (int nStep = 0; nStep < 5; ++nStep) {
        // The copy has to be taken before the change, as Record compares it with the data as they
        // are when it is called.
        const CPhraseSnapshot before(data);
        data.GetPhrase(nStep)->SetText(QStringLiteral("step %1").arg(nStep));
        QVERIFY(history.Record(QStringLiteral("step %1").arg(nStep), before));
    }
    QCOMPARE(history.GetStepCount(), 3);
    QCOMPARE(history.GetStack()->undoText(), QString("step 4"));
    // Of steps 0 to 4 the last three are kept, so three undos use up the history, and phrase 2,
    // the oldest one kept, is empty again.
    for (int i = 0; i < 3; ++i)
        history.GetStack()->undo();
    QVERIFY(!history.GetStack()->canUndo());
    // Steps 0 and 1 were dropped: their changes stay.
    QCOMPARE(data.GetPhrase(0)->GetText(), QString("step 0"));
    QCOMPARE(data.GetPhrase(1)->GetText(), QString("step 1"));
    QVERIFY(data.GetPhrase(2)->GetText().isEmpty());
    // The set never saved is not as it started.
    QVERIFY(data.IsModified());
}

void TestUndoRedo::memoryLimit_data()
{
    QTest::addColumn<int>("nSavedAfter");
    QTest::addColumn<bool>("bCleanAtOldestKept");
    // The budget holds three steps, so of five the first two go, and with
    // them the state after the first.
    QTest::newRow("saved state dropped") << 0 << false;
    // Undoing steps 4, 3 and 2 ends at the state after step 1. A save made there is found again as
    // unmodified; one made after step 0 lies before the oldest state that can still be reached.
    QTest::newRow("saved state kept") << 1 << true;
}

void TestUndoRedo::memoryLimit()
{
    QFETCH(int, nSavedAfter);
    QFETCH(bool, bCleanAtOldestKept);
    CD857Data data;
    // A phrase without sound before, one with 10 000 samples raw and
    // processed after, each with its rule area.
    const qint64 nStepBytes = 20000 + 2 * CPhrase::RULES_SIZE;
    // The spare 100 bytes are less than a fourth step needs, and the limit of 100 steps is never
    // reached, so memory alone decides what is dropped.
    CPhraseHistory history(&data, 100, 3 * nStepBytes + 100);
    for (int nStep = 0; nStep < 5; ++nStep) {
        const CPhraseSnapshot before(data);
        const QByteArray image =
            CWaveBuilder::Standard(QByteArray(10000, static_cast<char>(0x90 + nStep)));
        CPhrase* pPhrase = data.GetPhrase(nStep);
        QVERIFY(
            pPhrase->ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
        pPhrase->Reoptimize();
        QVERIFY(history.Record(QStringLiteral("step %1").arg(nStep), before));
        if (nStep == nSavedAfter)
            history.MarkSaved();
        // The limit holds after each Record: the fourth step pushes out step 0 and the fifth
        // pushes out step 1.
        QVERIFY(history.GetStoredBytes() <= history.GetMaxBytes());
    }
    QCOMPARE(history.GetStepCount(), 3);
    QCOMPARE(history.GetStoredBytes(), 3 * nStepBytes);
    QVERIFY(data.IsModified());
    QCOMPARE(history.GetStack()->undoText(), QString("step 4"));
    for (int i = 0; i < 3; ++i)
        history.GetStack()->undo();
    QVERIFY(!history.GetStack()->canUndo());
    QCOMPARE(history.GetStack()->redoText(), QString("step 2"));
    // The steps for phrases 0 and 1 are gone, so their sounds stay; phrases 2 to 4 are back to
    // none.
    for (int nPhrase = 0; nPhrase < 5; ++nPhrase)
        QCOMPARE(data.GetPhrase(nPhrase)->HasNoSound(), nPhrase >= 2 ? 1 : 0);
    QCOMPARE(!data.IsModified(), bCleanAtOldestKept);
    for (int i = 0; i < 3; ++i)
        history.GetStack()->redo();
    // Step 4 filled its phrase with 0x90 + 4 = 0x94, and redo has to bring back all 10,000
    // samples.
    QCOMPARE(data.GetPhrase(4)->GetSound(), QByteArray(10000, static_cast<char>(0x94)));
    QVERIFY(data.IsModified());
}

QTEST_MAIN(TestUndoRedo)
#include "tst_undoredo.moc"

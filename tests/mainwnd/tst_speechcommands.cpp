/*
 * Drives the two speech commands through a real window and checks what reaches the engine, the
 * scratch folder, the phrases, the undo history and the user. init() opens the window and gives it
 * a scripted engine, which notes the texts and settings it is asked to speak. Answers to file
 * dialogs and questions must be queued in m_pPrompt before the command that asks for them is
 * triggered, as the command runs to its end inside that call. The Speak Text dialog is modal, so
 * the tests work it from inside its own event loop through RunSpeakText(). Tests that need a known
 * output folder call SaveSet() first.
 */
#include "WindowTestBase.h"
#include "support/ScriptedSpeechEngine.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/PhraseWarnings.h"
#include "mainwnd/SpeakTextDlg.h"
#include "mainwnd/SpeechCommands.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Parts of a control (a spin box's editor, a table's headers) are the
// control's own, not controls of the dialog.
bool IsPartOfControl(const QWidget* pWidget, const QWidget* pDialog)
{
    // Starts at the parent, so a spin box is not a part of itself, while the line edit inside it
    // is. The walk stops at the dialog, and inherits() matches subclasses as well.
    for (const QWidget* p = pWidget->parentWidget(); p && p != pDialog; p = p->parentWidget()) {
        if (p->inherits("QAbstractSpinBox") || p->inherits("QComboBox") ||
            p->inherits("QAbstractItemView"))
            return true;
    }
    return false;
}
} // namespace

// "Speak Text..." and "Speak List..." in the window, with a scripted engine
// in place of the speech module.
class TestSpeechCommands : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsEnginesOnlyToSpeak();
    void oneActionInFileAndEditMenus();
    void dialogControlsAreNamed();
    void everyMnemonicIsUnique();
    void speakTextFillsRowAsOneStep();
    void untitledSetAsksForFolder();
    void speakListStartsInTheListFolder();
    void choicesKeptInSettings();
    void previewPlaysThroughPanelChain();
    void previewWarnsWhenTrimsEmpty();
    void engineFaultKeepsDialogOpen();
    void speakListFillsNamedSlots();
    void spokenPhrasesComeInWithoutLevel();
    void speakListCancelChangesNothing();
    void speakListAsksBeforeReplacing_data();
    void speakListAsksBeforeReplacing();
    void speakListFailureChangesNothing_data();
    void speakListFailureChangesNothing();
    void fileNames_data();
    void fileNames();

private:
    // Opens the Speak Text dialog for the current row (by its action, or by
    // Ctrl+K on the grid) and runs operate on it; the dialog is cancelled
    // after unless it closed.
    void RunSpeakText(const std::function<void(CSpeakTextDlg*)>& operate, bool bByKey = false);
    void SelectRow(int nPhrase);
    // Gives the window a data file in the scratch folder, so spoken phrases
    // go beside it.
    void SaveSet();
    // Returns the path of the list, or an empty string when it could not be written.
    QString WriteList(const QByteArray& bytes) const;
    QStringList WaveFiles() const;

    // Borrowed: the window owns the engine. The pointer is good only as long as that window, so a
    // test that resets m_pDlg must not use it afterwards.
    CScriptedSpeechEngine* m_pEngine = nullptr;
};

void TestSpeechCommands::init()
{
    StartWindowTest();
    OpenWindow();
    auto pEngine = std::make_unique<CScriptedSpeechEngine>();
    // Taken before the move below, which leaves pEngine empty.
    m_pEngine = pEngine.get();
    m_pDlg->GetSpeechCommands()->SetEngine(std::move(pEngine));
    SelectRow(0);
}

void TestSpeechCommands::cleanup()
{
    // Cleared before the window test ends, so that it does not outlast the engine.
    m_pEngine = nullptr;
    EndWindowTest();
}

void TestSpeechCommands::SelectRow(int nPhrase)
{
    // Grid rows count the header rows too, so the phrase number is shifted by them.
    m_pDlg->GetGrid()->SetCurrentRow(m_pDlg->GetGrid()->GetHeaderRowCount() + nPhrase);
}

// The call that opens the dialog does not return until the dialog closes. The work is therefore
// put on a zero timer first, which fires in the dialog's event loop, once it is the active modal
// widget.
void TestSpeechCommands::RunSpeakText(const std::function<void(CSpeakTextDlg*)>& operate,
                                      bool bByKey)
{
    bool bOperated = false;
    // Owns the timer, so that it cannot fire later in another test.
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        auto* pDialog = qobject_cast<CSpeakTextDlg*>(QApplication::activeModalWidget());
        QVERIFY(pDialog);
        bOperated = true;
        operate(pDialog);
        // operate may have accepted the dialog already. If it is still open it must be closed
        // here, or the call that opened it would never return.
        if (pDialog->isVisible())
            pDialog->reject();
    });
    if (bByKey) {
        // The shortcut is tried from the grid, where the user would press it.
        m_pDlg->GetGrid()->setFocus();
        QTest::keyClick(m_pDlg->GetGrid(), Qt::Key_K, Qt::ControlModifier);
    } else {
        m_pDlg->GetEditCommands()->GetAction(CEditCommands::ID_SPEAK_TEXT)->trigger();
    }
    // Without this a dialog that never opened would let a test pass, as none of the checks inside
    // operate would have run.
    QVERIFY(bOperated);
}

void TestSpeechCommands::SaveSet()
{
    // OnFileSaveAs() asks for the path at once, so the answer has to be waiting.
    m_pPrompt->QueueFile(m_pDir->filePath(QStringLiteral("set.D857")));
    m_pDlg->OnFileSaveAs();
    QCOMPARE(m_pDlg->GetData()->GetFilePath(), m_pDir->filePath(QStringLiteral("set.D857")));
}

QString TestSpeechCommands::WriteList(const QByteArray& bytes) const
{
    // One fixed name, so a second list in the same test replaces the first.
    const QString strPath = m_pDir->filePath(QStringLiteral("list.txt"));
    return WriteFile(strPath, bytes) ? strPath : QString();
}

QStringList TestSpeechCommands::WaveFiles() const
{
    // Only the scratch folder itself is read, not its subfolders, and the names come sorted.
    return QDir(m_pDir->path()).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
}

namespace {
// On Linux this file lists what is mapped into the process, loaded libraries included. If it can't
// be opened the answer is false.
bool IsSpeechModuleLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(kSpeechModule);
}
} // namespace

// The window starts without the speech module and loads it from its own
// folder the first time it speaks, with the real engines.
void TestSpeechCommands::loadsEnginesOnlyToSpeak()
{
    // The window from init() has the scripted engine; a new one comes with the real engines.
    m_pDlg.reset();
    OpenWindow();
    // This holds only as long as nothing in the process has spoken with the real engines. QtTest
    // runs the slots in the order they are declared, and this test is the first.
    QVERIFY(!IsSpeechModuleLoaded());
    SaveSet();
    m_pPrompt->QueueFile(WriteList("3,Channel three\n"));
    m_pDlg->GetSpeechCommands()->GetSpeakListAction()->trigger();
    QVERIFY(IsSpeechModuleLoaded());
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages.first().style, PromptStyle::InformationOk);
    const CPhrase* pPhrase = m_pDlg->GetData()->GetPhrase(3);
    QCOMPARE(pPhrase->GetText(), m_pDir->filePath(QStringLiteral("03-Channel_three.wav")));
    // The length of real speech is not known exactly, so a lower bound is used: 3200 samples are
    // 0.4 seconds at 8 kHz. The raw sound and the one after the chain must both exceed it.
    QVERIFY2(pPhrase->GetRawSound().size() > 3200 && pPhrase->GetSound().size() > 3200,
             qPrintable(QString::number(pPhrase->GetSound().size())));
}

void TestSpeechCommands::oneActionInFileAndEditMenus()
{
    QAction* pSpeak = m_pDlg->GetEditCommands()->GetAction(CEditCommands::ID_SPEAK_TEXT);
    // The part after the tab is what a menu shows in its shortcut column.
    QCOMPARE(pSpeak->text(), QStringLiteral("Spea&k Text...\tCtrl+K"));
    QCOMPARE(pSpeak->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    auto* pMenuBar = m_pDlg->findChild<QMenuBar*>();
    QVERIFY(pMenuBar);
    const QList<QAction*> menus = pMenuBar->actions();
    // The menus are found by position: File is the first and Edit the second.
    const QList<QAction*> file = menus[0]->menu()->actions();
    QVERIFY(file.contains(pSpeak));
    QVERIFY(file.contains(m_pDlg->GetSpeechCommands()->GetSpeakListAction()));
    QVERIFY(menus[1]->menu()->actions().contains(pSpeak));
    // AddTo() fills a menu with the edit commands; the same action object must turn up there, not
    // a copy of it.
    QMenu context;
    m_pDlg->GetEditCommands()->AddTo(&context);
    QVERIFY(context.actions().contains(pSpeak));

    // No other command of the window answers Ctrl+K.
    int nOwners = 0;
    // Qt does not trigger either action when two enabled ones share a shortcut in the same
    // context, so a second owner would make the key dead.
    for (const QAction* pAction : m_pDlg->findChildren<QAction*>())
        nOwners += pAction->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_K)) ? 1 : 0;
    QCOMPARE(nOwners, 1);
}

void TestSpeechCommands::dialogControlsAreNamed()
{
    // Opened by Ctrl+K, which covers the key as well as the dialog.
    RunSpeakText(
        [](CSpeakTextDlg* pDialog) {
            QStringList names;
            for (QWidget* pControl : pDialog->findChildren<QWidget*>()) {
                // Labels and other widgets that can't take the focus need no name, nor do the
                // inner parts of a control.
                if (pControl->focusPolicy() == Qt::NoFocus || IsPartOfControl(pControl, pDialog))
                    continue;
                QVERIFY2(!pControl->objectName().isEmpty(), pControl->metaObject()->className());
                QVERIFY2(!pControl->accessibleName().isEmpty(), qPrintable(pControl->objectName()));
                names.append(pControl->objectName());
            }
            names.sort();
            // The list is complete, so a control added to the dialog fails here until it is named
            // and listed. Sorting makes the order of creation irrelevant.
            QCOMPARE(names, (QStringList{"addPronunciation", "cancel", "ok", "preview",
                                         "pronunciations", "removePronunciation", "speakPitch",
                                         "speakRate", "speakText", "speakVoice"}));
            auto* pVoice = pDialog->findChild<QComboBox*>(QStringLiteral("speakVoice"));
            QCOMPARE(pVoice->count(), 2);
            QCOMPARE(pVoice->itemText(1), QStringLiteral("test-de - German (test) (scripted)"));
            // A screen reader hears the list's label with its choice, not the choice alone.
            const QString strHeard =
                QAccessible::queryAccessibleInterface(pVoice)->text(QAccessible::Name);
            QVERIFY2(strHeard.startsWith(QStringLiteral("Voice")) &&
                         strHeard.contains(pVoice->currentText()),
                     qPrintable(strHeard));
            // Nothing to say: neither Preview nor OK.
            QVERIFY(!pDialog->findChild<QAbstractButton*>(QStringLiteral("ok"))->isEnabled());
            QVERIFY(!pDialog->findChild<QAbstractButton*>(QStringLiteral("preview"))->isEnabled());
            // The text has the focus first; Tab reaches the voice next.
            QTRY_COMPARE(QApplication::focusWidget(), pDialog->findChild<QWidget*>("speakText"));
            // The key goes to whichever widget has the focus, as it would from a real keyboard, so
            // this follows the dialog's tab order.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), pVoice);
        },
        true);
}

// Each Alt key reaches one control: the labels' and the buttons' letters
// differ, and Alt+P presses Preview while Alt+V goes to the voice.
void TestSpeechCommands::everyMnemonicIsUnique()
{
    RunSpeakText([](CSpeakTextDlg* pDialog) {
        // Maps a mnemonic to the text that claimed it, so that a clash can name both texts.
        QMap<QKeySequence, QString> owners;
        QStringList texts;
        // A label's letter moves the focus to its buddy control, so it competes with the buttons'
        // letters.
        for (const QLabel* pLabel : pDialog->findChildren<QLabel*>())
            texts.append(pLabel->text());
        for (const QAbstractButton* pButton : pDialog->findChildren<QAbstractButton*>())
            texts.append(pButton->text());
        for (const QString& strText : texts) {
            // Gives Alt and the letter after the ampersand, as in Alt+V for "&Voice", or an empty
            // sequence when the text has none.
            const QKeySequence mnemonic = QKeySequence::mnemonic(strText);
            if (mnemonic.isEmpty())
                continue;
            QVERIFY2(!owners.contains(mnemonic),
                     qPrintable(owners.value(mnemonic) + " and " + strText));
            owners.insert(mnemonic, strText);
        }
        // Fixes the number of mnemonics, so a label or button that loses its letter is noticed
        // too.
        QCOMPARE(owners.size(), 8);

        // The keys go to the dialog once it is the active window.
        QTRY_VERIFY(pDialog->isActiveWindow());
        auto* pText = pDialog->findChild<QLineEdit*>(QStringLiteral("speakText"));
        pText->setFocus();
        // Preview is disabled while there is nothing to say, and a disabled button ignores its
        // mnemonic.
        QTest::keyClicks(pText, QStringLiteral("Radio check"));
        auto* pVoice = pDialog->findChild<QComboBox*>(QStringLiteral("speakVoice"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), pVoice);
        // A button's own key presses it at once and clicks it as it rises.
        auto* pPreview = pDialog->findChild<QAbstractButton*>(QStringLiteral("preview"));
        QVERIFY(pPreview->isEnabled());
        // Up before the key, so being down afterwards is the work of Alt+P.
        QVERIFY(!pPreview->isDown());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QVERIFY(pPreview->isDown());
    });
}

// Typed, spoken with the chosen voice and settings, written beside the data
// file under the slot and the text, and in the row as one undo step.
void TestSpeechCommands::speakTextFillsRowAsOneStep()
{
    // With a data file the spoken phrase goes beside it, and no folder is asked for.
    SaveSet();
    SelectRow(5);
    const int nSteps = m_pDlg->GetHistory()->GetStepCount();
    RunSpeakText([](CSpeakTextDlg* pDialog) {
        auto* pText = pDialog->findChild<QLineEdit*>(QStringLiteral("speakText"));
        // The colon and the slash are there to show that they reach the engine but not the file
        // name.
        QTest::keyClicks(pText, QStringLiteral("DMR channel: five/5"));
        auto* pVoice = pDialog->findChild<QComboBox*>(QStringLiteral("speakVoice"));
        pVoice->setCurrentIndex(1);
        pDialog->findChild<QSpinBox*>(QStringLiteral("speakRate"))->setValue(120);
        pDialog->findChild<QSpinBox*>(QStringLiteral("speakPitch"))->setValue(90);
        // Add puts in a row whose two cells exist at once, so they can be filled directly.
        QTest::mouseClick(pDialog->findChild<QAbstractButton*>(QStringLiteral("addPronunciation")),
                          Qt::LeftButton);
        auto* pTable = pDialog->findChild<QTableWidget*>(QStringLiteral("pronunciations"));
        QCOMPARE(pTable->rowCount(), 1);
        // Lower case on purpose: the entry must still match "DMR" in the text.
        pTable->item(0, 0)->setText(QStringLiteral("dmr"));
        pTable->item(0, 1)->setText(QStringLiteral("D M R"));
        // Enter in the text presses OK.
        pText->setFocus();
        QTest::keyClick(pText, Qt::Key_Return);
    });

    // The engine gets the text with the pronunciation applied, while the file name and its number
    // come from the text as typed.
    QCOMPARE(m_pEngine->m_texts, QStringList{QStringLiteral("D M R channel: five/5")});
    QCOMPARE(m_pEngine->m_settings.first().strVoice, QStringLiteral("test-de"));
    QCOMPARE(m_pEngine->m_settings.first().nRatePercent, 120);
    QCOMPARE(m_pEngine->m_settings.first().nPitchPercent, 90);
    // The colon with its space becomes one underscore and the slash another: "channel: five/5"
    // turns into "channel_five_5".
    const QString strFile = m_pDir->filePath(QStringLiteral("05-DMR_channel_five_5.wav"));
    QCOMPARE(WaveFiles(), QStringList{QFileInfo(strFile).fileName()});
    const CPhrase* pPhrase = m_pDlg->GetData()->GetPhrase(5);
    QCOMPARE(pPhrase->GetText(), strFile);
    // Five words of the scripted engine, at the radio's 8 kHz.
    QCOMPARE(pPhrase->GetRawSound().size(), 8400);
    QCOMPARE(pPhrase->GetFormat().nSamplesPerSec, 8000u);
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), nSteps + 1);
    // Cuts off the shortcut that follows the tab in the action's text.
    QCOMPARE(m_pDlg->GetUndoAction()->text().section(QLatin1Char('\t'), 0, 0),
             QStringLiteral("&Undo Speak Text on row 5"));
    // Undo empties the row but leaves the wave file on disk, which is why the name is already
    // taken below.
    m_pDlg->GetUndoAction()->trigger();
    QVERIFY(m_pDlg->GetData()->GetPhrase(5)->HasNoSound());

    // The same text again takes a new name: the first file stays.
    RunSpeakText([](CSpeakTextDlg* pDialog) {
        QTest::keyClicks(pDialog->findChild<QLineEdit*>(QStringLiteral("speakText")),
                         QStringLiteral("DMR channel: five/5"));
        QTest::mouseClick(pDialog->findChild<QAbstractButton*>(QStringLiteral("ok")),
                          Qt::LeftButton);
    });
    QCOMPARE(m_pDlg->GetData()->GetPhrase(5)->GetText(),
             m_pDir->filePath(QStringLiteral("05-DMR_channel_five_5-2.wav")));
}

void TestSpeechCommands::untitledSetAsksForFolder()
{
    // Selects the row, types the text and accepts the dialog. A folder answer must be queued
    // before the call when the set has no folder yet.
    const auto speak = [this](int nPhrase, const QString& strText) {
        SelectRow(nPhrase);
        RunSpeakText([strText](CSpeakTextDlg* pDialog) {
            QTest::keyClicks(pDialog->findChild<QLineEdit*>(QStringLiteral("speakText")), strText);
            pDialog->accept();
        });
    };
    // Cancelling the folder leaves the row alone.
    m_pPrompt->QueueFileCancel();
    speak(1, QStringLiteral("Scan off"));
    QVERIFY(m_pDlg->GetData()->GetPhrase(1)->HasNoSound());
    // The one request was the folder; no second chance is offered within the same command.
    QCOMPARE(m_pPrompt->m_requests.size(), 1);

    const QString strFolder = m_pDir->filePath(QStringLiteral("spoken"));
    QVERIFY(QDir().mkdir(strFolder));
    m_pPrompt->QueueFile(strFolder);
    // The cancelled request was not kept as an answer, so this phrase asks again.
    speak(0, QStringLiteral("Scan on"));
    QCOMPARE(m_pPrompt->m_requests.size(), 2);
    const FileDialogRequest& request = m_pPrompt->m_requests.last();
    QVERIFY(request.bFolder);
    // The prompt is asked for a folder to write to, not one to open.
    QVERIFY(!request.bOpen);
    QCOMPARE(request.strTitle, QStringLiteral("Folder for the spoken phrases"));
    QCOMPARE(m_pDlg->GetData()->GetPhrase(0)->GetText(),
             QDir(strFolder).filePath(QStringLiteral("00-Scan_on.wav")));

    // The set keeps the folder: the next phrase goes there unasked.
    speak(1, QStringLiteral("Scan off"));
    // The count still being two is the proof that nothing was asked.
    QCOMPARE(m_pPrompt->m_requests.size(), 2);
    QCOMPARE(QDir(strFolder).entryList(QDir::Files),
             (QStringList{"00-Scan_on.wav", "01-Scan_off.wav"}));

    // A new set asks again.
    m_pPrompt->QueueAnswer(IDNO);
    m_pDlg->OnFileNew();
    m_pPrompt->QueueFileCancel();
    speak(2, QStringLiteral("Channel two"));
    // The third request shows that the folder belonged to the set, as the window is the same one.
    QCOMPARE(m_pPrompt->m_requests.size(), 3);
    QVERIFY(m_pDlg->GetData()->GetPhrase(2)->HasNoSound());
}

// The list dialog starts in the folder of the last list chosen, kept for
// the next run; before any, beside the data file.
void TestSpeechCommands::speakListStartsInTheListFolder()
{
    SaveSet();
    QVERIFY(QDir(m_pDir->path()).mkdir(QStringLiteral("lists")));
    // The list lies in a subfolder, so that its folder and the data file's can be told apart.
    const QString strList = m_pDir->filePath(QStringLiteral("lists/scan.txt"));
    QVERIFY(WriteFile(strList, "Scan on\n"));
    m_pPrompt->QueueFile(strList);
    m_pDlg->GetSpeechCommands()->GetSpeakListAction()->trigger();
    QCOMPARE(m_pPrompt->m_requests.last().strFolder, m_pDir->path() + '/');
    // The list's folder has no say in where the sound goes: the wave file is written beside the
    // data file.
    QCOMPARE(m_pDlg->GetData()->GetPhrase(0)->GetText(),
             m_pDir->filePath(QStringLiteral("00-Scan_on.wav")));

    // A cancelled dialog still leaves its request behind, which is all that is needed to read the
    // starting folder.
    m_pPrompt->QueueFileCancel();
    m_pDlg->GetSpeechCommands()->GetSpeakListAction()->trigger();
    QCOMPARE(m_pPrompt->m_requests.last().strFolder, m_pDir->filePath(QStringLiteral("lists/")));

    // A window of the next run starts there too, whatever set it has.
    m_pDlg.reset();
    // This window has no data file, so the folder can't have come from its set.
    OpenWindow();
    m_pPrompt->QueueFileCancel();
    m_pDlg->GetSpeechCommands()->GetSpeakListAction()->trigger();
    QCOMPARE(m_pPrompt->m_requests.last().strFolder, m_pDir->filePath(QStringLiteral("lists/")));
}

void TestSpeechCommands::choicesKeptInSettings()
{
    // The dialog is not accepted here: RunSpeakText() cancels it. The choices must be kept all the
    // same.
    RunSpeakText([](CSpeakTextDlg* pDialog) {
        pDialog->findChild<QComboBox*>(QStringLiteral("speakVoice"))->setCurrentIndex(1);
        pDialog->findChild<QSpinBox*>(QStringLiteral("speakPitch"))->setValue(70);
        auto* pTable = pDialog->findChild<QTableWidget*>(QStringLiteral("pronunciations"));
        QTest::mouseClick(pDialog->findChild<QAbstractButton*>(QStringLiteral("addPronunciation")),
                          Qt::LeftButton);
        pTable->item(0, 0)->setText(QStringLiteral("Ch"));
        pTable->item(0, 1)->setText(QStringLiteral("channel"));
    });
    // A new window reads them back from the settings file.
    m_pDlg.reset();
    OpenWindow();
    // The new window starts with its own engines. The scripted one is needed again, as it offers
    // the voice "test-de".
    m_pDlg->GetSpeechCommands()->SetEngine(std::make_unique<CScriptedSpeechEngine>());
    SelectRow(0);
    RunSpeakText([](CSpeakTextDlg* pDialog) {
        QCOMPARE(pDialog->Settings().strVoice, QStringLiteral("test-de"));
        QCOMPARE(pDialog->Settings().nPitchPercent, 70);
        // The rate was never touched, so it reads as its default.
        QCOMPARE(pDialog->Settings().nRatePercent, 100);
        QCOMPARE(pDialog->Pronunciations().Entries(),
                 (QList<Pronunciation>{{QStringLiteral("Ch"), QStringLiteral("channel")}}));
        // Remove takes the current row out, from the keyboard as well.
        auto* pTable = pDialog->findChild<QTableWidget*>(QStringLiteral("pronunciations"));
        pTable->setCurrentCell(0, 0);
        auto* pRemove = pDialog->findChild<QAbstractButton*>(QStringLiteral("removePronunciation"));
        pRemove->setFocus();
        // Space presses the button that has the focus.
        QTest::keyClick(pRemove, Qt::Key_Space);
        QCOMPARE(pTable->rowCount(), 0);
    });
}

// Preview plays the spoken phrase as the radio will: the panel's chain on
// the 8-bit sound, through the sound device; the rows stay as they were.
void TestSpeechCommands::previewPlaysThroughPanelChain()
{
    // Done before the dialog opens, so that the chain has something to change in the sound.
    TurnOnEveryRule();
    QByteArray expected;
    RunSpeakText([&](CSpeakTextDlg* pDialog) {
        QTest::keyClicks(pDialog->findChild<QLineEdit*>(QStringLiteral("speakText")),
                         QStringLiteral("Radio check"));
        QTest::mouseClick(pDialog->findChild<QAbstractButton*>(QStringLiteral("preview")),
                          Qt::LeftButton);
        CPhrase radio;
        // Builds the expected sound separately, from the dialog's samples: wrapped as a wave file,
        // parsed into a phrase, then run through an optimizer made from the panel's options.
        const QByteArray image = WaveFileImage(kFixedWaveFormat, pDialog->Samples());
        QVERIFY(radio.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
        radio.SetOptimizer(m_pDlg->GetOptions()->BuildOptimizer());
        radio.Reoptimize();
        expected = radio.GetSound();
        // If the chain changed nothing, the check below could not tell a processed preview from a
        // plain one.
        QVERIFY(expected != pDialog->Samples());
        QCOMPARE(m_pSound->m_nOutputsCreated, 1);
        QVERIFY(m_pSound->m_pOutput);
        // Looks for the first 2000 bytes anywhere in what was written, so the test does not depend
        // on the whole sound having reached the device yet.
        QVERIFY(m_pSound->m_pOutput->m_written.contains(expected.left(2000)));
    });
    // An empty array is contained in any other, so the check inside the dialog would pass with
    // nothing expected. This closes that gap.
    QVERIFY(!expected.isEmpty());
    QVERIFY(m_pDlg->GetData()->GetPhrase(0)->HasNoSound());
    // A preview writes no file, so no folder is needed either, although this set has none.
    QVERIFY(WaveFiles().isEmpty());
    QVERIFY(m_pPrompt->m_messages.isEmpty());
}

void TestSpeechCommands::previewWarnsWhenTrimsEmpty()
{
    // Silence with each rule turned on: the trims leave no sample to play.
    m_pEngine->m_bSilent = true;
    TurnOnEveryRule();
    RunSpeakText([&](CSpeakTextDlg* pDialog) {
        QTest::keyClicks(pDialog->findChild<QLineEdit*>(QStringLiteral("speakText")),
                         QStringLiteral("Radio check"));
        QTest::mouseClick(pDialog->findChild<QAbstractButton*>(QStringLiteral("preview")),
                          Qt::LeftButton);
        // The warning does not close the dialog, so the text can be corrected.
        QVERIFY(pDialog->isVisible());
    });
    // The check for an empty result comes before the sound device is opened.
    QCOMPARE(m_pSound->m_nOutputsCreated, 0);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages.first().strText, PhraseWarnings::TrimsLeaveNothing());
}

void TestSpeechCommands::engineFaultKeepsDialogOpen()
{
    // The scripted engine refuses a text that contains this word.
    m_pEngine->m_strFailOn = QStringLiteral("refuse");
    RunSpeakText([&](CSpeakTextDlg* pDialog) {
        QTest::keyClicks(pDialog->findChild<QLineEdit*>(QStringLiteral("speakText")),
                         QStringLiteral("refuse me"));
        QTest::mouseClick(pDialog->findChild<QAbstractButton*>(QStringLiteral("ok")),
                          Qt::LeftButton);
        // Checked inside the dialog's loop, since RunSpeakText() closes it right after.
        QVERIFY(pDialog->isVisible());
        QCOMPARE(m_pPrompt->m_messages.size(), 1);
        // The engine's own message is shown unchanged. In a list it gets the slot in front, as in
        // "Slot 1: ...".
        QCOMPARE(m_pPrompt->m_messages.first().strText, m_pEngine->m_strFault);
    });
    QVERIFY(m_pDlg->GetData()->GetPhrase(0)->HasNoSound());
    QVERIFY(WaveFiles().isEmpty());
}

// A list's phrases into the slots it names, as one undo step, with a
// summary of what was spoken.
void TestSpeechCommands::speakListFillsNamedSlots()
{
    SaveSet();
    // Covers the forms a line can take: a comment, a phrase without a number, and a number set off
    // by a tab or by a comma. "Scan on" has no number and takes slot 0, as the comment line uses
    // up none.
    m_pPrompt->QueueFile(WriteList("# scan\nScan on\n10\tPriority channel\n11,Low power\n"));
    const int nSteps = m_pDlg->GetHistory()->GetStepCount();
    m_pDlg->GetSpeechCommands()->GetSpeakListAction()->trigger();

    QCOMPARE(m_pEngine->m_texts, (QStringList{"Scan on", "Priority channel", "Low power"}));
    const QStringList names{"00-Scan_on.wav", "10-Priority_channel.wav", "11-Low_power.wav"};
    QCOMPARE(WaveFiles(), names);
    const int aSlots[] = {0, 10, 11};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_pDlg->GetData()->GetPhrase(aSlots[i])->GetText(), m_pDir->filePath(names[i]));
    // Slot 1 is not named by the list and must stay empty.
    QVERIFY(m_pDlg->GetData()->GetPhrase(1)->HasNoSound());
    // Filling rows 10 and 11 does not move the current row.
    QCOMPARE(m_pDlg->GetData()->GetCurrent(), 0);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages.first().style, PromptStyle::InformationOk);
    QCOMPARE(m_pPrompt->m_messages.first().strText,
             QStringLiteral("Spoken with the voice slt: 3 phrases into slots 0, 10, 11, written "
                            "to %1.")
                 .arg(m_pDir->path()));

    // Three phrases, one step: a single undo below empties all three slots.
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), nSteps + 1);
    m_pDlg->GetUndoAction()->trigger();
    for (const int nSlot : aSlots)
        QVERIFY(m_pDlg->GetData()->GetPhrase(nSlot)->HasNoSound());
}

// Spoken phrases come out of the "Radio voice" stage at the loudness it
// sets: peak levelling would undo it.
void TestSpeechCommands::spokenPhrasesComeInWithoutLevel()
{
    TurnOnEveryRule();
    SaveSet();
    const QString strWave = WriteWave(QStringLiteral("as-is.wav"), Speech(40));
    // The imported phrase is the control. It shows that the level rule is on and does reach an
    // ordinary sound, so its absence from the spoken one means something.
    m_pDlg->ImportSoundFiles(5, {strWave});
    // Delivers the events already posted, so that work the import left on the queue is done before
    // the phrase is read.
    QCoreApplication::sendPostedEvents();
    QVERIFY(
        ReadChainSettings(m_pDlg->GetData()->GetPhrase(5)->GetOptimizer()).settings.bSoundLevel);

    m_pPrompt->QueueFile(WriteList("3,Channel three\n"));
    m_pDlg->GetSpeechCommands()->GetSpeakListAction()->trigger();
    const ChainContents spoken = ReadChainSettings(m_pDlg->GetData()->GetPhrase(3)->GetOptimizer());
    // Only the level is checked; the other rules are not this test's concern.
    QVERIFY(!spoken.settings.bSoundLevel);
}

void TestSpeechCommands::speakListAsksBeforeReplacing_data()
{
    QTest::addColumn<int>("answer");
    // The answer is passed as a plain int, the type of the column.
    QTest::newRow("no") << int(IDNO);
    QTest::newRow("yes") << int(IDYES);
}

// A list naming filled slots asks before anything is spoken.
void TestSpeechCommands::speakListAsksBeforeReplacing()
{
    QFETCH(int, answer);
    SaveSet();
    const QString strWave = WriteWave(QStringLiteral("kept.wav"), Speech(40));
    m_pDlg->ImportSoundFiles(10, {strWave});
    QCoreApplication::sendPostedEvents();
    // Drops whatever the import may have reported, so that the first message below is the
    // question.
    m_pPrompt->m_messages.clear();
    // Slot 10 is filled and slot 11 is not. The question names slot 10 alone, but a No holds back
    // the whole list, slot 11 included.
    m_pPrompt->QueueFile(WriteList("10\tPriority channel\n11,Low power\n"));
    m_pPrompt->QueueAnswer(answer);
    m_pDlg->GetSpeechCommands()->GetSpeakListAction()->trigger();

    QVERIFY(!m_pPrompt->m_messages.isEmpty());
    QCOMPARE(m_pPrompt->m_messages.first().strText,
             QStringLiteral("Replace the phrase in 1 filled row (10)?"));
    QCOMPARE(m_pPrompt->m_messages.first().style, PromptStyle::QuestionYesNo);
    // No text at all reaches the engine after a No; after a Yes both do.
    QCOMPARE(m_pEngine->m_texts.size(), answer == IDYES ? 2 : 0);
    // An imported phrase has the path of its file as text, so an equal text means that the old
    // phrase is still there.
    QCOMPARE(m_pDlg->GetData()->GetPhrase(10)->GetText() == strWave, answer != IDYES);
    QCOMPARE(m_pDlg->GetData()->GetPhrase(11)->HasNoSound() != 0, answer != IDYES);
}

void TestSpeechCommands::speakListCancelChangesNothing()
{
    SaveSet();
    m_pPrompt->QueueFile(WriteList("one\ntwo\nthree\n"));
    // Called by the engine with the number of the call, counted from one. Two phrases are already
    // spoken when Cancel is pressed during the third.
    m_pEngine->m_onSynthesise = [](int nCall) {
        if (nCall != 3)
            return;
        auto* pProgress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        QVERIFY(pProgress);
        QCOMPARE(pProgress->objectName(), QStringLiteral("speakListProgress"));
        // The progress dialog has its Cancel button as a child; the click lands while the command
        // is still running.
        QTest::mouseClick(pProgress->findChild<QAbstractButton*>(), Qt::LeftButton);
    };
    const int nSteps = m_pDlg->GetHistory()->GetStepCount();
    m_pDlg->GetSpeechCommands()->GetSpeakListAction()->trigger();
    QCOMPARE(m_pEngine->m_texts.size(), 3);
    // Neither of the two phrases finished before the cancel may leave a file behind.
    QVERIFY(WaveFiles().isEmpty());
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_pDlg->GetData()->GetPhrase(i)->HasNoSound());
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), nSteps);
    // The user cancelled, so there is neither a summary nor an error to read.
    QVERIFY(m_pPrompt->m_messages.isEmpty());
}

void TestSpeechCommands::speakListFailureChangesNothing_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("message"); // <list> is the list file's path
    // "one" has no number and takes slot 0, so the explicit 0 on the next line collides with it.
    // The message counts lines from 1.
    QTest::newRow("bad list") << QByteArray("one\n0,again\n")
                              << "<list>: line 2: slot 0 is already given on line 1";
    // Slot 0 is spoken before slot 1 fails, so this row also shows that a finished phrase is
    // dropped again.
    QTest::newRow("engine fault") << QByteArray("one\nrefuse two\nthree\n")
                                  << "Slot 1: the scripted voice cannot say that";
    // A list of comments and blank lines is an error, not a silent success.
    QTest::newRow("empty list") << QByteArray("# nothing\n\n")
                                << "<list>: there is no phrase in the list";
}

void TestSpeechCommands::speakListFailureChangesNothing()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, message);
    SaveSet();
    // Set for all the rows, though only the list with "refuse two" contains the word.
    m_pEngine->m_strFailOn = QStringLiteral("refuse");
    const QString strList = WriteList(list);
    m_pPrompt->QueueFile(strList);
    const int nSteps = m_pDlg->GetHistory()->GetStepCount();
    m_pDlg->GetSpeechCommands()->GetSpeakListAction()->trigger();
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    // The path is known only once the list is written, so it is put into the message here.
    QCOMPARE(m_pPrompt->m_messages.first().strText, message.replace("<list>", strList));
    QCOMPARE(m_pPrompt->m_messages.first().style, PromptStyle::ErrorOk);
    QVERIFY(WaveFiles().isEmpty());
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_pDlg->GetData()->GetPhrase(i)->HasNoSound());
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), nSteps);
}

void TestSpeechCommands::fileNames_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    // The slot is padded to two digits, so that the files sort in slot order.
    QTest::newRow("words") << 5 << "Channel five"
                           << "05-Channel_five.wav";
    // A run of other characters becomes one underscore, and none is left at either end: ": " and "
    // / " give one each, while the leading spaces and the "!! " vanish.
    QTest::newRow("punctuation and spaces") << 12 << "  Scan: on / off!! "
                                            << "12-Scan_on_off.wav";
    QTest::newRow("letters beyond ASCII")
        << 3 << QString::fromUtf8("Kanal fünf") << "03-Kanal_f_nf.wav";
    // No dot or slash of the text survives, so the name can't lead out of the folder.
    QTest::newRow("path characters") << 0 << "../etc/passwd"
                                     << "00-etc_passwd.wav";
    // With no usable character left the dash goes too, and the slot alone is the name.
    QTest::newRow("nothing safe") << 46 << QString::fromUtf8("日本") << "46.wav";
    // Sixty letters go in and forty come out: the text part is cut at 40 characters, not counting
    // the slot and the extension.
    QTest::newRow("long text") << 7 << QString(QStringLiteral("abcdefghij")).repeated(6)
                               << "07-" + QString(QStringLiteral("abcdefghij")).repeated(4) +
                                      ".wav";
}

void TestSpeechCommands::fileNames()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QString, name);
    // The name depends on the slot and the text alone. The "-2" for a name already taken is not
    // added here, as this function is not told the folder.
    QCOMPARE(SpokenFileName(slot, text), name);
}

// These tests open real widgets, so the main has to create a QApplication.
QTEST_MAIN(TestSpeechCommands)
#include "tst_speechcommands.moc"

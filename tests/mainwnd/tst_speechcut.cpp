// Every word kept: what the window says when the trims cut speech, Fit Trims
// on the grid's selection, trims fitted to sounds as they come in, and the
// set's loudness spread in the status bar.
#include "WindowTestBase.h"

#include "audio/Phrase.h"
#include "convert/SpeechLoudness.h"
#include "data/D857Data.h"
#include "mainwnd/ArrivalChain.h"
#include "mainwnd/CapacityStatusBar.h"
#include "mainwnd/CellCommands.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/PhraseHistory.h"
#include "mainwnd/PhrasePreviewPane.h"
#include "mainwnd/PhraseWarnings.h"
#include "optimize/SpeechCut.h"
#include "optimize/TrimFitter.h"
#include "support/SpeechSounds.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

namespace {

// A quiet "f" before the vowel, as in "frequency": the default trims take
// the hiss for silence and cut 0.09 s of speech.
QByteArray QuietOnset()
{
    // The silence, hiss, vowel and silence add up to 1.85 s. The hiss lasts 0.15 s at level -32
    // against -3 for the vowel, so a 0.09 s cut still leaves 0.06 s of it. The messages expected
    // further down quote that 0.09 s, so a change of length or level here changes those texts too.
    return CSoundMaker().Silence(0.6).Hiss(0.15, -32).Vowel(0.5, -3).Silence(0.6).EightBit();
}

// The counterpart to QuietOnset(): the vowel follows the silence directly, so the same trims have
// only silence to remove and this phrase must not appear in a warning.
QByteArray LoudWord()
{
    return CSoundMaker().Silence(0.5).Vowel(0.5, -3).Silence(0.5).EightBit();
}

// Sets the switches alone. Thresholds and percentages stay at the defaults of OptimizeSettings,
// the ones that cut into QuietOnset().
OptimizeSettings Trims(bool bLevel)
{
    OptimizeSettings settings;
    settings.bSoundLevel = bLevel;
    settings.bTopCut = true;
    settings.bEndCut = true;
    return settings;
}

// Copies the rule bytes, so a result taken before a command can still be compared after the phrase
// has been processed again.
QByteArray RulesOf(const CPhrase& phrase)
{
    return QByteArray(reinterpret_cast<const char*>(phrase.GetRules()), phrase.GetRulesLength());
}

} // namespace

// Each test works on a window of its own, opened by init() and closed by cleanup(). Phrase numbers
// count from 0 and are the numbers the messages show, as in "No. 2".
class TestSpeechCut : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void arrivingSoundsGetFittedTrims_data();
    void arrivingSoundsGetFittedTrims();
    void fittingLeavesAnUntickedTrimOff();
    void fitChoiceIsKeptAndOnAtFirst();
    void fitTrimsOnTheSelection();
    void fitTrimsThatChangesNothingLeavesNoStep();
    void applyNamesThePhrasesItCuts();
    void saveNamesThePhrasesStoredCut();
    void statusBarShowsTheLoudnessSpread();

private:
    // Looked up anew at each call, so no phrase pointer outlives a window that a test closes.
    CPhrase* Phrase(int nPhrase) const { return m_pDlg->GetData()->GetPhrase(nPhrase); }
    // Header rows come first in the grid, so phrase 0 is in the row right below them.
    int Row(int nPhrase) const { return m_pDlg->GetGrid()->GetHeaderRowCount() + nPhrase; }
    // The panel's trims on, and its level as given, without applying them.
    void TickTrims(bool bLevel = false);
    // The phrase takes samples from a file, with the chain settings give
    // (none: no chain), processed.
    void Load(int nPhrase, const QByteArray& samples, const OptimizeSettings* pSettings);
    // Both ends are included: SelectRows(1, 3) takes phrases 1, 2 and 3.
    void SelectRows(int nFirst, int nLast);
    QStringList MessagesStartingWith(const QString& strStart) const;
};

void TestSpeechCut::init()
{
    StartWindowTest();
    // A failed check inside StartWindowTest() returns from that function only, so without this
    // test the window would open on a half-made setup.
    if (QTest::currentTestFailed())
        return;
    OpenWindow();
}

void TestSpeechCut::cleanup()
{
    EndWindowTest();
}

void TestSpeechCut::TickTrims(bool bLevel)
{
    for (const char* pszCheck : {"2201", "2202", "2203"}) {
        auto* pCheck = m_pDlg->GetOptions()->findChild<QCheckBox*>(QLatin1String(pszCheck));
        QVERIFY2(pCheck, pszCheck);
        // Box 2201 is the level and follows bLevel, while 2202 and 2203 are ticked in either case.
        // With bLevel false, 2201 gives false || false and is cleared, even if it was ticked
        // before.
        pCheck->setChecked(bLevel || QByteArray(pszCheck) != "2201");
    }
    // Called once, after all three boxes have their final state.
    m_pDlg->GetOptions()->UpdateEnables();
}

void TestSpeechCut::Load(int nPhrase, const QByteArray& samples, const OptimizeSettings* pSettings)
{
    // The file is named after the phrase, so phrases loaded in one test do not share a file.
    const QString strPath = WriteWave(QStringLiteral("%1.wav").arg(nPhrase), samples);
    // Loaded silently because several tests compare the exact number of prompts afterwards.
    QVERIFY(Phrase(nPhrase)->LoadWaveFile(strPath, LoadNotice::Silent));
    // The chain has to be in place before Reoptimize(), which makes the phrase's sound with it.
    Phrase(nPhrase)->SetOptimizer(pSettings ? CreateOptimizerChain(*pSettings) : nullptr);
    Phrase(nPhrase)->Reoptimize();
    QCoreApplication::sendPostedEvents();
}

void TestSpeechCut::SelectRows(int nFirst, int nLast)
{
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    // The first row becomes the current one, and the panel shows the current phrase's chain.
    // fitTrimsOnTheSelection() relies on this when it compares the panel with phrase 1.
    pGrid->SetCurrentRow(Row(nFirst));
    pGrid->SelectCells(Row(nFirst), 1, Row(nLast), 2);
    pGrid->setFocus();
    QCoreApplication::sendPostedEvents();
}

QStringList TestSpeechCut::MessagesStartingWith(const QString& strStart) const
{
    QStringList texts;
    for (const CScriptedPrompt::Message& message : m_pPrompt->m_messages) {
        if (message.strText.startsWith(strStart))
            texts.append(message.strText);
    }
    return texts;
}

void TestSpeechCut::arrivingSoundsGetFittedTrims_data()
{
    // An empty strTold means that no message may appear.
    QTest::addColumn<bool>("bDrop");
    QTest::addColumn<bool>("bFit");
    QTest::addColumn<QString>("strTold");

    QTest::newRow("Open cell, fitted") << false << true << QString();
    QTest::newRow("Open cell, as the panel has it")
        << false << false
        << QStringLiteral("The trims cut speech of No. 2; the sound is kept as cut.");
    QTest::newRow("two files dropped, fitted") << true << true << QString();
    QTest::newRow("two files dropped, as the panel has it")
        << true << false
        << QStringLiteral("The trims cut speech of No. 2 and No. 3; the sounds are kept as cut.");
}

void TestSpeechCut::arrivingSoundsGetFittedTrims()
{
    QFETCH(bool, bDrop);
    QFETCH(bool, bFit);
    QFETCH(QString, strTold);
    // Both the fitting choice and the panel's boxes must be set before the sound comes in, since
    // they decide its chain on arrival.
    m_pDlg->GetCellCommands()->GetArrival()->SetFitting(bFit);
    TickTrims();
    const QString strPath = WriteWave(QStringLiteral("onset.wav"), QuietOnset());
    QVector<int> phrases{2};
    if (bDrop) {
        // The same file twice fills phrases 2 and 3 with equal sounds, so either both are cut or
        // neither is.
        m_pDlg->ImportSoundFiles(2, {strPath, strPath});
        phrases.append(3);
    } else {
        // The answer is queued first, because the Open cell asks for a file while the action is
        // still running.
        m_pPrompt->QueueFile(strPath);
        m_pDlg->DispatchCellAction(Row(2), 2, CVocataDlg::COLUMN_OPEN,
                                   CVocataDlg::CellActionCommand);
    }
    QCoreApplication::sendPostedEvents();

    for (const int nPhrase : phrases) {
        const CPhrase* pPhrase = Phrase(nPhrase);
        // The raw sound keeps every sample whatever the trims do, which is what lets the cut be
        // measured against it.
        QCOMPARE(pPhrase->GetRawSound(), QuietOnset());
        QCOMPARE(SpeechCutByChain(QuietOnset(), pPhrase->GetOptimizer()).IsNoticeable(), !bFit);
        // Fitted or not, the trims shorten the sound.
        QVERIFY(pPhrase->GetSound().size() < QuietOnset().size());
    }
    // Said once, for every phrase the command brought in.
    const QStringList told = MessagesStartingWith(QStringLiteral("The trims cut speech"));
    QCOMPARE(told.size(), strTold.isEmpty() ? 0 : 1);
    if (!strTold.isEmpty()) {
        // The first line names the phrases. Details for each phrase follow it, and the advice
        // closes the text.
        QCOMPARE(told.first().section(QLatin1Char('\n'), 0, 0), strTold);
        QVERIFY(told.first().endsWith(PhraseWarnings::FitAdvice()));
    }
}

void TestSpeechCut::fittingLeavesAnUntickedTrimOff()
{
    // Fitted freely, a loud word after half a second of silence gets both trims.
    OptimizeSettings endOnly;
    endOnly.bEndCut = true;
    // Shows that the fitter turns the start trim on even when its input has it off. The result
    // below therefore comes from how arriving sounds are handled, not from the fitter finding
    // nothing to trim.
    QVERIFY(FitTrims(LoudWord(), endOnly).settings.bTopCut);

    auto* pEndTrim = m_pDlg->GetOptions()->findChild<QCheckBox*>(QStringLiteral("2203"));
    pEndTrim->setChecked(true);
    m_pDlg->GetOptions()->UpdateEnables();
    // Fitting is on in a new window, so this import goes through it without being told to.
    m_pDlg->ImportSoundFiles(2, {WriteWave(QStringLiteral("word.wav"), LoudWord())});
    const OptimizeSettings settings = ReadChainSettings(Phrase(2)->GetOptimizer()).settings;
    QVERIFY(!settings.bTopCut);
    QVERIFY(settings.bEndCut);
}

void TestSpeechCut::fitChoiceIsKeptAndOnAtFirst()
{
    QAction* pFit = m_pDlg->GetCellCommands()->GetArrival()->GetFitAction();
    QVERIFY(pFit->isCheckable());
    QVERIFY(pFit->isChecked());
    // Reached through File > Import Voice.
    bool bInMenu = false;
    for (const QMenu* pMenu : m_pDlg->findChildren<QMenu*>()) {
        if (pMenu->title() == QLatin1String("Import &Voice"))
            bInMenu = pMenu->actions().contains(pFit);
    }
    QVERIFY(bInMenu);
    QCOMPARE(pFit->text(), QStringLiteral("&Fit Trims to Speech"));

    // Triggering a checkable action toggles it, here from on to off.
    pFit->trigger();
    // The fallback is 1, so a choice that was never written would read as on and fail here.
    QCOMPARE(m_pProfile->GetProfileInt(QStringLiteral("Vocata"), QStringLiteral("Fit_Trims"), 1),
             0);
    // The first window is gone before the second opens, so the choice can only come from the
    // profile. pFit is not used after this.
    m_pDlg.reset();
    OpenWindow();
    QVERIFY(!m_pDlg->GetCellCommands()->GetArrival()->IsFitting());
}

void TestSpeechCut::fitTrimsOnTheSelection()
{
    const OptimizeSettings levelAndTrims = Trims(true);
    const OptimizeSettings trims = Trims(false);
    Load(1, QuietOnset(), &levelAndTrims);
    Load(2, CSoundMaker().Silence(1.0).EightBit(), nullptr);   // no speech
    Load(3, CSoundMaker().Vowel(0.8, -3).EightBit(), nullptr); // nothing to gain
    Load(4, QuietOnset(), &trims);                             // not selected
    // Copies from before the command; sounds[0] belongs to phrase 1, sounds[3] to phrase 4.
    const QByteArray sounds[] = {Phrase(1)->GetSound(), Phrase(2)->GetSound(),
                                 Phrase(3)->GetSound(), Phrase(4)->GetSound()};
    const QByteArray rules3 = RulesOf(*Phrase(3));
    // Counted after the loads, so the difference below is due to the command alone.
    const int nSteps = m_pDlg->GetHistory()->GetStepCount();
    SelectRows(1, 3);

    QTest::keyClick(m_pDlg->GetGrid(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendPostedEvents();

    // Phrase 1 keeps its speech and its level normalisation.
    const ChainContents fitted = ReadChainSettings(Phrase(1)->GetOptimizer());
    QVERIFY(!SpeechCutByChain(QuietOnset(), Phrase(1)->GetOptimizer()).IsNoticeable());
    QVERIFY(fitted.settings.bSoundLevel);
    // Guards against a command that does nothing.
    QVERIFY(Phrase(1)->GetSound() != sounds[0]);
    // The others are left as they were.
    QCOMPARE(Phrase(2)->GetSound(), sounds[1]);
    QCOMPARE(Phrase(3)->GetSound(), sounds[2]);
    // An equal sound could still hide a changed chain, so the rules are compared as well.
    QCOMPARE(RulesOf(*Phrase(3)), rules3);
    // Phrase 4 holds the same samples as phrase 1 and would have changed if the command had gone
    // beyond the selection.
    QCOMPARE(Phrase(4)->GetSound(), sounds[3]);
    // Phrase 3 is left alone without a word; only the phrase without speech is reported.
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages.first().strText,
             QStringLiteral("No speech was found in No. 2, so Fit Trims left it as it was."));
    // The panel shows the current phrase's new chain.
    const OptimizeSettings panel =
        ReadChainSettings(m_pDlg->GetOptions()->BuildOptimizer().get()).settings;
    QCOMPARE(panel.nTopThreshold, fitted.settings.nTopThreshold);
    QCOMPARE(panel.nTopPercent, fitted.settings.nTopPercent);
    QCOMPARE(panel.bEndCut, fitted.settings.bEndCut);

    // One step covers the whole selection, so a single undo takes the command back.
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), nSteps + 1);
    QCOMPARE(m_pDlg->GetHistory()->GetStack()->undoText(), QStringLiteral("Fit Trims"));
    m_pDlg->GetUndoAction()->trigger();
    QCOMPARE(Phrase(1)->GetSound(), sounds[0]);
    // Undo brings back the old chain along with the sound, so the cut is noticeable again.
    QVERIFY(SpeechCutByChain(QuietOnset(), Phrase(1)->GetOptimizer()).IsNoticeable());
}

void TestSpeechCut::fitTrimsThatChangesNothingLeavesNoStep()
{
    Load(2, CSoundMaker().Silence(1.0).EightBit(), nullptr);
    Load(3, CSoundMaker().Vowel(0.8, -3).EightBit(), nullptr);
    // Cleared after the loads, so that the flag can only be set by the command under test.
    m_pDlg->GetData()->SetModified(false);
    SelectRows(2, 3);
    // As chosen in a menu.
    QAction* pFit = m_pDlg->GetEditCommands()->GetAction(CEditCommands::ID_EDIT_FIT_TRIMS);
    QCOMPARE(pFit->text(), QStringLiteral("&Fit Trims\tCtrl+Shift+T"));
    pFit->trigger();
    // Neither the loads nor the command may have left a step.
    QCOMPARE(m_pDlg->GetHistory()->GetStepCount(), 0);
    QVERIFY(!m_pDlg->GetData()->IsModified());
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    // The comma excludes "No. 2 and No. 3", which would name the phrase that had nothing to gain.
    QVERIFY(m_pPrompt->m_messages.first().strText.contains(QLatin1String("No. 2,")));
}

void TestSpeechCut::applyNamesThePhrasesItCuts()
{
    Load(4, QuietOnset(), nullptr);
    Load(5, LoudWord(), nullptr);
    Load(6, QuietOnset(), nullptr);
    SelectRows(4, 6);
    // Ticked after the selection, because the panel follows the current phrase and phrase 4 has no
    // chain yet.
    TickTrims();
    QTest::keyClick(m_pDlg->GetGrid(), Qt::Key_T, Qt::ControlModifier);

    // The sounds are stored as the trims made them, and the user hears of it.
    QVERIFY(Phrase(4)->GetSound().size() < QuietOnset().size());
    QCOMPARE(m_pPrompt->m_messages.size(), 1);
    QCOMPARE(m_pPrompt->m_messages.first().style, PromptStyle::WarningOk);
    // Phrase 5 was trimmed by the same command but lost only silence, so it is missing from both
    // the heading and the details.
    QCOMPARE(m_pPrompt->m_messages.first().strText,
             QStringLiteral("The trims cut speech of No. 4 and No. 6; the sounds are kept as cut.\n"
                            "No. 4: 0.09 s of speech at the start\n"
                            "No. 6: 0.09 s of speech at the start\n") +
                 PhraseWarnings::FitAdvice());
}

void TestSpeechCut::saveNamesThePhrasesStoredCut()
{
    const OptimizeSettings trims = Trims(false);
    Load(4, QuietOnset(), &trims);
    Load(5, LoudWord(), &trims);
    const QString strSet = m_pDir->filePath(QStringLiteral("set.D857"));
    m_pPrompt->QueueFile(strSet);
    m_pDlg->OnFileSaveAs();
    QCOMPARE(m_pDlg->GetData()->GetFilePath(), strSet);
    // The semicolon right after the number makes sure that phrase 5 is not named.
    QCOMPARE(MessagesStartingWith(QStringLiteral("The trims cut speech of No. 4;")).size(), 1);
    QCOMPARE(m_pPrompt->m_messages.size(), 1);

    // Nothing written, nothing said.
    m_pPrompt->QueueFileCancel();
    m_pDlg->OnFileSaveAs();
    QCOMPARE(m_pPrompt->m_messages.size(), 1);

    // The set has a path by now, so no file answer is queued. Saving again repeats the warning.
    QTest::keyClick(m_pDlg->GetGrid(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(m_pPrompt->m_messages.size(), 2);
}

void TestSpeechCut::statusBarShowsTheLoudnessSpread()
{
    QLabel* pSpread = m_pDlg->GetStatusBar()->GetLoudnessText();
    Load(0, CSoundMaker().Silence(0.2).Vowel(0.8, -3).EightBit(), nullptr);
    m_pDlg->RefreshGrid();
    // One phrase has nothing to be apart from.
    QVERIFY(pSpread->isHidden());

    Load(1, CSoundMaker().Silence(0.2).Vowel(0.8, -12).EightBit(), nullptr);
    m_pDlg->RefreshGrid();
    const double dSpread = CSpeechLoudness::MeasurePhrase(Phrase(0)->GetSound()) -
                           CSpeechLoudness::MeasurePhrase(Phrase(1)->GetSound());
    // The vowels are 9 apart, -3 against -12; the limit of 8 leaves some room for the measurement.
    QVERIFY(dSpread > 8);
    const QString strSpread = QString::number(dSpread, 'f', 1);
    QVERIFY(pSpread->isVisible());
    QCOMPARE(pSpread->text(), QStringLiteral("Loudness %1 LU apart").arg(strSpread));
    QCOMPARE(
        pSpread->accessibleName(),
        QStringLiteral("Loudness: the loudest phrase is %1 LU above the quietest").arg(strSpread));
    // Tab reaches it after the byte count, and it shows whole.
    m_pDlg->GetStatusBar()->GetSizeText()->setFocus();
    QTest::keyClick(m_pDlg->GetStatusBar()->GetSizeText(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pSpread);
    // At least as wide as its size hint, so the text is not clipped.
    QVERIFY(pSpread->width() >= pSpread->sizeHint().width());

    // A refresh measures only the sounds that changed.
    const CSetLoudness& loudness = m_pDlg->GetPreview()->GetSetLoudness();
    const int nMeasured = loudness.GetMeasuredCount();
    m_pDlg->RefreshGrid();
    QCOMPARE(loudness.GetMeasuredCount(), nMeasured);
    Load(1, CSoundMaker().Silence(0.2).Vowel(0.8, -4).EightBit(), nullptr);
    m_pDlg->RefreshGrid();
    // Only phrase 1 was loaded again, so phrase 0 must not be measured a second time.
    QCOMPARE(loudness.GetMeasuredCount(), nMeasured + 1);
    // The vowels are now at -3 and -4, about 1 apart, so the new measurement has replaced the old
    // one.
    QVERIFY(loudness.GetSpread() < 2);
}

// The moc file is included after the class because Q_OBJECT is used in a source file rather than a
// header.
QTEST_MAIN(TestSpeechCut)
#include "tst_speechcut.moc"

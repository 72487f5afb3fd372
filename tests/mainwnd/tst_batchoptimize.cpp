#include "WindowTestBase.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "mainwnd/CapacityStatusBar.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/GridCtrl.h"
#include "mainwnd/VocataDlg.h"
#include "optimize/widgets/OptimizeRulesDlg.h"
#include "support/WaveBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

// Apply Optimize Option on the grid's selection: which phrases get the
// panel's chain, what each is processed from, and what the window shows
// afterwards. The phrases start processed without any chain, so a phrase
// that is re-processed with the panel's trims and level change differs.
class TestBatchOptimize : public CWindowTestBase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mixedSelection_data();
    void mixedSelection();
    void keyWorksFromTheGridAndThePanelOnly_data();
    void keyWorksFromTheGridAndThePanelOnly();

private:
    enum Slot
    {
        SLOT_FILE = 0,        // loaded from a .wav file that is still there
        SLOT_NO_SOUND = 1,    // nothing stored
        SLOT_FILE_GONE = 2,   // loaded from a .wav file deleted since
        SLOT_FROM_DATA = 3,   // read from a data file, its .wav file still there
        SLOT_DATA_ORPHAN = 4, // read from a data file, no .wav file
        SLOT_UNSELECTED = 5,  // loaded from a file, outside the selection
    };

    // Leading silence, a tone well below full scale and trailing silence:
    // both trims cut and the level change raises what is left.
    void LoadWithoutChain(int nPhrase, const QString& strPath);
    void FromDataFile(int nPhrase, const QByteArray& samples, const QString& strText);
    void Apply(bool bFromMenu);
    CPhrase* Phrase(int nPhrase) const { return m_pDlg->GetData()->GetPhrase(nPhrase); }
    QByteArray ProcessedByPanel(const QByteArray& raw) const;
};

void TestBatchOptimize::init()
{
    StartWindowTest();
    if (QTest::currentTestFailed())
        return;
    OpenWindow();
}

void TestBatchOptimize::cleanup()
{
    EndWindowTest();
}

void TestBatchOptimize::LoadWithoutChain(int nPhrase, const QString& strPath)
{
    QVERIFY(!strPath.isEmpty());
    QVERIFY(Phrase(nPhrase)->LoadWaveFile(strPath, LoadNotice::Silent));
    Phrase(nPhrase)->SetOptimizer(nullptr);
    Phrase(nPhrase)->Reoptimize();
}

void TestBatchOptimize::FromDataFile(int nPhrase, const QByteArray& samples, const QString& strText)
{
    const QByteArray image = CWaveBuilder::Standard(samples);
    QVERIFY(Phrase(nPhrase)->ParseWave(reinterpret_cast<const quint8*>(image.constData()),
                                       image.size()));
    Phrase(nPhrase)->CommitRawSound();
    Phrase(nPhrase)->SetText(strText);
}

QByteArray TestBatchOptimize::ProcessedByPanel(const QByteArray& raw) const
{
    QByteArray sound = raw;
    m_pDlg->GetOptions()->BuildOptimizer()->Optimize(sound);
    return sound;
}

void TestBatchOptimize::Apply(bool bFromMenu)
{
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    const int nHeader = pGrid->GetHeaderRowCount();
    pGrid->SelectCells(nHeader + SLOT_FILE, 1, nHeader + SLOT_DATA_ORPHAN, 2);
    pGrid->setFocus();
    QCoreApplication::sendPostedEvents();
    // Set once the selection's current row shows its own chain on the panel.
    TurnOnEveryRule();
    if (bFromMenu) {
        QTimer::singleShot(0, this, [] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Chosen by its mnemonic, as from the keyboard.
            if (pMenu)
                QTest::keyClick(pMenu, Qt::Key_A);
            if (pMenu && pMenu->isVisible())
                pMenu->close();
        });
        m_pDlg->GetEditCommands()->OpenContextMenu(QPoint(-1, -1));
    } else {
        QTest::keyClick(pGrid, Qt::Key_T, Qt::ControlModifier);
    }
    QCoreApplication::sendPostedEvents();
}

void TestBatchOptimize::mixedSelection_data()
{
    QTest::addColumn<bool>("bFromMenu");
    QTest::newRow("Ctrl+T on the grid") << false;
    QTest::newRow("Edit context menu") << true;
}

void TestBatchOptimize::mixedSelection()
{
    QFETCH(bool, bFromMenu);
    const QByteArray fileSound = Speech(40);
    const QByteArray goneSound = Speech(50);
    const QByteArray dataSound = Speech(60);
    LoadWithoutChain(SLOT_FILE, WriteWave("file.wav", fileSound));
    LoadWithoutChain(SLOT_FILE_GONE, WriteWave("gone.wav", goneSound));
    QVERIFY(QFile::remove(m_pDir->filePath("gone.wav")));
    // The data file's block is an older processing of what the .wav holds now.
    FromDataFile(SLOT_FROM_DATA, QByteArray(300, '\x90'), WriteWave("data.wav", dataSound));
    FromDataFile(SLOT_DATA_ORPHAN, QByteArray(400, '\x90'), m_pDir->filePath("never.wav"));
    LoadWithoutChain(SLOT_UNSELECTED, WriteWave("unselected.wav", fileSound));
    m_pDlg->RefreshGrid();
    const QByteArray orphanSound = Phrase(SLOT_DATA_ORPHAN)->GetSound();
    const QByteArray orphanRules(
        reinterpret_cast<const char*>(Phrase(SLOT_DATA_ORPHAN)->GetRules()), CPhrase::RULES_SIZE);

    Apply(bFromMenu);

    const struct
    {
        int nPhrase;
        QByteArray raw;
    } processed[] = {
        {SLOT_FILE, fileSound}, {SLOT_FILE_GONE, goneSound}, {SLOT_FROM_DATA, dataSound}};
    quint8 expectedRules[CPhrase::RULES_SIZE] = {};
    int nRoom = CPhrase::RULES_SIZE;
    const int nRulesLength =
        m_pDlg->GetOptions()->BuildOptimizer()->WriteRules(expectedRules, nRoom);
    QVERIFY(nRulesLength > 0);
    for (const auto& slot : processed) {
        const QByteArray expected = ProcessedByPanel(slot.raw);
        QVERIFY2(expected.size() < slot.raw.size(), "the panel's chain trims nothing");
        QCOMPARE(Phrase(slot.nPhrase)->GetSound(), expected);
        QCOMPARE(Phrase(slot.nPhrase)->GetRulesLength(), nRulesLength);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(Phrase(slot.nPhrase)->GetRules()),
                            nRulesLength),
                 QByteArray(reinterpret_cast<const char*>(expectedRules), nRulesLength));
    }
    QVERIFY(Phrase(SLOT_NO_SOUND)->HasNoSound());
    QVERIFY(!Phrase(SLOT_NO_SOUND)->GetOptimizer());
    QCOMPARE(Phrase(SLOT_DATA_ORPHAN)->GetSound(), orphanSound);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(Phrase(SLOT_DATA_ORPHAN)->GetRules()),
                        CPhrase::RULES_SIZE),
             orphanRules);
    QCOMPARE(Phrase(SLOT_UNSELECTED)->GetSound(), fileSound);
    QCOMPARE(Phrase(SLOT_UNSELECTED)->GetRulesLength(), 0);

    QVERIFY(m_pDlg->GetData()->IsModified());
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    int nUsed = m_pDlg->GetData()->GetHeaderSize();
    for (int i = 0; i < m_pDlg->GetData()->GetCount(); ++i) {
        const int nSize = Phrase(i)->GetSoundImageSize();
        nUsed += nSize;
        QCOMPARE(pGrid->GetCellText(pGrid->GetHeaderRowCount() + i, CVocataDlg::COLUMN_SIZE),
                 CVocataDlg::FormatSizeKb(nSize));
    }
    QVERIFY2(
        m_pDlg->GetStatusBar()->GetSizeText()->text().startsWith(QString::asprintf("%6d /", nUsed)),
        qPrintable(m_pDlg->GetStatusBar()->GetSizeText()->text()));
}

void TestBatchOptimize::keyWorksFromTheGridAndThePanelOnly_data()
{
    QTest::addColumn<QString>("strFocus");
    QTest::addColumn<bool>("bApplied");
    QTest::newRow("panel's check box") << "2201" << true;
    QTest::newRow("panel's edit field") << "2301" << true;
    QTest::newRow("New button") << "New" << false;
}

// The user selects rows, sets the panel, and applies it from there.
void TestBatchOptimize::keyWorksFromTheGridAndThePanelOnly()
{
    QFETCH(QString, strFocus);
    QFETCH(bool, bApplied);
    const QByteArray sound = Speech(40);
    LoadWithoutChain(SLOT_FILE, WriteWave("file.wav", sound));
    CGridCtrl* pGrid = m_pDlg->GetGrid();
    pGrid->SelectCells(pGrid->GetHeaderRowCount(), 1, pGrid->GetHeaderRowCount(), 2);
    QCoreApplication::sendPostedEvents();
    TurnOnEveryRule();
    m_pDlg->GetOptions()->UpdateEnables();
    QWidget* pFocus = m_pDlg->GetOptions()->findChild<QWidget*>(strFocus);
    for (QPushButton* pButton : m_pDlg->findChildren<QPushButton*>()) {
        if (pButton->text() == strFocus)
            pFocus = pButton;
    }
    QVERIFY(pFocus);
    pFocus->setFocus();
    QVERIFY(pFocus->hasFocus());
    QTest::keyClick(pFocus, Qt::Key_T, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Phrase(SLOT_FILE)->GetSound(), bApplied ? ProcessedByPanel(sound) : sound);
    QCOMPARE(m_pDlg->GetData()->IsModified(), bApplied);
}

QTEST_MAIN(TestBatchOptimize)
#include "tst_batchoptimize.moc"

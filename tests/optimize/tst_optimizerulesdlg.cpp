// The optimisation options panel on its own, inside a stand-in for the main
// window: a dialog whose Enter and Escape would close it.
#include "support/ScriptedPrompt.h"
#include "support/WaveBuilder.h"

#include "app/core/XmlProfile.h"
#include "audio/Phrase.h"
#include "controls/EditBase.h"
#include "controls/UpDownCtrl.h"
#include "data/D857Data.h"
#include "optimize/widgets/OptimizeRulesDlg.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Built from the code point, so the result is one character whatever the encoding of this source.
// The list entries are compared by size as well as by text, and the sign followed by "5" has to
// count as 2 characters.
const QString kPlusMinus = QString(QChar(0x00B1));

// Voice throughout: samples far outside any silence band.
QByteArray VoiceSamples()
{
    // May start uninitialized because the loop below writes each of the 2000 bytes.
    QByteArray samples(2000, Qt::Uninitialized);
    // Odd samples are 188 and even ones 68, that is 60 on either side of 128 and twice the widest
    // threshold the lists offer, 30. The cast keeps the bit pattern of 188, which does not fit a
    // signed char.
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>(i % 2 ? 188 : 68);
    return samples;
}

// Has to return void, as QVERIFY leaves the function with a plain return. A wave that fails to
// parse is therefore recorded as a failure and never committed.
void GiveSound(CPhrase& phrase)
{
    // The image needs a name of its own: ParseWave gets a bare pointer into it, so it has to live
    // through that call.
    const QByteArray image = CWaveBuilder::Standard(VoiceSamples());
    QVERIFY(phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
    phrase.CommitRawSound();
}

// The rule records a chain writes: they name every element with all its settings.
QByteArray RulesOf(const COptimizer* pChain)
{
    // A missing chain gets a text of its own, so it can be compared like any other state. Two
    // missing chains come out equal, which lets a test show that a phrase was left alone.
    if (!pChain)
        return QByteArray("no chain");
    quint8 aBuffer[CPhrase::RULES_SIZE];
    int nRoom = sizeof aBuffer;
    const int nLength = pChain->WriteRules(aBuffer, nRoom);
    // Copies just the nLength bytes that WriteRules reports. The rest of the buffer is
    // uninitialized and would make equal chains differ.
    return QByteArray(reinterpret_cast<const char*>(aBuffer), nLength);
}

// The chain built here is a temporary that lives until the whole expression is done. That is long
// enough, because the other overload returns a copy of the bytes and no pointer into the chain.
QByteArray RulesOf(const OptimizeSettings& settings)
{
    return RulesOf(CreateOptimizerChain(settings).get());
}

// Follows GetComponent from element to element and stops at the first one of the wanted kind; the
// tests ask for 2 for the top trim and 3 for the end trim. The result still belongs to the chain
// and must not outlive it. It is null when no element has that kind, or when the one found is not
// a CCutOptimizer.
const CCutOptimizer* FindCut(const COptimizer* pChain, int nKind)
{
    for (; pChain; pChain = pChain->GetComponent()) {
        if (pChain->GetKind() == nKind)
            return dynamic_cast<const CCutOptimizer*>(pChain);
    }
    return nullptr;
}

// What the panel shows, for comparing whole states at once.
struct PanelState
{
    // The initial values are the state of a panel without a settings file, as
    // defaultsWithoutSettingsFile checks. Tests start from them and change just the fields they
    // expect to differ, so a new default on the panel has to be repeated here.
    bool bSoundLevel = false;
    bool bTopCut = false;
    bool bEndCut = false;
    QString strTopList = QStringLiteral("Standard");
    QString strEndList = QStringLiteral("Standard");
    QString strTopLevel = QStringLiteral("80");
    QString strEndLevel = QStringLiteral("40");

    // QCOMPARE needs this operator. A field added to the struct has to be added here too, or a
    // difference in it passes unnoticed, and to toString below, or the failure message will not
    // show it.
    bool operator==(const PanelState& other) const
    {
        return bSoundLevel == other.bSoundLevel && bTopCut == other.bTopCut &&
               bEndCut == other.bEndCut && strTopList == other.strTopList &&
               strEndList == other.strEndList && strTopLevel == other.strTopLevel &&
               strEndLevel == other.strEndLevel;
    }
};

// QCOMPARE finds this overload through the argument's namespace and uses it for its failure
// message. The text has to come from qstrdup, because QTest frees it with delete[].
char* toString(const PanelState& state)
{
    // The two-string calls fill both places in one go. A default state reads "level 0, top 0
    // Standard 80, end 0 Standard 40".
    return qstrdup(QStringLiteral("level %1, top %2 %3 %4, end %5 %6 %7")
                       .arg(state.bSoundLevel)
                       .arg(state.bTopCut)
                       .arg(state.strTopList, state.strTopLevel)
                       .arg(state.bEndCut)
                       .arg(state.strEndList, state.strEndLevel)
                       .toUtf8()
                       .constData());
}

// Where the style draws one arrow of an up-down control.
QPoint ArrowCenter(HUpDownCtrl* pSpin, QStyle::SubControl arrow)
{
    // Asking the style keeps the click on the arrow whatever style or font the test runs under.
    // The option has to describe the control as it is, frame included, since the frame shifts the
    // arrows. The point is in the control's own coordinates, as QTest::mouseClick expects.
    QStyleOptionSpinBox option;
    option.initFrom(pSpin);
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown |
                         QStyle::SC_SpinBoxEditField;
    option.frame = pSpin->hasFrame();
    return pSpin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, pSpin).center();
}

} // namespace

// Both types travel through QTest::addColumn and QFETCH, which need them as metatypes. The macro
// has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(PanelState)
Q_DECLARE_METATYPE(OptimizeSettings)

class TestOptimizeRulesDlg : public QObject
{
    Q_OBJECT

private:
    CScriptedPrompt m_prompt;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<CXmlProfile> m_pProfile;
    std::unique_ptr<CD857Data> m_pData;
    std::unique_ptr<QDialog> m_pHost;
    // Owned by m_pHost as its child widget, so it must never be deleted through this pointer and
    // is valid just as long as the host exists.
    COptimizeRulesDlg* m_pPanel = nullptr;

    // Looks a control up by object name and type, at any depth below the panel. A wrong id ends
    // the whole test program through qFatal, so callers can use the result without a null check;
    // QVERIFY is no option in a function that returns a value.
    template <typename T> T* Control(const QString& strId) const
    {
        T* pControl = m_pPanel->findChild<T*>(strId);
        if (!pControl)
            qFatal("no control %s", qPrintable(strId));
        return pControl;
    }
    QCheckBox* Check(const QString& strId) const { return Control<QCheckBox>(strId); }
    QComboBox* List(const QString& strId) const { return Control<QComboBox>(strId); }
    HEditBase* Edit(const QString& strId) const { return Control<HEditBase>(strId); }
    HUpDownCtrl* Spin(const QString& strId) const { return Control<HUpDownCtrl>(strId); }

    PanelState State() const
    {
        // Read from the widgets themselves, so the tests compare what the user sees and not what
        // the panel reports about itself.
        PanelState state;
        state.bSoundLevel = Check("2201")->isChecked();
        state.bTopCut = Check("2202")->isChecked();
        state.bEndCut = Check("2203")->isChecked();
        state.strTopList = List("2101")->currentText();
        state.strEndList = List("2102")->currentText();
        state.strTopLevel = Edit("2301")->text();
        state.strEndLevel = Edit("2302")->text();
        return state;
    }

    // A trim row's list, edit and arrows are usable exactly while it is on.
    void VerifyEnables() const
    {
        // Each row gives the check box, its list, its level edit and the arrows of that edit, in
        // the order the indexes below rely on. The sound level box 2201 has nothing that depends
        // on it.
        for (const auto& row : {QStringList{"2202", "2101", "2301", "1087"},
                                QStringList{"2203", "2102", "2302", "1088"}}) {
            const bool bOn = Check(row[0])->isChecked();
            QCOMPARE(List(row[1])->isEnabled(), bOn);
            QCOMPARE(Edit(row[2])->isEnabled(), bOn);
            QCOMPARE(Spin(row[3])->isEnabled(), bOn);
        }
    }

    // Reads phrase 0 and not the current phrase, which lets a test select another phrase and still
    // show that the first one kept its chain. The bytes are a copy and stay valid after the panel
    // has replaced the chain.
    QByteArray CurrentRules() const { return RulesOf(m_pData->GetPhrase(0)->GetOptimizer()); }

    void Click(QWidget* pWidget) { QTest::mouseClick(pWidget, Qt::LeftButton); }

    void WriteSettings(const QString& strSettings)
    {
        // Takes pairs such as "EndCut=1;EndLevel=30", which writes two integers. An empty string
        // writes none, and a closing semicolon does no harm, but each pair must contain its equals
        // sign, since parts[1] is read unchecked.
        for (const QString& strPair : strSettings.split(u';', Qt::SkipEmptyParts)) {
            const QStringList parts = strPair.split(u'=');
            QVERIFY(m_pProfile->WriteProfileInt("Vocata", parts[0], parts[1].toInt()));
        }
    }

private slots:
    // QtTest runs init before, and cleanup after, every single data row, so no row sees the
    // clicks, settings or chains of another.
    void init();
    void cleanup();

    // QtTest pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there. Renaming one of the two alone breaks the pair.
    void labelsAndAccessKeys_data();
    void labelsAndAccessKeys();
    void thresholdLists();
    void thresholdListsReadTheirChoice_data();
    void thresholdListsReadTheirChoice();
    void levelEdits();
    void thresholdFromLabel_data();
    void thresholdFromLabel();

    void defaultsWithoutSettingsFile();
    void loadSettings_data();
    void loadSettings();

    void checkBoxClickAppliesChain_data();
    void checkBoxClickAppliesChain();
    void listSelectionAppliesChain_data();
    void listSelectionAppliesChain();
    void stepAppliesChain_data();
    void stepAppliesChain();
    void levelCorrectedOnFocusLoss_data();
    void levelCorrectedOnFocusLoss();

    void showOptimizerFromDataFile();
    void showNoOptimizer();
    void phraseWithoutSoundGetsPanelChain();
    void applyOutsidePhraseList();
    void optimizerAppliedForCurrentPhrase_data();
    void optimizerAppliedForCurrentPhrase();

    void enterAndEscapeOnThePanel_data();
    void enterAndEscapeOnThePanel();
    void tabFollowsRows();
    void accessKeysFocusCheckBoxes_data();
    void accessKeysFocusCheckBoxes();
    void comboDroppedDown();
};

void TestOptimizeRulesDlg::init()
{
    // A new directory for each row means that the settings file does not exist until a test writes
    // to it; defaultsWithoutSettingsFile depends on that.
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    m_pProfile = std::make_unique<CXmlProfile>(m_pDir->filePath(QStringLiteral("Vocata.xml")));
    m_pData = std::make_unique<CD857Data>();
    // Only phrase 0 gets sound. The other phrases stay silent, which
    // phraseWithoutSoundGetsPanelChain uses for phrases 5 and 7.
    GiveSound(*m_pData->GetPhrase(0));
    m_pData->SetCurrent(0);

    m_pHost = std::make_unique<QDialog>();
    auto* pLayout = new QVBoxLayout(m_pHost.get());
    // The panel is handed bare pointers to the data and the profile, which remain the fixture's,
    // so both have to exist before it and outlast it.
    m_pPanel = new COptimizeRulesDlg(m_pHost.get(), m_pData.get(), m_pProfile.get());
    pLayout->addWidget(m_pPanel);
    auto* pOk = new QPushButton(QStringLiteral("OK"), m_pHost.get());
    // As the default button, OK is pressed by any Enter that the panel lets through, and the host
    // then closes. That makes a stray Enter visible to enterAndEscapeOnThePanel.
    pOk->setDefault(true);
    QObject::connect(pOk, &QPushButton::clicked, m_pHost.get(), &QDialog::accept);
    pLayout->addWidget(pOk);
    m_pHost->show();
    // Focus and access keys work only in an active window, so no test may start before the host
    // has become one.
    QVERIFY(QTest::qWaitForWindowActive(m_pHost.get()));
}

void TestOptimizeRulesDlg::cleanup()
{
    // The host goes first and takes the panel with it while the data and profile the panel points
    // to still exist. The directory goes last, after the profile whose file lies in it.
    m_pHost.reset();
    m_pPanel = nullptr;
    m_pData.reset();
    m_pProfile.reset();
    m_pDir.reset();
}

void TestOptimizeRulesDlg::labelsAndAccessKeys_data()
{
    // An empty buddy id marks a column heading, which belongs to no check box.
    QTest::addColumn<QString>("strLabelId");
    QTest::addColumn<QString>("strText");
    QTest::addColumn<QString>("strBuddyId");

    QTest::newRow("1105") << "1105"
                          << "Silence Threshold"
                          << "";
    QTest::newRow("1106") << "1106"
                          << "Reduction Level"
                          << "";
    QTest::newRow("1101") << "1101"
                          << "&Sound Level Optimization"
                          << "2201";
    QTest::newRow("1102") << "1102"
                          << "Trim &Top Silence"
                          << "2202";
    // Alt+E is the window's Edit menu.
    QTest::newRow("1103") << "1103"
                          << "Trim E&nd Silence"
                          << "2203";
}

void TestOptimizeRulesDlg::labelsAndAccessKeys()
{
    QFETCH(QString, strLabelId);
    QFETCH(QString, strText);
    QFETCH(QString, strBuddyId);

    const QLabel* pLabel = Control<QLabel>(strLabelId);
    QCOMPARE(pLabel->text(), strText);
    // Headings have no box to check, so they are done here.
    if (strBuddyId.isEmpty())
        return;
    // The buddy link is what makes the letter after the ampersand work as an access key for the
    // box.
    QCOMPARE(pLabel->buddy(), Check(strBuddyId));
    // The box carries nothing but four blanks, as its visible text is the label's. Its accessible
    // name therefore has to be set separately, without the ampersand: "Trim E&nd Silence" becomes
    // "Trim End Silence".
    QCOMPARE(Check(strBuddyId)->text(), QStringLiteral("    "));
    // Screen readers name the box after its row.
    QCOMPARE(Check(strBuddyId)->accessibleName(), QString(strText).remove(u'&'));
}

void TestOptimizeRulesDlg::thresholdLists()
{
    // "Standard" sits at index 2, where 15 would stand between 10 and 20. The order matters beyond
    // this test: others reach an entry by counting key presses from the top or from "Standard".
    const QStringList expected = {kPlusMinus + "5",  kPlusMinus + "10", "Standard",
                                  kPlusMinus + "20", kPlusMinus + "25", kPlusMinus + "30"};
    for (const char* pszId : {"2101", "2102"}) {
        QComboBox* pList = List(pszId);
        QStringList items;
        for (int i = 0; i < pList->count(); ++i)
            items << pList->itemText(i);
        QCOMPARE(items, expected);
        QCOMPARE(items[0].size(), 2); // the sign is one character
        QVERIFY(!pList->isEditable());
    }
    QCOMPARE(List("2101")->accessibleName(), QStringLiteral("Trim Top Silence, Silence Threshold"));
    QCOMPARE(List("2102")->accessibleName(), QStringLiteral("Trim End Silence, Silence Threshold"));
}

void TestOptimizeRulesDlg::thresholdListsReadTheirChoice_data()
{
    // nIndex is the place in the list and not the threshold: 0 is 5, 2 is "Standard" and 5 is 30.
    QTest::addColumn<QString>("strId");
    QTest::addColumn<int>("nIndex");
    QTest::addColumn<QString>("strName");

    QTest::newRow("top, standard")
        << "2101" << 2 << "Trim Top Silence, Silence Threshold: Standard";
    QTest::newRow("top, 5") << "2101" << 0
                            << "Trim Top Silence, Silence Threshold: " + kPlusMinus + "5";
    QTest::newRow("end, standard")
        << "2102" << 2 << "Trim End Silence, Silence Threshold: Standard";
    QTest::newRow("end, 30") << "2102" << 5
                             << "Trim End Silence, Silence Threshold: " + kPlusMinus + "30";
}

void TestOptimizeRulesDlg::thresholdListsReadTheirChoice()
{
    QFETCH(QString, strId);
    QFETCH(int, nIndex);
    QFETCH(QString, strName);

    // A screen reader hears what the list sets and what it is set to, as the
    // user leaves it or changes it.
    Click(Check("2202"));
    // Both trims are ticked because a list is disabled while its trim is off, and a disabled
    // widget takes no focus.
    Click(Check("2203"));
    QComboBox* pList = List(strId);
    pList->setFocus();
    // Home goes to the first entry, so nIndex steps down end on index nIndex wherever the list
    // stood before.
    QTest::keyClick(pList, Qt::Key_Home);
    for (int i = 0; i < nIndex; ++i)
        QTest::keyClick(pList, Qt::Key_Down);
    QCOMPARE(pList->currentIndex(), nIndex);
    QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pList);
    QVERIFY(pAccessible);
    QCOMPARE(pAccessible->role(), QAccessible::ComboBox);
    // The name holds the row, the column and the choice, while the value holds the choice alone.
    // For index 0 of the top list the value is just the sign and "5".
    QCOMPARE(pAccessible->text(QAccessible::Name), strName);
    QCOMPARE(pAccessible->text(QAccessible::Value), pList->currentText());
    QVERIFY(pAccessible->state().focused);
}

void TestOptimizeRulesDlg::levelEdits()
{
    const std::pair<const char*, const char*> rows[] = {{"2301", "1087"}, {"2302", "1088"}};
    for (const auto& [pszEdit, pszSpin] : rows) {
        HEditBase* pEdit = Edit(pszEdit);
        const HEditBase::Setup& setup = pEdit->GetSetup();
        // The same number serves twice, as the object name "2301" by which the edit is found and
        // as the integer id in its setup.
        QCOMPARE(setup.nCtrlID, QByteArray(pszEdit).toInt());
        QCOMPARE(setup.nInputMode, int(HEditBase::INPUT_DECIMAL));
        QCOMPARE(setup.dMin, 10.0);
        QCOMPARE(setup.dMax, 90.0);
        QCOMPARE(pEdit->maxLength(), 90);
        QVERIFY(!pEdit->IsMinusAllowed());
        QVERIFY(pEdit->alignment() & Qt::AlignRight);

        HUpDownCtrl* pSpin = Spin(pszSpin);
        QCOMPARE(pSpin->GetBuddy(), pEdit);
        QCOMPARE(pSpin->GetMin(), 10);
        QCOMPARE(pSpin->GetMax(), 90);
        // One step moves a level by 5, so the default 80 goes to 85 or 75; stepAppliesChain relies
        // on this.
        QCOMPARE(pSpin->GetStep(), 5);
        QVERIFY(pSpin->accessibleName().endsWith(QStringLiteral(", Reduction Level")));
    }
}

void TestOptimizeRulesDlg::thresholdFromLabel_data()
{
    QTest::addColumn<QString>("strLabel");
    QTest::addColumn<int>("nThreshold");

    QTest::newRow("5") << kPlusMinus + "5" << 5;
    QTest::newRow("10") << kPlusMinus + "10" << 10;
    // "Standard" is the one label without a number in it and stands for 15.
    QTest::newRow("Standard") << "Standard" << 15;
    QTest::newRow("20") << kPlusMinus + "20" << 20;
    QTest::newRow("25") << kPlusMinus + "25" << 25;
    QTest::newRow("30") << kPlusMinus + "30" << 30;
    // The label has to match an entry exactly. 15 is a valid threshold, yet its sign-and-number
    // form is not in the table and gives -1, as does any other unknown text.
    QTest::newRow("not in table") << kPlusMinus + "15" << -1;
    QTest::newRow("plus-minus spelt out") << "+-5" << -1;
    QTest::newRow("case differs") << "standard" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestOptimizeRulesDlg::thresholdFromLabel()
{
    QFETCH(QString, strLabel);
    QFETCH(int, nThreshold);
    QCOMPARE(COptimizeRulesDlg::ThresholdFromLabel(strLabel), nThreshold);
}

void TestOptimizeRulesDlg::defaultsWithoutSettingsFile()
{
    // Checks the panel as its constructor left it, before the test has called LoadSettings itself.
    QCOMPARE(State(), PanelState());
    VerifyEnables();

    // Whatever the panel showed before, a missing settings file gives the defaults.
    Click(Check("2201"));
    Click(Check("2202"));
    m_pPanel->LoadSettings();
    // Checked after the clicks and the load, so it also shows that neither of them creates the
    // file.
    QVERIFY(!QFile::exists(m_pProfile->GetFilePath()));
    QCOMPARE(State(), PanelState());
    VerifyEnables();
    QVERIFY(!List("2101")->isEnabled());
}

void TestOptimizeRulesDlg::loadSettings_data()
{
    // The settings use the form that WriteSettings takes apart. A key left out of a row is absent
    // from the file and is expected to give its default.
    QTest::addColumn<QString>("strSettings");
    QTest::addColumn<PanelState>("expected");

    PanelState allSet;
    allSet.bSoundLevel = allSet.bTopCut = allSet.bEndCut = true;
    allSet.strTopList = kPlusMinus + "25";
    allSet.strEndList = kPlusMinus + "5";
    allSet.strTopLevel = "35";
    allSet.strEndLevel = "90";
    // The key names are easy to mix up: TopLevel and EndLevel hold the silence thresholds, while
    // TopRec and EndRec hold the reduction levels. TopLevel=25 therefore selects the entry for 25,
    // and TopRec=35 fills the edit with "35".
    QTest::newRow("all set")
        << "SoundLevel=1;TopCut=1;EndCut=1;TopLevel=25;EndLevel=5;TopRec=35;EndRec=90" << allSet;

    PanelState onlyEnd;
    onlyEnd.bEndCut = true;
    onlyEnd.strEndList = kPlusMinus + "30";
    // 10 is the lowest level accepted. EndRec is not in this row, so the end level stays at its
    // default of 40.
    onlyEnd.strTopLevel = "10";
    QTest::newRow("one trim, lowest level") << "EndCut=1;EndLevel=30;TopRec=10" << onlyEnd;

    PanelState otherValues;
    // Any value but zero ticks a box: 2 and -1 do, 0 does not.
    otherValues.bSoundLevel = otherValues.bTopCut = true;
    QTest::newRow("check values other than 0 and 1")
        << "SoundLevel=2;TopCut=-1;EndCut=0" << otherValues;
    // A threshold that no list entry stands for falls back to "Standard" and not to its nearest
    // neighbour.
    QTest::newRow("TopLevel 12") << "TopLevel=12" << PanelState();
    QTest::newRow("EndLevel 0") << "EndLevel=0" << PanelState();
    // A stored level outside 10 to 90 is replaced by the default, 40 here, and not moved to the
    // nearest limit. That differs from typing into the edit, where 99 becomes 90.
    QTest::newRow("EndRec 95") << "EndRec=95" << PanelState();
    QTest::newRow("EndRec 5") << "EndRec=5" << PanelState();
    // 9 and 91 lie one step outside the range on either side; both give the default 80.
    QTest::newRow("TopRec 9") << "TopRec=9" << PanelState();
    QTest::newRow("TopRec 91") << "TopRec=91" << PanelState();
}

void TestOptimizeRulesDlg::loadSettings()
{
    QFETCH(QString, strSettings);
    QFETCH(PanelState, expected);

    WriteSettings(strSettings);
    // Start from values that differ from every expected one.
    m_pPanel->ShowOptimizer(
        CreateOptimizerChain(OptimizeSettings{true, true, 20, 65, true, 20, 75}).get());
    // Taken after ShowOptimizer, so a difference found at the end can come only from LoadSettings.
    const QByteArray rulesBefore = CurrentRules();

    m_pPanel->LoadSettings();
    QCOMPARE(State(), expected);
    VerifyEnables();
    // Loading shows the settings; it gives no phrase a chain.
    QCOMPARE(CurrentRules(), rulesBefore);
}

void TestOptimizeRulesDlg::checkBoxClickAppliesChain_data()
{
    QTest::addColumn<QString>("strCheckId");
    QTest::addColumn<OptimizeSettings>("expected");
    QTest::addColumn<bool>("bScreenReader");

    OptimizeSettings settings;
    settings.bSoundLevel = true;
    QTest::newRow("2201") << "2201" << settings << false;
    QTest::newRow("2201, screen reader's Toggle") << "2201" << settings << true;
    // Starts again from the defaults, so each row expects just its own box ticked. The chain still
    // records the thresholds and levels of the trims that are off, hence the comparison of
    // complete rules.
    settings = OptimizeSettings();
    settings.bTopCut = true;
    QTest::newRow("2202") << "2202" << settings << false;
    QTest::newRow("2202, screen reader's Toggle") << "2202" << settings << true;
    settings = OptimizeSettings();
    settings.bEndCut = true;
    QTest::newRow("2203") << "2203" << settings << false;
    QTest::newRow("2203, screen reader's Toggle") << "2203" << settings << true;
}

void TestOptimizeRulesDlg::checkBoxClickAppliesChain()
{
    QFETCH(QString, strCheckId);
    QFETCH(OptimizeSettings, expected);
    QFETCH(bool, bScreenReader);

    // Ticks the box by mouse or through the accessibility interface, and is called twice to go
    // there and back. A QCOMPARE that fails in here leaves only the lambda; the test function goes
    // on.
    const auto tick = [&] {
        if (!bScreenReader) {
            Click(Check(strCheckId));
            return;
        }
        QAccessibleInterface* pAccessible =
            QAccessible::queryAccessibleInterface(Check(strCheckId));
        QCOMPARE(pAccessible->text(QAccessible::Name), Check(strCheckId)->accessibleName());
        // Toggles without any mouse event, so the chain has to be applied on this way as well and
        // not just on a mouse click.
        pAccessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(pAccessible->state().checked, Check(strCheckId)->isChecked());
    };
    tick();
    QVERIFY(Check(strCheckId)->isChecked());
    VerifyEnables();
    QCOMPARE(CurrentRules(), RulesOf(expected));
    // The top trim's element has kind 2. Asking it directly shows that the tick reached the
    // element itself, apart from the recorded bytes.
    if (strCheckId == u"2202")
        QVERIFY(FindCut(m_pData->GetPhrase(0)->GetOptimizer(), 2)->IsEnabled());

    // Unticked again, the phrase gets a chain with everything off.
    tick();
    VerifyEnables();
    QCOMPARE(CurrentRules(), RulesOf(OptimizeSettings()));
}

void TestOptimizeRulesDlg::listSelectionAppliesChain_data()
{
    QTest::addColumn<QString>("strCheckId");
    QTest::addColumn<QString>("strListId");
    QTest::addColumn<OptimizeSettings>("expected");

    // 20 is the entry right below "Standard", where a single press of the Down key leads.
    OptimizeSettings settings;
    settings.bTopCut = true;
    settings.nTopThreshold = 20;
    QTest::newRow("2101") << "2202"
                          << "2101" << settings;
    settings = OptimizeSettings();
    settings.bEndCut = true;
    settings.nEndThreshold = 20;
    QTest::newRow("2102") << "2203"
                          << "2102" << settings;
}

void TestOptimizeRulesDlg::listSelectionAppliesChain()
{
    QFETCH(QString, strCheckId);
    QFETCH(QString, strListId);
    QFETCH(OptimizeSettings, expected);

    // This click already applies a chain with the standard threshold 15. The comparison at the end
    // can succeed only if the list's change applied a new one with 20.
    Click(Check(strCheckId));
    List(strListId)->setFocus();
    QTest::keyClick(List(strListId), Qt::Key_Down);
    QCOMPARE(List(strListId)->currentText(), kPlusMinus + "20");
    QCOMPARE(CurrentRules(), RulesOf(expected));
}

void TestOptimizeRulesDlg::stepAppliesChain_data()
{
    QTest::addColumn<QString>("strCheckId");
    QTest::addColumn<QString>("strSpinId");
    QTest::addColumn<QString>("strInput");
    QTest::addColumn<QString>("strLevel");
    QTest::addColumn<double>("dRatio");

    // The steps start from the default levels, 80 at the top and 40 at the end. One step up at the
    // top gives 80 + 5 = 85, which the chain holds as the ratio 0.85; one step down at the end
    // gives 35 and 0.35.
    QTest::newRow("1087 up arrow") << "2202"
                                   << "1087"
                                   << "up arrow"
                                   << "85" << 0.85;
    QTest::newRow("1087 down arrow") << "2202"
                                     << "1087"
                                     << "down arrow"
                                     << "75" << 0.75;
    QTest::newRow("1087 up key") << "2202"
                                 << "1087"
                                 << "up key"
                                 << "85" << 0.85;
    QTest::newRow("1088 up arrow") << "2203"
                                   << "1088"
                                   << "up arrow"
                                   << "45" << 0.45;
    QTest::newRow("1088 down key") << "2203"
                                   << "1088"
                                   << "down key"
                                   << "35" << 0.35;
}

void TestOptimizeRulesDlg::stepAppliesChain()
{
    QFETCH(QString, strCheckId);
    QFETCH(QString, strSpinId);
    QFETCH(QString, strInput);
    QFETCH(QString, strLevel);
    QFETCH(double, dRatio);

    // The arrows are disabled until the trim is on. The click also applies a chain with the
    // unstepped level, so the ratio checked below has to come from the step.
    Click(Check(strCheckId));
    HUpDownCtrl* pSpin = Spin(strSpinId);
    if (strInput == u"up arrow")
        QTest::mouseClick(pSpin, Qt::LeftButton, {}, ArrowCenter(pSpin, QStyle::SC_SpinBoxUp));
    else if (strInput == u"down arrow")
        QTest::mouseClick(pSpin, Qt::LeftButton, {}, ArrowCenter(pSpin, QStyle::SC_SpinBoxDown));
    else {
        // The keys go to the up-down control and not to its edit; the control is where the
        // keyboard focus of a level field sits.
        pSpin->setFocus();
        QTest::keyClick(pSpin, strInput == u"up key" ? Qt::Key_Up : Qt::Key_Down);
    }

    QCOMPARE(pSpin->GetBuddy()->text(), strLevel);
    const int nKind = strSpinId == u"1087" ? 2 : 3;
    const CCutOptimizer* pCut = FindCut(m_pData->GetPhrase(0)->GetOptimizer(), nKind);
    QVERIFY(pCut);
    QVERIFY(pCut->IsEnabled());
    // For doubles QCOMPARE allows a tiny relative difference, so a ratio calculated from a
    // percentage need not match to the last bit.
    QCOMPARE(pCut->GetRatio(), dRatio);
}

void TestOptimizeRulesDlg::levelCorrectedOnFocusLoss_data()
{
    QTest::addColumn<QString>("strEditId");
    QTest::addColumn<QString>("strTyped");
    QTest::addColumn<bool>("bPasted");
    QTest::addColumn<QString>("strShown");
    QTest::addColumn<int>("nPercent");

    // Typed values outside 10 to 90 move to the nearest limit when the focus leaves: 7 becomes 10
    // and 99 becomes 90, while 55 stays.
    QTest::newRow("2302 typed 7") << "2302"
                                  << "7" << false << "10" << 10;
    QTest::newRow("2302 typed 99") << "2302"
                                   << "99" << false << "90" << 90;
    QTest::newRow("2302 typed 55") << "2302"
                                   << "55" << false << "55" << 55;
    QTest::newRow("2301 typed 7") << "2301"
                                  << "7" << false << "10" << 10;
    // The letter is dropped as it is typed, so "6a5" arrives as 65.
    QTest::newRow("2301 letters refused") << "2301"
                                          << "6a5" << false << "65" << 65;
    // Pasting brings in the whole text at once instead of key by key. This one ends at the lower
    // limit, 10.
    QTest::newRow("2301 pasted 4x") << "2301"
                                    << "4x" << true << "10" << 10;
    // An emptied field stays empty; the chain keeps the last level shown.
    QTest::newRow("2301 emptied") << "2301"
                                  << "" << false << "" << 80;
}

void TestOptimizeRulesDlg::levelCorrectedOnFocusLoss()
{
    QFETCH(QString, strEditId);
    QFETCH(QString, strTyped);
    QFETCH(bool, bPasted);
    QFETCH(QString, strShown);
    QFETCH(int, nPercent);

    const bool bTop = strEditId == u"2301";
    Click(Check(bTop ? "2202" : "2203"));
    HUpDownCtrl* pSpin = Spin(bTop ? "1087" : "1088");
    pSpin->setFocus();
    // Selecting all and deleting makes the new text replace the old level. Without it, typing
    // would add to the 80 or 40 already there.
    QTest::keyClick(pSpin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pSpin, Qt::Key_Delete);
    if (bPasted) {
        QApplication::clipboard()->setText(strTyped);
        QTest::keyClick(pSpin, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(pSpin, strTyped);
    }

    // Taking the focus away is what triggers the correction. Box 2201 can always take it, as it
    // depends on no trim, and setFocus does not tick it.
    Check("2201")->setFocus();
    // The text and the chain are checked apart because they may differ: an emptied edit shows
    // nothing while the chain still holds 80.
    QCOMPARE(Edit(strEditId)->text(), strShown);
    const CCutOptimizer* pCut = FindCut(m_pData->GetPhrase(0)->GetOptimizer(), bTop ? 2 : 3);
    QVERIFY(pCut);
    QCOMPARE(pCut->GetPercent(), nPercent);
}

void TestOptimizeRulesDlg::showOptimizerFromDataFile()
{
    // A data file whose first phrase was optimised with a leading reduction
    // level of 29 %.
    const OptimizeSettings stored{true, true, 20, 29, false, 30, 55};
    const QString strPath = m_pDir->filePath(QStringLiteral("rules.D857"));
    {
        // The block ends the life of the written data set before the file is read, so the chain
        // shown later can come only from the file.
        CD857Data written;
        CPhrase& phrase = *written.GetPhrase(0);
        const QByteArray image = CWaveBuilder::Standard(VoiceSamples());
        QVERIFY(phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
        phrase.SetOptimizer(CreateOptimizerChain(stored));
        // Has to follow SetOptimizer: giving a phrase a chain does not fill its rule record, and
        // Reoptimize is what does.
        phrase.Reoptimize();
        QVERIFY(written.WriteDataFile(strPath));
    }
    CD857Data read;
    QVERIFY(read.ReadDataFile(strPath));
    // The chain belongs to the data set named read, which has to stay alive while the panel is
    // shown it.
    const COptimizer* pChain = read.GetPhrase(0)->GetOptimizer();
    QCOMPARE(RulesOf(pChain), RulesOf(stored));

    m_pPanel->ShowOptimizer(pChain);
    // The stored values run in this order: sound level, top trim, its threshold 20 and level 29,
    // end trim, its threshold 30 and level 55. The end trim is off, yet its values are still
    // shown, and 29 appears as it is although the arrows move in steps of 5.
    PanelState expected;
    expected.bSoundLevel = expected.bTopCut = true;
    expected.strTopList = kPlusMinus + "20";
    expected.strTopLevel = "29";
    expected.strEndList = kPlusMinus + "30";
    expected.strEndLevel = "55";
    QCOMPARE(State(), expected);
    VerifyEnables();

    // The panel now builds the chain it was shown.
    QCOMPARE(RulesOf(m_pPanel->BuildOptimizer().get()), RulesOf(stored));
}

void TestOptimizeRulesDlg::showNoOptimizer()
{
    m_pPanel->ShowOptimizer(
        CreateOptimizerChain(OptimizeSettings{true, true, 25, 30, true, 10, 70}).get());
    // The first call gave the panel values unlike its defaults, so it is plain what a null chain
    // does: it unticks the three boxes and leaves lists and levels as they were.
    m_pPanel->ShowOptimizer(nullptr);

    PanelState expected;
    expected.strTopList = kPlusMinus + "25";
    expected.strTopLevel = "30";
    expected.strEndList = kPlusMinus + "10";
    expected.strEndLevel = "70";
    QCOMPARE(State(), expected);
    VerifyEnables();
}

void TestOptimizeRulesDlg::phraseWithoutSoundGetsPanelChain()
{
    const OptimizeSettings shown{false, true, 30, 60, true, 5, 20};
    m_pPanel->ShowOptimizer(CreateOptimizerChain(shown).get());
    const PanelState stateBefore = State();
    // Phrase 0 is read now so that the end of the first part can show it was not touched while
    // phrase 5 was current.
    const QByteArray firstRules = CurrentRules();

    // The main window selects a phrase without sound and shows nothing on
    // the panel; a row action then gives that phrase the panel's chain.
    CPhrase& silent = *m_pData->GetPhrase(5);
    QVERIFY(silent.HasNoSound());
    m_pData->SetCurrent(5);
    m_pPanel->ApplyToCurrent();
    QCOMPARE(RulesOf(silent.GetOptimizer()), RulesOf(shown));
    QCOMPARE(State(), stateBefore);
    QCOMPARE(CurrentRules(), firstRules);

    // The phrase's own sound and rule record are left to Reoptimize.
    CPhrase& other = *m_pData->GetPhrase(7);
    // Goes by the index given and not by the current phrase, which is still 5.
    m_pPanel->ApplyToPhrase(7);
    QCOMPARE(RulesOf(other.GetOptimizer()), RulesOf(shown));
    QVERIFY(other.HasNoSound());
    QCOMPARE(other.GetRulesLength(), 0);
}

void TestOptimizeRulesDlg::applyOutsidePhraseList()
{
    // The valid indexes run from 0 to PHRASE_COUNT - 1, so these two lie just outside at either
    // end.
    m_pPanel->ApplyToPhrase(-1);
    m_pPanel->ApplyToPhrase(CDData::PHRASE_COUNT);
    // The current index itself may lie outside the list. Both a direct call and a click then have
    // to leave all phrases without a chain; the message below names the index of one that got one.
    m_pData->SetCurrent(CDData::PHRASE_COUNT);
    m_pPanel->ApplyToCurrent();
    Click(Check("2201"));
    for (int i = 0; i < CDData::PHRASE_COUNT; ++i)
        QVERIFY2(!m_pData->GetPhrase(i)->GetOptimizer(), QByteArray::number(i));

    // Without a data set, changes on the panel go nowhere.
    COptimizeRulesDlg alone(nullptr, nullptr);
    // A panel without parent or data set, living on the stack. It needs a window of its own to
    // receive the mouse click.
    alone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alone));
    QTest::mouseClick(alone.findChild<QCheckBox*>("2202"), Qt::LeftButton);
    alone.ApplyToCurrent();
    alone.ApplyToPhrase(0);
    alone.LoadSettings();
    // The click ticked 2202, so getting the default chain here shows that LoadSettings restored
    // the defaults even without a settings file to read.
    QCOMPARE(RulesOf(alone.BuildOptimizer().get()), RulesOf(OptimizeSettings()));
}

void TestOptimizeRulesDlg::optimizerAppliedForCurrentPhrase_data()
{
    // An action is a verb and a target parted by a space: "click" and "step" name a control,
    // "apply" names a phrase index or the word "current".
    QTest::addColumn<int>("nCurrent");
    QTest::addColumn<QString>("strAction");
    QTest::addColumn<int>("nSignals");

    QTest::newRow("check box") << 0 << "click 2202" << 1;
    QTest::newRow("up arrow") << 0 << "step 1087" << 1;
    QTest::newRow("current") << 0 << "apply current" << 1;
    // What counts is whether the phrase is the current one and not which call was used: index 3
    // gives a signal while 3 is current, index 7 gives none while 0 is.
    QTest::newRow("current by index") << 3 << "apply 3" << 1;
    QTest::newRow("another phrase") << 0 << "apply 7" << 0;
    QTest::newRow("outside list") << 0 << "apply -1" << 0;
    QTest::newRow("current outside list") << int(CDData::PHRASE_COUNT) << "apply current" << 0;
    QTest::newRow("check box, current outside list")
        << int(CDData::PHRASE_COUNT) << "click 2201" << 0;
}

void TestOptimizeRulesDlg::optimizerAppliedForCurrentPhrase()
{
    QFETCH(int, nCurrent);
    QFETCH(QString, strAction);
    QFETCH(int, nSignals);

    m_pData->SetCurrent(nCurrent);
    QSignalSpy spy(m_pPanel, &COptimizeRulesDlg::optimizerApplied);
    // Takes all that follows the first space, so "apply -1" gives "-1" and "click 2202" gives
    // "2202".
    const QString strTarget = strAction.section(u' ', 1);
    if (strAction.startsWith(u"click"))
        Click(Check(strTarget));
    else if (strAction.startsWith(u"step")) {
        Click(Check("2202"));
        // Ticking the box is needed to enable the arrows but sends a signal of its own, which must
        // not count towards the step.
        spy.clear();
        HUpDownCtrl* pSpin = Spin(strTarget);
        QTest::mouseClick(pSpin, Qt::LeftButton, {}, ArrowCenter(pSpin, QStyle::SC_SpinBoxUp));
    } else if (strTarget == u"current")
        m_pPanel->ApplyToCurrent();
    else
        m_pPanel->ApplyToPhrase(strTarget.toInt());
    // The exact number matters: one action may not announce the same chain twice.
    QCOMPARE(spy.count(), nSignals);

    // Each signal follows a chain the current phrase already holds.
    if (nSignals > 0)
        QCOMPARE(RulesOf(m_pData->GetPhrase(nCurrent)->GetOptimizer()),
                 RulesOf(m_pPanel->BuildOptimizer().get()));
}

void TestOptimizeRulesDlg::enterAndEscapeOnThePanel_data()
{
    QTest::addColumn<QString>("strFocusId");
    QTest::addColumn<int>("nKey");
    QTest::addColumn<bool>("bHostShortcut");
    QTest::addColumn<bool>("bCloses");

    // A check box, a list and a level field: each kind handles keys its own
    // way. Enter stays in the panel; Escape closes the window around it, as
    // it does from the window's other controls.
    for (const char* pszId : {"2202", "2101", "1087"}) {
        // Three controls, three keys and two kinds of window give 18 rows, named like "2101 Enter,
        // window shortcut".
        for (const auto& [nKey, pszKey] :
             {std::pair{Qt::Key_Return, "Return"}, std::pair{Qt::Key_Enter, "Enter"},
              std::pair{Qt::Key_Escape, "Escape"}}) {
            const bool bCloses = nKey == Qt::Key_Escape;
            QTest::addRow("%s %s", pszId, pszKey)
                << QString::fromLatin1(pszId) << int(nKey) << false << bCloses;
            QTest::addRow("%s %s, window shortcut", pszId, pszKey)
                << QString::fromLatin1(pszId) << int(nKey) << true << bCloses;
        }
    }
}

void TestOptimizeRulesDlg::enterAndEscapeOnThePanel()
{
    QFETCH(QString, strFocusId);
    QFETCH(int, nKey);
    QFETCH(bool, bHostShortcut);
    QFETCH(bool, bCloses);

    // The stand-in main window closes on either key by its default button or
    // its Cancel handling, or here by a shortcut of its own.
    auto* pShortcut = new QShortcut(m_pHost.get());
    // Without a key the shortcut never fires, so it can be connected in either case.
    if (bHostShortcut)
        pShortcut->setKey(QKeySequence(nKey));
    // If the panel let Enter through to this shortcut, the host would close and finished would be
    // sent. Qt offers a key to the focused widget before it looks for shortcuts, which is the
    // panel's chance to keep it.
    QObject::connect(pShortcut, &QShortcut::activated, m_pHost.get(), &QDialog::reject);
    QSignalSpy finished(m_pHost.get(), &QDialog::finished);
    // The list and the level field cannot take the focus while their trim is off.
    Click(Check("2202"));
    QWidget* pFocus = Control<QWidget>(strFocusId);
    pFocus->setFocus();
    // Makes sure the key is tried on the intended control; otherwise a row could pass without
    // testing its own.
    QCOMPARE(QApplication::focusWidget(), pFocus);

    QTest::keyClick(pFocus, Qt::Key(nKey));
    // Exactly one signal for Escape: with the shortcut set there are two ways to close, and only
    // one of them may act.
    QCOMPARE(finished.count(), bCloses ? 1 : 0);
    QCOMPARE(m_pHost->isVisible(), !bCloses);
    // Tells Escape from the OK button, which would leave Accepted as the result.
    if (bCloses)
        QCOMPARE(m_pHost->result(), int(QDialog::Rejected));
    else
        QVERIFY(m_pPanel->isVisible());
}

void TestOptimizeRulesDlg::tabFollowsRows()
{
    // With both trims on, each control of the panel can take the focus and belongs to the tab
    // order.
    Click(Check("2202"));
    Click(Check("2203"));
    Check("2201")->setFocus();
    QStringList visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The level fields appear as 1087 and 1088 and not as 2301 and 2302, since the focus goes
        // to the up-down control and skips its edit.
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"2202", "2101", "1087", "2203", "2102", "1088"}));

    // With the trims off, their lists and levels are passed over.
    Click(Check("2202"));
    // A second click on each box turns the trims off again.
    Click(Check("2203"));
    Check("2201")->setFocus();
    QTest::keyClick(Check("2201"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Check("2202"));
    QTest::keyClick(Check("2202"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Check("2203"));
}

void TestOptimizeRulesDlg::accessKeysFocusCheckBoxes_data()
{
    QTest::addColumn<int>("nKey");
    QTest::addColumn<QString>("strCheckId");

    // The letters are those marked in the labels: S in Sound, T in Top and N in End.
    QTest::newRow("Alt+S") << int(Qt::Key_S) << "2201";
    QTest::newRow("Alt+T") << int(Qt::Key_T) << "2202";
    QTest::newRow("Alt+N") << int(Qt::Key_N) << "2203";
}

void TestOptimizeRulesDlg::accessKeysFocusCheckBoxes()
{
    QFETCH(int, nKey);
    QFETCH(QString, strCheckId);

    Click(Check("2202"));
    // Starts from a control that is none of the three boxes, so the focus really has to move in
    // each row. The trim was ticked above because the level field is disabled without it.
    Spin("1087")->setFocus();
    const PanelState stateBefore = State();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(nKey), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Check(strCheckId));
    // The key moves to the box; it neither ticks it nor starts a click that
    // would tick it a moment later.
    QVERIFY(!Check(strCheckId)->isDown());
    // The state alone would not reveal a click that has only begun: the box would be held down
    // first and ticked later. Hence the check for a pressed box just before.
    QCOMPARE(State(), stateBefore);
}

void TestOptimizeRulesDlg::comboDroppedDown()
{
    Click(Check("2202"));
    Click(Check("2203"));
    QVERIFY(!m_pPanel->IsComboDroppedDown());
    // Each list is opened by itself, so the panel has to notice either one and not just the first.
    for (const char* pszId : {"2101", "2102"}) {
        QComboBox* pList = List(pszId);
        pList->setFocus();
        QVERIFY(!m_pPanel->IsComboDroppedDown());
        pList->showPopup();
        // The popup is a window of its own, reached through the list's view, and may take a moment
        // to appear after showPopup returns.
        QVERIFY(QTest::qWaitForWindowExposed(pList->view()->window()));
        QVERIFY2(m_pPanel->IsComboDroppedDown(), pszId);
        pList->hidePopup();
        QVERIFY(!pList->view()->isVisible());
        // The answer has to go back to false between the two lists, or the second round would
        // begin with a leftover of the first.
        QVERIFY(!m_pPanel->IsComboDroppedDown());
    }
}

// Supplies main with a QApplication, which widgets need. The class is declared in a source file
// and not a header, so the moc output has to be included here, after the class.
QTEST_MAIN(TestOptimizeRulesDlg)
#include "tst_optimizerulesdlg.moc"

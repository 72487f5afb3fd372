/*
 * Builds the panel's controls and carries settings between them, the profile and the phrases'
 * optimizer chains. A user's change runs through OnControlChanged: it updates the enables, builds
 * a chain from all the controls, hands it to the current phrase and then emits the signals. The
 * other way, LoadSettings and ShowOptimizer write into the controls without applying anything. The
 * controls themselves are the only store of the settings, and the threshold table at the top links
 * the list texts, their numbers and the list positions.
 */
#include "OptimizeRulesDlg.h"

#include "controls/ClickCheckBox.h"
#include "controls/EditBase.h"
#include "controls/LabelledComboBox.h"
#include "controls/UpDownCtrl.h"
#include "share/Profile.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include <iterator>
#include <tuple>

namespace {

struct ThresholdItem
{
    // The text is also the key back to the number: ThresholdFromLabel compares it with the list's
    // current text, so no two items may share one.
    const char16_t* pszLabel;
    int nThreshold;
};

// The items of both threshold lists, in list order; the sign is U+00B1.
constexpr ThresholdItem kThresholds[] = {
    {u"\u00B15", 5},   {u"\u00B110", 10}, {u"Standard", 15},
    {u"\u00B120", 20}, {u"\u00B125", 25}, {u"\u00B130", 30},
};
// Position of the item "Standard" (15) in the table above; it must move with that item, because
// SetDefaults and LoadTrimRow both fall back on it.
constexpr int kStandardIndex = 2;

constexpr int kMinPercent = kMinTrimPercent;
constexpr int kMaxPercent = kMaxTrimPercent;
constexpr int kPercentStep = kTrimPercentStep;
// Limits the characters typed, not the value; the value's range is given apart, as dMin and dMax.
constexpr int kEditTextLimit = 90;

const QString kSection = QStringLiteral("Vocata");

// The index of the first item standing for nThreshold, or -1.
int IndexFromThreshold(int nThreshold)
{
    for (int i = 0; i < int(std::size(kThresholds)); ++i) {
        if (kThresholds[i].nThreshold == nThreshold)
            return i;
    }
    return -1;
}

// A row label whose access key only moves the focus to the check box it
// names. (A plain QLabel also clicks a button buddy, which would tick the box.)
class CAccessKeyLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    bool event(QEvent* pEvent) override
    {
        // The only shortcut a label holds is its buddy's access key.
        if (pEvent->type() == QEvent::Shortcut && buddy()) {
            // Returning true here without calling QLabel keeps its own handling, which would click
            // the box, from running.
            buddy()->setFocus(Qt::ShortcutFocusReason);
            // Marks the window as driven by the keyboard, so that styles which hide the focus
            // frame until then draw it.
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            return true;
        }
        return QLabel::event(pEvent);
    }
};

// A label's text as it reads, without its access-key mark.
QString WithoutAccessKey(const QString& strLabel)
{
    // Works on a copy because remove edits in place. Every '&' goes: "Trim E&nd Silence" becomes
    // "Trim End Silence".
    return QString(strLabel).remove(u'&');
}

} // namespace

// The controls must exist before the other two calls, which use their pointers unchecked. The
// profile is not read here; until LoadSettings is called the panel shows the defaults.
COptimizeRulesDlg::COptimizeRulesDlg(QWidget* pParent, IPhraseChains* pPhrases, IProfile* pProfile)
    : QWidget(pParent), m_pPhrases(pPhrases), m_pProfile(pProfile)
{
    CreateControls();
    SetDefaults();
    UpdateEnables();
}

void COptimizeRulesDlg::CreateControls()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);

    const auto makeLabel = [this](const QString& strText, const char* pszId) {
        auto* pLabel = new CAccessKeyLabel(strText, this);
        pLabel->setObjectName(QString::fromLatin1(pszId));
        return pLabel;
    };
    auto* pLayout = new QGridLayout(this);
    pLayout->setContentsMargins(4, 2, 4, 2);
    pLayout->setVerticalSpacing(2);
    // The two headings are longer than the controls under them: centred and
    // kept apart, they read as two headings, not one phrase.
    pLayout->setHorizontalSpacing(12);
    for (const auto& [pszText, pszId, nColumn] :
         {std::tuple{"Silence Threshold", "1105", 2}, std::tuple{"Reduction Level", "1106", 3}})
        pLayout->addWidget(makeLabel(QString::fromLatin1(pszText), pszId), 0, nColumn,
                           Qt::AlignHCenter);

    const QString strSoundLevel = QStringLiteral("&Sound Level Optimization");
    QLabel* pSoundLevelLabel = makeLabel(strSoundLevel, "1101");
    // The check boxes carry four blanks: their row's label says what they are.
    m_pSoundLevelCheck = new CClickCheckBox(QStringLiteral("    "), this);
    m_pSoundLevelCheck->setObjectName(QStringLiteral("2201"));
    m_pSoundLevelCheck->setAccessibleName(WithoutAccessKey(strSoundLevel));
    pSoundLevelLabel->setBuddy(m_pSoundLevelCheck);
    // The clicked signal comes from the user's action and not from setChecked, so filling the
    // panel from code does not send a chain back to the phrase.
    connect(m_pSoundLevelCheck, &QCheckBox::clicked, this,
            [this] { OnControlChanged(m_pSoundLevelCheck); });
    pLayout->addWidget(pSoundLevelLabel, 1, 0);
    pLayout->addWidget(m_pSoundLevelCheck, 1, 1);

    // The ids follow the field order of TrimRowIds: label, check box, list, edit, spin.
    m_Top = CreateTrimRow(QStringLiteral("Trim &Top Silence"),
                          {"1102", "2202", "2101", "2301", "1087"});
    // Alt+E belongs to the window's Edit menu.
    m_End = CreateTrimRow(QStringLiteral("Trim E&nd Silence"),
                          {"1103", "2203", "2102", "2302", "1088"});
    int nRow = 2;
    for (const TrimRow* pRow : {&m_Top, &m_End}) {
        pLayout->addWidget(pRow->pLabel, nRow, 0);
        pLayout->addWidget(pRow->pCheck, nRow, 1);
        pLayout->addWidget(pRow->pList, nRow, 2);
        pLayout->addWidget(pRow->pSpin, nRow, 3);
        ++nRow;
    }
    // Column 4 is empty and takes all the spare width, which keeps the controls together on the
    // left.
    pLayout->setColumnStretch(4, 1);

    // Row order, whatever order the layout placed them in.
    setTabOrder(m_pSoundLevelCheck, m_Top.pCheck);
    // Each call places its second control right after its first, so the pairs have to be linked
    // from the first row down.
    setTabOrder(m_Top.pCheck, m_Top.pList);
    setTabOrder(m_Top.pList, m_Top.pSpin);
    setTabOrder(m_Top.pSpin, m_End.pCheck);
    setTabOrder(m_End.pCheck, m_End.pList);
    setTabOrder(m_End.pList, m_End.pSpin);
}

COptimizeRulesDlg::TrimRow COptimizeRulesDlg::CreateTrimRow(const QString& strLabel,
                                                            const TrimRowIds& ids)
{
    const QString strRowName = WithoutAccessKey(strLabel);
    TrimRow row;

    row.pLabel = new CAccessKeyLabel(strLabel, this);
    row.pLabel->setObjectName(QString::fromLatin1(ids.pszLabel));
    row.pCheck = new CClickCheckBox(QStringLiteral("    "), this);
    row.pCheck->setObjectName(QString::fromLatin1(ids.pszCheck));
    row.pCheck->setAccessibleName(strRowName);
    row.pLabel->setBuddy(row.pCheck);
    // The lambdas capture copies of the pointers, never row itself: row is a local that is gone
    // once the function returns, while the widgets live on as children of the panel.
    QCheckBox* pCheck = row.pCheck;
    connect(pCheck, &QCheckBox::clicked, this, [this, pCheck] { OnControlChanged(pCheck); });

    auto* pList = new CLabelledComboBox(this);
    pList->setObjectName(QString::fromLatin1(ids.pszList));
    pList->SetLabel(strRowName + QStringLiteral(", Silence Threshold"));
    for (const ThresholdItem& item : kThresholds)
        pList->addItem(QString::fromUtf16(item.pszLabel));
    row.pList = pList;
    // Like clicked, activated is emitted for the user's choice only, not for setCurrentIndex. It
    // also comes when the same item is picked again, which then applies a new chain as well.
    connect(pList, &QComboBox::activated, this, [this, pList] { OnControlChanged(pList); });

    const QString strLevelName = strRowName + QStringLiteral(", Reduction Level");
    row.pEdit = new HEditBase(this);
    row.pEdit->setObjectName(QString::fromLatin1(ids.pszEdit));
    row.pEdit->setAccessibleName(strLevelName);
    HEditBase::Setup setup;
    // The edit's object name doubles as its control number, "1087" giving 1087, so it has to be
    // all digits; toInt would give 0 for anything else.
    setup.nCtrlID = QByteArray(ids.pszEdit).toInt();
    setup.nDigits = kEditTextLimit;
    setup.dMin = kMinPercent;
    setup.dMax = kMaxPercent;
    setup.nInputMode = HEditBase::INPUT_DECIMAL;
    row.pEdit->SetUp(setup);
    row.pEdit->setMaxLength(setup.nDigits);
    HEditBase* pEdit = row.pEdit;
    connect(pEdit, &HEditBase::FocusLost, this, [this, pEdit] { OnEditFocusLost(pEdit); });

    // The spin is given the edit, which is why CreateControls puts only the spin in the layout.
    // Both carry the same accessible name, as they are one setting.
    row.pSpin = new HUpDownCtrl(row.pEdit, this);
    row.pSpin->setObjectName(QString::fromLatin1(ids.pszSpin));
    row.pSpin->setAccessibleName(strLevelName);
    row.pSpin->setAlignment(Qt::AlignRight);
    row.pSpin->SetRange(kMinPercent, kMaxPercent);
    row.pSpin->SetStep(kPercentStep);
    connect(row.pSpin, &HUpDownCtrl::Stepped, this, [this, pEdit] { OnControlChanged(pEdit); });
    return row;
}

// Sets the controls only. The lists and levels are not enabled or disabled here, so a caller has
// to follow with UpdateEnables, as the constructor does.
void COptimizeRulesDlg::SetDefaults()
{
    const OptimizeSettings defaults;
    m_pSoundLevelCheck->setChecked(false);
    m_Top.pCheck->setChecked(false);
    m_End.pCheck->setChecked(false);
    m_Top.pList->setCurrentIndex(kStandardIndex);
    m_End.pList->setCurrentIndex(kStandardIndex);
    m_Top.pSpin->SetPos(defaults.nTopPercent);
    m_End.pSpin->SetPos(defaults.nEndPercent);
}

void COptimizeRulesDlg::UpdateEnables()
{
    for (const TrimRow* pRow : {&m_Top, &m_End}) {
        const bool bOn = pRow->pCheck->isChecked();
        pRow->pList->setEnabled(bOn);
        // The level's edit is the spin's own, so it follows.
        pRow->pSpin->setEnabled(bOn);
    }
}

// Without a profile every setting reads as its default, which makes LoadSettings end with the same
// values as SetDefaults.
int COptimizeRulesDlg::ReadSetting(const QString& strKey, int nDefault) const
{
    return m_pProfile ? m_pProfile->GetProfileInt(kSection, strKey, nDefault) : nDefault;
}

void COptimizeRulesDlg::LoadSettings()
{
    // Any value but 0 turns a check box on.
    m_pSoundLevelCheck->setChecked(ReadSetting(QStringLiteral("SoundLevel"), 0) != 0);
    m_Top.pCheck->setChecked(ReadSetting(QStringLiteral("TopCut"), 0) != 0);
    m_End.pCheck->setChecked(ReadSetting(QStringLiteral("EndCut"), 0) != 0);
    const OptimizeSettings defaults;
    LoadTrimRow(m_Top, QStringLiteral("TopLevel"), QStringLiteral("TopRec"), defaults.nTopPercent);
    LoadTrimRow(m_End, QStringLiteral("EndLevel"), QStringLiteral("EndRec"), defaults.nEndPercent);
    UpdateEnables();
}

void COptimizeRulesDlg::LoadTrimRow(const TrimRow& row, const QString& strLevelKey,
                                    const QString& strRecKey, int nDefaultRec)
{
    const int nIndex =
        IndexFromThreshold(ReadSetting(strLevelKey, kThresholds[kStandardIndex].nThreshold));
    // A stored 20 selects item 3; a stored 12 is not in the table, gives -1 and so selects
    // Standard.
    row.pList->setCurrentIndex(nIndex >= 0 ? nIndex : kStandardIndex);
    const int nRec = ReadSetting(strRecKey, nDefaultRec);
    // Only the range is checked: a stored level that lies between two steps is kept, one outside
    // the range is replaced by the default.
    row.pSpin->SetPos(nRec >= kMinPercent && nRec <= kMaxPercent ? nRec : nDefaultRec);
}

// The rows' values are passed on even while their check box is off; bTopCut and bEndCut tell
// whether a trim is wanted.
std::unique_ptr<COptimizer> COptimizeRulesDlg::BuildOptimizer() const
{
    // A threshold of -1 (no item of the table) is corrected by the trim itself.
    OptimizeSettings settings;
    settings.bSoundLevel = m_pSoundLevelCheck->isChecked();
    settings.bTopCut = m_Top.pCheck->isChecked();
    settings.nTopThreshold = ThresholdFromLabel(m_Top.pList->currentText());
    settings.nTopPercent = m_Top.pSpin->GetPos();
    settings.bEndCut = m_End.pCheck->isChecked();
    settings.nEndThreshold = ThresholdFromLabel(m_End.pList->currentText());
    settings.nEndPercent = m_End.pSpin->GetPos();
    return CreateOptimizerChain(settings);
}

void COptimizeRulesDlg::ShowOptimizer(const COptimizer* pOptimizer)
{
    const ChainContents chain = ReadChainSettings(pOptimizer);
    const OptimizeSettings& settings = chain.settings;
    // A trim the chain lacks leaves its row's list and level as they were.
    if (chain.bHasTopCut)
        ShowTrim(m_Top, settings.nTopThreshold, settings.nTopPercent);
    if (chain.bHasEndCut)
        ShowTrim(m_End, settings.nEndThreshold, settings.nEndPercent);
    m_pSoundLevelCheck->setChecked(settings.bSoundLevel);
    m_Top.pCheck->setChecked(settings.bTopCut);
    m_End.pCheck->setChecked(settings.bEndCut);
    UpdateEnables();
}

// Unlike LoadTrimRow, a threshold the table lacks leaves the list at its earlier item instead of
// going to Standard. The level is set in either case.
void COptimizeRulesDlg::ShowTrim(const TrimRow& row, int nThreshold, int nPercent)
{
    const int nIndex = IndexFromThreshold(nThreshold);
    if (nIndex >= 0)
        row.pList->setCurrentIndex(nIndex);
    row.pSpin->SetPos(nPercent);
}

void COptimizeRulesDlg::ApplyToCurrent()
{
    if (m_pPhrases)
        ApplyToPhrase(m_pPhrases->GetCurrent());
}

void COptimizeRulesDlg::ApplyToPhrase(int nIndex)
{
    // The order of the test matters: without phrases no chain is built. Otherwise the new chain's
    // ownership passes to the phrases, and a false answer, as for a current index outside the
    // list, ends here without a signal.
    if (!m_pPhrases || !m_pPhrases->SetPhraseChain(nIndex, BuildOptimizer()))
        return;
    // A chain given to some other phrase raises no signal, since optimizerApplied speaks of the
    // current one.
    if (nIndex == m_pPhrases->GetCurrent())
        emit optimizerApplied();
}

bool COptimizeRulesDlg::IsComboDroppedDown() const
{
    for (const QComboBox* pList : {m_Top.pList, m_End.pList}) {
        const QAbstractItemView* pView = pList->view();
        // While a list is open the focus may be in its popup view rather than in the combo box, so
        // either counts.
        if (pView->isVisible() && (pList->hasFocus() || pView->hasFocus()))
            return true;
    }
    return false;
}

int COptimizeRulesDlg::ThresholdFromLabel(const QString& strLabel)
{
    for (const ThresholdItem& item : kThresholds) {
        if (strLabel == QString::fromUtf16(item.pszLabel))
            return item.nThreshold;
    }
    // No threshold is negative, so -1 cannot be mistaken for one: "Standard" gives 15, an empty
    // text -1.
    return -1;
}

void COptimizeRulesDlg::OnControlChanged(const QWidget* pControl)
{
    UpdateEnables();
    ApplyToCurrent();
    // Sent last, so that listeners find the phrase already holding its new chain. The accessible
    // name is the signal's text, so changing a control's name changes what listeners receive.
    emit settingChanged(pControl->accessibleName());
}

void COptimizeRulesDlg::OnEditFocusLost(HEditBase* pEdit)
{
    // Has to come before the chain is built, because BuildOptimizer reads the level straight
    // after. Nothing compares old and new values: leaving the edit applies a chain even if the
    // level stayed the same.
    pEdit->ValidateRange();
    OnControlChanged(pEdit);
}

bool COptimizeRulesDlg::event(QEvent* pEvent)
{
    // Enter belongs to the panel's controls, not to any shortcut of the
    // window around it: claim it before shortcuts are looked up.
    if (pEvent->type() == QEvent::ShortcutOverride && IsEnter(static_cast<QKeyEvent*>(pEvent))) {
        // Once the override is accepted, Qt delivers the key as an ordinary key press instead of
        // firing a shortcut; keyPressEvent then swallows it if the focused control did not.
        pEvent->accept();
        return true;
    }
    return QWidget::event(pEvent);
}

void COptimizeRulesDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter never reaches the window's OK. Escape goes on to the window,
    // which closes as it does from its other controls.
    if (IsEnter(pEvent)) {
        // An accepted key press stops here instead of travelling on to the parent widget.
        pEvent->accept();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

bool COptimizeRulesDlg::IsEnter(const QKeyEvent* pEvent)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter; both have to be tested.
    return pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
}

#pragma once

#include "optimize/Optimizer.h"
#include "optimize/PhraseChains.h"

#include <QString>
#include <QWidget>

#include <memory>

class HEditBase;
class HUpDownCtrl;
class IProfile;
class QCheckBox;
class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;

// The panel in the main window where the user chooses how phrases are
// optimised: level normalisation on or off, and for the leading and the
// trailing silence trim whether it runs, its silence threshold and its
// reduction level. Every change made on the panel at once gives the data
// set's current phrase a new chain built from the panel; the panel keeps no
// chain of its own. Enter pressed on the panel does nothing; Escape goes on
// to the window around it, as from any other control.
//
// Each control's object name is its number ("2201", "2101", "2301", "1087"...).
class COptimizeRulesDlg : public QWidget
{
    Q_OBJECT
public:
    // pPhrases (the phrases the panel's chains go to) and pProfile (the
    // settings LoadSettings reads) are not owned and may be null.
    COptimizeRulesDlg(QWidget* pParent, IPhraseChains* pPhrases, IProfile* pProfile = nullptr);

    // The controls from the settings of section "Vocata"; missing or
    // unusable values give the defaults of SetDefaults.
    void LoadSettings();
    void SetDefaults();
    // Each trim's list, edit and arrows are usable only while it is on.
    void UpdateEnables();

    // A new chain built from the controls.
    std::unique_ptr<COptimizer> BuildOptimizer() const;
    // The controls from a chain; without one, only the check boxes go off.
    void ShowOptimizer(const COptimizer* pOptimizer);
    // Give the current phrase, or the phrase at nIndex, a new chain from the
    // controls; no data set, no such phrase: nothing happens.
    void ApplyToCurrent();
    void ApplyToPhrase(int nIndex);

    // True while one of the two threshold lists has the keyboard focus and
    // is open.
    bool IsComboDroppedDown() const;

    // The threshold a list item stands for, or -1 for a text that is none.
    static int ThresholdFromLabel(const QString& strLabel);

signals:
    // The current phrase has just been given a new chain from the panel.
    void optimizerApplied();
    // The user changed the setting named strSetting ("Trim End Silence",
    // "Trim End Silence, Reduction Level"...), after optimizerApplied.
    void settingChanged(const QString& strSetting);

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    static bool IsEnter(const QKeyEvent* pEvent);
    // The controls of one silence-trim row.
    struct TrimRow
    {
        QLabel* pLabel = nullptr;
        QCheckBox* pCheck = nullptr;
        QComboBox* pList = nullptr;
        HEditBase* pEdit = nullptr;
        HUpDownCtrl* pSpin = nullptr;
    };

    // Object names of a row's controls.
    struct TrimRowIds
    {
        const char* pszLabel;
        const char* pszCheck;
        const char* pszList;
        const char* pszEdit;
        const char* pszSpin;
    };

    void CreateControls();
    TrimRow CreateTrimRow(const QString& strLabel, const TrimRowIds& ids);
    void LoadTrimRow(const TrimRow& row, const QString& strLevelKey, const QString& strRecKey,
                     int nDefaultRec);
    void ShowTrim(const TrimRow& row, int nThreshold, int nPercent);
    int ReadSetting(const QString& strKey, int nDefault) const;
    // The current phrase follows every change the user makes to pControl.
    void OnControlChanged(const QWidget* pControl);
    void OnEditFocusLost(HEditBase* pEdit);

    IPhraseChains* m_pPhrases;
    IProfile* m_pProfile;
    QCheckBox* m_pSoundLevelCheck = nullptr;
    TrimRow m_Top;
    TrimRow m_End;
};

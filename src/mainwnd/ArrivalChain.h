#pragma once

#include "optimize/Optimizer.h"

#include <QObject>

class COptimizeRulesDlg;
class CPhrase;
class IProfile;
class QAction;

// The chain a sound that comes into a phrase gets, whichever way it came
// (Open cell, drop, Import and Convert, Speak Text and Speak List,
// recording): the options panel's, with the trims the panel has on fitted to
// the sound's speech while "Fit Trims to Speech" is chosen, and without the
// level normalisation for a sound whose loudness was set as it was converted
// (the "Radio voice" preset), which peak levelling would undo.
class CArrivalChain : public QObject
{
    Q_OBJECT
public:
    // pOptions (not owned) builds the panel's chain; pProfile (not owned,
    // may be null) keeps the choice, which is on until the user turns it off.
    CArrivalChain(COptimizeRulesDlg* pOptions, IProfile* pProfile, QObject* pParent = nullptr);

    // "&Fit Trims to Speech", checkable.
    QAction* GetFitAction() const { return m_pFitAction; }
    bool IsFitting() const;
    void SetFitting(bool bFit);

    // The chain for phrase, whose raw sound has just come in.
    void GiveChain(CPhrase& phrase) const;

    // While one lasts, the sounds that come in have had their loudness set.
    class CLoudnessSet
    {
    public:
        CLoudnessSet(CArrivalChain& chain, bool bSet);
        ~CLoudnessSet();
        CLoudnessSet(const CLoudnessSet&) = delete;
        CLoudnessSet& operator=(const CLoudnessSet&) = delete;

    private:
        CArrivalChain& m_chain;
        bool m_bSet;
    };

private:
    // The settings a sound of raw samples gets, from the panel's.
    OptimizeSettings SettingsFor(const QByteArray& raw, const OptimizeSettings& panel) const;

    COptimizeRulesDlg* m_pOptions;
    IProfile* m_pProfile;
    QAction* m_pFitAction;
    int m_nLoudnessSet = 0;
};

/*
 * Chooses the optimizer settings for a sound that has just come into a phrase. GiveChain reads the
 * panel's settings at each call, SettingsFor adapts a copy of them, and the phrase gets a chain
 * built from the result. What is adapted depends on the fitting action and on a count that living
 * CLoudnessSet objects hold up.
 */
#include "mainwnd/ArrivalChain.h"

#include "audio/Phrase.h"
#include "optimize/TrimFitter.h"
#include "optimize/widgets/OptimizeRulesDlg.h"
#include "share/Profile.h"

#include <QAction>

namespace {
const char* const kSection = "Vocata";
const char* const kFitKey = "Fit_Trims";
} // namespace

CArrivalChain::CArrivalChain(COptimizeRulesDlg* pOptions, IProfile* pProfile, QObject* pParent)
    : QObject(pParent), m_pOptions(pOptions), m_pProfile(pProfile),
      m_pFitAction(new QAction(QStringLiteral("&Fit Trims to Speech"), this))
{
    m_pFitAction->setCheckable(true);
    // Fitting starts on without a profile or a stored value. The box is set before the signal is
    // connected, so restoring the choice does not write it back.
    m_pFitAction->setChecked(!m_pProfile || m_pProfile->GetProfileInt(kSection, kFitKey, 1) != 0);
    connect(m_pFitAction, &QAction::toggled, this, [this](bool bFit) {
        if (m_pProfile)
            m_pProfile->WriteProfileInt(kSection, kFitKey, bFit ? 1 : 0);
    });
}

bool CArrivalChain::IsFitting() const
{
    return m_pFitAction->isChecked();
}

void CArrivalChain::SetFitting(bool bFit)
{
    m_pFitAction->setChecked(bFit);
}

void CArrivalChain::GiveChain(CPhrase& phrase) const
{
    const OptimizeSettings panel = ReadChainSettings(m_pOptions->BuildOptimizer().get()).settings;
    phrase.SetOptimizer(CreateOptimizerChain(SettingsFor(phrase.GetRawSound(), panel)));
}

OptimizeSettings CArrivalChain::SettingsFor(const QByteArray& raw,
                                            const OptimizeSettings& panel) const
{
    OptimizeSettings settings = panel;
    if (m_nLoudnessSet > 0)
        settings.bSoundLevel = false;
    // Only the trims the user has on are fitted: a trim left off stays off.
    if (!IsFitting() || (!settings.bTopCut && !settings.bEndCut))
        return settings;
    const TrimFit fit = FitTrims(raw, settings);
    // Without a successful fit the panel's own trims stay in force.
    if (fit.result != TrimFit::Result::Fitted)
        return settings;
    OptimizeSettings fitted = fit.settings;
    fitted.bTopCut = fitted.bTopCut && settings.bTopCut;
    fitted.bEndCut = fitted.bEndCut && settings.bEndCut;
    return fitted;
}

CArrivalChain::CLoudnessSet::CLoudnessSet(CArrivalChain& chain, bool bSet)
    : m_chain(chain), m_bSet(bSet)
{
    // A count rather than a flag lets these objects nest: when an inner one ends, 2 drops to 1 and
    // levelling stays off.
    if (m_bSet)
        ++m_chain.m_nLoudnessSet;
}

CArrivalChain::CLoudnessSet::~CLoudnessSet()
{
    if (m_bSet)
        --m_chain.m_nLoudnessSet;
}

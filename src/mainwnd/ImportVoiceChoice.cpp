/*
 * Keeps one voice preset in step between a settings entry and a group of checkable actions. The
 * constructor reads the stored preset and checks its action; a triggered action goes through
 * SetPreset, which updates the member, the check mark and the profile together.
 */
#include "mainwnd/ImportVoiceChoice.h"

#include "share/Profile.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {
const char* const kSection = "Vocata";
} // namespace

CImportVoiceChoice::CImportVoiceChoice(IProfile* pProfile, QObject* pParent)
    : QObject(pParent), m_pProfile(pProfile), m_pGroup(new QActionGroup(this))
{
    m_preset = VoicePresetFromSetting(
        m_pProfile ? m_pProfile->GetProfileString(kSection, kVoicePresetSettingKey) : QString());
    for (const VoicePreset preset : {VoicePreset::RadioVoice, VoicePreset::AsIs}) {
        auto* pAction = new QAction(QLatin1Char('&') + VoicePresetName(preset), m_pGroup);
        pAction->setCheckable(true);
        pAction->setChecked(preset == m_preset);
        connect(pAction, &QAction::triggered, this, [this, preset] { SetPreset(preset); });
    }
}

QMenu* CImportVoiceChoice::CreateMenu(QWidget* pParent, const QList<QAction*>& others) const
{
    auto* pMenu = new QMenu(QStringLiteral("Import &Voice"), pParent);
    pMenu->addActions(m_pGroup->actions());
    if (!others.isEmpty()) {
        pMenu->addSeparator();
        pMenu->addActions(others);
    }
    return pMenu;
}

void CImportVoiceChoice::SetPreset(VoicePreset preset)
{
    m_preset = preset;
    // The index follows the order in which the constructor creates the actions, so a change to
    // that list needs one here. setChecked emits toggled, not triggered, so SetPreset is not
    // entered again.
    const int nIndex = preset == VoicePreset::RadioVoice ? 0 : 1;
    m_pGroup->actions().at(nIndex)->setChecked(true);
    if (m_pProfile)
        m_pProfile->WriteProfileString(kSection, kVoicePresetSettingKey,
                                       VoicePresetSettingValue(preset));
}

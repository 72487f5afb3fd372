#pragma once

#include "audio/VoiceSettings.h"

#include <QList>
#include <QObject>

class IProfile;
class QAction;
class QActionGroup;
class QMenu;

// The voice preset Import and Convert uses, chosen in a menu of its own and
// kept in the settings, so the next run starts with the same choice.
class CImportVoiceChoice : public QObject
{
    Q_OBJECT
public:
    // pProfile (not owned, may be null) keeps the choice.
    CImportVoiceChoice(IProfile* pProfile, QObject* pParent);

    // "Import &Voice" with one item a preset, then the other choices of how
    // sounds come in (may be empty) after a separator.
    QMenu* CreateMenu(QWidget* pParent, const QList<QAction*>& others = {}) const;
    VoicePreset GetPreset() const { return m_preset; }
    void SetPreset(VoicePreset preset);

private:
    IProfile* m_pProfile;
    VoicePreset m_preset;
    QActionGroup* m_pGroup;
};

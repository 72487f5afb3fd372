#pragma once

#include "app/XmlProfile.h"
#include "mainwnd/VocataDlg.h"
#include "support/ScriptedPrompt.h"
#include "support/ScriptedSoundDevice.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What every main-window test starts from: a scratch folder with its own
// settings file, scripted message boxes and sound devices, and room for the
// window. The window goes first on the way out, while what it uses remains.
class CWindowTestBase : public QObject
{
protected:
    void StartWindowTest()
    {
        m_pDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pDir->isValid());
        m_pProfile = std::make_unique<CXmlProfile>(m_pDir->filePath("settings.xml"));
        m_pPrompt = std::make_unique<CScriptedPrompt>();
        m_pSound = std::make_unique<CScriptedSoundFactory>();
    }

    void EndWindowTest()
    {
        m_pDlg.reset();
        m_pSound.reset();
        m_pPrompt.reset();
        m_pProfile.reset();
        m_pDir.reset();
    }

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<CXmlProfile> m_pProfile;
    std::unique_ptr<CScriptedPrompt> m_pPrompt;
    std::unique_ptr<CScriptedSoundFactory> m_pSound;
    std::unique_ptr<CVocataDlg> m_pDlg;
};

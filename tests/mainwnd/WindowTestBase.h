#pragma once

#include "app/core/XmlProfile.h"
#include "mainwnd/VocataDlg.h"
#include "optimize/widgets/OptimizeRulesDlg.h"
#include "support/ScriptedPrompt.h"
#include "support/ScriptedSoundDevice.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include <QCheckBox>
#include <QCoreApplication>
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
        // The window's recovery copies stay with the test.
        qputenv("XDG_STATE_HOME", m_pDir->filePath(QStringLiteral("state")).toLocal8Bit());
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

    // Shows the window and waits until it is active. The panel loads its
    // settings from a posted message, which is handled before the test sets
    // its own.
    void OpenWindow()
    {
        m_pDlg = std::make_unique<CVocataDlg>(m_pProfile.get());
        m_pDlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
        m_pDlg->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_pDlg.get()));
        QCoreApplication::sendPostedEvents();
    }

    // A standard .wav file of samples in the scratch folder; its path, or
    // empty when it could not be written.
    QString WriteWave(const QString& strName, const QByteArray& samples) const
    {
        const QString strPath = m_pDir->filePath(strName);
        return WriteFile(strPath, CWaveBuilder::Standard(samples)) ? strPath : QString();
    }

    // Speech-like sound: a second of a square tone of nTone around 128
    // between stretches of silence the trims remove.
    static QByteArray Speech(int nTone)
    {
        QByteArray samples(1600, '\x80');
        for (int i = 0; i < 2400; ++i)
            samples.append(static_cast<char>(0x80 + ((i / 8) % 2 ? nTone : -nTone)));
        samples.append(QByteArray(1600, '\x80'));
        return samples;
    }

    // Level normalisation and both trims on, their edits usable.
    void TurnOnEveryRule()
    {
        for (const char* pszCheck : {"2201", "2202", "2203"}) {
            auto* pCheck = m_pDlg->GetOptions()->findChild<QCheckBox*>(QLatin1String(pszCheck));
            QVERIFY2(pCheck, pszCheck);
            pCheck->setChecked(true);
        }
        m_pDlg->GetOptions()->UpdateEnables();
    }

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<CXmlProfile> m_pProfile;
    std::unique_ptr<CScriptedPrompt> m_pPrompt;
    std::unique_ptr<CScriptedSoundFactory> m_pSound;
    std::unique_ptr<CVocataDlg> m_pDlg;
};

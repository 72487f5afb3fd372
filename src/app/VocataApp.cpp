/*
 * Takes one copy of the program from start-up to exit. InitInstance tries the single-instance lock
 * first: a later copy hands its request to the running one and ends, while the first installs the
 * prompt and sound factory, checks the access mode and builds the window that Run then executes. A
 * data file waits in m_strDataFile until that window can open it.
 */
#include "app/VocataApp.h"

#include "app/PassInputDlg.h"
#include "app/SingleInstance.h"
#include "app/access/AccessPasswords.h"
#include "app/core/AccessMode.h"
#include "app/core/XmlProfile.h"
#include "mainwnd/CrashRecovery.h"
#include "mainwnd/FileDrop.h"
#include "mainwnd/VocataDlg.h"
#include "share/HLogPrint.h"
#include "share/PathHelpers.h"
#include "share/UserPrompt.h"

#include <QApplication>
#include <QFileInfo>

CVocataApp::CVocataApp() = default;

CVocataApp::~CVocataApp()
{
    // Both point at members of this object, so they are cleared before those members are
    // destroyed.
    SetUserPrompt(nullptr);
    SetSoundDeviceFactory(nullptr);
}

int CVocataApp::Run()
{
    if (InitInstance())
        m_pMainWnd->exec();
    return ExitInstance();
}

bool CVocataApp::InitInstance()
{
    m_strDataFile = DataFileArgument(QCoreApplication::arguments());
    m_pInstance = std::make_unique<CSingleInstance>(GetModuleBaseName());
    if (!m_pInstance->Acquire()) {
        if (m_strDataFile.isEmpty())
            m_pInstance->RequestRaise();
        else
            m_pInstance->RequestOpen(m_strDataFile);
        return false;
    }
    QObject::connect(m_pInstance.get(), &CSingleInstance::RaiseRequested,
                     [this] { RaiseMainWindow(); });
    // Queued, so that a file is opened (with its questions and messages)
    // only once the socket that brought the request has been read.
    QObject::connect(
        m_pInstance.get(), &CSingleInstance::OpenRequested, m_pInstance.get(),
        [this](const QString& strPath) { OpenRequestedFile(strPath); }, Qt::QueuedConnection);

    g_nAccessLevel = 0;
    HLogPrint::InitLog();
    HLOG_PRINT(0, HLOG_DEBUG1, "Start-up of %s", qPrintable(GetModuleBaseName()));

    // Set before the access-mode check, which already shows its message through GetUserPrompt().
    SetUserPrompt(&m_prompt);
    SetSoundDeviceFactory(&m_soundDevices);
    m_pProfile = std::make_unique<CXmlProfile>(GetSettingsFilePath());

    CAccessPasswords passwords;
    passwords.Load(CAccessPasswords::DefaultFilePath());
    CDialogPasswordInput passwordInput;
    int nAccessMode = 0;
    CAccessModeCheck(passwords, passwordInput).Run(QCoreApplication::arguments(), nAccessMode);

    m_pMainWnd = std::make_unique<CVocataDlg>(m_pProfile.get());
    // Queued, so that the questions come over the shown window: first about
    // work a crash left, then the file asked for.
    QMetaObject::invokeMethod(
        m_pMainWnd.get(),
        [this] {
            // The questions can run an event loop of their own, in which a queued
            // OpenRequestedFile may arrive. The flag makes it store its path in m_strDataFile,
            // which is read only afterwards, so the latest path is the one opened.
            m_bOfferingRecovery = true;
            m_pMainWnd->GetCrashRecovery()->OfferLeftCopies();
            m_bOfferingRecovery = false;
            if (!m_strDataFile.isEmpty())
                m_pMainWnd->OpenDataFile(m_strDataFile);
        },
        Qt::QueuedConnection);
    return true;
}

QString CVocataApp::DataFileArgument(const QStringList& arguments)
{
    // Argument 0 is the program itself. The path is made absolute because the running copy may
    // have another working directory.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (CFileDrop::IsDataFile(arguments[i]))
            return QFileInfo(arguments[i]).absoluteFilePath();
    }
    return QString();
}

void CVocataApp::OpenRequestedFile(const QString& strPath)
{
    // A request during the access-mode check, or while the start asks about
    // recovered work, is kept for the main window.
    if (!m_pMainWnd || m_bOfferingRecovery) {
        m_strDataFile = strPath;
        return;
    }
    RaiseMainWindow();
    m_pMainWnd->OpenDataFile(strPath);
}

int CVocataApp::ExitInstance()
{
    // The window holds a raw pointer to the profile, so it goes first.
    m_pMainWnd.reset();
    m_pProfile.reset();
    return 0;
}

void CVocataApp::RaiseMainWindow()
{
    HLOG_PRINT(0, HLOG_DEBUG1, "Another copy asked for this one");
    if (!m_pMainWnd || !m_pMainWnd->isVisible())
        return;
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    if (m_pMainWnd->isMinimized())
        m_pMainWnd->setWindowState(m_pMainWnd->windowState() & ~Qt::WindowMinimized);
    m_pMainWnd->raise();
    m_pMainWnd->activateWindow();
    // The main window runs through exec() and can itself be the active modal widget, hence the
    // comparison.
    QWidget* pModal = QApplication::activeModalWidget();
    if (pModal && pModal != m_pMainWnd.get()) {
        pModal->raise();
        pModal->activateWindow();
    }
}

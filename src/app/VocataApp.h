#pragma once

#include "app/WidgetPrompt.h"
#include "audio/devices/QtSoundDevice.h"

#include <QString>
#include <QStringList>

#include <memory>

class CSingleInstance;
class CVocataDlg;
class CXmlProfile;

// The application: start-up (one copy per program name and user, the log,
// the settings file, the access-mode check), the main window's modal run,
// and shut-down. A data file named on the command line opens at start, or in
// the copy already running. Settings, help file and single-instance names all
// come from the program's base name, so copies under other names run side by
// side.
class CVocataApp
{
public:
    CVocataApp();
    ~CVocataApp();

    CVocataApp(const CVocataApp&) = delete;
    CVocataApp& operator=(const CVocataApp&) = delete;

    // Start-up, the main window's run and shut-down; the process exit code.
    int Run();

    // False when the process is to end at once (another copy runs).
    bool InitInstance();
    int ExitInstance();

    // The absolute path of the first ".D857" or ".D604" file among the
    // program's arguments (any case of the extension); empty when none. The
    // access-mode switches never match.
    static QString DataFileArgument(const QStringList& arguments);

private:
    // A later copy asked for this one: bring the main window, and then the
    // dialog it shows, to the front.
    void RaiseMainWindow();
    // A later copy handed over a data file: come to the front and open it.
    void OpenRequestedFile(const QString& strPath);

    std::unique_ptr<CSingleInstance> m_pInstance;
    std::unique_ptr<CXmlProfile> m_pProfile;
    std::unique_ptr<CVocataDlg> m_pMainWnd;
    CWidgetPrompt m_prompt;
    CQtSoundDeviceFactory m_soundDevices;
    // The data file to open once the main window is shown.
    QString m_strDataFile;
    // While the start asks about work a crash left, a file handed over waits.
    bool m_bOfferingRecovery = false;
};

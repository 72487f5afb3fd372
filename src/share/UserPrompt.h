#pragma once

#include <QString>
#include <QStringList>

class QObject;

// Answers of a message box (the numbers of the usual button ids).
enum PromptAnswer : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

enum class PromptStyle
{
    ErrorOk,       // error icon, OK button
    WarningOk,     // warning icon, OK button
    InformationOk, // information icon, OK button
    QuestionYesNoCancel,
    QuestionYesNo, // No is the default: a question before something is lost
    // Recover (IDYES, the default), Discard (IDNO) or Decide Later
    // (IDCANCEL, also Escape): the question about work a crash left behind.
    RecoverQuestion,
};

// What a file dialog is asked to show.
struct FileDialogRequest
{
    bool bOpen = true;
    QString strDefaultExt; // without the dot, e.g. "D857"
    QString strFileName;   // initial file name, may be empty
    QString strFilter;     // "Label(*.x)|*.x|Other(*.y)|*.y||"
    QString strFolder;     // initial folder
    QString strTitle;      // empty for the usual Open or Save As
    bool bOverwritePrompt = false;
    bool bFileMustExist = false;
    // A folder is chosen, not a file. One to save into (bOpen false) may be
    // typed before it exists: it is made.
    bool bFolder = false;
};

// Every message box and file dialog of the program goes through this
// interface: the GUI shows real dialogs, the command-line tool writes to
// stderr, and tests answer with scripted replies.
class IUserPrompt
{
public:
    virtual ~IUserPrompt() = default;

    // Shows text with the application title as caption; returns a PromptAnswer.
    virtual int ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style) = 0;

    // Returns true and the chosen full path when the user confirmed.
    virtual bool AskFileName(QObject* pOwner, const FileDialogRequest& request,
                             QString& strPath) = 0;
    // An open dialog where the user may choose several existing files, in
    // the order chosen. Where a prompt offers only one, that one is taken.
    virtual bool AskFileNames(QObject* pOwner, const FileDialogRequest& request,
                              QStringList& paths);
};

// The prompt in use; a console prompt until something else is installed.
IUserPrompt& GetUserPrompt();

// Installs pPrompt (not owned); nullptr goes back to the console prompt.
void SetUserPrompt(IUserPrompt* pPrompt);

// Non-interactive prompt: messages go to stderr, questions are answered
// Cancel and file dialogs are cancelled, so nothing is ever lost silently.
class CConsolePrompt : public IUserPrompt
{
public:
    int ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style) override;
    bool AskFileName(QObject* pOwner, const FileDialogRequest& request, QString& strPath) override;
};

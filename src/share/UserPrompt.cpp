/*
 * Routes questions to the prompt that was set, or to a console one that prints to stderr and never
 * waits for an answer.
 */
#include "UserPrompt.h"

#include <cstdio>

namespace {

IUserPrompt* g_pPrompt = nullptr;

} // namespace

IUserPrompt& GetUserPrompt()
{
    static CConsolePrompt consolePrompt;
    return g_pPrompt ? *g_pPrompt : consolePrompt;
}

// The pointer is kept, not owned, so it must outlive its use; null brings the console prompt back.
void SetUserPrompt(IUserPrompt* pPrompt)
{
    g_pPrompt = pPrompt;
}

bool IUserPrompt::AskFileNames(QObject* pOwner, const FileDialogRequest& request,
                               QStringList& paths)
{
    QString strPath;
    // A refusal leaves paths untouched.
    if (!AskFileName(pOwner, request, strPath))
        return false;
    paths = QStringList{strPath};
    return true;
}

int CConsolePrompt::ShowMessage(QObject*, const QString& strText, PromptStyle style)
{
    std::fprintf(stderr, "%s\n", qPrintable(QString(strText).replace('\n', ' ')));
    // Nobody can answer here, so questions get Cancel where offered, otherwise No.
    switch (style) {
    case PromptStyle::QuestionYesNoCancel:
    case PromptStyle::RecoverQuestion:
        return IDCANCEL;
    case PromptStyle::QuestionYesNo:
        return IDNO;
    default:
        return IDOK;
    }
}

bool CConsolePrompt::AskFileName(QObject*, const FileDialogRequest&, QString&)
{
    return false;
}

/*
 * Swaps itself in for the installed user prompt while it lives, and passes on whatever it does not
 * answer itself.
 */
#include "mainwnd/ChosenFilePrompt.h"

CChosenFilePrompt::CChosenFilePrompt(const QString& strPath)
    : m_previous(GetUserPrompt()), m_strPath(strPath)
{
    SetUserPrompt(this);
}

CChosenFilePrompt::~CChosenFilePrompt()
{
    // Nested instances must go in reverse order of creation, or a destroyed one is installed
    // again.
    SetUserPrompt(&m_previous);
}

int CChosenFilePrompt::ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style)
{
    return m_previous.ShowMessage(pOwner, strText, style);
}

bool CChosenFilePrompt::AskFileName(QObject* pOwner, const FileDialogRequest& request,
                                    QString& strPath)
{
    if (!request.bOpen || m_bAnswered)
        return m_previous.AskFileName(pOwner, request, strPath);
    m_bAnswered = true;
    strPath = m_strPath;
    return true;
}

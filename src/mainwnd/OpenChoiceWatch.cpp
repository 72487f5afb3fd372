/*
 * Installs itself as the user prompt and forwards each call to the one it replaced, which must
 * outlive it; nested watches must end in reverse order of creation.
 */
#include "mainwnd/OpenChoiceWatch.h"

COpenChoiceWatch::COpenChoiceWatch() : m_previous(GetUserPrompt())
{
    SetUserPrompt(this);
}

COpenChoiceWatch::~COpenChoiceWatch()
{
    SetUserPrompt(&m_previous);
}

int COpenChoiceWatch::ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style)
{
    return m_previous.ShowMessage(pOwner, strText, style);
}

bool COpenChoiceWatch::AskFileName(QObject* pOwner, const FileDialogRequest& request,
                                   QString& strPath)
{
    const bool bChosen = m_previous.AskFileName(pOwner, request, strPath);
    // A cancelled Open dialog clears the noted choice; other file dialogs leave it alone.
    if (request.bOpen)
        m_strChosen = bChosen ? strPath : QString();
    return bChosen;
}

#pragma once

#include "share/UserPrompt.h"

#include <QStringList>

// Message boxes and file dialogs shown with Qt Widgets. A message too long
// for the screen shows the lines that fit and the whole text under Show
// Details.
class CWidgetPrompt : public IUserPrompt
{
public:
    int ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style) override;
    bool AskFileName(QObject* pOwner, const FileDialogRequest& request, QString& strPath) override;
    bool AskFileNames(QObject* pOwner, const FileDialogRequest& request,
                      QStringList& paths) override;

private:
    bool RunFileDialog(QObject* pOwner, const FileDialogRequest& request, bool bMultiple,
                       QStringList& paths);
};

#pragma once

#include "share/UserPrompt.h"

#include <QString>

// Runs a command as if the user had picked a file in its Open dialog: while
// it lives, the first open-file dialog asked for is answered with the given
// path without being shown. Messages, save dialogs and any later dialog go to
// the prompt that was installed before, so a file opened from outside meets
// the same questions and messages as one picked by hand.
class CChosenFilePrompt : public IUserPrompt
{
public:
    explicit CChosenFilePrompt(const QString& strPath);
    ~CChosenFilePrompt() override;

    CChosenFilePrompt(const CChosenFilePrompt&) = delete;
    CChosenFilePrompt& operator=(const CChosenFilePrompt&) = delete;

    int ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style) override;
    bool AskFileName(QObject* pOwner, const FileDialogRequest& request, QString& strPath) override;

private:
    IUserPrompt& m_previous;
    QString m_strPath;
    bool m_bAnswered = false;
};

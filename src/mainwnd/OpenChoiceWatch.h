#pragma once

#include "share/UserPrompt.h"

#include <QString>

// Notes which file the user chose in an Open dialog while it lives, passing
// every message and dialog on to the prompt installed before. The data set's
// Open command does not say whether it read a file; the window tells from
// the choice whether the set it shows was replaced.
class COpenChoiceWatch : public IUserPrompt
{
public:
    COpenChoiceWatch();
    ~COpenChoiceWatch() override;

    COpenChoiceWatch(const COpenChoiceWatch&) = delete;
    COpenChoiceWatch& operator=(const COpenChoiceWatch&) = delete;

    int ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style) override;
    bool AskFileName(QObject* pOwner, const FileDialogRequest& request, QString& strPath) override;

    // The file last chosen in an Open dialog; empty when none was.
    QString GetChosenFile() const { return m_strChosen; }

private:
    IUserPrompt& m_previous;
    QString m_strChosen;
};

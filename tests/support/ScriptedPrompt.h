#pragma once

#include "share/UserPrompt.h"

#include <QList>
#include <QPair>
#include <QQueue>
#include <QString>

// Answers the program's message boxes and file dialogs from a script and
// records what was asked, so tests never open a real dialog. Anything asked
// beyond the script is counted in m_nUnscripted and answered Cancel.
class CScriptedPrompt : public IUserPrompt
{
public:
    struct Message
    {
        QString strText;
        PromptStyle style;
    };

    CScriptedPrompt() { SetUserPrompt(this); }
    ~CScriptedPrompt() override { SetUserPrompt(nullptr); }

    CScriptedPrompt(const CScriptedPrompt&) = delete;
    CScriptedPrompt& operator=(const CScriptedPrompt&) = delete;

    // The next message box is answered with nAnswer (IDOK, IDYES, IDNO, IDCANCEL).
    void QueueAnswer(int nAnswer) { m_answers.enqueue(nAnswer); }
    // Yes/No questions asked when no answer is queued get nAnswer instead of
    // No, for tests whose every step is one the user agrees to.
    void AnswerYesNoWith(int nAnswer) { m_nYesNoAnswer = nAnswer; }
    // The next file dialog is confirmed with strPath, or cancelled.
    void QueueFile(const QString& strPath) { m_files.enqueue({true, strPath}); }
    void QueueFileCancel() { m_files.enqueue({false, QString()}); }
    // The next dialog for several files is confirmed with paths.
    void QueueFiles(const QStringList& paths) { m_fileLists.enqueue(paths); }

    int ShowMessage(QObject*, const QString& strText, PromptStyle style) override
    {
        m_messages.append({strText, style});
        // Plain notices (OK only) need no script.
        const bool bQuestion = style == PromptStyle::QuestionYesNoCancel ||
                               style == PromptStyle::QuestionYesNo ||
                               style == PromptStyle::RecoverQuestion;
        if (!bQuestion)
            return m_answers.isEmpty() ? IDOK : m_answers.dequeue();
        if (m_answers.isEmpty() && style == PromptStyle::QuestionYesNo && m_nYesNoAnswer != 0)
            return m_nYesNoAnswer;
        if (m_answers.isEmpty()) {
            ++m_nUnscripted;
            return style == PromptStyle::QuestionYesNo ? IDNO : IDCANCEL;
        }
        return m_answers.dequeue();
    }

    bool AskFileName(QObject*, const FileDialogRequest& request, QString& strPath) override
    {
        m_requests.append(request);
        if (m_files.isEmpty()) {
            ++m_nUnscripted;
            return false;
        }
        const auto [bConfirm, strChosen] = m_files.dequeue();
        if (bConfirm)
            strPath = strChosen;
        return bConfirm;
    }

    bool AskFileNames(QObject* pOwner, const FileDialogRequest& request,
                      QStringList& paths) override
    {
        if (m_fileLists.isEmpty())
            return IUserPrompt::AskFileNames(pOwner, request, paths);
        m_requests.append(request);
        paths = m_fileLists.dequeue();
        return true;
    }

    QList<Message> m_messages;
    QList<FileDialogRequest> m_requests;
    int m_nUnscripted = 0;

private:
    QQueue<int> m_answers;
    int m_nYesNoAnswer = 0;
    QQueue<QPair<bool, QString>> m_files;
    QQueue<QStringList> m_fileLists;
};

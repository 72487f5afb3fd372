#pragma once

#include "share/UserPrompt.h"

#include <QStringList>

// Message boxes and file dialogs shown with Qt Widgets.
class CWidgetPrompt : public IUserPrompt
{
public:
    int ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style) override;
    bool AskFileName(QObject* pOwner, const FileDialogRequest& request, QString& strPath) override;
    bool AskFileNames(QObject* pOwner, const FileDialogRequest& request,
                      QStringList& paths) override;

    // "Label(*.x)|*.x|Other|*.y||" -> name filters for QFileDialog; patterns
    // match either case, as users expect from the extensions.
    static QStringList ToNameFilters(const QString& strFilter);

private:
    bool RunFileDialog(QObject* pOwner, const FileDialogRequest& request, bool bMultiple,
                       QStringList& paths);
};

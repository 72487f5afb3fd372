#pragma once

#include "share/UserPrompt.h"

#include <QFileDialog>
#include <QStringList>

// The file dialog a FileDialogRequest asks for, titled as it says. A folder
// to save into may be typed before it exists: accepting makes it, where the
// usual dialog refuses a folder it cannot find.
class CRequestFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    // bMultiple: several existing files may be chosen.
    CRequestFileDialog(QWidget* pParent, const FileDialogRequest& request, bool bMultiple);

    void accept() override;

    // "Label(*.x)|*.x|Other|*.y||" -> name filters for QFileDialog; patterns
    // match either case, as users expect from the extensions.
    static QStringList ToNameFilters(const QString& strFilter);

private:
    bool m_bMakeFolder;
};

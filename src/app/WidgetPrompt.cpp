#include "WidgetPrompt.h"

#include "resources/StringTable.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

namespace {

QWidget* ParentWidget(QObject* pOwner)
{
    for (QObject* p = pOwner; p; p = p->parent()) {
        if (auto* pWidget = qobject_cast<QWidget*>(p))
            return pWidget->window();
    }
    return nullptr;
}

QString BothCases(const QString& strPatterns)
{
    QStringList patterns;
    for (const QString& strPattern : strPatterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        patterns << strPattern;
        for (const QString& strCase : {strPattern.toLower(), strPattern.toUpper()}) {
            if (!patterns.contains(strCase))
                patterns << strCase;
        }
    }
    return patterns.join(QLatin1Char(' '));
}

// Runs a modal dialog, then gives the window it came from its activation
// back: a desktop without a window manager (or with one that does not do it)
// hands that window the keys again but not the activation, and without it
// the window's shortcuts stay dead.
int RunModal(QDialog& dialog)
{
    const int nResult = dialog.exec();
    QWidget* pParent = dialog.parentWidget();
    if (pParent && pParent->isVisible())
        pParent->activateWindow();
    return nResult;
}

} // namespace

QStringList CWidgetPrompt::ToNameFilters(const QString& strFilter)
{
    const QStringList parts = strFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString strLabel = parts[i];
        const QString strStated = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
        if (strLabel.endsWith(strStated))
            strLabel.chop(strStated.size());
        filters << strLabel.trimmed() + QLatin1String(" (") + BothCases(parts[i + 1]) +
                       QLatin1Char(')');
    }
    return filters;
}

int CWidgetPrompt::ShowMessage(QObject* pOwner, const QString& strText, PromptStyle style)
{
    QMessageBox box(ParentWidget(pOwner));
    box.setWindowTitle(LoadResourceString(IDS_APP_TITLE));
    box.setText(strText);
    switch (style) {
    case PromptStyle::ErrorOk:
        box.setIcon(QMessageBox::Critical);
        break;
    case PromptStyle::WarningOk:
        box.setIcon(QMessageBox::Warning);
        break;
    case PromptStyle::InformationOk:
        box.setIcon(QMessageBox::Information);
        break;
    case PromptStyle::QuestionYesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        switch (RunModal(box)) {
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        default:
            return IDCANCEL;
        }
    case PromptStyle::QuestionYesNo:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return RunModal(box) == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
    return IDOK;
}

bool CWidgetPrompt::AskFileName(QObject* pOwner, const FileDialogRequest& request, QString& strPath)
{
    QStringList paths;
    if (!RunFileDialog(pOwner, request, false, paths))
        return false;
    strPath = paths.constFirst();
    return true;
}

bool CWidgetPrompt::AskFileNames(QObject* pOwner, const FileDialogRequest& request,
                                 QStringList& paths)
{
    return RunFileDialog(pOwner, request, true, paths);
}

bool CWidgetPrompt::RunFileDialog(QObject* pOwner, const FileDialogRequest& request, bool bMultiple,
                                  QStringList& paths)
{
    QFileDialog dialog(ParentWidget(pOwner));
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (request.bFolder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else if (bMultiple) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode(request.bFileMustExist ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
    }
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.bOverwritePrompt);
    dialog.setDefaultSuffix(request.strDefaultExt);
    dialog.setNameFilters(ToNameFilters(request.strFilter));
    if (!request.strFolder.isEmpty() && QDir(request.strFolder).exists())
        dialog.setDirectory(request.strFolder);
    if (!request.strFileName.isEmpty())
        dialog.selectFile(request.strFileName);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    paths = dialog.selectedFiles();
    return true;
}

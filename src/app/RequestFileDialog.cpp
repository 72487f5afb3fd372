/*
 * Maps a FileDialogRequest onto QFileDialog settings and converts its "label|patterns|" filter
 * string to Qt's form. The constructor applies the whole request, so the caller only has to run
 * the dialog. On acceptance a missing folder may be created before the base class checks the
 * choice.
 */
#include "RequestFileDialog.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Adds lower-case and upper-case forms for file systems that tell case apart, without duplicates:
// "*.wav;*.D857" gives "*.wav *.WAV *.D857 *.d857".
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

} // namespace

CRequestFileDialog::CRequestFileDialog(QWidget* pParent, const FileDialogRequest& request,
                                       bool bMultiple)
    : QFileDialog(pParent), m_bMakeFolder(request.bFolder && !request.bOpen)
{
    setAcceptMode(request.bOpen ? AcceptOpen : AcceptSave);
    if (request.bFolder) {
        setFileMode(Directory);
        setOption(ShowDirsOnly);
    } else if (bMultiple) {
        setFileMode(ExistingFiles);
    } else {
        setFileMode(request.bFileMustExist ? ExistingFile : AnyFile);
    }
    setOption(DontConfirmOverwrite, !request.bOverwritePrompt);
    setDefaultSuffix(request.strDefaultExt);
    setNameFilters(ToNameFilters(request.strFilter));
    if (!request.strTitle.isEmpty())
        setWindowTitle(request.strTitle);
    // A folder that does not exist is skipped, leaving the dialog's own starting place.
    if (!request.strFolder.isEmpty() && QDir(request.strFolder).exists())
        setDirectory(request.strFolder);
    if (!request.strFileName.isEmpty())
        selectFile(request.strFileName);
}

void CRequestFileDialog::accept()
{
    const QStringList chosen = selectedFiles();
    // A folder that cannot be made is left to the dialog, which says it is not found.
    if (m_bMakeFolder && chosen.size() == 1 && !QFileInfo::exists(chosen.first()))
        QDir().mkpath(chosen.first());
    // Runs after mkpath, because Directory mode refuses a folder that does not exist.
    QFileDialog::accept();
}

QStringList CRequestFileDialog::ToNameFilters(const QString& strFilter)
{
    const QStringList parts = strFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps over label and pattern pairs; a last label without patterns is dropped, and an empty
    // label, as after a closing "||", ends the list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString strLabel = parts[i];
        // Patterns already stated in the label are cut so they don't show twice: "Sound (*.wav)"
        // with "*.wav" becomes "Sound (*.wav *.WAV)".
        const QString strStated = QLatin1Char('(') + parts[i + 1] + QLatin1Char(')');
        if (strLabel.endsWith(strStated))
            strLabel.chop(strStated.size());
        filters << strLabel.trimmed() + QLatin1String(" (") + BothCases(parts[i + 1]) +
                       QLatin1Char(')');
    }
    return filters;
}

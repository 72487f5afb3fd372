#include "PathHelpers.h"

#include "share/UserPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {

QString ModuleFilePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

SplitPath SplitFilePath(const QString& strPath)
{
    SplitPath parts;
    const int nSlash = strPath.lastIndexOf(QLatin1Char('/'));
    parts.strFolder = strPath.left(nSlash + 1);
    const QString strFile = strPath.mid(nSlash + 1);
    const int nDot = strFile.lastIndexOf(QLatin1Char('.'));
    if (nDot < 0) {
        parts.strName = strFile;
    } else {
        parts.strName = strFile.left(nDot);
        parts.strExtension = strFile.mid(nDot);
    }
    return parts;
}

QString GetModuleFolder()
{
    const QString strExe = ModuleFilePath();
    if (strExe.isEmpty())
        return QStringLiteral("/");
    return SplitFilePath(strExe).strFolder;
}

QString GetModuleBaseName()
{
    return SplitFilePath(ModuleFilePath()).strName;
}

QString GetExistingFolder(const QString& strPath)
{
    const QString strFolder = SplitFilePath(strPath).strFolder;
    const QFileInfo folder(strFolder);
    // The canonical paths cost a lookup of every path component, so they are
    // worked out only for a folder that cannot be written: the program's
    // folder is refused only then.
    if (!strFolder.isEmpty() && folder.isDir() &&
        (folder.isWritable() ||
         folder.canonicalFilePath() != QFileInfo(GetModuleFolder()).canonicalFilePath()))
        return strFolder;
    return QDir::homePath() + QLatin1Char('/');
}

bool FileExists(const QString& strPath)
{
    return !strPath.isEmpty() && QFileInfo::exists(strPath);
}

bool IsReadOnlyFile(const QString& strPath)
{
    if (!FileExists(strPath))
        return false;
    // EROFS comes from the file system; EACCES and EPERM (an immutable file)
    // from the file itself.
    const QByteArray path = QFile::encodeName(strPath);
    return access(path.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM);
}

QString GetLowerExtension(const QString& strPath)
{
    const QString strFull = FileExists(strPath) ? QFileInfo(strPath).absoluteFilePath() : strPath;
    return RemoveDots(SplitFilePath(strFull).strExtension).toLower();
}

QString RemoveDots(const QString& strText)
{
    return QString(strText).remove(QLatin1Char('.'));
}

void SetDialogFolder(const QString& strPath, FileDialogRequest& request)
{
    const QString strFolder = SplitFilePath(strPath).strFolder;
    // Only old Windows versions needed the current folder moved; here it never is.
    const int nOs = GetOsVersionCode();
    if (nOs == 7 || nOs == 8)
        QDir::setCurrent(strFolder);
    request.strFolder = strFolder;
}

int GetOsVersionCode()
{
    return -1;
}

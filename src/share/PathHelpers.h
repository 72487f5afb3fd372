#pragma once

#include <QString>

struct FileDialogRequest;

// Folder of the running program, ending in "/"; "/" when it cannot be found.
QString GetModuleFolder();

// File name of the running program without folder and extension.
QString GetModuleBaseName();

// The folder part of path (ending in "/") when that folder exists, otherwise
// the user's home: where a dialog starts when nothing better is known. The
// program's own folder is passed over while it cannot be written, as it
// cannot once installed.
QString GetExistingFolder(const QString& strPath);

bool FileExists(const QString& strPath);

// True for an existing file whose own permissions forbid writing it. A file
// on a read-only file system is not one: nothing about the file stops the
// write there, which fails and says why.
bool IsReadOnlyFile(const QString& strPath);

// Extension of the file-name part, without dots, lower-cased ("x.D857" -> "d857").
QString GetLowerExtension(const QString& strPath);

QString RemoveDots(const QString& strText);

// Points the dialog at the folder part of path.
void SetDialogFolder(const QString& strPath, FileDialogRequest& request);

// Windows version code; there is none to report here, so always -1.
int GetOsVersionCode();

// Splits path into folder (up to and including the last separator), name and
// extension (from the last dot of the file-name part on).
struct SplitPath
{
    QString strFolder;
    QString strName;
    QString strExtension;
};
SplitPath SplitFilePath(const QString& strPath);

/*
 * Checks output paths, writes groups of files, and moves bytes through the standard streams. A
 * caller runs CheckOutputTarget before its costly work, then calls Add once for each result and
 * Commit once at the end. Between those calls the open files wait in m_files, and a failed step
 * leaves its message in m_strFault. Leaving without a Commit therefore changes no target.
 */
#include "OutputFiles.h"

#include "resources/StringTable.h"
#include "share/PathHelpers.h"
#include "share/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Why the folder may not be written in, in the system's words ("Permission
// denied", "Read-only file system"); empty when it may.
QString FolderWriteError(const QString& strFolder)
{
    if (access(QFile::encodeName(strFolder).constData(), W_OK) == 0)
        return QString();
    // errno still holds the reason access() left; a library call put before this line could
    // replace it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString WriteFault(const QSaveFile& file)
{
    return QLatin1String("Cannot write ") + file.fileName() + QLatin1String(": ") +
           file.errorString();
}

} // namespace

QString CheckOutputTarget(const QString& strPath)
{
    const QFileInfo target(strPath);
    const QString strCannot = QLatin1String("Cannot write ") + strPath + QLatin1String(": ");
    if (target.isDir())
        return strCannot + QLatin1String("it is a folder");
    if (IsReadOnlyFile(strPath))
        return LoadResourceString(IDS_READ_ONLY) + strPath;
    // The absolute path without the file name: run from /home, "out/a.wav" gives /home/out, and a
    // bare "a.wav" gives /home itself.
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return strCannot + QLatin1String("the folder ") + folder.filePath() +
               QLatin1String(" does not exist");
    // For "notes.txt/a.wav" the parent exists but is a plain file, and a writable one would pass
    // the access check below.
    if (!folder.isDir())
        return strCannot + folder.filePath() + QLatin1String(" is not a folder");
    const QString strFolderError = FolderWriteError(folder.filePath());
    if (!strFolderError.isEmpty())
        return strCannot + QLatin1String("the folder ") + folder.filePath() +
               QLatin1String(" is not writable (") + strFolderError + QLatin1Char(')');
    return QString();
}

COutputFiles::COutputFiles() = default;

// Files never committed are discarded by QSaveFile itself.
COutputFiles::~COutputFiles() = default;

bool COutputFiles::Add(const QString& strPath, const QByteArray& bytes)
{
    // Unbuffered, so that a failure shows at the write with its reason.
    auto pFile = std::make_unique<QSaveFile>(strPath);
    if (!pFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteFully(*pFile, bytes)) {
        // The message is taken while pFile still lives. Returning destroys it and so discards its
        // temporary file, while files added earlier stay in m_files.
        m_strFault = WriteFault(*pFile);
        return false;
    }
    m_files.push_back(std::move(pFile));
    return true;
}

bool COutputFiles::Commit()
{
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i]->commit())
            continue;
        m_strFault = WriteFault(*m_files[i]);
        // If the second of three files fails, the first is removed here, and the clear() below
        // discards the temporary file of the third.
        for (size_t j = 0; j < i; ++j)
            QFile::remove(m_files[j]->fileName());
        m_files.clear();
        return false;
    }
    m_files.clear();
    return true;
}

bool ReadStandardInput(QByteArray& bytes, qint64 nMost, QString& strFault)
{
    bytes.clear();
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly)) {
        // A pipe gives its bytes in parts; a part at a time, so that no
        // limit is ever allocated in advance.
        const qint64 kPart = 1024 * 1024;
        // With nMost at 2.5 MiB, the reads ask for at most 1 MiB, and the last for no more than
        // what is left. With nMost at 0 nothing is read and the result is an empty success.
        while (bytes.size() < nMost) {
            const QByteArray part = input.read(std::min(nMost - bytes.size(), kPart));
            if (part.isEmpty())
                break;
            bytes.append(part);
        }
        // An empty part means either the end of the input or a failed read; only error() tells
        // them apart.
        if (input.error() == QFileDevice::NoError)
            return true;
    }
    strFault = QLatin1String("Cannot read standard input: ") + input.errorString();
    return false;
}

bool WriteStandardOutput(const QByteArray& bytes, QString& strFault)
{
    // Cleared so that the reason reported below is not one left by an earlier call.
    errno = 0;
    // fwrite may only fill the buffer, so the flush is what brings out a full disk or a closed
    // pipe. Empty bytes count as written in full.
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == size_t(bytes.size()) &&
        std::fflush(stdout) == 0)
        return true;
    strFault = QLatin1String("Cannot write to standard output: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

#include "OutputFiles.h"

#include "resources/StringTable.h"
#include "share/PathHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

QString CheckOutputTarget(const QString& strPath)
{
    const QFileInfo target(strPath);
    const QString strCannot = QLatin1String("Cannot write ") + strPath + QLatin1String(": ");
    if (target.isDir())
        return strCannot + QLatin1String("it is a folder");
    if (IsReadOnlyFile(strPath))
        return LoadResourceString(IDS_READ_ONLY) + strPath;
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return strCannot + QLatin1String("the folder ") + folder.filePath() +
               QLatin1String(" does not exist");
    if (!folder.isDir())
        return strCannot + folder.filePath() + QLatin1String(" is not a folder");
    if (!folder.isWritable())
        return strCannot + QLatin1String("the folder ") + folder.filePath() +
               QLatin1String(" is not writable");
    return QString();
}

namespace {

QString WriteFault(const QSaveFile& file, qint64 nBytes)
{
    // Qt words a full disk or a file-size limit as an unknown error, so the
    // checks come first.
    QString strReason = DescribeSpaceShortage(file.fileName(), nBytes);
    if (strReason.isEmpty())
        strReason = file.errorString();
    return QLatin1String("Cannot write ") + file.fileName() + QLatin1String(": ") + strReason;
}

} // namespace

COutputFiles::COutputFiles() = default;

// Files never committed are discarded by QSaveFile itself.
COutputFiles::~COutputFiles() = default;

bool COutputFiles::Add(const QString& strPath, const QByteArray& bytes)
{
    auto pFile = std::make_unique<QSaveFile>(strPath);
    if (!pFile->open(QIODevice::WriteOnly) || pFile->write(bytes) != bytes.size() ||
        !pFile->flush()) {
        m_strFault = WriteFault(*pFile, bytes.size());
        return false;
    }
    m_files.push_back({std::move(pFile), bytes.size()});
    return true;
}

bool COutputFiles::Commit()
{
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i].pFile->commit())
            continue;
        m_strFault = WriteFault(*m_files[i].pFile, m_files[i].nBytes);
        for (size_t j = 0; j < i; ++j)
            QFile::remove(m_files[j].pFile->fileName());
        m_files.clear();
        return false;
    }
    m_files.clear();
    return true;
}

QString DescribeSpaceShortage(const QString& strPath, qint64 nBytes)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(nBytes) > limit.rlim_cur)
        return QStringLiteral("the file-size limit (ulimit -f) allows %1 bytes")
            .arg(qulonglong(limit.rlim_cur));
    const QStorageInfo storage(QFileInfo(strPath).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < nBytes)
        return QStringLiteral("the disk has %1 bytes free").arg(storage.bytesAvailable());
    return QString();
}

bool WriteStandardOutput(const QByteArray& bytes, QString& strFault)
{
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == size_t(bytes.size()) &&
        std::fflush(stdout) == 0)
        return true;
    strFault = QLatin1String("Cannot write to standard output: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

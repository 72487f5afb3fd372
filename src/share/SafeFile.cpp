#include "SafeFile.h"

#include "FreshMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Why an existing file at strPath may not be written (a read-only file
// system, a denied permission); empty when it may, or does not exist.
QString ExistingFileWriteError(const QString& strPath)
{
    const QByteArray path = QFile::encodeName(strPath);
    if (access(path.constData(), F_OK) != 0 || access(path.constData(), W_OK) == 0)
        return QString();
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

WholeFileWrite WriteWholeFile(const QString& strPath, const QList<QByteArrayView>& parts)
{
    // The save file refuses such a file in words of its own, without the
    // system's reason.
    const QString strRefused = ExistingFileWriteError(strPath);
    if (!strRefused.isEmpty())
        return {WholeFileWrite::CannotCreate, strRefused};
    // Unbuffered, every part goes straight to the file and a failure is
    // seen at the write that meets it; a buffered file would report it only
    // at the flush, without the system's reason.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {WholeFileWrite::CannotCreate, file.errorString()};
    for (QByteArrayView part : parts) {
        if (!WriteFully(file, part))
            return {WholeFileWrite::Failed, file.errorString()};
    }
    // An uncommitted file is discarded.
    if (!file.commit())
        return {WholeFileWrite::Failed, file.errorString()};
    return {};
}

bool WriteFully(QFileDevice& device, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qint64 nWritten = device.write(bytes.data(), bytes.size());
        if (nWritten <= 0)
            return false;
        bytes = bytes.sliced(nWritten);
    }
    return true;
}

bool CFileImage::s_bMappingAllowed = false;

void CFileImage::SetMappingAllowed(bool bAllowed)
{
    s_bMappingAllowed = bAllowed;
}

WholeFileRead CFileImage::Load(const QString& strPath, qint64 nMaxSize)
{
    m_bytes.clear();
    m_file.close();
    m_file.setFileName(strPath);
    if (!m_file.open(QIODevice::ReadOnly)) {
        // Qt gives no text of its own for a folder.
        const bool bFolder = QFileInfo(strPath).isDir();
        return {WholeFileRead::CannotOpen,
                bFolder ? QStringLiteral("it is a folder") : m_file.errorString()};
    }
    const qint64 nSize = m_file.size();
    if (nSize > nMaxSize)
        return {WholeFileRead::TooLarge, QString(), nSize};
    // A mapping ends with the page the file ends in, whose rest reads as 0;
    // a file that fills its last page has no such byte and is read instead,
    // like a file whose size says nothing (a device, a file in /proc).
    static const qint64 nPage = sysconf(_SC_PAGESIZE);
    if (s_bMappingAllowed && nSize > 0 && nSize % nPage != 0) {
        if (const uchar* pMap = m_file.map(0, nSize)) {
            m_bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(pMap), nSize);
            return {WholeFileRead::Done, QString(), nSize};
        }
    }
    m_bytes = QByteArray(nSize, Qt::Uninitialized);
    PrefaultForWriting(m_bytes.data(), nSize);
    // The read past the last byte must find the end: a file that reads short
    // or fails there is not taken for data.
    char cPast = 0;
    if (m_file.read(m_bytes.data(), nSize) != nSize || m_file.read(&cPast, 1) != 0) {
        m_bytes.clear();
        const QString strError = m_file.error() != QFileDevice::NoError
                                     ? m_file.errorString()
                                     : QStringLiteral("the file does not hold the %1 bytes "
                                                      "its size says")
                                           .arg(nSize);
        return {WholeFileRead::Failed, strError, nSize};
    }
    return {WholeFileRead::Done, QString(), nSize};
}

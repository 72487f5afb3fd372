#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

WholeFileWrite WriteWholeFile(const QString& strPath, const QList<QByteArrayView>& parts)
{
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

WholeFileRead ReadWholeFile(const QString& strPath, qint64 nMaxSize, QByteArray& bytes)
{
    bytes.clear();
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        // Qt gives no text of its own for a folder.
        const bool bFolder = QFileInfo(strPath).isDir();
        return {WholeFileRead::CannotOpen,
                bFolder ? QStringLiteral("it is a folder") : file.errorString()};
    }
    const qint64 nSize = file.size();
    if (nSize > nMaxSize)
        return {WholeFileRead::TooLarge, QString(), nSize};
    bytes = QByteArray(nSize, Qt::Uninitialized);
    // The read past the last byte must find the end: a file that reads short
    // or fails there (a device, a file in /proc) is not taken for data.
    char cPast = 0;
    if (file.read(bytes.data(), nSize) != nSize || file.read(&cPast, 1) != 0) {
        bytes.clear();
        const QString strError = file.error() != QFileDevice::NoError
                                     ? file.errorString()
                                     : QStringLiteral("the file does not hold the %1 bytes "
                                                      "its size says")
                                           .arg(nSize);
        return {WholeFileRead::Failed, strError, nSize};
    }
    return {WholeFileRead::Done, QString(), nSize};
}

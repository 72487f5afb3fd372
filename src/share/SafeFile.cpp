#include "SafeFile.h"

#include <QFile>
#include <QSaveFile>

WholeFileWrite WriteWholeFile(const QString& strPath, const QList<QByteArrayView>& parts)
{
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return WholeFileWrite::CannotCreate;
    for (QByteArrayView part : parts) {
        if (file.write(part.data(), part.size()) != part.size())
            return WholeFileWrite::Failed;
    }
    // Flushed before the commit, which does not report a failure to write
    // the last buffered bytes; an uncommitted file is discarded.
    return file.flush() && file.commit() ? WholeFileWrite::Done : WholeFileWrite::Failed;
}

WholeFileRead ReadWholeFile(QFile& file, qint64 nMaxSize, QByteArray& bytes)
{
    const qint64 nSize = file.size();
    if (nSize > nMaxSize)
        return WholeFileRead::TooLarge;
    bytes = QByteArray(nSize, Qt::Uninitialized);
    // The read past the last byte must find the end: a file that reads short
    // or fails there (a device, a file in /proc) is not taken for data.
    char cPast = 0;
    if (file.read(bytes.data(), nSize) != nSize || file.read(&cPast, 1) != 0) {
        bytes.clear();
        return WholeFileRead::Failed;
    }
    return WholeFileRead::Done;
}

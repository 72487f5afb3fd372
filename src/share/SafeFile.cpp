#include "SafeFile.h"

#include <QSaveFile>

WholeFileWrite WriteWholeFile(const QString& strPath, std::initializer_list<QByteArrayView> parts)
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

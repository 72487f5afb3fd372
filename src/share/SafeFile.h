#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <QList>

class QFile;

enum class WholeFileWrite
{
    Done,
    CannotCreate, // the file could not be created; nothing was touched
    Failed,       // writing failed part-way; the old file is whole
};

// Writes parts, one after the other, as the whole content of the file at
// strPath. The bytes go to a temporary file that replaces the target only
// when everything was written, so a failed write (disk full, I/O error)
// leaves the old file whole.
WholeFileWrite WriteWholeFile(const QString& strPath, const QList<QByteArrayView>& parts);

enum class WholeFileRead
{
    Done,
    TooLarge, // larger than the caller takes; nothing was read
    Failed,   // an I/O error, or the file is not what its size says
};

// Reads the whole of the open file into bytes. The size is checked before
// anything is allocated, so a huge file costs nothing. bytes keeps a 0 byte
// after its data, as every QByteArray does.
WholeFileRead ReadWholeFile(QFile& file, qint64 nMaxSize, QByteArray& bytes);

#pragma once

#include <QByteArrayView>
#include <QString>

#include <initializer_list>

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
WholeFileWrite WriteWholeFile(const QString& strPath, std::initializer_list<QByteArrayView> parts);

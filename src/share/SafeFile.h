#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class QFileDevice;

// What a whole-file write came to. When it did not succeed, strError is the
// save file's own error text ("No space left on device", "Permission
// denied"), for whoever reports the failure.
struct WholeFileWrite
{
    enum Outcome
    {
        Done,
        CannotCreate, // the file could not be created; nothing was touched
        Failed,       // writing failed part-way; the old file is whole
    };
    Outcome outcome = Done;
    QString strError;

    bool IsDone() const { return outcome == Done; }
    // So that a caller can switch on the outcome alone.
    operator Outcome() const { return outcome; }
};

// Writes parts, one after the other, as the whole content of the file at
// strPath. The bytes go to a temporary file that replaces the target only
// when everything was written, so a failed write (disk full, I/O error)
// leaves the old file whole.
WholeFileWrite WriteWholeFile(const QString& strPath, const QList<QByteArrayView>& parts);

// Writes all of bytes to the open device; false when it fails, with the
// device's error text saying why. A write cut short by a full disk or the
// file-size limit sets no error text of its own, so the rest is tried again:
// that attempt fails at once and names the cause.
bool WriteFully(QFileDevice& device, QByteArrayView bytes);

// What a whole-file read came to. When it did not succeed, strError says why
// in plain words ("No such file or directory", "it is a folder"); nSize is
// the file's size once it was opened.
struct WholeFileRead
{
    enum Outcome
    {
        Done,
        CannotOpen,
        TooLarge, // larger than the caller takes; nothing was read
        Failed,   // an I/O error, or the file is not what its size says
    };
    Outcome outcome = Done;
    QString strError;
    qint64 nSize = 0;

    bool IsDone() const { return outcome == Done; }
    operator Outcome() const { return outcome; }
};

// Reads the whole of the file at strPath into bytes. The size is checked
// before anything is allocated, so a huge file costs nothing. bytes keeps a
// 0 byte after its data, as every QByteArray does.
WholeFileRead ReadWholeFile(const QString& strPath, qint64 nMaxSize, QByteArray& bytes);

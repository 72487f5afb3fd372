#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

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

// The whole content of a file, to be parsed in place. A plain file is mapped,
// so reading it takes no fresh memory and no copy (fresh memory costs a fault
// per page, which is most of the time a read would take); anything else is
// read into memory. The size is checked before anything is mapped or
// allocated, so a huge file costs nothing. The bytes stay valid while the
// image lives and are followed by a 0 byte.
class CFileImage
{
public:
    CFileImage() = default;
    CFileImage(const CFileImage&) = delete;
    CFileImage& operator=(const CFileImage&) = delete;

    WholeFileRead Load(const QString& strPath, qint64 nMaxSize);

    QByteArrayView Bytes() const { return m_bytes; }
    const quint8* Data() const { return reinterpret_cast<const quint8*>(m_bytes.constData()); }
    qint64 Size() const { return m_bytes.size(); }
    // The bytes as a QByteArray that does not copy them; valid as long as the
    // image is.
    QByteArray RawBytes() const { return QByteArray::fromRawData(m_bytes.constData(), Size()); }

private:
    QFile m_file;       // holds the mapping
    QByteArray m_bytes; // over the mapping, or the bytes read
};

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
};

// The whole content of a file, to be parsed in place. The size is checked
// before anything is allocated or mapped, so a huge file costs nothing. The
// bytes stay valid while the image lives and are followed by a 0 byte.
class CFileImage
{
public:
    CFileImage() = default;
    CFileImage(const CFileImage&) = delete;
    CFileImage& operator=(const CFileImage&) = delete;

    WholeFileRead Load(const QString& strPath, qint64 nMaxSize);

    // Whether a plain file may be mapped instead of read (off by default).
    // Mapping spares a copy into fresh memory, which costs a fault per page,
    // but a mapped file that shrinks or fails while it is parsed (truncated by
    // another program, a USB stick pulled) ends the process with SIGBUS
    // instead of an error. Only a process with nothing unsaved to lose turns
    // it on: the command-line tool, whose outputs go through save files.
    static void SetMappingAllowed(bool bAllowed);

    QByteArrayView Bytes() const { return m_bytes; }
    const quint8* Data() const { return reinterpret_cast<const quint8*>(m_bytes.constData()); }
    qint64 Size() const { return m_bytes.size(); }
    // The bytes as a QByteArray that does not copy them; valid as long as the
    // image is.
    QByteArray RawBytes() const { return QByteArray::fromRawData(m_bytes.constData(), Size()); }

private:
    static bool s_bMappingAllowed;

    QFile m_file;       // holds a mapping
    QByteArray m_bytes; // over the mapping, or the bytes read
};

/*
 * Turns a phrase set into one self-checking block of bytes and back. Take gathers the phrases, and
 * Encode writes them through CWriter behind a magic text and version, then closes with a digest.
 * Decode goes the other way through CReader: it checks the magic, version and digest, reads all
 * phrases into a temporary list, and only then touches the set. The write and read helpers must
 * list the same fields in the same order and widths, since nothing in the bytes names a field.
 */
#include "data/RecoveryCopy.h"

#include "data/DData.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <vector>

namespace {

const QByteArray kMagic = QByteArrayLiteral("VOCATA-RECOVERY\n");
// The length of a SHA-1 digest in bytes; it has to change with the hash used in Encode and Decode.
constexpr qsizetype kDigestSize = 20;
// Flags are single bits of one byte, so a phrase with both set is written as 3.
constexpr quint8 kLoaded = 1;
constexpr quint8 kEmptySound = 2;

class CWriter
{
public:
    // The argument's type sets how many bytes are written, so it is part of the layout: a quint32
    // of 258 becomes 02 01 00 00. Callers cast where the type could vary.
    template <typename T> void Number(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, sizeof(T));
    }
    void Bytes(const QByteArray& bytes)
    {
        Number(static_cast<quint32>(bytes.size()));
        m_bytes.append(bytes);
    }
    // Gives direct access for the magic and the digest, which are appended without the length that
    // Bytes puts in front.
    QByteArray& Result() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads within bounds: a read past the end fails, and every later one too.
class CReader
{
public:
    // Borrows the bytes, which must outlive the reader.
    CReader(const char* pBytes, qsizetype nSize) : m_p(pBytes), m_nLeft(nSize) {}

    template <typename T> bool Number(T& value)
    {
        if (m_nLeft < qsizetype(sizeof(T)))
            return Fail();
        value = qFromLittleEndian<T>(m_p);
        Skip(sizeof(T));
        return true;
    }
    bool Bytes(QByteArray& bytes)
    {
        quint32 nLength = 0;
        // The length is compared with what is left before anything is copied: a length of 10 with
        // 6 bytes left fails.
        if (!Number(nLength) || qsizetype(nLength) > m_nLeft)
            return Fail();
        bytes = QByteArray(m_p, nLength);
        Skip(nLength);
        return true;
    }
    // Needs m_bOk as well, because Fail also sets the count left to 0.
    bool AtEnd() const { return m_bOk && m_nLeft == 0; }

private:
    bool Fail()
    {
        m_bOk = false;
        // With nothing left, every later Number fails, and so does every Bytes, which starts by
        // reading a number.
        m_nLeft = 0;
        return false;
    }
    void Skip(qsizetype nBytes)
    {
        m_p += nBytes;
        m_nLeft -= nBytes;
    }

    const char* m_p;
    qsizetype m_nLeft;
    bool m_bOk = true;
};

void WriteFormat(CWriter& out, const CWaveFormat& format)
{
    out.Number(format.wFormatTag);
    out.Number(format.nChannels);
    out.Number(format.nSamplesPerSec);
    out.Number(format.nAvgBytesPerSec);
    out.Number(format.nBlockAlign);
    out.Number(format.wBitsPerSample);
    out.Number(format.cbSize);
}

bool ReadFormat(CReader& in, CWaveFormat& format)
{
    // The && chain reads strictly left to right, in WriteFormat's order, and stops at the first
    // field that fails.
    return in.Number(format.wFormatTag) && in.Number(format.nChannels) &&
           in.Number(format.nSamplesPerSec) && in.Number(format.nAvgBytesPerSec) &&
           in.Number(format.nBlockAlign) && in.Number(format.wBitsPerSample) &&
           in.Number(format.cbSize);
}

// On false the contents may be partly filled and must be dropped. Flag bits other than the two
// known ones are ignored.
bool ReadPhrase(CReader& in, CPhrase::Contents& contents)
{
    quint8 nFlags = 0;
    if (!in.Number(nFlags) || !ReadFormat(in, contents.format) || !in.Bytes(contents.sound) ||
        !in.Bytes(contents.rawSound) || !in.Bytes(contents.rules) || !in.Bytes(contents.text))
        return false;
    contents.bLoaded = (nFlags & kLoaded) != 0;
    contents.bEmptySound = (nFlags & kEmptySound) != 0;
    return true;
}

// Works on its own copy of decoded, so the version read so far goes back to the caller with the
// reason.
RecoveryCopy::Decoded Damaged(RecoveryCopy::Decoded decoded, const QString& strReason)
{
    decoded.result = RecoveryCopy::Decoded::Result::Damaged;
    decoded.strReason = strReason;
    return decoded;
}

} // namespace

namespace RecoveryCopy {

Snapshot Take(const CDData& data, const QString& strDataFile, const QDateTime& changedAt)
{
    Snapshot snapshot{strDataFile, changedAt, {}};
    snapshot.phrases.reserve(static_cast<size_t>(data.GetCount()));
    for (int i = 0; i < data.GetCount(); ++i)
        snapshot.phrases.push_back(data.GetPhrase(i)->GetContents());
    return snapshot;
}

QByteArray Encode(const Snapshot& snapshot)
{
    CWriter out;
    out.Result().append(kMagic);
    out.Number(kVersion);
    // Milliseconds since the epoch fix the instant, but the time zone of changedAt is not kept.
    out.Number(static_cast<qint64>(snapshot.changedAt.toMSecsSinceEpoch()));
    out.Bytes(snapshot.strDataFile.toUtf8());
    out.Number(static_cast<quint32>(snapshot.phrases.size()));
    for (const CPhrase::Contents& contents : snapshot.phrases) {
        out.Number(static_cast<quint8>((contents.bLoaded ? kLoaded : 0) |
                                       (contents.bEmptySound ? kEmptySound : 0)));
        WriteFormat(out, contents.format);
        out.Bytes(contents.sound);
        out.Bytes(contents.rawSound);
        out.Bytes(contents.rules);
        out.Bytes(contents.text);
    }
    QByteArray& bytes = out.Result();
    // The hash is computed before the append, so it covers everything from the magic to the last
    // phrase but not itself.
    bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    return bytes;
}

QByteArray Encode(const CDData& data, const QString& strDataFile, const QDateTime& changedAt)
{
    return Encode(Take(data, strDataFile, changedAt));
}

// Looks at the magic only; a copy that is cut short or damaged further on still passes.
bool StartsAsCopy(const QByteArray& bytes)
{
    return bytes.startsWith(kMagic);
}

Decoded Decode(const QByteArray& bytes, CDData& data)
{
    Decoded decoded;
    if (!StartsAsCopy(bytes)) {
        // The result keeps its initial value, NotACopy.
        decoded.strReason = QStringLiteral("not a recovery copy");
        return decoded;
    }
    CReader head(bytes.constData() + kMagic.size(), bytes.size() - kMagic.size());
    if (!head.Number(decoded.nVersion))
        return Damaged(decoded, QStringLiteral("cut short"));
    // A later program may have changed anything after the version.
    if (decoded.nVersion > kVersion) {
        decoded.result = Decoded::Result::Newer;
        decoded.strReason =
            QStringLiteral("written by a later version of the program (copy version %1)")
                .arg(decoded.nVersion);
        return decoded;
    }
    const qsizetype nBody = bytes.size() - kDigestSize;
    // The size test comes first: 30 bytes would leave a body of 10, shorter than the 16-byte
    // magic, and the reader below would get a negative size.
    if (nBody < kMagic.size() ||
        QCryptographicHash::hash(QByteArrayView(bytes).first(nBody), QCryptographicHash::Sha1) !=
            QByteArrayView(bytes).sliced(nBody))
        return Damaged(decoded, QStringLiteral("cut short or damaged"));

    // Starts again at the version and stops before the digest, so AtEnd is true right after the
    // last phrase.
    CReader in(bytes.constData() + kMagic.size(), nBody - kMagic.size());
    qint64 nTime = 0;
    QByteArray dataFile;
    quint32 nCount = 0;
    if (!in.Number(decoded.nVersion) || !in.Number(nTime) || !in.Bytes(dataFile) ||
        !in.Number(nCount))
        return Damaged(decoded, QStringLiteral("cut short"));
    // Phrases are stored by position, so the count must match the set's slots. Testing it here
    // also keeps a wrong count from sizing the list below.
    if (decoded.nVersion == 0 || nCount != quint32(data.GetCount()))
        return Damaged(decoded,
                       QStringLiteral("holds %1 phrases, not %2").arg(nCount).arg(data.GetCount()));
    std::vector<CPhrase::Contents> phrases(nCount);
    CPhrase scratch;
    for (quint32 i = 0; i < nCount; ++i) {
        if (!ReadPhrase(in, phrases[i]))
            return Damaged(decoded, QStringLiteral("cut short in phrase %1").arg(i));
        // Each phrase is tried on a scratch object first, so one that is refused is found while
        // data is still unchanged.
        if (!scratch.SetContents(phrases[i]))
            return Damaged(decoded,
                           QStringLiteral("phrase %1 is not one the program holds").arg(i));
    }
    if (!in.AtEnd())
        return Damaged(decoded, QStringLiteral("has bytes after its last phrase"));
    // The first change to data, made only after every phrase was read and accepted and no bytes
    // were left over.
    for (quint32 i = 0; i < nCount; ++i)
        data.GetPhrase(int(i))->SetContents(phrases[i]);
    decoded.result = Decoded::Result::Done;
    decoded.strDataFile = QString::fromUtf8(dataFile);
    decoded.changedAt = QDateTime::fromMSecsSinceEpoch(nTime, Qt::UTC);
    return decoded;
}

} // namespace RecoveryCopy

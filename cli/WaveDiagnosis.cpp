/*
 * Puts into words what is wrong with a .wav image, working inwards: the RIFF header, the size it
 * states against the bytes present, then the chunks in file order up to "data". The first fault
 * found ends the check, and an empty string means that none was found. The order matters, since
 * the size is read and the chunk walk begun only once the 12 header bytes are known to be there.
 */
#include "WaveDiagnosis.h"

#include "audio/WaveFormat.h"

#include <QStringList>
#include <QtEndian>

namespace {

const int kRiffHeaderSize = 12;
const int kChunkHeaderSize = 8;

// Does no range check: the caller must know that four bytes are there from nAt on.
quint32 Le32(const QByteArray& image, qsizetype nAt)
{
    return qFromLittleEndian<quint32>(image.constData() + nAt);
}

QString EncodingName(quint16 wFormatTag)
{
    switch (wFormatTag) {
    case 1:
        // PCM gets no name, so DescribeFormat leaves it out and starts with the bits, as in
        // "8-bit, 1 channel, 8000 Hz".
        return QString();
    case 2:
        return QStringLiteral("MS ADPCM");
    case 3:
        return QStringLiteral("IEEE float");
    case 6:
        return QStringLiteral("A-law");
    case 7:
        return QStringLiteral("u-law");
    case 0x11:
        return QStringLiteral("IMA ADPCM");
    case 0xFFFE:
        return QStringLiteral("extensible format");
    default:
        return QStringLiteral("format tag %1").arg(wFormatTag);
    }
}

QString DescribeFormat(const CWaveFormat& format)
{
    QStringList parts;
    const QString strEncoding = EncodingName(format.wFormatTag);
    if (!strEncoding.isEmpty())
        parts.append(strEncoding);
    parts.append(QStringLiteral("%1-bit").arg(format.wBitsPerSample));
    parts.append(format.nChannels == 1 ? QStringLiteral("1 channel")
                                       : QStringLiteral("%1 channels").arg(format.nChannels));
    parts.append(QStringLiteral("%1 Hz").arg(format.nSamplesPerSec));
    return parts.join(QStringLiteral(", "));
}

// Walks the chunks as the loader does and names the first one it stops at.
QString DescribeChunks(const QByteArray& image)
{
    bool bFormatSeen = false;
    qsizetype nPos = kRiffHeaderSize;
    // Fewer than 8 bytes at the end are not taken for a chunk. The difference may be -1, when an
    // odd last body lacks its pad byte, and that ends the walk too.
    while (image.size() - nPos >= kChunkHeaderSize) {
        const QByteArray tag = image.mid(nPos, 4);
        // Kept in 64 bits, so a stated size of 2 GiB or more does not turn negative and pass the
        // check below.
        const qint64 nBody = Le32(image, nPos + 4);
        const qsizetype nBodyPos = nPos + kChunkHeaderSize;
        // Comes before the body is used, so the format record read below lies inside the image.
        if (nBody > image.size() - nBodyPos)
            return QStringLiteral("the file is cut short: its \"%1\" chunk needs %2 bytes, "
                                  "%3 are left")
                .arg(QString::fromLatin1(tag))
                .arg(nBody)
                .arg(image.size() - nBodyPos);
        if (tag == "fmt ") {
            if (nBody < WAVE_FORMAT_RECORD_SIZE)
                return QStringLiteral("its \"fmt \" chunk has %1 bytes, too few to state the "
                                      "sample format")
                    .arg(nBody);
            const CWaveFormat format = ReadWaveFormatRecord(
                reinterpret_cast<const quint8*>(image.constData()) + nBodyPos, nBody);
            if (!IsAcceptedWaveFormat(format))
                return QStringLiteral("%1 (needs PCM, %2)")
                    .arg(DescribeFormat(format), DescribeFormat(kFixedWaveFormat));
            bFormatSeen = true;
        } else if (tag == "data") {
            // The first "data" chunk ends the walk; chunks after it are not looked at.
            return bFormatSeen ? QString()
                               : QStringLiteral("its \"data\" chunk comes before any \"fmt \" "
                                                "chunk");
        }
        // RIFF pads an odd body to an even length: a 5-byte body at 20 puts the next chunk at 26,
        // not 25.
        nPos = nBodyPos + nBody + (nBody & 1);
    }
    return QStringLiteral("it has no \"data\" chunk");
}

} // namespace

QString DescribeWaveImageProblem(const QByteArray& image)
{
    if (image.isEmpty())
        return QStringLiteral("the file is empty");
    if (image.size() < kRiffHeaderSize || !image.startsWith("RIFF") || image.mid(8, 4) != "WAVE")
        return QStringLiteral("not a RIFF/WAVE file");
    // The RIFF size leaves out its own field and the tag before it, hence the 8: a 144-byte file
    // states 136. The sum is made in 64 bits so that it cannot wrap.
    const qint64 nStated = qint64(Le32(image, 4)) + 8;
    if (nStated > image.size())
        return QStringLiteral("the file is cut short: its header says %1 bytes, it has %2")
            .arg(nStated)
            .arg(image.size());
    if (nStated < image.size())
        return QStringLiteral("its header says %1 bytes, but the file has %2 more after them")
            .arg(nStated)
            .arg(image.size() - nStated);
    return DescribeChunks(image);
}

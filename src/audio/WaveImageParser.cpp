/*
 * Checks that a sound file held in memory is a RIFF/WAVE image in the program's fixed format and
 * finds where its samples lie, without copying them. The outer header is judged first; then the
 * chunks are walked in file order until the first "data" chunk ends the search. A refusal carries
 * its reason as text, and a result with no text is a success, so callers test one struct for both
 * outcomes. No state is kept between calls.
 */
#include "WaveImageParser.h"

#include <QStringList>
#include <QtEndian>

#include <cstring>

namespace {

// "RIFF", a 32-bit size and "WAVE"; the first chunk starts right after them.
const qint64 kRiffHeaderSize = 12;
// Four tag bytes and a 32-bit body length that does not count these eight bytes.
const qint64 kChunkHeaderSize = 8;

// The caller must know that four bytes can be read at p. The space in "fmt " counts.
bool HasTag(const quint8* p, const char* pszTag)
{
    return std::memcmp(p, pszTag, 4) == 0;
}

// Empty for PCM, so that DescribeFormat leaves the encoding out; an unlisted tag is shown in
// decimal, 0x55 as "format tag 85".
QString EncodingName(quint16 wFormatTag)
{
    switch (wFormatTag) {
    case 1:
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

// Tag 3 with 32 bits, 2 channels and 48000 Hz gives "IEEE float, 32-bit, 2 channels, 48000 Hz".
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

WaveImageParse Refusal(const QString& strProblem)
{
    WaveImageParse parse;
    parse.strProblem = strProblem;
    return parse;
}

// Empty when the outer header fits the image. The length is tested before the tags, so a short
// image is not read past its end.
QString HeaderProblem(const quint8* pImage, qint64 nLength)
{
    if (nLength <= 0)
        return QStringLiteral("the file is empty");
    if (nLength < kRiffHeaderSize || !HasTag(pImage, "RIFF") || !HasTag(pImage + 8, "WAVE"))
        return QStringLiteral("not a RIFF/WAVE file");
    // The stated size leaves out the tag and itself, hence the 8: a file of 8044 bytes states
    // 8036. Widening to 64 bits first keeps a size near 4 GiB from wrapping.
    const qint64 nStated = qint64(qFromLittleEndian<quint32>(pImage + 4)) + 8;
    if (nStated > nLength)
        return QStringLiteral("the file is cut short: its header says %1 bytes, it has %2")
            .arg(nStated)
            .arg(nLength);
    if (nStated < nLength)
        return QStringLiteral("its header says %1 bytes, but the file has %2 more after them")
            .arg(nStated)
            .arg(nLength - nStated);
    // A header and nothing after it.
    if (nLength == kRiffHeaderSize)
        return QStringLiteral("it has no \"data\" chunk");
    return QString();
}

} // namespace

WaveImageParse ParseWaveImage(const quint8* pImage, qint64 nLength, const CWaveFormat& base)
{
    const QString strHeaderProblem = HeaderProblem(pImage, nLength);
    if (!strHeaderProblem.isEmpty())
        return Refusal(strHeaderProblem);

    WaveImageParse parse;
    parse.format = base;
    bool bFormatSeen = false;
    qint64 nPos = kRiffHeaderSize;
    // The difference may be -1, when an odd last chunk has no pad byte; that ends the walk too.
    while (nLength - nPos >= kChunkHeaderSize) {
        const quint8* pChunk = pImage + nPos;
        const QString strTag = QString::fromLatin1(reinterpret_cast<const char*>(pChunk), 4);
        const qint64 nBody = qFromLittleEndian<quint32>(pChunk + 4);
        const qint64 nBodyPos = nPos + kChunkHeaderSize;
        // Past this test the whole body lies inside the image, which the format read and the
        // returned range rely on.
        if (nBody > nLength - nBodyPos)
            return Refusal(QStringLiteral("the file is cut short: its \"%1\" chunk needs %2 "
                                          "bytes, %3 are left")
                               .arg(strTag)
                               .arg(nBody)
                               .arg(nLength - nBodyPos));
        if (HasTag(pChunk, "fmt ")) {
            // A record too short to state rate, channels and bits cannot be judged.
            if (nBody < WAVE_FORMAT_RECORD_SIZE)
                return Refusal(QStringLiteral("its \"fmt \" chunk has %1 bytes, too few to "
                                              "state the sample format")
                                   .arg(nBody));
            const CWaveFormat format = ReadWaveFormatRecord(pImage + nBodyPos, nBody, base);
            if (!IsAcceptedWaveFormat(format))
                return Refusal(QStringLiteral("%1 (needs PCM, %2)")
                                   .arg(DescribeFormat(format), DescribeFormat(kFixedWaveFormat)));
            parse.format = format;
            bFormatSeen = true;
        } else if (HasTag(pChunk, "data")) {
            if (!bFormatSeen)
                return Refusal(
                    QStringLiteral("its \"data\" chunk comes before any \"fmt \" chunk"));
            parse.nDataPos = nBodyPos;
            parse.nDataLength = nBody;
            // Chunks after the samples are not looked at.
            return parse;
        }
        // Chunk bodies are padded to an even length: one of 5 bytes moves the walk on by 6. Chunks
        // with other tags are skipped here.
        nPos = nBodyPos + nBody + (nBody & 1);
    }
    return Refusal(QStringLiteral("it has no \"data\" chunk"));
}

QString DescribeTooLargeWaveFile(qint64 nSize, qint64 nMaxSize)
{
    // The size keeps one decimal and the limit is in whole MiB: 2621440 bytes against 2097152
    // reads 2.5 and 2.
    return QStringLiteral("the file has %1 MiB; a .wav file of a phrase has at most %2 MiB")
        .arg(double(nSize) / (1024 * 1024), 0, 'f', 1)
        .arg(nMaxSize / (1024 * 1024));
}

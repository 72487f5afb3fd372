#pragma once

#include "audio/WaveFormat.h"

#include <QByteArray>
#include <QtEndian>

// Builds RIFF/WAVE images chunk by chunk, so tests can make both the files
// the program must accept and the broken ones it must refuse.
class CWaveBuilder
{
public:
    // Only the 16 bytes before the extra-size word are written; a longer body
    // is padded with zeros.
    using Format = CWaveFormat;

    CWaveBuilder& Fmt(const Format& format = Format(), int nLength = 16)
    {
        QByteArray body;
        AppendLe16(body, format.wFormatTag);
        AppendLe16(body, format.nChannels);
        AppendLe32(body, format.nSamplesPerSec);
        AppendLe32(body, format.nAvgBytesPerSec);
        AppendLe16(body, format.nBlockAlign);
        AppendLe16(body, format.wBitsPerSample);
        body.resize(nLength, '\0');
        return Chunk("fmt ", body);
    }

    // The program writes its data chunk last and unpadded, as here.
    CWaveBuilder& Data(const QByteArray& samples) { return Chunk("data", samples, false); }

    // Any chunk; an odd-length body gets its pad byte unless bPad is false.
    CWaveBuilder& Chunk(const char* pszTag, const QByteArray& body, bool bPad = true)
    {
        m_chunks.append(pszTag, 4);
        AppendLe32(m_chunks, static_cast<quint32>(body.size()));
        m_chunks.append(body);
        if (bPad && body.size() % 2)
            m_chunks.append('\0');
        return *this;
    }

    // The image; nRiffAdjust changes the RIFF size field from the true value.
    QByteArray Image(int nRiffAdjust = 0) const
    {
        QByteArray image("RIFF");
        AppendLe32(image, static_cast<quint32>(4 + m_chunks.size() + nRiffAdjust));
        image.append("WAVE");
        image.append(m_chunks);
        return image;
    }

    // The standard 44-byte-header file of samples.
    static QByteArray Standard(const QByteArray& samples)
    {
        return CWaveBuilder().Fmt().Data(samples).Image();
    }

    static void AppendLe16(QByteArray& bytes, quint16 nValue)
    {
        char a[2];
        qToLittleEndian(nValue, a);
        bytes.append(a, 2);
    }

    static void AppendLe32(QByteArray& bytes, quint32 nValue)
    {
        char a[4];
        qToLittleEndian(nValue, a);
        bytes.append(a, 4);
    }

private:
    QByteArray m_chunks;
};

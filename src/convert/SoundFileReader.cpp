/*
 * Opens a sound through libsndfile, from a path or from bytes in memory, and hands out its frames
 * as interleaved floats. Both Open overloads finish in Opened, which decides whether the handle
 * can be used; ReadBlock passes that handle on unchecked, so it needs a successful Open first. For
 * bytes in memory, libsndfile calls back into the Memory functions, which share one read position
 * in m_memory.
 */
#include "SoundFileReader.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdio>

namespace {

SoundMemoryFile& Memory(void* pUser)
{
    return *static_cast<SoundMemoryFile*>(pUser);
}

sf_count_t MemoryLength(void* pUser)
{
    return Memory(pUser).pBytes->size();
}

sf_count_t MemorySeek(sf_count_t nOffset, int nWhence, void* pUser)
{
    SoundMemoryFile& memory = Memory(pUser);
    sf_count_t nBase = 0;
    if (nWhence == SEEK_CUR)
        nBase = memory.nPos;
    else if (nWhence == SEEK_END)
        nBase = memory.pBytes->size();
    // SEEK_SET leaves nBase at 0. The clamp keeps the position within the bytes, or MemoryRead
    // would compute a negative count: in 100 bytes, a seek to 10 past SEEK_END stays at 100 and
    // the next read gives 0.
    memory.nPos = std::clamp<sf_count_t>(nBase + nOffset, 0, memory.pBytes->size());
    return memory.nPos;
}

sf_count_t MemoryRead(void* pBuffer, sf_count_t nCount, void* pUser)
{
    SoundMemoryFile& memory = Memory(pUser);
    const sf_count_t nRead = std::min<sf_count_t>(nCount, memory.pBytes->size() - memory.nPos);
    std::copy_n(memory.pBytes->constData() + memory.nPos, nRead, static_cast<char*>(pBuffer));
    memory.nPos += nRead;
    return nRead;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemoryTell(void* pUser)
{
    return Memory(pUser).nPos;
}

// The names files of a format usually carry besides libsndfile's own: it
// names MPEG audio "m1a", which next to no file is called.
QStringList OtherExtensions(const QString& strOwn)
{
    static const QHash<QString, QStringList> others{
        {QStringLiteral("m1a"),
         {QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("mp1")}},
        {QStringLiteral("oga"), {QStringLiteral("ogg"), QStringLiteral("opus")}},
        {QStringLiteral("aiff"), {QStringLiteral("aif"), QStringLiteral("aifc")}},
        {QStringLiteral("au"), {QStringLiteral("snd")}},
        {QStringLiteral("iff"), {QStringLiteral("svx")}},
    };
    return others.value(strOwn);
}

} // namespace

CSoundFileReader::~CSoundFileReader()
{
    if (m_pFile)
        sf_close(m_pFile);
}

bool CSoundFileReader::Open(const QString& strPath)
{
    m_pFile = sf_open(QFile::encodeName(strPath).constData(), SFM_READ, &m_info);
    return Opened(strPath);
}

bool CSoundFileReader::Open(const QByteArray& bytes, const QString& strName)
{
    static SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    // libsndfile keeps the address of m_memory until sf_close, so this is a member and not a
    // local.
    m_memory = {&bytes, 0};
    m_pFile = sf_open_virtual(&io, SFM_READ, &m_info, &m_memory);
    return Opened(strName);
}

bool CSoundFileReader::Opened(const QString& strName)
{
    m_strName = strName;
    if (!m_pFile) {
        // After a failed open there is no handle to ask, so the reason comes from libsndfile's
        // global error state.
        m_strFault = QStringLiteral("Cannot read %1 as a sound file: %2")
                         .arg(strName, QString::fromLocal8Bit(sf_strerror(nullptr)).trimmed());
        return false;
    }
    // ReadBlock sizes its buffer by the channel count, so a count below 1 is refused here. The
    // file stays open until the destructor.
    if (m_info.channels < 1 || m_info.samplerate < 1) {
        m_strFault = QStringLiteral("Cannot read %1 as a sound file: it states %2 channels at "
                                    "%3 samples per second")
                         .arg(strName)
                         .arg(m_info.channels)
                         .arg(m_info.samplerate);
        return false;
    }
    return true;
}

bool CSoundFileReader::HasEightBitSamples() const
{
    // Only plain 8-bit PCM counts: mu-law, though also stored in bytes, has a subtype of its own
    // and gives false.
    const int nSubtype = m_info.format & SF_FORMAT_SUBMASK;
    return nSubtype == SF_FORMAT_PCM_U8 || nSubtype == SF_FORMAT_PCM_S8;
}

bool CSoundFileReader::ReadBlock(qint64 nFrames, std::vector<float>& frames)
{
    frames.resize(size_t(nFrames) * size_t(m_info.channels));
    const sf_count_t nRead = sf_readf_float(m_pFile, frames.data(), nFrames);
    // nRead counts frames, not samples: 300 stereo frames leave 600 floats. A negative count is
    // taken as 0, since as a size_t it would be huge.
    frames.resize(size_t(std::max<sf_count_t>(nRead, 0)) * size_t(m_info.channels));
    // libsndfile reports a damaged stream only through its error state.
    if (sf_error(m_pFile) != SF_ERR_NO_ERROR) {
        m_strFault = QStringLiteral("Cannot read %1: %2")
                         .arg(m_strName, QString::fromLocal8Bit(sf_strerror(m_pFile)).trimmed());
        return false;
    }
    return true;
}

QStringList CSoundFileReader::FilePatterns()
{
    QStringList patterns;
    int nCount = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &nCount, sizeof nCount);
    for (int i = 0; i < nCount; ++i) {
        SF_FORMAT_INFO info{};
        // The field is the list index going in and the format's code coming out.
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info);
        if (!info.extension || (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW)
            continue;
        const QString strOwn = QLatin1String(info.extension);
        for (const QString& strExtension : QStringList{strOwn} + OtherExtensions(strOwn)) {
            const QString strPattern = QLatin1String("*.") + strExtension;
            // Some major formats share an extension, and their pattern is listed once.
            if (!patterns.contains(strPattern))
                patterns.append(strPattern);
        }
    }
    return patterns;
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sndfile.h>

#include <vector>

// A whole sound file held in memory, read through libsndfile's virtual I/O.
struct SoundMemoryFile
{
    const QByteArray* pBytes = nullptr;
    sf_count_t nPos = 0;
};

// Reads a sound file of any format libsndfile knows, as floating-point
// frames in blocks, so a long recording never has to fit in memory.
class CSoundFileReader
{
public:
    CSoundFileReader() = default;
    ~CSoundFileReader();

    CSoundFileReader(const CSoundFileReader&) = delete;
    CSoundFileReader& operator=(const CSoundFileReader&) = delete;

    // False with Fault() naming strPath and libsndfile's reason.
    bool Open(const QString& strPath);
    // The same for a whole file already in memory (standard input), shown as
    // strName in messages. bytes must outlive the reader.
    bool Open(const QByteArray& bytes, const QString& strName);

    int Channels() const { return m_info.channels; }
    int SampleRate() const { return m_info.samplerate; }
    // Frames the file says it holds.
    qint64 Frames() const { return m_info.frames; }
    // True when the samples are stored with at most 8 bits, so an 8-bit
    // result loses nothing and needs no dither.
    bool HasEightBitSamples() const;

    // Reads up to nFrames interleaved frames into frames (resized to what was
    // read); an empty block is the end. False with Fault() on a read error.
    bool ReadBlock(qint64 nFrames, std::vector<float>& frames);

    const QString& Fault() const { return m_strFault; }

    // Name patterns ("*.flac") of the file formats libsndfile reads by their
    // extension; headerless raw data is left out, as it cannot be read alone.
    static QStringList FilePatterns();

private:
    bool Opened(const QString& strName);

    SNDFILE* m_pFile = nullptr;
    SF_INFO m_info{};
    SoundMemoryFile m_memory;
    QString m_strName;
    QString m_strFault;
};

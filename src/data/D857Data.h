#pragma once

#include "DData.h"

#include <QByteArray>

// The ".D857" data file: a 256-byte index of file offsets, one RIFF/WAVE block
// per phrase with sound, then a name section with each such phrase's text and
// its "OPT " rule records. The older ".D604" kind is read, never written.
class CD857Data : public CDData
{
public:
    enum
    {
        HEADER_SIZE = 256,
        INDEX_ENTRIES = 64,
        MAX_DATA_SIZE = 3762324,
        MAX_NAME_LENGTH = 255,
        // Longest name section the writer produces for texts the reader takes.
        MAX_NAME_SECTION = PHRASE_COUNT * (MAX_NAME_LENGTH + 1 + 256) + 1,
        MAX_SOUND_LENGTH = 79964, // samples of the longest block a file holds
    };
    static constexpr quint32 kUnusedEntry = 0xFFFFFFFF;

    explicit CD857Data(QObject* pOwner = nullptr, IProfile* pProfile = nullptr);

    int GetHeaderSize() const override;
    int GetDataSize() const override;
    int ReadDataFile(const QString& strPath) override;
    int WriteDataFile(const QString& strPath) override;

    // Fills m_Image with the index and the sound blocks.
    void BuildImage();
    const QByteArray& GetImage() const { return m_Image; }

    // Readers of a whole file image (pBytes holds nSize bytes); 1 when at least
    // one phrase slot was taken from the file.
    int ReadD857Image(const quint8* pBytes, qint64 nSize);
    int ReadD604Image(const quint8* pBytes, qint64 nSize);

    // Takes one phrase text from the name section at p, moving p past it and
    // lowering nRemaining. "<Sound Only>" when none can be taken; p becomes
    // null when the section has ended.
    static QString ReadPhraseName(const quint8*& p, int& nRemaining);

private:
    // The message naming every phrase too long for a block; empty when none is.
    QString DescribeTooLongPhrases() const;
    QByteArray BuildNameSection() const;

    QByteArray m_Image;
};

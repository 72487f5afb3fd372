#pragma once

#include "DData.h"
#include "audio/Phrase.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <memory>
#include <set>

// The ".D857" data file: a 256-byte index of file offsets, one RIFF/WAVE block
// per phrase with sound, then a name section with each such phrase's text and
// its "OPT " rule records. The older ".D604" kind is read, never written.
class CD857Data : public CDData
{
public:
    enum
    {
        HEADER_SIZE = 256,
        MAX_DATA_SIZE = 3762324,
        MAX_NAME_LENGTH = 255,
        // Longest name section the writer produces for texts the reader takes.
        MAX_NAME_SECTION = PHRASE_COUNT * (MAX_NAME_LENGTH + 1 + 256) + 1,
        MAX_SOUND_LENGTH = CPhrase::MAX_SOUND_LENGTH, // samples of the longest block
        // Largest data file the writer makes; larger ones are refused unread.
        MAX_FILE_SIZE = MAX_DATA_SIZE + MAX_NAME_SECTION,
    };
    static constexpr quint32 kUnusedEntry = 0xFFFFFFFF;

    explicit CD857Data(QObject* pOwner = nullptr, IProfile* pProfile = nullptr);

    int GetHeaderSize() const override;
    int GetDataSize() const override;
    int ReadDataFile(const QString& strPath) override;
    int WriteDataFile(const QString& strPath) override;

    // The index: each slot's block offset in the file, then the offset where
    // the name section starts, then unused entries.
    QByteArray BuildIndex() const;

    // Readers of a whole file image (pBytes holds nSize bytes, followed by a
    // 0 byte); 1 when at least one phrase slot was taken from the file. They
    // read into fresh phrases, which replace the set's only when the read
    // succeeds: a failed read leaves the set as it was.
    int ReadD857Image(const quint8* pBytes, qint64 nSize);
    int ReadD604Image(const quint8* pBytes, qint64 nSize);

    enum class NameRead
    {
        Missing,  // no text could be taken: "<Sound Only>"
        CutShort, // taken, but the file ends inside it, before its 0 byte
        AtEnd,    // taken, but the file ends right after its 0 byte
        Whole,    // taken, and the file goes on after it
    };

    // Takes one phrase text from the name section at p, moving p past it and
    // lowering nRemaining. "<Sound Only>" when none can be taken; p becomes
    // null when the section has ended. *pResult, when given, says how the
    // text was taken.
    static QByteArray ReadPhraseName(const quint8*& p, int& nRemaining,
                                     NameRead* pResult = nullptr);

    // The bytes written to the name section for a phrase text: never empty
    // and at most MAX_NAME_LENGTH bytes, since the reader ends the section at
    // an empty text and loses every later text after a longer one.
    static QByteArray NameSectionText(const QByteArray& text);

private:
    // The phrases a read fills and the slots it could not read whole.
    class CReadTarget
    {
    public:
        explicit CReadTarget(QObject* pOwner);
        CPhrase* Phrase(int nIndex) const { return m_apPhrases[nIndex].get(); }
        void MarkDamaged(int nSlot);
        const std::set<int>& DamagedSlots() const { return m_damaged; }

    private:
        std::array<std::unique_ptr<CPhrase>, PHRASE_COUNT> m_apPhrases;
        std::set<int> m_damaged; // in slot order, each once
    };

    using ReaderFn = int (*)(CReadTarget& target, const quint8* pBytes, qint64 nSize);
    static int ReadD857Into(CReadTarget& target, const quint8* pBytes, qint64 nSize);
    static int ReadD604Into(CReadTarget& target, const quint8* pBytes, qint64 nSize);

    // How far the index of a ".D857" image took its readers.
    struct BlocksRead
    {
        int nTaken = 0;         // entries taken: sound blocks and empty slots
        int nFilled = 0;        // phrases filled, in order
        qint64 nNameStart = -1; // where the name section starts; -1 when not said
    };
    // The sound blocks the index names, into the phrases in order.
    static BlocksRead ReadD857Blocks(CReadTarget& target, const quint8* pBytes, qint64 nSize);
    // Each phrase with sound takes its text and rules from the name section.
    static void ReadD857Names(CReadTarget& target, const quint8* pBytes, qint64 nSize,
                              qint64 nNameStart);
    // The sound block at nAt of a ".D604" image into pPhrase; its size in the
    // file, or 0 when it is not taken.
    static qint64 ReadD604Block(CPhrase* pPhrase, const quint8* pBytes, qint64 nSize, quint32 nAt);
    // Reads with pRead into fresh phrases and takes them over on success.
    int ReadWith(ReaderFn pRead, const quint8* pBytes, qint64 nSize);
    // Gives the set the phrases read and the warning about what was not.
    void TakeOver(const CReadTarget& target);

    // The message naming every phrase too long for a block; empty when none is.
    QString DescribeTooLongPhrases() const;
    QByteArray BuildNameSection() const;
};

// The warning for one sound of nSamples, named strWhat, that is longer than a
// data file's slot holds but is kept all the same, since the trims may still
// bring it within the limit. It opens as the message refusing to save such
// sounds does.
QString TooLongSoundWarning(const QString& strWhat, qint64 nSamples);

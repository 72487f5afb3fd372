// Reader of the older ".D604" data file: an image of the radio's memory from
// address 0x6B000 on, whose index holds radio addresses, followed by a name
// section with one text and its rule records per sound block.
#include "D857Data.h"

#include "audio/Phrase.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

const qint64 kImageSize = 0x1C000;
const quint32 kImageAddress = 0x6B000;
const quint32 kFirstBlockOffset = 0x80;

// The file offset index entry k points at.
quint32 EntryOffset(const quint8* pBytes, int k)
{
    return qFromLittleEndian<quint32>(pBytes + 4 * k) - kImageAddress;
}

// A block header within the blocks' range whose size runs past the end of the
// file: the file was cut short and the block lost. An entry that points
// anywhere else is no sign of damage, since an index that ends before entry
// 47 lies over the first block's header, whose bytes are read as entries too.
bool IsBlockCutShort(const quint8* pBytes, qint64 nSize, quint32 nAt)
{
    if (nAt < kFirstBlockOffset || nAt >= kImageSize || nAt + 4 > nSize ||
        std::memcmp(pBytes + nAt, "RIFF", 4) != 0)
        return false;
    return nAt + 8 > nSize ||
           nAt + 8 + qint64(qFromLittleEndian<quint32>(pBytes + nAt + 4)) > nSize;
}

// What the rules reader leaves after a phrase's rule records starts with the
// tag of a record that does not fit, or part of it: the file ends inside it.
bool IsRuleRecordCutShort(const quint8* p, int nRemaining)
{
    return p && nRemaining > 0 && std::memcmp(p, "OPT ", std::min(nRemaining, 4)) == 0;
}

// One index entry's text and rule records from the name section at p,
// moving p past them (null once the section has ended). bCut: the file ends
// inside them.
QByteArray ReadEntryNames(CPhrase* pPhrase, const quint8*& p, int& nRemaining,
                          CD857Data::NameRead& result, bool& bCut)
{
    const QByteArray text = CD857Data::ReadPhraseName(p, nRemaining, &result);
    const int nUsed = pPhrase->ParseRules(p, nRemaining);
    if (p)
        p += nUsed;
    const bool bRecordCut = IsRuleRecordCutShort(p, nRemaining);
    if (bRecordCut) {
        // What is left of the record is no text for the next phrase.
        p = nullptr;
        nRemaining = 0;
    }
    bCut = result == CD857Data::NameRead::CutShort || bRecordCut;
    return text;
}

} // namespace

int CD857Data::ReadD604Image(const quint8* pBytes, qint64 nSize)
{
    return ReadWith(&CD857Data::ReadD604Into, pBytes, nSize);
}

qint64 CD857Data::ReadD604Block(CPhrase* pPhrase, const quint8* pBytes, qint64 nSize, quint32 nAt)
{
    if (nAt < kFirstBlockOffset || nAt >= kImageSize || nAt + 8 > nSize)
        return 0;
    const qint64 nBlock = qint64(qFromLittleEndian<quint32>(pBytes + nAt + 4)) + 8;
    return nAt + nBlock <= nSize && pPhrase->ParseWave(pBytes + nAt, nBlock) ? nBlock : 0;
}

int CD857Data::ReadD604Into(CReadTarget& target, const quint8* pBytes, qint64 nSize)
{
    if (nSize < kImageSize)
        return 0;

    // A bare memory image has no name section at all; that is no damage.
    const bool bHasNames = nSize > kImageSize;
    const quint8* p = nullptr;
    int nRemaining = 0;
    if (bHasNames) {
        p = pBytes + kImageSize;
        nRemaining = static_cast<int>(nSize - kImageSize);
    }

    int nCurrent = 0;
    int nTaken = 0;
    qint64 nConsumed = 0;
    for (int k = 0; k < PHRASE_COUNT && nConsumed < kImageSize; ++k) {
        const quint32 nCur = EntryOffset(pBytes, k);
        const quint32 nNext = EntryOffset(pBytes, k + 1);
        CPhrase* pPhrase = target.Phrase(nCurrent);
        if (nCur == nNext) {
            pPhrase->Reset(ResetSound::None);
            ++nCurrent;
            ++nTaken;
            continue;
        }
        // The text and records belong to this entry even when its block is
        // unusable; they are then dropped with it.
        NameRead result = NameRead::Missing;
        bool bNamesCut = false;
        const QByteArray text = ReadEntryNames(pPhrase, p, nRemaining, result, bNamesCut);
        const qint64 nBlock = ReadD604Block(pPhrase, pBytes, nSize, nCur);
        const bool bBlockTaken = nBlock > 0;
        // Only lost data is damage: the file ending inside a block, a text or
        // a rule record, or a sound left without its text.
        const bool bLost = bBlockTaken ? bHasNames && result == NameRead::Missing
                                       : IsBlockCutShort(pBytes, nSize, nCur);
        if (bNamesCut || bLost)
            target.MarkDamaged(bBlockTaken ? nCurrent : k);
        if (!bBlockTaken)
            continue;
        pPhrase->SetTextBytes(text);
        pPhrase->CommitRawSound();
        nConsumed += nBlock;
        ++nCurrent;
        ++nTaken;
    }
    if (nTaken == 0)
        return 0;
    for (int i = nCurrent; i < PHRASE_COUNT; ++i)
        target.Phrase(i)->Reset(ResetSound::None);
    return 1;
}

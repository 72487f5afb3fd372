// Reader of the older ".D604" data file: an image of the radio's memory from
// address 0x6B000 on, whose index holds radio addresses, followed by a name
// section with one text and its rule records per sound block.
#include "D857Data.h"

#include "audio/Phrase.h"

#include <QtEndian>

namespace {

const qint64 kImageSize = 0x1C000;
const quint32 kImageAddress = 0x6B000;
const quint32 kFirstBlockOffset = 0x80;

} // namespace

int CD857Data::ReadD604Image(const quint8* pBytes, qint64 nSize)
{
    if (nSize < kImageSize)
        return 0;

    const quint8* p = nullptr;
    int nRemaining = 0;
    if (nSize > kImageSize) {
        p = pBytes + kImageSize;
        nRemaining = static_cast<int>(nSize - kImageSize);
    }

    int nCurrent = 0;
    int nTaken = 0;
    qint64 nConsumed = 0;
    for (int k = 0; k < PHRASE_COUNT && nConsumed < kImageSize; ++k) {
        const quint32 nCur = qFromLittleEndian<quint32>(pBytes + 4 * k) - kImageAddress;
        const quint32 nNext = qFromLittleEndian<quint32>(pBytes + 4 * (k + 1)) - kImageAddress;
        CPhrase* pPhrase = GetPhrase(nCurrent);
        if (nCur == nNext) {
            pPhrase->Reset(0);
            ++nCurrent;
            ++nTaken;
            continue;
        }
        // The text and records belong to this entry even when its block is
        // unusable; they are then dropped with it.
        const QString strText = ReadPhraseName(p, nRemaining);
        const int nUsed = pPhrase->ParseRules(p, nRemaining);
        if (p)
            p += nUsed;
        if (nCur < kFirstBlockOffset || nCur >= kImageSize || nCur + 8 > nSize)
            continue;
        const qint64 nBlock = qint64(qFromLittleEndian<quint32>(pBytes + nCur + 4)) + 8;
        if (nCur + nBlock > nSize || !pPhrase->ParseWave(pBytes + nCur, nBlock))
            continue;
        pPhrase->SetText(strText);
        pPhrase->CommitRawSound();
        nConsumed += nBlock;
        ++nCurrent;
        ++nTaken;
    }
    if (nTaken == 0)
        return 0;
    for (int i = nCurrent; i < GetCount(); ++i)
        GetPhrase(i)->Reset(0);
    return 1;
}

#pragma once

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTest>
#include <QtEndian>

#include <algorithm>

// Building blocks for data-set tests: sample runs, rule records, phrases
// filled as a data-file read fills them, and whole-file helpers.
namespace DataTest {

inline QByteArray Samples(int nCount, int nSeed = 0)
{
    QByteArray samples(nCount, Qt::Uninitialized);
    for (int i = 0; i < nCount; ++i)
        samples[i] = static_cast<char>((i * 7 + nSeed * 31) & 0xFF);
    return samples;
}

inline QByteArray LevelRecord()
{
    return QByteArray("OPT \x01\x00\x00\x00\x01", 9);
}

inline QByteArray CutRecord(int nKind, int bEnabled, int nThreshold, int nPercent)
{
    QByteArray record("OPT \x04\x00\x00\x00", 8);
    record.append(static_cast<char>(nKind));
    record.append(static_cast<char>(bEnabled));
    record.append(static_cast<char>(nThreshold));
    record.append(static_cast<char>(nPercent));
    return record;
}

// Gives the phrase a stored sound, text and rules, as a data-file read does.
inline void Fill(CPhrase& phrase, const QByteArray& samples, const QString& strText,
                 const QByteArray& rules = QByteArray())
{
    const QByteArray image = CWaveBuilder::Standard(samples);
    QVERIFY(phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()));
    phrase.CommitRawSound();
    phrase.SetText(strText);
    int nRemaining = static_cast<int>(rules.size());
    phrase.ParseRules(reinterpret_cast<const quint8*>(rules.constData()), nRemaining);
    QCOMPARE(phrase.GetRulesLength(), rules.size());
}

inline QByteArray RulesOf(const CPhrase& phrase)
{
    return QByteArray(reinterpret_cast<const char*>(phrase.GetRules()), phrase.GetRulesLength());
}

inline void AppendLe32(QByteArray& bytes, quint32 nValue)
{
    CWaveBuilder::AppendLe32(bytes, nValue);
}

// Index of 64 entries: the given ones, then 0xFFFFFFFF.
inline QByteArray Index(std::initializer_list<quint32> entries)
{
    QByteArray index;
    for (quint32 nEntry : entries)
        AppendLe32(index, nEntry);
    index.append(QByteArray(256 - index.size(), char(0xFF)));
    return index;
}

const quint32 kLegacyAddress = 0x6B000; // radio address of a legacy file's first byte
const int kLegacyImageSize = 0x1C000;

// A legacy ".D604" file: the memory image holding the index entries (radio
// addresses) and each block at its offset, then the name section.
inline QByteArray LegacyFile(std::initializer_list<quint32> addresses,
                             const QList<QPair<int, QByteArray>>& blocks, const QByteArray& names)
{
    QByteArray file(kLegacyImageSize, '\0');
    int nOffset = 0;
    for (quint32 nAddress : addresses) {
        qToLittleEndian<quint32>(nAddress, file.data() + nOffset);
        nOffset += 4;
    }
    for (const auto& [nAt, block] : blocks)
        file.replace(nAt, block.size(), block);
    return file + names;
}

// The sounds of the two-sound legacy files, 64 and 90 samples.
inline QByteArray LegacySound(int nSound)
{
    return nSound == 0 ? Samples(64, 1) : Samples(90, 2);
}

// Their name section: "alpha" with a level rule, "beta" with an end trim.
inline QByteArray LegacyNames()
{
    return QByteArray("alpha\0", 6) + LevelRecord() + QByteArray("beta\0", 5) +
           CutRecord(3, 1, 10, 60);
}

// A legacy file with the two sounds in slots 0 and 1, the first block at
// nFirstBlock: the index takes the bytes before it, its entries after slot 1
// all pointing at the end of the blocks. With the first block at 128, the
// first offset a block may have, the index has 32 entries and the reader
// takes the first block's header for entries 32 to 47.
inline QByteArray LegacyTwoSoundFile(int nFirstBlock, const QByteArray& names = LegacyNames())
{
    const QByteArray a = CWaveBuilder::Standard(LegacySound(0));
    const QByteArray b = CWaveBuilder::Standard(LegacySound(1));
    const int nB = nFirstBlock + a.size();
    QByteArray file = LegacyFile({}, {{nFirstBlock, a}, {nB, b}}, names);
    const quint32 aEntries[] = {kLegacyAddress + nFirstBlock, kLegacyAddress + nB,
                                kLegacyAddress + nB + quint32(b.size())};
    for (int k = 0; k < nFirstBlock / 4; ++k)
        qToLittleEndian<quint32>(aEntries[std::min(k, 2)], file.data() + 4 * k);
    return file;
}

inline void ComparePhrases(const CDData& actual, const CDData& expected)
{
    for (int i = 0; i < expected.GetCount(); ++i) {
        const CPhrase& a = *actual.GetPhrase(i);
        const CPhrase& e = *expected.GetPhrase(i);
        const QByteArray strSlot = QByteArray::number(i);
        QVERIFY2(a.GetSoundImageSize() == e.GetSoundImageSize(), strSlot);
        QVERIFY2(a.GetSound() == e.GetSound(), strSlot);
        QVERIFY2(a.IsEmptySound() == e.IsEmptySound(), strSlot);
        QVERIFY2(a.GetText() == e.GetText(), strSlot);
        QVERIFY2(RulesOf(a) == RulesOf(e), strSlot);
    }
}

} // namespace DataTest

#pragma once

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "support/TestFiles.h"
#include "support/WaveBuilder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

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

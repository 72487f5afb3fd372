#pragma once

#include "audio/Phrase.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

class CDData;

// The recovery copy: the whole open set as the window holds it, kept outside
// the user's data files so that a crash loses none of the work since the last
// save. It holds every phrase as the window has it (sound, the sound before
// optimisation, rules, text: the file each phrase came from), which a data
// file cannot always (a sound too long for a block, say), the data file the
// set belongs to and the time of the change.
//
// Layout (little-endian): the 16 bytes "VOCATA-RECOVERY\n", the version
// (u32), the change's time in ms since 1970 UTC (i64), the data file's path
// (u32 length, UTF-8), the phrase count (u32), then for each phrase its flags
// (u8: 1 loaded, 2 empty sound), its format (tag u16, channels u16, rate u32,
// bytes a second u32, block align u16, bits u16, extra size u16) and four
// byte strings (u32 length, bytes): sound, unoptimised sound, rule records,
// text; last, the SHA-1 of all that comes before, so that a copy cut short or
// damaged is told from a whole one.
namespace RecoveryCopy {

inline constexpr quint32 kVersion = 1;

// What a copy holds, taken from a set at once: the phrases' bytes are shared
// with the set, not copied, so another thread can write them out while the
// set goes on changing.
struct Snapshot
{
    QString strDataFile; // empty: the set was not saved yet
    QDateTime changedAt;
    std::vector<CPhrase::Contents> phrases;
};
Snapshot Take(const CDData& data, const QString& strDataFile, const QDateTime& changedAt);

// The bytes of a copy.
QByteArray Encode(const Snapshot& snapshot);
QByteArray Encode(const CDData& data, const QString& strDataFile, const QDateTime& changedAt);

struct Decoded
{
    enum class Result
    {
        Done,
        NotACopy, // not a recovery copy at all
        Newer,    // written by a later version of the program: not guessed at
        Damaged,  // cut short, changed, or holding what no phrase can hold
    };
    Result result = Result::NotACopy;
    QString strReason; // why it could not be read, in words; empty when done
    QString strDataFile;
    QDateTime changedAt;
    quint32 nVersion = 0;
};

// Reads a copy's phrases into data, all of them or, when the copy cannot be
// read whole, none (data is then as it was).
Decoded Decode(const QByteArray& bytes, CDData& data);
// True when bytes start as a recovery copy does.
bool StartsAsCopy(const QByteArray& bytes);

} // namespace RecoveryCopy

// The recovery copy of the open set: its reader takes a copy whole or leaves
// the set as it was, and what it took is written and read back the same.
#include "FuzzSupport.h"
#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "data/RecoveryCopy.h"

#include <QCryptographicHash>

namespace {

using Result = RecoveryCopy::Decoded::Result;

// Everything of a set the copy keeps, as one comparable value.
QByteArray StateOf(const CD857Data& set)
{
    return RecoveryCopy::Encode(set, QString(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

void CheckCopy(const QByteArray& input)
{
    CD857Data set;
    const QByteArray before = StateOf(set);
    const RecoveryCopy::Decoded decoded = RecoveryCopy::Decode(input, set);
    if (decoded.result != Result::Done) {
        Fuzz::Check(!decoded.strReason.isEmpty(), QStringLiteral("a refusal without a reason"));
        Fuzz::Check(StateOf(set) == before, QStringLiteral("a refused copy changed the set"));
        return;
    }
    Fuzz::Check(decoded.strReason.isEmpty(), QStringLiteral("a read copy gave a reason"));
    // The rules are taken as a chain, which may drop records it cannot use:
    // from then on the copy reads back exactly.
    const QByteArray written = RecoveryCopy::Encode(set, decoded.strDataFile, decoded.changedAt);
    CD857Data again;
    const RecoveryCopy::Decoded reread = RecoveryCopy::Decode(written, again);
    Fuzz::Check(reread.result == Result::Done,
                QStringLiteral("a written copy was refused: ") + reread.strReason);
    Fuzz::Check(reread.strDataFile == decoded.strDataFile && reread.changedAt == decoded.changedAt,
                QStringLiteral("the data file or the time changed"));
    Fuzz::Check(RecoveryCopy::Encode(again, reread.strDataFile, reread.changedAt) == written,
                QStringLiteral("a copy written again differs"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const QByteArray input(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    CheckCopy(input);
    // Almost every change of a copy breaks its seal; sealed anew, the input
    // reaches the reader's every part.
    if (input.size() > 20) {
        QByteArray resealed = input.chopped(20);
        resealed.append(QCryptographicHash::hash(resealed, QCryptographicHash::Sha1));
        if (resealed != input)
            CheckCopy(resealed);
    }
    return 0;
}

// "OPT " rule records: the parser, the rule area it rebuilds, and the chain it
// makes run over the bytes after the records as a sound.
#include "FuzzSupport.h"
#include "audio/Phrase.h"
#include "support/WaveBuilder.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

// Gives the phrase samples as its unprocessed sound and runs its chain.
QByteArray Optimized(CPhrase& phrase, const QByteArray& samples)
{
    const QByteArray image = CWaveBuilder::Standard(samples);
    Fuzz::Check(phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()),
                QLatin1String("a standard wave image does not parse"));
    phrase.Reoptimize();
    return phrase.GetSound();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The parser counts in int; the name sections it reads stay far below this.
    if (nSize > 1 << 20)
        return 0;
    const int nSizeGiven = static_cast<int>(nSize);
    int nRemaining = nSizeGiven;
    CPhrase phrase;
    const int nConsumed = phrase.ParseRules(pData, nRemaining);
    // The data-file readers step over exactly the bytes taken.
    Fuzz::Check(nConsumed >= 0 && nConsumed <= nSizeGiven && nRemaining == nSizeGiven - nConsumed,
                QStringLiteral("%1 of %2 bytes taken, %3 said to remain")
                    .arg(nConsumed)
                    .arg(nSizeGiven)
                    .arg(nRemaining));
    Fuzz::Check(phrase.GetRulesLength() >= 0 && phrase.GetRulesLength() <= CPhrase::RULES_SIZE,
                QStringLiteral("rule area of %1 bytes").arg(phrase.GetRulesLength()));

    // The rule area is what a save stores: read back, it must make the same chain.
    const QByteArray rules = Fuzz::RulesOf(phrase);
    CPhrase copy;
    int nRulesRemaining = static_cast<int>(rules.size());
    copy.ParseRules(reinterpret_cast<const quint8*>(rules.constData()), nRulesRemaining);
    Fuzz::Check(nRulesRemaining == 0 && Fuzz::RulesOf(copy) == rules,
                QStringLiteral("the %1-byte rule area reads back as %2 bytes")
                    .arg(rules.size())
                    .arg(copy.GetRulesLength()));

    const QByteArray samples(reinterpret_cast<const char*>(pData) + nConsumed,
                             nSizeGiven - nConsumed);
    Fuzz::Check(Optimized(phrase, samples) == Optimized(copy, samples),
                QLatin1String("the chain read back from the rule area optimises differently"));
    return 0;
}

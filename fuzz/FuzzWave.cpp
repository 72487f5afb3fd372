// .wav images: the parser, the image the program writes back for what it took,
// and the optimiser chain the options panel builds run over the sound.
#include "FuzzSupport.h"
#include "audio/Phrase.h"
#include "optimize/Optimizer.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

QByteArray WrittenImage(const CPhrase& phrase)
{
    const QByteArray image = phrase.GetWaveImage();
    Fuzz::Check(image.size() == phrase.GetSoundImageSize(),
                QStringLiteral("the image of a %1-byte sound image has %2 bytes")
                    .arg(phrase.GetSoundImageSize())
                    .arg(image.size()));
    return image;
}

int Parse(CPhrase& phrase, const QByteArray& image)
{
    return phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size());
}

// The input is parsed where libFuzzer put it, in a block of exactly its size,
// so a read past its end is caught.
int Parse(CPhrase& phrase, const uint8_t* pData, size_t nSize)
{
    return phrase.ParseWave(pData, static_cast<qint64>(nSize));
}

// Every element of the chain switched on, so each one sees the sound.
OptimizeSettings AllOptimizers()
{
    OptimizeSettings settings;
    settings.bSoundLevel = true;
    settings.bTopCut = true;
    settings.bEndCut = true;
    return settings;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CPhrase phrase;
    if (!Parse(phrase, pData, nSize))
        return 0;
    const QByteArray rawSound = phrase.GetRawSound();
    Fuzz::Check(
        rawSound.size() + CPhrase::WAVE_HEADER_SIZE <= qsizetype(nSize),
        QStringLiteral("%1 samples taken from a %2-byte image").arg(rawSound.size()).arg(nSize));

    // The image the program stores for this sound must give the same sound back.
    phrase.CommitRawSound();
    CPhrase copy;
    Fuzz::Check(Parse(copy, WrittenImage(phrase)),
                QLatin1String("the written image does not parse"));
    copy.CommitRawSound();
    Fuzz::Check(copy.GetSound() == rawSound,
                QStringLiteral("the written image gives %1 samples back instead of %2")
                    .arg(copy.GetSound().size())
                    .arg(rawSound.size()));
    Fuzz::Check(copy.IsEmptySound() == phrase.IsEmptySound(),
                QLatin1String("the written image changed the empty-sound flag"));
    Fuzz::Check(Fuzz::StoredFormat(copy.GetFormat()) == Fuzz::StoredFormat(phrase.GetFormat()),
                QLatin1String("the written image changed the format record"));

    CPhrase optimized;
    optimized.SetOptimizer(CreateOptimizerChain(AllOptimizers()));
    Parse(optimized, pData, nSize);
    optimized.Reoptimize();
    CPhrase reloaded;
    int nRemaining = optimized.GetRulesLength();
    reloaded.ParseRules(optimized.GetRules(), nRemaining);
    Fuzz::Check(Fuzz::RulesOf(reloaded) == Fuzz::RulesOf(optimized),
                QLatin1String("the chain's rule records do not read back"));
    return 0;
}

// A phrase list file for Speak List and vocata-cli speak --list, and the
// pronunciations applied to its texts.
#include "FuzzSupport.h"
#include "speech/PhraseListFile.h"
#include "speech/PronunciationList.h"

#include "data/DData.h"

#include <QByteArray>
#include <QSet>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The pronunciations build their pattern anew for every text; compiling
    // it to machine code costs far more than matching a line with it, so the
    // pattern is interpreted (set before the first pattern is compiled).
    static const bool bInterpreted = qputenv("QT_ENABLE_REGEXP_JIT", "0");
    Fuzz::Check(bInterpreted, QLatin1String("cannot switch the pattern compiler off"));
    const QByteArray bytes(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    CPhraseListFile list;
    if (!list.Parse(bytes)) {
        // A refusal names a line of the input and keeps nothing.
        Fuzz::Check(list.Fault().startsWith(QLatin1String("line ")), list.Fault());
        const int nLine = list.Fault().mid(5).section(QLatin1Char(':'), 0, 0).toInt();
        Fuzz::Check(nLine >= 1 && nLine <= bytes.count('\n') + 1,
                    QLatin1String("no such line: ") + list.Fault());
        Fuzz::Check(list.Phrases().isEmpty(), QLatin1String("phrases kept after ") + list.Fault());
        return 0;
    }

    // Every phrase has a slot of its own in the set, a text, and comes from
    // a later line than the one before; written back as "N<TAB>text" lines,
    // the list reads as the same phrases.
    Fuzz::Check(list.Phrases().size() <= CDData::PHRASE_COUNT, QLatin1String("too many phrases"));
    QSet<int> taken;
    int nLastLine = 0;
    QByteArray numbered;
    static const CPronunciationList pronunciations(
        {{QStringLiteral("DMR"), QStringLiteral("D M R")}, {QStringLiteral("Ch"), QString()}});
    for (const ListedPhrase& phrase : list.Phrases()) {
        if (phrase.nSlot < 0 || phrase.nSlot >= CDData::PHRASE_COUNT)
            Fuzz::Fail(QStringLiteral("slot %1").arg(phrase.nSlot));
        if (taken.contains(phrase.nSlot))
            Fuzz::Fail(QStringLiteral("slot %1 twice").arg(phrase.nSlot));
        taken.insert(phrase.nSlot);
        if (phrase.nLine <= nLastLine)
            Fuzz::Fail(QStringLiteral("line %1 again").arg(phrase.nLine));
        nLastLine = phrase.nLine;
        if (phrase.strText.isEmpty() || phrase.strText != phrase.strText.trimmed())
            Fuzz::Fail(QLatin1String("text ") + Fuzz::Quote(phrase.strText));
        numbered += QByteArray::number(phrase.nSlot) + '\t' + phrase.strText.toUtf8() + '\n';
        pronunciations.Apply(phrase.strText);
    }
    CPhraseListFile again;
    Fuzz::Check(again.Parse(numbered), QLatin1String("written back: ") + again.Fault());
    Fuzz::Check(again.Phrases().size() == list.Phrases().size(), QLatin1String("phrases lost"));
    for (qsizetype i = 0; i < list.Phrases().size(); ++i) {
        if (again.Phrases()[i].nSlot != list.Phrases()[i].nSlot ||
            again.Phrases()[i].strText != list.Phrases()[i].strText)
            Fuzz::Fail(QLatin1String("read back otherwise: ") +
                       Fuzz::Quote(list.Phrases()[i].strText));
    }
    return 0;
}

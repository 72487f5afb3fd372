/*
 * Measures the speech level of the phrases in a data set and prints them as JSON or as a text
 * table. PrintPhraseLoudness gathers the whole list before it hands it to one of the two printers,
 * so a converter that cannot be loaded leaves no half-printed result. Silence travels through the
 * list as an infinite level, which both printers test for with isfinite.
 */
#include "PhraseLoudness.h"

#include "CliVerbs.h"
#include "ConverterModule.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct SlotLevel
{
    int nSlot;
    QString strText;
    double dLufs; // CSpeechLoudness::kNoSpeech (-inf) for silence
};

void PrintJson(const std::vector<SlotLevel>& levels, const QString& strPath)
{
    QJsonArray phrases;
    // JSON has no infinity, so a silent slot gets null as its loudness.
    for (const SlotLevel& level : levels)
        phrases.append(QJsonObject{
            {QStringLiteral("slot"), level.nSlot},
            {QStringLiteral("text"), level.strText},
            {QStringLiteral("loudness"),
             std::isfinite(level.dLufs) ? QJsonValue(level.dLufs) : QJsonValue()},
        });
    const QJsonObject root{
        {QStringLiteral("file"), strPath},
        {QStringLiteral("kind"), GetDataFileKind(strPath)},
        {QStringLiteral("phrases"), phrases},
    };
    std::fputs(QJsonDocument(root).toJson(QJsonDocument::Indented).constData(), stdout);
}

void PrintText(const std::vector<SlotLevel>& levels, const QString& strPath)
{
    std::printf("%s (%s)\n", qPrintable(strPath), qPrintable(GetDataFileKind(strPath)));
    // The limits start the wrong way round, so the first speech level replaces both. Levels of
    // -20.5 and -16.0 end as lowest and highest, a spread of 4.5.
    double dLowest = HUGE_VAL;
    double dHighest = -HUGE_VAL;
    for (const SlotLevel& level : levels) {
        const bool bSpeech = std::isfinite(level.dLufs);
        const QString strLevel =
            bSpeech ? QString::asprintf("%6.1f LUFS", level.dLufs) : QStringLiteral("    silent");
        std::printf("%2d  %s  %s\n", level.nSlot, qPrintable(strLevel), qPrintable(level.strText));
        // A silent slot would pull the lowest level down to minus infinity.
        if (bSpeech) {
            dLowest = std::min(dLowest, level.dLufs);
            dHighest = std::max(dHighest, level.dLufs);
        }
    }
    // Without any speech the limits are still reversed, and no spread is printed.
    if (dLowest <= dHighest)
        std::printf("Speech levels: %.1f to %.1f LUFS, a spread of %.1f LU\n", dLowest, dHighest,
                    dHighest - dLowest);
}

} // namespace

int PrintPhraseLoudness(const CD857Data& set, const QString& strPath, bool bJson)
{
    QString strFault;
    const std::unique_ptr<ISoundConversion> pConversion = LoadConversion(strFault);
    if (!pConversion)
        return CliFail(strFault);
    std::vector<SlotLevel> levels;
    // Slots without sound are left out, so the printed slot numbers can have gaps; i is stored
    // because the place in levels no longer tells the slot.
    for (int i = 0; i < set.GetCount(); ++i) {
        const CPhrase& phrase = *set.GetPhrase(i);
        if (!phrase.HasNoSound())
            levels.push_back({i, phrase.GetText(), pConversion->SpeechLoudness(phrase.GetSound())});
    }
    if (bJson)
        PrintJson(levels, strPath);
    else
        PrintText(levels, strPath);
    return EXIT_DONE;
}

#include "CliVerbs.h"
#include "PhraseLoudness.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <vector>

namespace {

// The phrase's chain, innermost element first, without plain elements.
std::vector<const COptimizer*> ChainOf(const CPhrase& phrase)
{
    std::vector<const COptimizer*> chain;
    for (const COptimizer* p = phrase.GetOptimizer(); p; p = p->GetComponent()) {
        if (p->GetKind() != 0)
            chain.insert(chain.begin(), p);
    }
    return chain;
}

QJsonArray RulesJson(const CPhrase& phrase)
{
    QJsonArray rules;
    for (const COptimizer* p : ChainOf(phrase)) {
        QJsonObject rule{{QStringLiteral("kind"), p->GetKind()}};
        if (const auto* pCut = dynamic_cast<const CCutOptimizer*>(p)) {
            rule.insert(QStringLiteral("enabled"), pCut->IsEnabled());
            rule.insert(QStringLiteral("threshold"), pCut->GetThreshold());
            rule.insert(QStringLiteral("reduction"), pCut->GetPercent());
        }
        rules.append(rule);
    }
    return rules;
}

QString RulesText(const CPhrase& phrase)
{
    QStringList rules;
    for (const COptimizer* p : ChainOf(phrase)) {
        const auto* pCut = dynamic_cast<const CCutOptimizer*>(p);
        if (!pCut) {
            rules.append(QStringLiteral("level"));
            continue;
        }
        rules.append(QStringLiteral("%1 trim %2, threshold %3, reduction %4%")
                         .arg(p->GetKind() == 2 ? QStringLiteral("top") : QStringLiteral("end"))
                         .arg(pCut->IsEnabled() ? QStringLiteral("on") : QStringLiteral("off"))
                         .arg(pCut->GetThreshold())
                         .arg(pCut->GetPercent()));
    }
    return rules.isEmpty() ? QStringLiteral("none") : rules.join(QStringLiteral("; "));
}

void PrintJson(const CD857Data& set, const QString& strPath)
{
    QJsonArray phrases;
    for (int i = 0; i < set.GetCount(); ++i) {
        const CPhrase& phrase = *set.GetPhrase(i);
        const bool bSound = !phrase.HasNoSound();
        phrases.append(QJsonObject{
            {QStringLiteral("slot"), i},
            {QStringLiteral("text"), bSound ? phrase.GetText() : QString()},
            {QStringLiteral("image_size"), phrase.GetSoundImageSize()},
            {QStringLiteral("samples"), static_cast<int>(phrase.GetSound().size())},
            {QStringLiteral("empty_sound"), bSound && phrase.GetSound().isEmpty()},
            {QStringLiteral("rules"), RulesJson(phrase)},
        });
    }
    const QJsonObject root{
        {QStringLiteral("file"), strPath},
        {QStringLiteral("kind"), GetDataFileKind(strPath)},
        {QStringLiteral("data_size"), set.GetDataSize()},
        {QStringLiteral("capacity"), set.GetMaxDataSize()},
        {QStringLiteral("phrases"), phrases},
    };
    std::fputs(QJsonDocument(root).toJson(QJsonDocument::Indented).constData(), stdout);
}

void PrintText(const CD857Data& set, const QString& strPath)
{
    std::printf("%s (%s)\n", qPrintable(strPath), qPrintable(GetDataFileKind(strPath)));
    for (int i = 0; i < set.GetCount(); ++i) {
        const CPhrase& phrase = *set.GetPhrase(i);
        if (phrase.HasNoSound())
            continue;
        std::printf(
            "%2d  %s\n    %d bytes, %lld samples%s; rules: %s\n", i, qPrintable(phrase.GetText()),
            phrase.GetSoundImageSize(), static_cast<long long>(phrase.GetSound().size()),
            phrase.GetSound().isEmpty() ? " (empty sound)" : "", qPrintable(RulesText(phrase)));
    }
    std::printf("Data size: %d of %d bytes\n", set.GetDataSize(), set.GetMaxDataSize());
}

} // namespace

int RunInfo(const CCliArguments& args)
{
    const QStringList& files = args.Operands();
    if (files.size() != 1)
        throw CliUsageError{QLatin1String("expected one data file")};
    const QString& strPath = files[0];

    CD857Data set;
    if (const int nExit = ReadDataSetFile(set, strPath))
        return nExit;
    if (IsQuiet())
        return EXIT_DONE;
    if (args.Has(QStringLiteral("--loudness")))
        return PrintPhraseLoudness(set, strPath, args.Has(QStringLiteral("--json")));
    if (args.Has(QStringLiteral("--json")))
        PrintJson(set, strPath);
    else
        PrintText(set, strPath);
    return EXIT_DONE;
}

/*
 * Reports what a data file or recovery copy holds, as text or as JSON. RunInfo picks the reader
 * from the file's first bytes, and both readers fill the same set, so the printers need not know
 * which one ran. What differs travels in FileFacts, where a valid changedAt marks a recovery copy.
 * Each phrase's rules are read back from its optimizer chain, and both output forms take the trims
 * from TrimsOf.
 */
#include "CliVerbs.h"
#include "PhraseLoudness.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "data/RecoveryCopy.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <vector>

namespace {

// One trim of a phrase's chain as info lists it.
struct TrimRule
{
    int nKind; // 2 leading, 3 trailing, as in the rule records
    bool bEnabled;
    int nThreshold;
    int nPercent;
};

// The trims the phrase's chain holds, in the order they run.
std::vector<TrimRule> TrimsOf(const ChainContents& chain)
{
    // Whether a trim is in the chain and whether it is switched on are separate: one that is
    // present but off is still listed, with bEnabled false.
    const OptimizeSettings& s = chain.settings;
    std::vector<TrimRule> trims;
    if (chain.bHasTopCut)
        trims.push_back({2, s.bTopCut, s.nTopThreshold, s.nTopPercent});
    if (chain.bHasEndCut)
        trims.push_back({3, s.bEndCut, s.nEndThreshold, s.nEndPercent});
    return trims;
}

// The level normalisation, when the chain has it, runs before the trims.
QJsonArray RulesJson(const CPhrase& phrase)
{
    const ChainContents chain = ReadChainSettings(phrase.GetOptimizer());
    QJsonArray rules;
    // The level rule carries no "enabled" field, as it is listed only when it is on.
    if (chain.settings.bSoundLevel)
        rules.append(QJsonObject{{QStringLiteral("kind"), 1}});
    for (const TrimRule& trim : TrimsOf(chain))
        rules.append(QJsonObject{{QStringLiteral("kind"), trim.nKind},
                                 {QStringLiteral("enabled"), trim.bEnabled},
                                 {QStringLiteral("threshold"), trim.nThreshold},
                                 {QStringLiteral("reduction"), trim.nPercent}});
    return rules;
}

// A chain with the level and an enabled top trim gives, for example, "level; top trim on,
// threshold 10, reduction 80%". The last % of the pattern is plain text left behind once %4 is
// filled.
QString RulesText(const CPhrase& phrase)
{
    const ChainContents chain = ReadChainSettings(phrase.GetOptimizer());
    QStringList rules;
    if (chain.settings.bSoundLevel)
        rules.append(QStringLiteral("level"));
    for (const TrimRule& trim : TrimsOf(chain))
        rules.append(QStringLiteral("%1 trim %2, threshold %3, reduction %4%")
                         .arg(trim.nKind == 2 ? QStringLiteral("top") : QStringLiteral("end"))
                         .arg(trim.bEnabled ? QStringLiteral("on") : QStringLiteral("off"))
                         .arg(trim.nThreshold)
                         .arg(trim.nPercent));
    return rules.isEmpty() ? QStringLiteral("none") : rules.join(QStringLiteral("; "));
}

// What info says of the file besides its phrases: its kind, and for a
// recovery copy the data file it belongs to and when it was changed.
struct FileFacts
{
    QString strKind;
    QString strDataFile;
    // Stays invalid for an ordinary data file, and the printers test that to leave out the lines
    // about a recovery copy.
    QDateTime changedAt;
};

// Reads a recovery copy whole into set, or says why it cannot.
int ReadRecoveryCopy(CD857Data& set, const QString& strPath, FileFacts& facts)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return CliFail(QStringLiteral("Cannot read %1: %2").arg(strPath, file.errorString()));
    const RecoveryCopy::Decoded decoded = RecoveryCopy::Decode(file.readAll(), set);
    if (decoded.result != RecoveryCopy::Decoded::Result::Done)
        return CliFail(
            QStringLiteral("Cannot read the recovery copy %1: %2").arg(strPath, decoded.strReason));
    facts.strKind = QStringLiteral("recovery copy");
    facts.strDataFile = decoded.strDataFile;
    facts.changedAt = decoded.changedAt;
    return EXIT_DONE;
}

// A file that cannot be opened counts as no recovery copy, which leaves it to ReadDataSetFile to
// report the failure.
bool StartsAsRecoveryCopy(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) && RecoveryCopy::StartsAsCopy(file.read(16));
}

// Every slot gets an entry, even one without sound, so the array index equals the slot number.
// PrintText skips such slots.
void PrintJson(const CD857Data& set, const QString& strPath, const FileFacts& facts)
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
    QJsonObject root{
        {QStringLiteral("file"), strPath},
        {QStringLiteral("kind"), facts.strKind},
        {QStringLiteral("data_size"), set.GetDataSize()},
        {QStringLiteral("capacity"), set.GetMaxDataSize()},
        {QStringLiteral("phrases"), phrases},
    };
    if (facts.changedAt.isValid()) {
        root.insert(QStringLiteral("data_file"), facts.strDataFile);
        // The time is written as stored, whereas PrintText converts it to local time.
        root.insert(QStringLiteral("changed_at"), facts.changedAt.toString(Qt::ISODate));
    }
    std::fputs(QJsonDocument(root).toJson(QJsonDocument::Indented).constData(), stdout);
}

void PrintText(const CD857Data& set, const QString& strPath, const FileFacts& facts)
{
    std::printf("%s (%s)\n", qPrintable(strPath), qPrintable(facts.strKind));
    // An empty data file name in a recovery copy means the set had not been given a file.
    if (facts.changedAt.isValid())
        std::printf("Changes to %s made at %s\n",
                    qPrintable(facts.strDataFile.isEmpty() ? QStringLiteral("an untitled set")
                                                           : facts.strDataFile),
                    qPrintable(facts.changedAt.toLocalTime().toString(Qt::ISODate)));
    for (int i = 0; i < set.GetCount(); ++i) {
        const CPhrase& phrase = *set.GetPhrase(i);
        if (phrase.HasNoSound())
            continue;
        // The cast makes the sample count match %lld whatever the width of the size type. Texts
        // and rules are passed as arguments, so a % in them is not read as a format.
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
    // The kind taken from the extension may be empty here; ReadRecoveryCopy replaces it, and
    // ReadDataSetFile refuses the file.
    FileFacts facts{GetDataFileKind(strPath), QString(), QDateTime()};
    // A recovery copy is told by its contents, whatever its name.
    const int nExit = StartsAsRecoveryCopy(strPath) ? ReadRecoveryCopy(set, strPath, facts)
                                                    : ReadDataSetFile(set, strPath);
    if (nExit != EXIT_DONE)
        return nExit;
    // The file has been read by now, so a quiet run still tells by its exit code whether that
    // worked.
    if (IsQuiet())
        return EXIT_DONE;
    // Must come before the plain --json test, because --json combined with --loudness selects the
    // form of the loudness report.
    if (args.Has(QStringLiteral("--loudness")))
        return PrintPhraseLoudness(set, strPath, args.Has(QStringLiteral("--json")));
    if (args.Has(QStringLiteral("--json")))
        PrintJson(set, strPath, facts);
    else
        PrintText(set, strPath, facts);
    return EXIT_DONE;
}

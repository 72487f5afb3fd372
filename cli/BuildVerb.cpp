/*
 * Builds a data set file from slot arguments, on top of an existing set if one is named with
 * --from. The operands are first turned into a list of slots and paths, so a wrong command line
 * ends the run before any sound is read. Each listed slot is then emptied, or loaded and run
 * through its optimizer chain, in a set held in memory. The output is written by the last step
 * alone, so an earlier failure leaves it unwritten.
 */
#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"

#include <QRegularExpression>

namespace {

// One slot argument: "N=FILE" fills slot N, "N=" empties it, a plain FILE
// fills the slot after the previous one.
struct SlotFile
{
    int nSlot;
    QString strPath; // empty to empty the slot
};

// Gives the slots in the order of the operands: "a.wav 5=b.wav c.wav 2= d.wav" fills 0, 5 and 6,
// empties 2 and fills 3.
QList<SlotFile> SlotFiles(const QStringList& operands)
{
    // Only the first equals sign after leading digits splits, so "3=a=b.wav" puts a=b.wav in slot
    // 3.
    static const QRegularExpression slotPattern(QStringLiteral("^(\\d+)=(.*)$"));
    QList<SlotFile> files;
    QList<int> used;
    int nNext = 0;
    for (const QString& strArg : operands) {
        SlotFile file{nNext, strArg};
        const QRegularExpressionMatch match = slotPattern.match(strArg);
        if (match.hasMatch()) {
            file.nSlot = ParseSlotNumber(match.captured(1), strArg);
            file.strPath = match.captured(2);
        } else if (nNext >= CDData::PHRASE_COUNT) {
            throw CliUsageError{QLatin1String("no slot is left after 46 for ") + strArg};
        }
        // Numbering can run back into a taken slot: in "1=a.wav 0=b.wav c.wav" the last file lands
        // on slot 1 and is refused.
        if (used.contains(file.nSlot))
            throw CliUsageError{QStringLiteral("slot %1 is given twice").arg(file.nSlot)};
        used.append(file.nSlot);
        nNext = file.nSlot + 1;
        files.append(file);
    }
    return files;
}

} // namespace

// Wrong usage is thrown as CliUsageError; other failures come back as the exit code.
int RunBuild(const CCliArguments& args)
{
    const OptimizeSettings settings = ChainSettings(args);
    const QString strOut = args.Value(QStringLiteral("-o"));
    if (strOut.isEmpty())
        throw CliUsageError{QLatin1String("expected -o OUT.D857")};
    CheckCurrentKindOutput(strOut);
    const QString strBase = args.Value(QStringLiteral("--from"));
    const QList<SlotFile> files = SlotFiles(args.Operands());
    // With --from, no operands are needed: the base set is then saved to the output with its slots
    // untouched.
    if (files.isEmpty() && strBase.isEmpty())
        throw CliUsageError{QLatin1String("expected at least one .wav file")};
    const QString strTargetFault = CheckOutputTarget(strOut);
    if (!strTargetFault.isEmpty())
        return CliFail(strTargetFault);

    CD857Data set;
    if (!strBase.isEmpty()) {
        if (const int nExit = ReadDataSetFile(set, strBase))
            return nExit;
    }
    const EmptiedSound emptied =
        args.Has(QStringLiteral("--allow-empty")) ? EmptiedSound::Allowed : EmptiedSound::Refused;
    const bool bFitTrims = WantsFittedTrims(args);
    QStringList report;
    QStringList emptiedSlots;
    for (const SlotFile& file : files) {
        CPhrase& phrase = *set.GetPhrase(file.nSlot);
        if (file.strPath.isEmpty()) {
            // This also clears a sound that came from the --from set.
            phrase.Reset(ResetSound::None);
            report.append(QStringLiteral("%1  emptied").arg(file.nSlot, 2));
            continue;
        }
        if (const int nExit = LoadWaveInput(phrase, file.strPath))
            return nExit;
        QString strFit;
        // The fit starts from the shared settings for each slot, so one slot's trims never carry
        // over to the next.
        const OptimizeSettings slotSettings =
            bFitTrims
                ? FitTrimsFor(phrase.GetRawSound(), settings,
                              QStringLiteral("slot %1 (%2)").arg(file.nSlot).arg(file.strPath),
                              strFit)
                : settings;
        phrase.SetOptimizer(CreateOptimizerChain(slotSettings));
        phrase.Reoptimize();
        // Every emptied slot is named at once, so one run shows all to change.
        if (emptied != EmptiedSound::Allowed && IsEmptiedByChain(phrase))
            emptiedSlots.append(QStringLiteral("slot %1 (%2, %3 seconds)")
                                    .arg(file.nSlot)
                                    .arg(file.strPath, FormatSeconds(phrase.GetRawSound().size())));
        else
            WarnOfSpeechCut(phrase,
                            QStringLiteral("slot %1 (%2)").arg(file.nSlot).arg(file.strPath));
        report.append(QStringLiteral("%1  %2  %3 s -> %4 s  %5 bytes")
                          .arg(file.nSlot, 2)
                          .arg(file.strPath, FormatSeconds(phrase.GetRawSound().size()),
                               FormatSeconds(phrase.GetSound().size()))
                          .arg(phrase.GetSoundImageSize()) +
                      (strFit.isEmpty() ? QString() : QLatin1String("  ") + strFit));
    }
    // One emptied sound stops the whole build before the report and the save.
    if (!emptiedSlots.isEmpty())
        return RefuseEmptiedSounds(emptiedSlots, settings, emptied);
    // The sizes are shown before the save, so a set over the capacity shows
    // where its bytes went.
    report.append(QStringLiteral("Data size: %1 of %2 bytes")
                      .arg(set.GetDataSize())
                      .arg(set.GetMaxDataSize()));
    for (const QString& strLine : report)
        PrintLine(strLine);
    return SaveDataSetFile(set, strOut);
}

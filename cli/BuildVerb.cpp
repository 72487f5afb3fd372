#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"

#include <QRegularExpression>

namespace {

struct SlotFile
{
    int nSlot;
    QString strPath;
};

QString TakeOutput(QStringList& args)
{
    const int nAt = args.indexOf(QStringLiteral("-o"));
    if (nAt < 0 || nAt + 1 >= args.size())
        throw CliUsageError{QLatin1String("expected -o OUT.D857")};
    const QString strOut = args[nAt + 1];
    args.remove(nAt, 2);
    CheckCurrentKindOutput(strOut);
    return strOut;
}

// "N=FILE" fills slot N; a plain FILE fills the slot after the previous one.
QList<SlotFile> TakeSlotFiles(const QStringList& args)
{
    static const QRegularExpression slotPattern(QStringLiteral("^(\\d+)=(.+)$"));
    QList<SlotFile> files;
    QList<int> used;
    int nNext = 0;
    for (const QString& strArg : args) {
        if (strArg.startsWith(QLatin1String("-")))
            throw CliUsageError{QLatin1String("unknown option ") + strArg};
        SlotFile file{nNext, strArg};
        const QRegularExpressionMatch match = slotPattern.match(strArg);
        if (match.hasMatch()) {
            file.nSlot = match.captured(1).toInt();
            file.strPath = match.captured(2);
        }
        if (file.nSlot < 0 || file.nSlot >= CDData::PHRASE_COUNT)
            throw CliUsageError{
                QStringLiteral("slot %1 does not exist (0 to 46): %2").arg(file.nSlot).arg(strArg)};
        if (used.contains(file.nSlot))
            throw CliUsageError{QStringLiteral("slot %1 is given twice").arg(file.nSlot)};
        used.append(file.nSlot);
        nNext = file.nSlot + 1;
        files.append(file);
    }
    if (files.isEmpty())
        throw CliUsageError{QLatin1String("expected at least one .wav file")};
    return files;
}

} // namespace

int RunBuild(const QStringList& arguments)
{
    QStringList args = arguments;
    const OptimizeSettings settings = TakeChainOptions(args);
    const QString strOut = TakeOutput(args);
    const QList<SlotFile> files = TakeSlotFiles(args);

    CD857Data set;
    for (const SlotFile& file : files) {
        CPhrase& phrase = *set.GetPhrase(file.nSlot);
        if (const int nExit = LoadWaveInput(phrase, file.strPath))
            return nExit;
        phrase.SetOptimizer(CreateOptimizerChain(settings));
        phrase.Reoptimize();
    }
    QString strPath = strOut;
    if (!set.SaveToFile(strPath, 0))
        return CliFail(QLatin1String("Cannot write ") + strOut);
    return EXIT_DONE;
}

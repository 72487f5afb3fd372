/*
 * Converts a data file by reading it into a set and saving that set under the output name, with
 * the output checked first so that a bad target is reported before the input is read.
 */
#include "CliVerbs.h"

#include "data/D857Data.h"

int RunConvert(const CCliArguments& args)
{
    const QStringList& files = args.Operands();
    if (files.size() != 2)
        throw CliUsageError{QLatin1String("expected IN and OUT.D857")};
    const QString& strIn = files[0];
    const QString& strOut = files[1];
    CheckCurrentKindOutput(strOut);
    const QString strTargetFault = CheckOutputTarget(strOut);
    if (!strTargetFault.isEmpty())
        return CliFail(strTargetFault);

    // A damaged file converted silently would pass its losses on as a whole set.
    const DamagedInput damaged =
        args.Has(QStringLiteral("--force")) ? DamagedInput::Warned : DamagedInput::Refused;
    CD857Data set;
    // Any code other than EXIT_DONE, which is 0, ends the verb before anything is saved.
    if (const int nExit = ReadDataSetFile(set, strIn, damaged))
        return nExit;
    return SaveDataSetFile(set, strOut);
}

#include "CliVerbs.h"

#include "data/D857Data.h"

int RunConvert(const QStringList& arguments)
{
    QStringList args = arguments;
    const QString strIn = TakeDataFileArgument(args);
    const QString strOut = TakeDataFileArgument(args);
    if (!args.isEmpty())
        throw CliUsageError{QLatin1String("unexpected argument ") + args.first()};
    CheckCurrentKindOutput(strOut);

    CD857Data set;
    if (const int nExit = ReadDataSetFile(set, strIn))
        return nExit;
    QString strPath = strOut;
    if (!set.SaveToFile(strPath, 0))
        return CliFail(QLatin1String("Cannot write ") + strOut);
    return EXIT_DONE;
}

/*
 * Takes data file names from a verb's arguments and loads data sets and wave files, turning each
 * failed load into one printed line. Loading is tried first and the file's state looked at only
 * after a failure, to choose between an unreadable file and unusable contents.
 */
#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "data/PathHelpers.h"

#include "resources/StringTable.h"

#include <QFileInfo>

QString GetDataFileKind(const QString& strPath)
{
    const QString strExtension = GetLowerExtension(strPath);
    if (strExtension == QLatin1String("d857") || strExtension == QLatin1String("d604"))
        return strExtension.toUpper();
    return QString();
}

// The path is removed from args, which leaves the caller with the arguments after it. Only a
// leading "--" is refused, so a name with a single dash is taken as a path.
QString TakeDataFileArgument(QStringList& args)
{
    if (args.isEmpty())
        throw CliUsageError{QLatin1String("expected a data file")};
    const QString strPath = args.takeFirst();
    if (strPath.startsWith(QLatin1String("--")))
        throw CliUsageError{QLatin1String("unknown option ") + strPath};
    return strPath;
}

void CheckCurrentKindOutput(const QString& strPath)
{
    if (GetLowerExtension(strPath) != QLatin1String("d857"))
        throw CliUsageError{QLatin1String("the output file must end in .D857: ") + strPath};
}

// The extension is checked first, so a file of another kind is refused without being opened.
int ReadDataSetFile(CD857Data& set, const QString& strPath)
{
    if (GetDataFileKind(strPath).isEmpty())
        return CliFail(QLatin1String("Not a .D857 or .D604 file: ") + strPath);
    if (set.ReadDataFile(strPath))
        return EXIT_DONE;
    const QFileInfo input(strPath);
    if (!input.isFile() || !input.isReadable())
        return CliFail(QLatin1String("Cannot read ") + strPath);
    return CliFail(QLatin1String("No phrase could be read from ") + strPath);
}

int LoadWaveInput(CPhrase& phrase, const QString& strPath)
{
    const QFileInfo input(strPath);
    // The phrase gets the absolute path, while the messages below show the path as the user typed
    // it.
    if (phrase.LoadWaveFile(input.absoluteFilePath(), 0))
        return EXIT_DONE;
    if (!input.isFile() || !input.isReadable())
        return CliFail(QLatin1String("Cannot read ") + strPath);
    return CliFail(LoadResourceString(IDS_WAV_FORMAT_ERROR) + QLatin1String(": ") + strPath);
}

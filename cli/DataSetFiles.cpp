/*
 * Checks data file names and slot numbers, and reads and saves whole sets for the verbs. Bad
 * arguments throw CliUsageError, whereas files that cannot be read or written print one line and
 * return EXIT_FAILED. A damaged file lies between the two: the caller's DamagedInput decides
 * whether its warning ends the verb.
 */
#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "share/PathHelpers.h"

namespace {

// The core's warning (a first line, then one line per slot) on one line.
QString OneLineWarning(const QString& strWarning)
{
    // Lines "A", "B" and "C" become "A B, C"; blank lines are dropped, and a text without any
    // other lines counts as no warning.
    QStringList lines = strWarning.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return QString();
    const QString strFirst = lines.takeFirst();
    return lines.isEmpty() ? strFirst
                           : strFirst + QLatin1Char(' ') + lines.join(QStringLiteral(", "));
}

} // namespace

QString GetDataFileKind(const QString& strPath)
{
    const QString strExtension = GetLowerExtension(strPath);
    if (strExtension == QLatin1String("d857") || strExtension == QLatin1String("d604"))
        return strExtension.toUpper();
    return QString();
}

void CheckCurrentKindOutput(const QString& strPath)
{
    if (GetLowerExtension(strPath) != QLatin1String("d857"))
        throw CliUsageError{QLatin1String("the output file must end in .D857: ") + strPath};
}

// The error quotes strArg, the whole argument, so the user can find the slot number within it.
int ParseSlotNumber(const QString& strSlot, const QString& strArg)
{
    bool bOk = false;
    const int nSlot = strSlot.toInt(&bOk);
    if (!bOk || nSlot < 0 || nSlot >= CDData::PHRASE_COUNT)
        throw CliUsageError{QLatin1String("slots are numbered 0 to 46: ") + strArg};
    return nSlot;
}

int ReadDataSetFile(CD857Data& set, const QString& strPath, DamagedInput damaged)
{
    if (GetDataFileKind(strPath).isEmpty())
        return CliFail(QLatin1String("Not a .D857 or .D604 file: ") + strPath);
    if (!set.ReadDataFile(strPath))
        return CliFail(set.GetFailure());
    const QString strWarning = OneLineWarning(set.GetReadWarning());
    if (strWarning.isEmpty())
        return EXIT_DONE;
    // The set has already been read into at this point, so a caller that gets EXIT_FAILED must not
    // go on to use it.
    if (damaged == DamagedInput::Refused)
        return CliFail(strPath + QLatin1String(": ") + strWarning +
                       QLatin1String(" (--force converts what could be read)"));
    PrintWarning(strPath + QLatin1String(": ") + strWarning);
    return EXIT_DONE;
}

int SaveDataSetFile(CD857Data& set, const QString& strPath)
{
    // SaveToFile is given a copy, which keeps the caller's path unchanged.
    QString strSavePath = strPath;
    if (set.SaveToFile(strSavePath, CDData::SaveName::Keep))
        return EXIT_DONE;
    return CliFail(set.GetFailure());
}

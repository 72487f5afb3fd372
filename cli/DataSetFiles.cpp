#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "data/D857Data.h"
#include "resources/StringTable.h"
#include "share/PathHelpers.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The core's warning (a first line, then one line per slot) on one line.
QString OneLineWarning(const QString& strWarning)
{
    QStringList lines = strWarning.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return QString();
    const QString strFirst = lines.takeFirst();
    return lines.isEmpty() ? strFirst
                           : strFirst + QLatin1Char(' ') + lines.join(QStringLiteral(", "));
}

QString DescribeUnreadable(const QString& strPath)
{
    const QFileInfo input(strPath);
    if (input.isDir())
        return QStringLiteral("it is a folder");
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (GetDataFileKind(strPath) != QLatin1String("D857"))
        return QString();
    if (file.size() < CD857Data::HEADER_SIZE)
        return QStringLiteral("the file has %1 bytes, fewer than the %2 of a data file's index")
            .arg(file.size())
            .arg(int(CD857Data::HEADER_SIZE));
    if (file.size() > CD857Data::MAX_FILE_SIZE)
        return QStringLiteral("the file has %1 bytes, more than a data file can have (%2)")
            .arg(file.size())
            .arg(qint64(CD857Data::MAX_FILE_SIZE));
    return QString();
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
    if (!set.ReadDataFile(strPath)) {
        const QString strProgram = TakeProgramMessage();
        if (!strProgram.isEmpty())
            return CliFail(strProgram);
        const QFileInfo input(strPath);
        const QString strReason = DescribeUnreadable(strPath);
        if (!input.isFile() || !input.isReadable())
            return CliFail(QLatin1String("Cannot read ") + strPath + QLatin1String(": ") +
                           strReason);
        QString strLine = QLatin1String("No phrase could be read from ") + strPath;
        if (!strReason.isEmpty())
            strLine += QLatin1String(": ") + strReason;
        return CliFail(strLine);
    }
    const QString strWarning = OneLineWarning(set.GetReadWarning());
    if (strWarning.isEmpty())
        return EXIT_DONE;
    if (damaged == DamagedInput::Refused)
        return CliFail(strPath + QLatin1String(": ") + strWarning +
                       QLatin1String(" (--force converts what could be read)"));
    PrintWarning(strPath + QLatin1String(": ") + strWarning);
    return EXIT_DONE;
}

int SaveDataSetFile(CD857Data& set, const QString& strPath)
{
    QString strSavePath = strPath;
    if (set.SaveToFile(strSavePath, 0))
        return EXIT_DONE;
    // The core reports a failed write in the program's own words without the
    // system's reason; the two that can be checked afterwards are added.
    QString strLine = TakeProgramMessage();
    const bool bWriteFailed =
        strLine.isEmpty() ||
        strLine.startsWith(
            LoadResourceString(IDS_WRITE_PROBLEM).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (strLine.isEmpty())
        strLine = QLatin1String("Cannot write ") + strPath;
    const QString strReason =
        bWriteFailed ? DescribeSpaceShortage(strPath, set.GetDataSize()) : QString();
    if (!strReason.isEmpty())
        strLine += QLatin1String(": ") + strReason;
    return CliFail(strLine);
}

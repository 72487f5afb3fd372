#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "resources/StringTable.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int FormatError(const QString& strName, const QString& strReason)
{
    QString strLine = LoadResourceString(IDS_WAV_FORMAT_ERROR) + QLatin1String(": ") + strName;
    if (!strReason.isEmpty())
        strLine += QLatin1String(": ") + strReason;
    return CliFail(strLine);
}

int LoadStandardInput(CPhrase& phrase)
{
    const QString strName = QStringLiteral("standard input");
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return CliFail(QLatin1String("Cannot read ") + strName + QLatin1String(": ") +
                       input.errorString());
    // A pipe gives its bytes in parts; reading stops one byte past the most a
    // phrase's file may have, which tells a larger input apart.
    QByteArray image;
    const qint64 nMost = qint64(CPhrase::MAX_WAVE_FILE_SIZE) + 1;
    while (image.size() < nMost) {
        const QByteArray part = input.read(nMost - image.size());
        if (part.isEmpty())
            break;
        image.append(part);
    }
    if (input.error() != QFileDevice::NoError)
        return CliFail(QLatin1String("Cannot read ") + strName + QLatin1String(": ") +
                       input.errorString());
    if (image.size() > CPhrase::MAX_WAVE_FILE_SIZE)
        return FormatError(strName, QStringLiteral("more than the %1 MiB a .wav file of a "
                                                   "phrase may have")
                                        .arg(CPhrase::MAX_WAVE_FILE_SIZE / (1024 * 1024)));
    if (phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()))
        return EXIT_DONE;
    return FormatError(strName, DescribeWaveImageProblem(image));
}

} // namespace

int LoadWaveInput(CPhrase& phrase, const QString& strPath)
{
    if (strPath == QLatin1String("-"))
        return LoadStandardInput(phrase);
    const QFileInfo input(strPath);
    if (phrase.LoadWaveFile(input.absoluteFilePath(), 0))
        return EXIT_DONE;
    if (input.isDir())
        return CliFail(QLatin1String("Cannot read ") + strPath + QLatin1String(": it is a folder"));
    const QString strReason = DescribeWaveFileProblem(strPath);
    if (!input.isFile() || !input.isReadable())
        return CliFail(QLatin1String("Cannot read ") + strPath + QLatin1String(": ") + strReason);
    return FormatError(strPath, strReason);
}

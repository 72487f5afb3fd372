#include "CliVerbs.h"

#include "audio/Phrase.h"
#include "audio/WaveImageParser.h"
#include "resources/StringTable.h"
#include "share/SafeFile.h"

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

// Parses an image read whole into phrase, or says why it is refused.
int ParseImage(CPhrase& phrase, const QString& strName, const QByteArray& image)
{
    if (phrase.ParseWave(reinterpret_cast<const quint8*>(image.constData()), image.size()))
        return EXIT_DONE;
    return FormatError(strName, phrase.GetLoadProblem());
}

int LoadStandardInput(CPhrase& phrase)
{
    const QString strName = QStringLiteral("standard input");
    // Reading stops one byte past the most a phrase's file may have, which
    // tells a larger input apart.
    QByteArray image;
    QString strFault;
    if (!ReadStandardInput(image, qint64(CPhrase::MAX_WAVE_FILE_SIZE) + 1, strFault))
        return CliFail(strFault);
    if (image.size() > CPhrase::MAX_WAVE_FILE_SIZE)
        return FormatError(strName, QStringLiteral("more than the %1 MiB a .wav file of a "
                                                   "phrase may have")
                                        .arg(CPhrase::MAX_WAVE_FILE_SIZE / (1024 * 1024)));
    return ParseImage(phrase, strName, image);
}

} // namespace

int LoadWaveInput(CPhrase& phrase, const QString& strPath)
{
    if (strPath == QLatin1String("-"))
        return LoadStandardInput(phrase);
    // Read once, as the program imports a file: its full path becomes the text.
    const QString strFullPath = QFileInfo(strPath).absoluteFilePath();
    CFileImage image;
    const WholeFileRead read = image.Load(strFullPath, CPhrase::MAX_WAVE_FILE_SIZE);
    switch (read.outcome) {
    case WholeFileRead::Done:
        break;
    case WholeFileRead::CannotOpen:
    case WholeFileRead::Failed:
        return CliFail(QLatin1String("Cannot read ") + strPath + QLatin1String(": ") +
                       read.strError);
    case WholeFileRead::TooLarge:
        return FormatError(strPath,
                           DescribeTooLargeWaveFile(read.nSize, CPhrase::MAX_WAVE_FILE_SIZE));
    }
    const int nExit = ParseImage(phrase, strPath, image.RawBytes());
    if (nExit == EXIT_DONE)
        phrase.SetText(strFullPath);
    return nExit;
}

#include "FuzzSupport.h"

#include "audio/Phrase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>

namespace {

void AppendLe16(QByteArray& bytes, quint16 nValue)
{
    char a[2];
    qToLittleEndian(nValue, a);
    bytes.append(a, 2);
}

void AppendLe32(QByteArray& bytes, quint32 nValue)
{
    char a[4];
    qToLittleEndian(nValue, a);
    bytes.append(a, 4);
}

} // namespace

namespace Fuzz {

void Check(bool bCondition, const QString& strReason)
{
    if (bCondition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", qPrintable(strReason));
    std::fflush(stderr);
    std::abort();
}

QString ScratchFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QLatin1String("/vocata-fuzz-XXXXXX"));
    Check(folder.isValid(), QLatin1String("no scratch folder: ") + folder.errorString());
    return folder.path() + QLatin1Char('/');
}

void WriteFile(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    const bool bWritten = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                          file.write(bytes) == bytes.size() && file.flush();
    Check(bWritten,
          QLatin1String("cannot write ") + strPath + QLatin1String(": ") + file.errorString());
}

QByteArray StandardWave(const QByteArray& samples)
{
    QByteArray image("RIFF");
    AppendLe32(image, static_cast<quint32>(36 + samples.size()));
    image.append("WAVEfmt ");
    AppendLe32(image, 16);
    AppendLe16(image, 1);    // PCM
    AppendLe16(image, 1);    // mono
    AppendLe32(image, 8000); // samples per second
    AppendLe32(image, 8000); // bytes per second
    AppendLe16(image, 1);    // block align
    AppendLe16(image, 8);    // bits per sample
    image.append("data");
    AppendLe32(image, static_cast<quint32>(samples.size()));
    image.append(samples);
    return image;
}

QByteArray RulesOf(const CPhrase& phrase)
{
    return QByteArray(reinterpret_cast<const char*>(phrase.GetRules()), phrase.GetRulesLength());
}

QString Quote(const QString& strText)
{
    const int kShown = 40;
    const QString strShown =
        strText.size() > kShown ? strText.left(kShown) + QLatin1String("...") : strText;
    return QLatin1Char('"') + strShown + QLatin1String("\" (") + QString::number(strText.size()) +
           QLatin1String(" characters)");
}

} // namespace Fuzz

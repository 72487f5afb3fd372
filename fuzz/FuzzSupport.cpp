/*
 * Turns a broken expectation into a process abort and supplies the scratch files and comparable
 * values the targets work with. Check and WriteFile both end in Fail when something is wrong, so
 * callers test no result. Control that comes back means the condition held or the file was
 * written.
 */
#include "FuzzSupport.h"

#include "audio/Phrase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

void Fail(const QString& strReason)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", qPrintable(strReason));
    // abort need not flush open streams, so the reason is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void Check(bool bCondition, const QString& strReason)
{
    if (!bCondition)
        Fail(strReason);
}

QString ScratchFolder()
{
    // Made on the first call and shared by later ones; abort skips static destructors, so a failed
    // check leaves the folder behind.
    static QTemporaryDir folder(QDir::tempPath() + QLatin1String("/vocata-fuzz-XXXXXX"));
    Check(folder.isValid(), QLatin1String("no scratch folder: ") + folder.errorString());
    return folder.path() + QLatin1Char('/');
}

void WriteFile(const QString& strPath, const QByteArray& bytes)
{
    // Unbuffered: the bytes are at hand, and a file buffer would cost an
    // allocation on every input.
    QFile file(strPath);
    // A short write counts as a failure too.
    const bool bWritten =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
        file.write(bytes) == bytes.size();
    Check(bWritten,
          QLatin1String("cannot write ") + strPath + QLatin1String(": ") + file.errorString());
}

CWaveFormat StoredFormat(CWaveFormat format)
{
    format.cbSize = 0; // never written to a file
    return format;
}

QByteArray RulesOf(const CPhrase& phrase)
{
    return QByteArray(reinterpret_cast<const char*>(phrase.GetRules()), phrase.GetRulesLength());
}

QString Quote(const QString& strText)
{
    const int kShown = 40;
    // A 45-character text shows its first 40 and "...", yet is reported as 45 characters.
    const QString strShown =
        strText.size() > kShown ? strText.left(kShown) + QLatin1String("...") : strText;
    return QLatin1Char('"') + strShown + QLatin1String("\" (") + QString::number(strText.size()) +
           QLatin1String(" characters)");
}

} // namespace Fuzz

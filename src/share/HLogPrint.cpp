#include "HLogPrint.h"

#include "share/PathHelpers.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <ini.h>

#include <array>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// The platform's INI reading hands out at most this much of a value.
constexpr int kMaxValueLength = 511;
// A configuration is a few lines; a larger file is not read, and logging
// stays off.
constexpr qint64 kMaxConfigSize = 1024 * 1024;

const char* const g_apszTags[] = {"[ER]", "[WR]", "[D1]", "[D2]", "[D3]", "[D4]"};

// Written by InitLog before any message and only read afterwards.
struct LogChannels
{
    std::array<int, HLogPrint::kChannelCount> anLevels{};
    std::array<QString, HLogPrint::kChannelCount> astrFiles;
};

LogChannels& Channels()
{
    static LogChannels channels;
    return channels;
}

QMutex& LogLock()
{
    static QMutex lock;
    return lock;
}

// Values of one INI section, keys upper-cased; the first of repeated keys
// counts, as with the platform's INI reading.
struct IniSection
{
    QByteArray strName;
    QHash<QByteArray, QByteArray> values;

    QString Text(const QByteArray& strKey, const QString& strDefault) const
    {
        const auto it = values.constFind(strKey.toUpper());
        return it == values.cend() ? strDefault : QString::fromLocal8Bit(*it);
    }

    int Int(const QByteArray& strKey) const
    {
        const auto it = values.constFind(strKey.toUpper());
        if (it == values.cend())
            return 0;
        const long nValue = std::strtol(it->constData(), nullptr, 10);
        return static_cast<int>(qBound(long(INT_MIN), nValue, long(INT_MAX)));
    }
};

int CollectValue(void* pUser, const char* pszSection, const char* pszName, const char* pszValue)
{
    auto* pSection = static_cast<IniSection*>(pUser);
    if (qstricmp(pszSection, pSection->strName.constData()) != 0)
        return 1;
    const QByteArray strKey = QByteArray(pszName).toUpper();
    if (!pSection->values.contains(strKey))
        pSection->values.insert(strKey, QByteArray(pszValue).left(kMaxValueLength));
    return 1;
}

IniSection ReadIniSection(const QString& strPath, const QByteArray& strSection)
{
    IniSection section;
    section.strName = strSection;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return section;
    // Read by length rather than by the size the file claims, which is 0 for
    // a device or a pipe, and in small steps: a buffer of the largest size
    // taken would cost a megabyte for a file of a few lines.
    QByteArray content;
    char chunk[4096];
    qint64 nRead = 0;
    while (content.size() <= kMaxConfigSize && (nRead = file.read(chunk, sizeof chunk)) > 0)
        content.append(chunk, nRead);
    if (content.size() > kMaxConfigSize)
        return section;

    // Windows INI rules: a value runs to the end of its line (no inline
    // comments, no continuation lines) and long lines are read whole: inih
    // cuts a line at its buffer size and reads the rest as a line of its own,
    // so the buffer may grow to the whole file (plus the line end and the
    // terminating zero inih counts). These switches are the Debian build's
    // run-time settings of inih.
    ini_allow_multiline = false;
    ini_allow_inline_comments = false;
    ini_use_stack = false;
    ini_allow_realloc = true;
    ini_max_line = static_cast<int>(content.size()) + 3;
    ini_parse_string(content.constData(), CollectValue, &section);
    return section;
}

QByteArray FormatText(const char* pszFormat, va_list args)
{
    if (!pszFormat)
        return QByteArray();
    va_list argsCopy;
    va_copy(argsCopy, args);
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, argsCopy);
    va_end(argsCopy);
    if (nLength <= 0)
        return QByteArray();
    QByteArray text(nLength + 1, '\0');
    std::vsnprintf(text.data(), text.size(), pszFormat, args);
    text.chop(1);
    return text;
}

QByteArray TimeStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    char szStamp[32];
    std::snprintf(szStamp, sizeof szStamp, "%04d/%02d/%02d %02d:%02d:%02d.%03d", date.year(),
                  date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec());
    return QByteArray(szStamp);
}

} // namespace

bool HLogPrint::InitLog()
{
    return InitLog(GetModuleFolder());
}

bool HLogPrint::InitLog(const QString& strFolder)
{
    LogChannels& channels = Channels();
    channels = LogChannels();

    const IniSection config =
        ReadIniSection(strFolder + QLatin1String("RQ_LOG.ini"), QByteArrayLiteral("LOG_INFO"));
    const QString strDefaultName = config.Text(QByteArrayLiteral("DEF_LOG_NAME"), QString());
    if (strDefaultName.isEmpty())
        return false;

    // The channels without a name of their own share one path.
    const QString strDefaultFile = strFolder + strDefaultName;
    for (int nChannel = 0; nChannel < kChannelCount; ++nChannel) {
        const QByteArray strNumber = QByteArray::number(nChannel);
        channels.anLevels[nChannel] = config.Int("LOG_LEVEL" + strNumber);
        const QByteArray strNameKey = "LOG_NAME" + strNumber;
        channels.astrFiles[nChannel] = config.values.contains(strNameKey)
                                           ? strFolder + config.Text(strNameKey, QString())
                                           : strDefaultFile;
    }

    Print(0, HLOG_DEBUG1, __FILE__, __LINE__, "HLogPrint::InitLog",
          "**************The log output begins.[Ver.%s][Inner Ver.%s] *****************", "", "");
    return true;
}

void HLogPrint::Print(int nChannel, int nType, const char* pszFile, int nLine,
                      const char* pszFunction, const char* pszFormat, ...)
{
    if (nChannel < 0 || nChannel >= kChannelCount)
        return;
    const LogChannels& channels = Channels();
    const int nLevel = channels.anLevels[nChannel];
    const QString& strFile = channels.astrFiles[nChannel];
    if (nLevel <= 0 || strFile.isEmpty() || nType > nLevel || nType < HLOG_ERROR ||
        nType > HLOG_DEBUG4)
        return;

    va_list args;
    va_start(args, pszFormat);
    const QByteArray text = FormatText(pszFormat, args);
    va_end(args);

    const QByteArray line = TimeStamp() + ' ' + g_apszTags[nType - 1] + ' ' + text + " (File:[" +
                            QByteArray(pszFile ? pszFile : "") + "] Line:[" +
                            QByteArray::number(nLine) + "]) " +
                            QByteArray(pszFunction ? pszFunction : "") + "\r\n";

    QMutexLocker locker(&LogLock());
    QFile file(strFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}

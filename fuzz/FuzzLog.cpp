// The log configuration "RQ_LOG.ini": the reader, the banner it prints, and a
// message of each type on a few channels, into whatever files it names.
#include "FuzzSupport.h"
#include "share/HLogPrint.h"

#include <QByteArray>
#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const QByteArray bytes(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    // Log file names are relative to the configuration's folder; ".." would
    // let an input append to files outside the scratch folder.
    if (bytes.contains(".."))
        return 0;

    const QString strFolder = Fuzz::ScratchFolder() + QLatin1String("log/");
    QDir(strFolder).removeRecursively();
    Fuzz::Check(QDir().mkpath(strFolder), QLatin1String("cannot make ") + strFolder);
    Fuzz::WriteFile(strFolder + QLatin1String("RQ_LOG.ini"), bytes);

    if (!HLogPrint::InitLog(strFolder))
        return 0;
    for (int nChannel : {-1, 0, 1, 7, 99, 100}) {
        for (int nType = HLOG_ERROR - 1; nType <= HLOG_DEBUG4 + 1; ++nType)
            HLOG_PRINT(nChannel, nType, "channel %d type %d: %s", nChannel, nType, "message");
    }
    return 0;
}

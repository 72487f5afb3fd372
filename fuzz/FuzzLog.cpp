// The log configuration "RQ_LOG.ini": the reader, the banner it prints, and a
// message of each type on a few channels, into whatever files it names.
#include "FuzzSupport.h"
#include "share/HLogPrint.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const QByteArray bytes(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(nSize));
    // Log file names are relative to the configuration's folder; ".." would
    // let an input append to files outside the scratch folder.
    if (bytes.contains(".."))
        return 0;

    // The folder holds nothing but the configuration and the files it names:
    // a name cannot leave it, and the reader makes no folders. Emptying it
    // for each input keeps the files one input wrote from growing with the
    // next, at less cost than making the folder again.
    static const QString strFolder = [] {
        const QString strMade = Fuzz::ScratchFolder() + QLatin1String("log/");
        Fuzz::Check(QDir().mkpath(strMade), QLatin1String("cannot make ") + strMade);
        return strMade;
    }();
    static const std::filesystem::path folder(QFile::encodeName(strFolder).toStdString());
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
    Fuzz::WriteFile(strFolder + QLatin1String("RQ_LOG.ini"), bytes);

    if (!HLogPrint::InitLog(strFolder))
        return 0;
    for (int nChannel : {-1, 0, 1, 7, 99, 100}) {
        for (int nType = HLOG_ERROR - 1; nType <= HLOG_DEBUG4 + 1; ++nType)
            HLOG_PRINT(nChannel, nType, "channel %d type %d: %s", nChannel, nType, "message");
    }
    return 0;
}

#pragma once

#include <QString>

// Message types; a channel with level N writes the types 1 to N.
enum HLogType : int
{
    HLOG_ERROR = 1,
    HLOG_WARNING = 2,
    HLOG_DEBUG1 = 3,
    HLOG_DEBUG2 = 4,
    HLOG_DEBUG3 = 5,
    HLOG_DEBUG4 = 6,
};

// Process-wide diagnostic log, switched on by "RQ_LOG.ini" beside the program:
// section "LOG_INFO", "DEF_LOG_NAME", "LOG_LEVEL<n>" and "LOG_NAME<n>" for the
// channels 0 to 99. Each message appends one line to its channel's file.
class HLogPrint
{
public:
    static constexpr int kChannelCount = 100;

    // Reads the configuration and prints the banner on channel 0. True when
    // logging is configured; otherwise nothing is ever written.
    static bool InitLog();
    // Same with the configuration and the log files in strFolder (ending in "/").
    static bool InitLog(const QString& strFolder);

    // Formats the message and appends it to the channel's file when the
    // channel's level admits the type. A channel outside 0..99 is refused
    // without writing anything.
    static void Print(int nChannel, int nType, const char* pszFile, int nLine,
                      const char* pszFunction, const char* pszFormat, ...)
        __attribute__((format(printf, 6, 7)));
};

// Prints with the caller's source file, line and function.
#define HLOG_PRINT(nChannel, nType, ...)                                                           \
    HLogPrint::Print((nChannel), (nType), __FILE__, __LINE__, __func__, __VA_ARGS__)

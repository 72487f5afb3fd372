#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the program with a line on stderr and EXIT_FAILED when a sound device
// has not opened by the deadline. Qt Multimedia waits without end for a
// sound server that does not answer, or that goes away while a stream
// connects, and no call of ours can wake it; a command must not hang there.
// Armed while the object lives.
class CDeviceOpenDeadline
{
public:
    CDeviceOpenDeadline(std::chrono::milliseconds deadline, const QString& strLine);
    ~CDeviceOpenDeadline();

    CDeviceOpenDeadline(const CDeviceOpenDeadline&) = delete;
    CDeviceOpenDeadline& operator=(const CDeviceOpenDeadline&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_bOpened = false;
    std::thread m_watch;
};

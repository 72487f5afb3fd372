#include "DeviceOpenDeadline.h"

#include "CliVerbs.h"

#include <cstdio>
#include <cstdlib>

CDeviceOpenDeadline::CDeviceOpenDeadline(std::chrono::milliseconds deadline, const QString& strLine)
    : m_watch([this, deadline, line = strLine.toLocal8Bit()] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (m_opened.wait_for(lock, deadline, [this] { return m_bOpened; }))
              return;
          std::fprintf(stderr, "%s\n", line.constData());
          // The main thread is stuck inside the sound server's client: no
          // destructor may run, only the process can end.
          std::_Exit(EXIT_FAILED);
      })
{
}

CDeviceOpenDeadline::~CDeviceOpenDeadline()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpened = true;
    }
    m_opened.notify_one();
    m_watch.join();
}

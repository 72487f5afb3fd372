#pragma once

#include <csignal>
#include <sys/resource.h>

// Keeps this process from writing files longer than nBytes while it lives,
// which makes a write fail part-way as on a full disk.
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(rlim_t nBytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_pOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_pOldHandler);
    }

private:
    rlimit m_old{};
    void (*m_pOldHandler)(int);
};

#include "FreshMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void PrefaultForWriting(void* pData, qsizetype nSize)
{
#ifdef MADV_POPULATE_WRITE
    // Below this a few faults cost less than the call.
    const qsizetype kWorthwhile = 16 * 1024;
    if (nSize < kWorthwhile)
        return;
    static const uintptr_t nPage = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t nStart = reinterpret_cast<uintptr_t>(pData) & ~(nPage - 1);
    const uintptr_t nEnd = (reinterpret_cast<uintptr_t>(pData) + nSize + nPage - 1) & ~(nPage - 1);
    // The pages at either end may hold other data; populating leaves it as it is.
    madvise(reinterpret_cast<void*>(nStart), nEnd - nStart, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(pData);
    Q_UNUSED(nSize);
#endif
}

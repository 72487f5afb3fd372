// ".D604" data files: the legacy image reader, a read over an open set and
// the round trip through a ".D857" save.
#include "DataFileChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    Fuzz::CheckDataFileInput(pData, nSize, Fuzz::DataFileKind::D604);
    return 0;
}

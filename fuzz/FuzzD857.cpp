// ".D857" data files: the image reader, a read over an open set and the round
// trip through a save.
#include "DataFileChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    Fuzz::CheckDataFileInput(pData, nSize, Fuzz::DataFileKind::D857);
    return 0;
}

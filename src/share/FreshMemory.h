#pragma once

#include <QtGlobal>

// Maps in every page of a buffer about to be filled with one call, instead of
// taking a fault per page at the first write. Fresh memory is faulted in page
// by page, and where faults are dear (in a virtual machine a fault costs more
// than copying the page) that is most of the time a copy into a new buffer
// takes. Only a hint: where the system cannot do it, nothing happens.
void PrefaultForWriting(void* pData, qsizetype nSize);

#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The checks the ".D857" and ".D604" targets share. One input is read as an
// image (with the 0 byte a file buffer always has after it) twice: into a new
// set, and into a set that already holds phrases, as the program opens a file
// over an open set. When the image was taken, the set is saved as ".D857" and
// the file read back as the program opens it. Each way must agree with the
// others.
namespace Fuzz {

enum class DataFileKind
{
    D857,
    D604,
};

void CheckDataFileInput(const uint8_t* pData, size_t nSize, DataFileKind kind);

} // namespace Fuzz

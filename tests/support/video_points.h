// The video arrays as the tests compare them, and the status text of a data
// block that did not come.
#pragma once

#include "link/video_arrays.h"

#include <vector>

namespace karvo::test {

constexpr const char* kBlockTimeout = "Timeout-RS-232 while reading 64 data-words!";

// A video array's kVideoPoints values.
inline std::vector<unsigned short> asVector(const unsigned short* a)
{
    return std::vector<unsigned short>(a, a + kVideoPoints);
}

} // namespace karvo::test

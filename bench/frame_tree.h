// The installation tree the frame benchmarks run in: a universe of markets
// in the cache and the system indicator store the frame loads first, with
// the working folder its bin.
#pragma once

#include <cstddef>

// False when the system indicator store was not built.
bool LayOutFrameTree(size_t markets, size_t instruments);

// zlib compression of real-time frame bodies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testserver {

// A zlib stream (default level) of data[0, length).
std::vector<uint8_t> ZlibCompress(const uint8_t* data, size_t length);

}  // namespace testserver

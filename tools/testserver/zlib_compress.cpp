/*
 * Compresses into a buffer of zlib's worst-case size, then cuts it to the length written; empty on
 * failure.
 */
#include "tools/testserver/zlib_compress.h"

#include <zlib.h>

namespace testserver {

std::vector<uint8_t> ZlibCompress(const uint8_t* data, size_t length) {
  uLongf size = compressBound(length);
  std::vector<uint8_t> out(size);
  if (compress(out.data(), &size, data, length) != Z_OK) return {};
  out.resize(size);
  return out;
}

}  // namespace testserver

/*
 * Passes a buffer to zlib's uncompress and checks at compile time that the header's result codes
 * equal zlib's.
 */
#include "platform/win/text/zlib_inflate.h"

#include <zlib.h>

namespace platform {

static_assert(kZlibOk == Z_OK && kZlibBufferError == Z_BUF_ERROR && kZlibDataError == Z_DATA_ERROR);

int ZlibUncompress(void* dst, unsigned long* dstLen, const void* src, unsigned long srcLen) {
  // Written back even on failure, so a retry must set the capacity again.
  uLongf length = *dstLen;
  int result = uncompress(static_cast<Bytef*>(dst), &length, static_cast<const Bytef*>(src), srcLen);
  *dstLen = length;
  return result;
}

}  // namespace platform

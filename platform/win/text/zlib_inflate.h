// zlib's one-call inflate, for the code above platform/ that cannot link zlib itself.
#pragma once

namespace platform {

// zlib's result codes that callers tell apart.
constexpr int kZlibOk = 0;
constexpr int kZlibBufferError = -5;
constexpr int kZlibDataError = -3;

// Inflates the zlib stream src[0, srcLen) into dst. *dstLen is the capacity on
// entry and the inflated length on success. Returns zlib's code: kZlibOk, or a
// negative code (kZlibBufferError when dst is too small, kZlibDataError for a
// damaged stream); on failure *dstLen is unspecified.
int ZlibUncompress(void* dst, unsigned long* dstLen, const void* src, unsigned long srcLen);

}  // namespace platform

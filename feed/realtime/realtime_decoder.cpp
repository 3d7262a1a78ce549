/*
 * Runs a body through at most two decoders and remembers the one that succeeded, so a steady
 * stream normally needs one attempt per body.
 */
#include "feed/realtime/realtime_decoder.h"

#include "platform/win/text/zlib_inflate.h"

DWORD gRealtimeDecoder = kRealtimeDecoderUntried;

namespace {

bool TryLCompress(LCompressLite* decoder, const BYTE* body, int length, BYTE* output, int capacity,
                  int* outputLength) {
  return decoder && decoder->Decompress(body, length, output, capacity, outputLength) == LCompressLite::kOk;
}

bool TryZlib(const BYTE* body, int length, BYTE* output, int capacity, int* outputLength) {
  // Goes in as the room in output and comes back as the inflated size, which the caller gets only
  // on success.
  unsigned long inflated = static_cast<unsigned long>(capacity);
  if (platform::ZlibUncompress(output, &inflated, body, static_cast<unsigned long>(length)) != platform::kZlibOk)
    return false;
  *outputLength = static_cast<int>(inflated);
  return true;
}

}  // namespace

bool DecodeRealtimeBody(LCompressLite* decoder, const BYTE* body, int length, BYTE* output, int capacity,
                        int* outputLength) {
  bool zlibFirst = gRealtimeDecoder == kRealtimeDecoderZlib;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // With zlibFirst false, attempt 0 compares true with false and picks LCompressLite; attempt 1
    // compares false with false and picks zlib.
    bool useZlib = (attempt == 0) == zlibFirst;
    bool decoded = useZlib ? TryZlib(body, length, output, capacity, outputLength)
                           : TryLCompress(decoder, body, length, output, capacity, outputLength);
    if (decoded) {
      gRealtimeDecoder = useZlib ? kRealtimeDecoderZlib : kRealtimeDecoderLCompress;
      return true;
    }
  }
  return false;
}

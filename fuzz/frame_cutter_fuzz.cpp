// Any bytes as a received stream: cut at once, and again in pieces whose sizes
// the first byte chooses. Both cuts must hand over the same frames and end the
// same way; compressed bodies go through the decoder as a client would.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "feed/link/frame_cutter.h"
#include "feed/link/lcompress_lite.h"

namespace {

class DecodingSink : public CFrameSink {
 public:
  int OnFrame(const INFOHEAD& head, const BYTE* body, int length) override {
    static auto decoder = std::make_unique<LCompressLite>();
    static BYTE decoded[kDecodeBufferSize];
    if (length != head.bodyLength || length > kMaxBodyLength) std::abort();
    frames.push_back(std::vector<BYTE>(body, body + length));
    if (!head.compressed) return 0;
    int decodedLength = 0;
    return decoder->Decompress(body, length, decoded, kDecodeBufferSize, &decodedLength) == LCompressLite::kOk ? 0
                                                                                                               : -1;
  }
  std::vector<std::vector<BYTE>> frames;
};

bool Cut(const uint8_t* data, size_t size, size_t piece, bool realtime, DecodingSink* sink) {
  CFrameCutter cutter(sink, realtime);
  for (size_t offset = 0; offset < size; offset += piece) {
    size_t count = size - offset < piece ? size - offset : piece;
    if (!cutter.Feed(data + offset, static_cast<int>(count))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t piece = 1 + data[0] % 64;
  bool realtime = data[0] & 0x80;
  DecodingSink whole, pieces;
  bool wholeOk = Cut(data + 1, size - 1, size, realtime, &whole);
  bool piecesOk = Cut(data + 1, size - 1, piece, realtime, &pieces);
  if (wholeOk != piecesOk || whole.frames != pieces.frames) std::abort();
  return 0;
}

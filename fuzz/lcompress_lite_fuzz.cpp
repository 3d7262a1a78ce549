// Bytes decoded into an output buffer of exactly the capacity given, so the
// sanitizer sees every write past it. The first two bytes choose the capacity
// (often a small one, where the output bound is reached) and how the rest is read: as raw stream bits after the stream marker, or as
// one code per byte (literals, control codes and codes counted back from the
// next free code), which reaches long strings and full dictionaries quickly.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "feed/infohead.h"
#include "feed/lcompress_lite.h"

namespace {

class CodeWriter {
 public:
  explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(uint32_t code) {
    for (int bit = width_ - 1; bit >= 0; --bit) {
      if (used_ % 8 == 0) out_.push_back(0);
      out_.back() |= static_cast<uint8_t>((code >> bit & 1) << (7 - used_ % 8));
      ++used_;
    }
    if (code == 257 && width_ < 32) ++width_;
    if (code == 258) width_ = 9;
  }

 private:
  std::vector<uint8_t>& out_;
  int width_ = 9;
  size_t used_ = 0;
};

void CodesFromBytes(const uint8_t* data, size_t size, std::vector<uint8_t>& stream) {
  CodeWriter writer(stream);
  uint32_t nextFree = 259;
  bool first = true;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    uint32_t code;
    if (b < 0x80) {
      code = b;
    } else if (b >= 0xFD) {
      code = 256 + (b - 0xFD);
    } else {
      uint32_t back = b - 0x80;
      code = nextFree > 259 + back ? nextFree - back : 259;
    }
    writer.Put(code);
    if (code == 258) {
      nextFree = 259;
      first = true;
    } else if (code != 257 && code != 256) {
      if (!first) ++nextFree;
      first = false;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto decoder = std::make_unique<LCompressLite>();
  if (size < 2) return 0;
  int capacity = data[1] & 0x40 ? data[0] : (data[0] | (data[1] & 0x3F) << 8) % (kDecodeBufferSize + 1);
  std::vector<uint8_t> stream = {'W', 'M', 'C', '1', '5'};
  if (data[1] & 0x80) {
    CodesFromBytes(data + 2, size - 2, stream);
  } else {
    stream.insert(stream.end(), data + 2, data + size);
  }
  auto output = std::make_unique<uint8_t[]>(capacity);
  int length = -1;
  int result = decoder->Decompress(stream.data(), static_cast<int>(stream.size()), output.get(), capacity, &length);
  if (result == LCompressLite::kOk && (length < 0 || length > capacity)) std::abort();
  if (result != LCompressLite::kOk && result != LCompressLite::kOutputFull && result != LCompressLite::kCorrupt)
    std::abort();
  return 0;
}

// Bytes decoded into an output buffer of exactly the capacity given, so the
// sanitizer sees every write past it. The first two bytes choose the capacity
// (often a small one, where the output bound is reached) and how the rest is read: as raw stream bits after the stream marker, or as
// one code per byte (literals, control codes and codes counted back from the
// next free code), which reaches long strings and full dictionaries quickly.
// The result and the bytes must equal those of a plain reference decoder that
// walks every string through the dictionary.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "feed/link/infohead.h"
#include "feed/link/lcompress_lite.h"

namespace {

// Each input becomes one stream that two decoders read. The entry point takes a capacity and a
// mode from the first two bytes, CodesFromBytes packs codes through CodeWriter in the coded mode,
// and LCompressLite and ReferenceDecoder then decode the same stream with the same capacity. A
// difference in result code, or after kOk in length or bytes, aborts. Both decoder objects live on
// from input to input, so a decode must set up its own state first.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(uint32_t code) {
    for (int bit = width_ - 1; bit >= 0; --bit) {
      if (used_ % 8 == 0) out_.push_back(0);
      out_.back() |= static_cast<uint8_t>((code >> bit & 1) << (7 - used_ % 8));
      ++used_;
    }
    // The widening code itself goes out at the old width; the next one is wider. Nothing widens by
    // need: at nine bits 515 loses its top bit and goes out as 3, unless a 257 came before it.
    if (code == 257 && width_ < 32) ++width_;
    if (code == 258) width_ = 9;
  }

 private:
  std::vector<uint8_t>& out_;
  int width_ = 9;
  size_t used_ = 0;
};

// The decoding rules as they stand, one bit at a time and one string walk per code.
class ReferenceDecoder {
 public:
  int Decompress(const uint8_t* in, int inLength, uint8_t* out, int capacity, int* outLength) {
    if (inLength < 5 || std::memcmp(in, "WMC15", 5) != 0) return LCompressLite::kNotLCompress;
    position_ = 5;
    mask_ = 0x80;
    int written = 0;
    while (position_ < inLength) {
      // An entry can be looked up before it is defined, since previous may lie at or past
      // nextFree; zeros keep that lookup independent of the last dictionary.
      std::fill(std::begin(prefix_), std::end(prefix_), 0u);
      std::fill(std::begin(character_), std::end(character_), uint8_t{0});
      int width = 9;
      uint32_t nextFree = 259, code = 0;
      if (!Read(in, inLength, width, &code) || code == 256) break;
      if (written >= capacity) return LCompressLite::kOutputFull;
      // The first code of a dictionary counts by its low byte: 300 writes 44, while previous keeps
      // 300.
      out[written++] = static_cast<uint8_t>(code);
      uint32_t previous = code;
      uint8_t first = static_cast<uint8_t>(code);
      while (position_ < inLength) {
        // Five bytes must be free before each further code, even an end code: with capacity 10,
        // six bytes written already give kOutputFull.
        if (written > capacity - 5) return LCompressLite::kOutputFull;
        if (!Read(in, inLength, width, &code) || code == 256) {
          *outLength = written;
          return LCompressLite::kOk;
        }
        if (code == 258) break;
        if (code == 257) {
          if (width == 32) return LCompressLite::kCorrupt;
          ++width;
          continue;
        }
        int length;
        // A code not defined yet stands for the previous string plus that string's first byte,
        // which goes to the bottom because the stack is written out backwards. After 'A', code 259
        // gives "AA".
        if (code >= nextFree) {
          stack_[0] = first;
          const int tail = Expand(1, previous);
          if (tail < 0) return LCompressLite::kCorrupt;
          length = tail + 1;
        } else {
          length = Expand(0, code);
          if (length < 0) return LCompressLite::kCorrupt;
        }
        if (length > capacity - written) return LCompressLite::kOutputFull;
        first = stack_[length - 1];
        for (int i = length - 1; i >= 0; --i) out[written++] = stack_[i];
        if (nextFree >= kEntries) return LCompressLite::kCorrupt;
        prefix_[nextFree] = previous;
        character_[nextFree++] = first;
        previous = code;
      }
    }
    *outLength = written;
    return LCompressLite::kOk;
  }

 private:
  static constexpr uint32_t kStack = 35023;
  static constexpr uint32_t kEntries = 35072;

  bool Read(const uint8_t* in, int inLength, int width, uint32_t* code) {
    uint64_t value = 0;
    for (int bit = 0; bit < width; ++bit) {
      if (mask_ == 0x80) {
        if (position_ >= inLength) return false;
        byte_ = in[position_++];
      }
      value = value << 1 | ((byte_ & mask_) ? 1 : 0);
      mask_ >>= 1;
      if (mask_ == 0) mask_ = 0x80;
    }
    *code = static_cast<uint32_t>(value);
    return true;
  }
  // Pushes the string from its last byte to its first and returns the count pushed, or -1. Links
  // can form a ring: after 'A', code 260 leaves previous at 260, so the next code defines entry
  // 260 with prefix 260. The stack limit ends such a walk.
  int Expand(int top, uint32_t code) {
    if (code >= kStack) return -1;
    const int start = top;
    while (code >= 256) {
      if (top >= static_cast<int>(kStack)) return -1;
      stack_[top++] = character_[code];
      code = prefix_[code];
      if (code > 32767) return -1;
    }
    if (top >= static_cast<int>(kStack)) return -1;
    stack_[top++] = static_cast<uint8_t>(code);
    return top - start;
  }

  int position_ = 0;
  uint8_t mask_ = 0x80;
  uint8_t byte_ = 0;
  uint8_t stack_[kStack];
  uint32_t prefix_[kEntries];
  uint8_t character_[kEntries];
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
      // 0x80 names the next free code itself, and 0x85 with nextFree at 300 gives 295; the floor
      // of 259 stays clear of the control codes.
      code = nextFree > 259 + back ? nextFree - back : 259;
    }
    writer.Put(code);
    if (code == 258) {
      nextFree = 259;
      first = true;
    } else if (code != 257 && code != 256) {
      // The first code after a clear adds no entry in the decoder either.
      if (!first) ++nextFree;
      first = false;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto decoder = std::make_unique<LCompressLite>();
  if (size < 2) return 0;
  // Bit 0x40 limits the capacity to 0..255; otherwise fourteen bits count, so 0x10 and 0x02 give
  // 528 before the modulo.
  int capacity = data[1] & 0x40 ? data[0] : (data[0] | (data[1] & 0x3F) << 8) % (kDecodeBufferSize + 1);
  std::vector<uint8_t> stream = {'W', 'M', 'C', '1', '5'};
  if (data[1] & 0x80) {
    CodesFromBytes(data + 2, size - 2, stream);
  } else {
    stream.insert(stream.end(), data + 2, data + size);
  }
  auto output = std::make_unique<uint8_t[]>(capacity);
  // Starting at -1 exposes a kOk that left the length unset.
  int length = -1;
  int result = decoder->Decompress(stream.data(), static_cast<int>(stream.size()), output.get(), capacity, &length);
  if (result == LCompressLite::kOk && (length < 0 || length > capacity)) std::abort();
  if (result != LCompressLite::kOk && result != LCompressLite::kOutputFull && result != LCompressLite::kCorrupt)
    std::abort();
  static auto reference = std::make_unique<ReferenceDecoder>();
  std::vector<uint8_t> expected(static_cast<size_t>(capacity) + 1);
  int expectedLength = -1;
  const int expectedResult =
      reference->Decompress(stream.data(), static_cast<int>(stream.size()), expected.data(), capacity, &expectedLength);
  if (result != expectedResult) std::abort();
  if (result == LCompressLite::kOk &&
      (length != expectedLength || std::memcmp(output.get(), expected.data(), static_cast<size_t>(length)) != 0))
    std::abort();
  return 0;
}

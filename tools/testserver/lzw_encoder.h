// The server side of the LZW body coding: an encoder whose streams the client's
// decoder reads. Header-only, so that the client's tests and benchmarks can make
// streams without linking the server.
//
// Stream: "WMC15", then codes most significant bit first, 9 bits wide at the
// start. Before the first code that needs one more bit, 257 widens the codes.
// When the dictionary would give a code above 32,767, 258 resets dictionary and
// width, so no code exceeds 32,767 and the decoder's next free code stays below
// 32,769. 256 ends the stream; the last byte is padded with zero bits.
// The encoder puts no limit on the input: keeping a frame's body within what
// the client decodes (16,379 bytes) is the framing's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace testserver {

namespace lzw {

constexpr char kMagic[] = "WMC15";
constexpr size_t kMagicSize = 5;
constexpr uint32_t kEndCode = 256;
constexpr uint32_t kWidenCode = 257;
constexpr uint32_t kResetCode = 258;
constexpr uint32_t kFirstFreeCode = 259;
constexpr int kStartWidth = 9;
constexpr uint32_t kMaxCode = 32767;

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(uint32_t code, int width) {
    bits_ = (bits_ << width) | code;
    count_ += width;
    while (count_ >= 8) {
      count_ -= 8;
      out_.push_back(static_cast<uint8_t>(bits_ >> count_));
    }
  }
  void Flush() {
    if (count_ > 0) out_.push_back(static_cast<uint8_t>(bits_ << (8 - count_)));
    count_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t bits_ = 0;
  int count_ = 0;
};

}  // namespace lzw

inline std::vector<uint8_t> LzwEncode(const uint8_t* data, size_t length) {
  using namespace lzw;
  std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
  BitWriter writer(out);
  std::unordered_map<uint32_t, uint32_t> dictionary;  // (prefix << 8 | byte) -> code
  uint32_t nextFree = kFirstFreeCode;
  int width = kStartWidth;
  auto reset = [&] {
    dictionary.clear();
    nextFree = kFirstFreeCode;
    width = kStartWidth;
  };
  auto emit = [&](uint32_t code) {
    while (code >> width) writer.Put(kWidenCode, width++);
    writer.Put(code, width);
  };
  if (length > 0) {
    dictionary.reserve(kMaxCode + 1);
    uint32_t current = data[0];
    for (size_t i = 1; i < length; ++i) {
      uint32_t key = current << 8 | data[i];
      auto found = dictionary.find(key);
      if (found != dictionary.end()) {
        current = found->second;
        continue;
      }
      emit(current);
      if (nextFree > kMaxCode) {
        writer.Put(kResetCode, width);
        reset();
      } else {
        dictionary.emplace(key, nextFree++);
      }
      current = data[i];
    }
    emit(current);
  }
  writer.Put(kEndCode, width);
  writer.Flush();
  return out;
}

inline std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& data) { return LzwEncode(data.data(), data.size()); }

}  // namespace testserver

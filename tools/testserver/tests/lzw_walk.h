// Walks the codes of an LZW body the way the client reads them, tracking only
// string lengths: enough to check a stream's shape and decoded size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct LzwWalk {
  bool magic = false;
  bool ended = false;        // an end code came before the last byte
  bool zeroPadding = false;  // the bits after the end code are zero and no byte follows
  bool widenedEarly = false; // a widen code not followed by a code that needs the width
  int maxWidth = 0;
  int resets = 0;
  uint32_t maxCode = 0;
  size_t decodedLength = 0;
};

inline LzwWalk WalkLzw(const std::vector<uint8_t>& stream) {
  LzwWalk walk;
  walk.magic = stream.size() >= 5 && std::memcmp(stream.data(), "WMC15", 5) == 0;
  if (!walk.magic) return walk;
  size_t bit = 5 * 8;
  auto read = [&](int width, uint32_t* code) {
    if (bit + width > stream.size() * 8) return false;
    *code = 0;
    for (int i = 0; i < width; ++i, ++bit) *code = *code << 1 | (stream[bit / 8] >> (7 - bit % 8) & 1);
    return true;
  };
  std::vector<size_t> lengths;
  int width = 9;
  uint32_t code = 0, previous = 0;
  bool first = true, widened = false;
  while (read(width, &code)) {
    if (code == 256) {
      walk.ended = true;
      break;
    }
    if (code == 257) {
      ++width;
      widened = true;
      continue;
    }
    if (widened && code < (1u << (width - 1))) walk.widenedEarly = true;
    widened = false;
    if (code == 258) {
      ++walk.resets;
      width = 9;
      first = true;
      continue;
    }
    if (width > walk.maxWidth) walk.maxWidth = width;
    if (code > walk.maxCode) walk.maxCode = code;
    if (first) {
      lengths.assign(259, 1);
      walk.decodedLength += 1;
      first = false;
    } else {
      size_t length = code < lengths.size() ? lengths[code] : lengths[previous] + 1;
      lengths.push_back(lengths[previous] + 1);
      walk.decodedLength += length;
    }
    previous = code;
  }
  walk.zeroPadding = walk.ended && stream.size() == (bit + 7) / 8 &&
                     (bit % 8 == 0 || (stream.back() & ((1u << (8 - bit % 8)) - 1)) == 0);
  return walk;
}

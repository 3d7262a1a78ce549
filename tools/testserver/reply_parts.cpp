/*
 * Cuts a reply body into frames, compressing each slice by itself. MakeReply walks the body by
 * offset, lets the local Encode turn a slice into wire bytes, and takes a shorter slice whenever
 * the result outgrows a frame. Part numbers are filled in last, as the number of slices depends on
 * how well the data compressed.
 */
#include "tools/testserver/reply_parts.h"

#include <algorithm>

#include "tools/testserver/lzw_encoder.h"
#include "tools/testserver/zlib_compress.h"

namespace testserver {

namespace {

std::vector<uint8_t> Encode(Compression compression, const uint8_t* data, size_t length) {
  switch (compression) {
    case Compression::kLzw:
      return LzwEncode(data, length);
    case Compression::kZlib:
      return ZlibCompress(data, length);
    case Compression::kNone:
      break;
  }
  return std::vector<uint8_t>(data, data + length);
}

}  // namespace

std::vector<Frame> MakeReply(uint8_t type, const std::vector<uint8_t>& body, Compression compression,
                             uint8_t marker) {
  size_t largestPart = compression == Compression::kNone ? kMaxBodySize : kMaxDecodedPart;
  std::vector<Frame> frames;
  size_t offset = 0;
  do {
    size_t size = std::min(largestPart, body.size() - offset);
    std::vector<uint8_t> encoded = Encode(compression, body.data() + offset, size);
    while (encoded.size() > kMaxBodySize) {
      // Shrink in proportion to the overshoot, with a margin so this rarely repeats.
      size_t estimate = size * kMaxBodySize / encoded.size();
      // For 16,000 bytes that encode to 1.25 times the limit, the estimate is 12,800 and the next
      // try 12,000. The floor of 1 keeps offset moving, since a size of 0 would repeat forever.
      size = std::max<size_t>(1, estimate - estimate / 16);
      encoded = Encode(compression, body.data() + offset, size);
    }
    Frame frame;
    frame.marker = marker;
    frame.type = type;
    frame.compressed = compression != Compression::kNone;
    frame.body = std::move(encoded);
    frames.push_back(std::move(frame));
    offset += size;
  } while (offset < body.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    frames[i].partCount = static_cast<uint16_t>(frames.size());
    frames[i].partIndex = static_cast<uint16_t>(i);
  }
  return frames;
}

}  // namespace testserver

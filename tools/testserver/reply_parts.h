// Replies as frames: a body too long for one frame goes out as several parts of
// the same type, with part count and 0-based part index, each part compressed on
// its own when asked (the client's decoder starts afresh on every frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/testserver/wire_frame.h"

namespace testserver {

enum class Compression { kNone, kLzw, kZlib };

// The most bytes one compressed part may decode to: the client decodes into
// 16,384 bytes and refuses another code once more than 16,379 are written.
constexpr size_t kMaxDecodedPart = 16379;

// The frames of one reply. An empty body gives one empty part (still compressed
// when asked). Every part's body, compressed or not, fits a frame.
std::vector<Frame> MakeReply(uint8_t type, const std::vector<uint8_t>& body, Compression compression,
                             uint8_t marker = kFrameMarker);

}  // namespace testserver

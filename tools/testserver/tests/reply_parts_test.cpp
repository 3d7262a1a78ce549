/*
 * Checks that a body cut into reply parts comes back whole and that the stream reader returns what
 * the writer encoded. A table of empty, repetitive and random bodies runs through MakeReply under
 * each compression, and every part is decoded and held against the frame and decode limits. Two
 * further tests feed FrameReader a stream cut without regard to frame borders, and headers that it
 * has to refuse.
 */
#include "tools/testserver/reply_parts.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "tools/testserver/tests/lzw_walk.h"
#include "tools/testserver/wire_frame.h"

namespace {

using testserver::Compression;
using testserver::Frame;
using testserver::FrameReader;
using Bytes = std::vector<uint8_t>;

// The seed is fixed, so each run gets the same bytes; they hardly shrink and so put pressure on
// the body limit rather than the decode limit.
Bytes RandomBytes(size_t size) {
  std::mt19937 random(5);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

// Rows of 128 bytes: the first 16 cycle through 'A' to 'G' by absolute offset, the other 112
// repeat the row number modulo 16. Byte 300 is column 44 of row 2, so it holds 2.
Bytes Records(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 128 < 16 ? 'A' + i % 7 : (i / 128) & 0x0F);
  return bytes;
}

// For LZW only the length is worked out and `decoded` stays untouched, so the caller can compare
// sizes but not contents.
size_t DecodedSize(const Frame& frame, Compression compression, Bytes* decoded) {
  if (compression == Compression::kNone) {
    decoded->insert(decoded->end(), frame.body.begin(), frame.body.end());
    return frame.body.size();
  }
  if (compression == Compression::kLzw) return WalkLzw(frame.body).decodedLength;
  Bytes out(16384);
  // Goes in as the room in `out` and comes back as the decoded length; a part that decodes to more
  // than 16384 bytes makes uncompress fail.
  uLongf size = out.size();
  EXPECT_EQ(uncompress(out.data(), &size, frame.body.data(), frame.body.size()), Z_OK);
  decoded->insert(decoded->end(), out.begin(), out.begin() + size);
  return size;
}

TEST(ReplyParts, PartsFitAFrameAndTheDecodeBuffer) {
  struct Case {
    const char* name;
    Compression compression;
    Bytes body;
    // A lower bound, not the exact count: 60000 random bytes need 8 bodies of 8192 bytes, and
    // 100000 record bytes need 7 parts of at most 16384 decoded bytes.
    size_t minParts;
  } cases[] = {
      {"empty", Compression::kNone, {}, 1},
      {"one frame", Compression::kNone, Bytes(8192, 1), 1},
      {"two frames", Compression::kNone, Bytes(8193, 1), 2},
      {"LZW records", Compression::kLzw, Records(100000), 7},
      {"LZW random bytes", Compression::kLzw, RandomBytes(60000), 9},
      {"LZW empty", Compression::kLzw, {}, 1},
      {"zlib records", Compression::kZlib, Records(100000), 7},
      {"zlib random bytes", Compression::kZlib, RandomBytes(60000), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Frame> frames = testserver::MakeReply(12, c.body, c.compression);
    ASSERT_GE(frames.size(), c.minParts);
    Bytes decoded;
    size_t total = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i].type, 12);
      EXPECT_EQ(frames[i].partCount, frames.size());
      EXPECT_EQ(frames[i].partIndex, i);
      EXPECT_EQ(frames[i].compressed != 0, c.compression != Compression::kNone);
      EXPECT_LE(frames[i].body.size(), testserver::kMaxBodySize);
      size_t size = DecodedSize(frames[i], c.compression, &decoded);
      EXPECT_LE(size, testserver::kMaxDecodedPart);
      total += size;
    }
    EXPECT_EQ(total, c.body.size());
    if (c.compression != Compression::kLzw) {
      EXPECT_EQ(decoded, c.body);
    }
  }
}

TEST(WireFrame, ReaderCutsWhatTheWriterWrites) {
  std::vector<Frame> frames = testserver::MakeReply(8, Records(20000), Compression::kZlib, testserver::kSlowMarker);
  // A frame without a body comes last, so the reader must complete a frame from its header alone.
  frames.push_back(Frame{testserver::kFrameMarker, 1, 1, 0, 0, {}});
  Bytes stream = testserver::EncodeFrames(frames);
  FrameReader reader;
  std::vector<Frame> read;
  // Steps of 1000 bytes split headers and bodies at arbitrary places; one push may also complete
  // several frames, hence the inner loop.
  for (size_t i = 0; i < stream.size(); i += 1000) {
    reader.Push(stream.data() + i, std::min<size_t>(1000, stream.size() - i));
    Frame frame;
    while (reader.Next(&frame) == FrameReader::Status::kFrame) read.push_back(frame);
  }
  EXPECT_EQ(read, frames);
}

// The second row claims a body of 0x2001 = 8193 bytes; the third gives part index 2 with a count
// of 2, where only 0 and 1 exist.
TEST(WireFrame, ReaderRejectsBadHeaders) {
  struct Case {
    const char* name;
    Bytes head;
  } cases[] = {
      {"unknown marker", {'X', 1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"body too long", {'@', 1, 1, 0, 0, 0, 0x01, 0x20, 0, 0}},
      {"part index at the count", {'@', 1, 2, 0, 2, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameReader reader;
    reader.Push(c.head.data(), c.head.size());
    Frame frame;
    EXPECT_EQ(reader.Next(&frame), FrameReader::Status::kBadHeader);
  }
}

}  // namespace

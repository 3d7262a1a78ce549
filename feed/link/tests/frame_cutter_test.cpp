/*
 * Feeds byte streams to a CFrameCutter and compares the frames its sink receives. The stream
 * builders Frame and Join make the input, and Cut plays it through a fresh cutter in chosen piece
 * sizes, so the same stream can be tried under many splits. The tests require that the split never
 * changes the result, that the first bad frame ends the stream, and that Reset drops a
 * half-received frame. Bytes may enter through Feed, or be written to ReceiveSpace and announced
 * with Received.
 */
#include "feed/link/frame_cutter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Seen {
  BYTE marker, type;
  WORD partCount, partIndex;
  Bytes body;
  bool operator==(const Seen&) const = default;
};

// Records before it refuses, so a refused frame still counts among those seen.
class Recorder : public CFrameSink {
 public:
  int OnFrame(const INFOHEAD& head, const BYTE* body, int length) override {
    seen.push_back({head.marker, head.type, head.partCount, head.partIndex, Bytes(body, body + length)});
    return head.type == kRefusedType ? -1 : 0;
  }
  static constexpr BYTE kRefusedType = 99;
  std::vector<Seen> seen;
};

// The header is the raw memory of INFOHEAD, as on the wire. Body byte i is type + i * 7, so frames
// of different types differ in content as well.
Bytes Frame(BYTE type, size_t bodySize, BYTE marker = '@', WORD count = 1, WORD index = 0) {
  INFOHEAD head{marker, type, count, index, static_cast<WORD>(bodySize), 0, 0};
  Bytes bytes(reinterpret_cast<const BYTE*>(&head), reinterpret_cast<const BYTE*>(&head) + kInfoHeadSize);
  for (size_t i = 0; i < bodySize; ++i) bytes.push_back(static_cast<BYTE>(type + i * 7));
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Feeds the stream in pieces of the given sizes (the last piece takes the rest).
std::vector<Seen> Cut(const Bytes& stream, const std::vector<size_t>& pieces, bool realtime, bool* ok) {
  Recorder recorder;
  CFrameCutter cutter(&recorder, realtime);
  *ok = true;
  size_t offset = 0;
  // Stops at the first failed Feed, as a link would; nothing after a bad frame is offered.
  for (size_t i = 0; offset < stream.size() && *ok; ++i) {
    size_t size = i < pieces.size() ? std::min(pieces[i], stream.size() - offset) : stream.size() - offset;
    *ok = cutter.Feed(stream.data() + offset, static_cast<int>(size));
    offset += size;
  }
  return recorder.seen;
}

TEST(FrameCutter, SameFramesWhateverTheSplit) {
  Bytes stream = Join({Frame(12, 300, '@', 3, 0), Frame(12, 0, '@', 3, 1), Frame(12, 8192, '@', 3, 2), Frame(1, 0),
                       Frame(8, 128, '#'), Frame(8, 5)});
  bool ok = false;
  std::vector<Seen> whole = Cut(stream, {}, true, &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(whole.size(), 6u);
  EXPECT_EQ(whole[2].body.size(), 8192u);
  EXPECT_EQ(whole[4].marker, '#');

  std::vector<std::pair<std::string, std::vector<size_t>>> splits = {{"byte by byte", std::vector<size_t>(stream.size(), 1)}};
  // Cuts the first header after 1 to 9 of its 10 bytes, the splits in which its fields arrive
  // incomplete.
  for (size_t headerCut = 1; headerCut < kInfoHeadSize; ++headerCut)
    splits.push_back({"header cut after " + std::to_string(headerCut), {headerCut}});
  // The fixed seed makes a failing split repeatable.
  std::mt19937 random(11);
  for (int round = 0; round < 20; ++round) {
    std::vector<size_t> pieces;
    // The sizes may add up to more than the stream; Cut trims the piece that runs past the end.
    for (size_t total = 0; total < stream.size(); total += pieces.back()) pieces.push_back(1 + random() % 3000);
    splits.push_back({"random chunks " + std::to_string(round), pieces});
  }
  for (const auto& [name, pieces] : splits) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Cut(stream, pieces, true, &ok), whole);
    EXPECT_TRUE(ok);
  }
}

// The frames take 30 and 13 bytes, so with steps of 7 the fifth piece, bytes 28 to 34, holds the
// end of one and the start of the next.
TEST(FrameCutter, ReceivingStraightIntoTheBuffer) {
  Recorder recorder;
  CFrameCutter cutter(&recorder, false);
  Bytes stream = Join({Frame(5, 20), Frame(6, 3)});
  for (size_t sent = 0; sent < stream.size();) {
    size_t size = std::min<size_t>(7, stream.size() - sent);
    ASSERT_GE(cutter.ReceiveRoom(), static_cast<int>(size));
    std::memcpy(cutter.ReceiveSpace(), stream.data() + sent, size);
    ASSERT_TRUE(cutter.Received(static_cast<int>(size)));
    sent += size;
  }
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[1].type, 6);
}

TEST(FrameCutter, LinkEndsAtTheFirstBadFrame) {
  Bytes tooLong = Frame(5, 0);
  // Bytes 6 and 7 are the body length. No body follows, so the header alone must be enough to
  // refuse the frame.
  tooLong[6] = 0x01;
  tooLong[7] = 0x20;  // 8,193
  struct Case {
    const char* name;
    Bytes stream;
    bool realtime;
    size_t framesBefore;
  } cases[] = {
      {"body longer than 8192", tooLong, true, 0},
      {"part index equal to the count", Frame(5, 4, '@', 2, 2), true, 0},
      {"slow marker on the request link", Join({Frame(5, 4), Frame(8, 4, '#')}), false, 1},
      {"unknown marker", Join({Frame(5, 4), Frame(8, 4, 'X')}), true, 1},
      {"part count 0", Frame(5, 4, '@', 0, 0), false, 0},
      {"frame refused by the client", Join({Frame(5, 1), Frame(Recorder::kRefusedType, 1), Frame(6, 1)}), false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each stream goes in whole and then byte by byte; the failure must come after the same number
    // of frames.
    for (std::vector<size_t> pieces : {std::vector<size_t>{}, std::vector<size_t>(c.stream.size(), 1)}) {
      bool ok = true;
      EXPECT_EQ(Cut(c.stream, pieces, c.realtime, &ok).size(), c.framesBefore);
      EXPECT_FALSE(ok);
    }
  }
}

TEST(FrameCutter, ResetStartsAtAHeaderBoundary) {
  Recorder recorder;
  CFrameCutter cutter(&recorder, false);
  Bytes first = Frame(5, 100);
  // The header and 50 of the 100 body bytes. Without the Reset, the start of the second frame
  // would be taken as the missing 50.
  ASSERT_TRUE(cutter.Feed(first.data(), 60));
  cutter.Reset();
  Bytes second = Frame(6, 100);
  ASSERT_TRUE(cutter.Feed(second.data(), static_cast<int>(second.size())));
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(recorder.seen[0].type, 6);
  // With no partial frame left over, the whole buffer is free again.
  EXPECT_EQ(cutter.ReceiveRoom(), kMaxFrameSize);
}

}  // namespace

/*
 * Tests the decoder from two sides: streams made by the test server's encoder must come back
 * unchanged, and streams built code by code pin the exact behaviour at the edges. Stream writes
 * such codes in the layout the decoder reads, tracking the code width as it changes. All cases
 * share one decoder, so each also checks that Decompress starts afresh after whatever the previous
 * stream left. Results tell apart a foreign stream, a corrupt one and an output that is too small.
 */
#include "feed/link/lcompress_lite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "feed/link/infohead.h"
#include "tools/testserver/lzw_encoder.h"
#include "tools/testserver/tests/lzw_inputs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One decoder for every case, as a client keeps it: state left by one stream
// must never leak into the next.
LCompressLite& Decoder() {
  static auto decoder = std::make_unique<LCompressLite>();
  return *decoder;
}

// On failure `out` is emptied, so failing cases can expect empty output whatever the decoder had
// written before it gave up.
int Decode(const Bytes& stream, int capacity, Bytes* out) {
  out->assign(capacity, 0xEE);
  int length = -1;
  int result = Decoder().Decompress(stream.data(), static_cast<int>(stream.size()), out->data(), capacity, &length);
  out->resize(result == LCompressLite::kOk ? length : 0);
  return result;
}

Bytes RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

TEST(LCompressLite, DecodesWhatTheServerEncodes) {
  Bytes gbk;
  while (gbk.size() < 12000) {
    Bytes part = Text("上海期货 大连商品 郑州商品 美汇 上海黄金 LME 收到错误的包头");
    gbk.insert(gbk.end(), part.begin(), part.end());
  }
  struct Case {
    const char* name;
    Bytes input;
  } cases[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"repeated runs", RepeatedRuns(700000)},
      {"random bytes", RandomBytes(200000, 3)},
      {"GBK text", gbk},
      {"largest body", RandomBytes(16379, 5)},
      {"one long run", Bytes(16379, 0x20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes stream = testserver::LzwEncode(c.input);
    // The decoder wants 5 free bytes before it takes another code, even the end code, so the
    // buffer must exceed the text by that much.
    int capacity = std::max<int>(kDecodeBufferSize, static_cast<int>(c.input.size()) + 5);
    Bytes out;
    ASSERT_EQ(Decode(stream, capacity, &out), LCompressLite::kOk);
    EXPECT_EQ(out, c.input);
  }
}

// With those 5 bytes kept free, 16,379 is the longest body the buffer takes; one byte more is
// refused.
TEST(LCompressLite, BodyLongerThanTheDecodeBufferAllowsIsRefused) {
  Bytes out;
  EXPECT_EQ(Decode(testserver::LzwEncode(RandomBytes(16379, 9)), kDecodeBufferSize, &out), LCompressLite::kOk);
  EXPECT_EQ(Decode(testserver::LzwEncode(RandomBytes(16380, 9)), kDecodeBufferSize, &out),
            LCompressLite::kOutputFull);
}

// Writes codes most significant bit first after the stream marker.
class Stream {
 public:
  Stream() : bytes_(Text("WMC15")) {}
  // The width changes only after the code is written, so a widen or reset code itself still has
  // the old width. Widening adds one bit and a reset returns to 9.
  Stream& Code(uint32_t code) {
    for (int bit = width_ - 1; bit >= 0; --bit) PutBit(code >> bit & 1);
    if (code == 257) ++width_;
    if (code == 258) width_ = 9;
    return *this;
  }
  Stream& Codes(std::initializer_list<uint32_t> codes) {
    for (uint32_t code : codes) Code(code);
    return *this;
  }
  Stream& Repeat(uint32_t code, int times) {
    for (int i = 0; i < times; ++i) Code(code);
    return *this;
  }
  // Dropping bytes cuts the last code short: two 9-bit codes fill 3 bytes, and without the last
  // only 16 bits remain, one whole code and 7 stray bits. The stream itself is not changed, so
  // codes can be added after a call.
  Bytes Done(size_t dropBytes = 0) const {
    Bytes bytes = bytes_;
    bytes.resize(bytes.size() - dropBytes);
    return bytes;
  }

 private:
  void PutBit(uint32_t bit) {
    // used_ counts the bits after the marker; each eighth one opens a new byte, which fills from
    // its highest bit down.
    if (used_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<uint8_t>(bit << (7 - used_ % 8));
    ++used_;
  }
  Bytes bytes_;
  int width_ = 9;
  int used_ = 0;
};

constexpr uint32_t kEnd = 256, kWiden = 257, kReset = 258;

// Codes below 256 are literals and the first free dictionary code is 259. After 'a', 'b' entry 259
// is "ab". A code not yet defined stands for the previous string plus its own first byte: 'a',
// 259, 260 gives "a", "aa", "aaa". Seven widenings make 16-bit codes, enough for 40000, and 24
// make 33 bits, which is too wide.
TEST(LCompressLite, HandMadeStreams) {
  struct Case {
    const char* name;
    Bytes stream;
    int capacity;
    int result;
    std::string output;
  } cases[] = {
      {"wrong marker", Bytes{'W', 'M', 'C', '1', '4', 0, 0}, 64, LCompressLite::kNotLCompress, ""},
      {"shorter than the marker", Text("WMC1"), 64, LCompressLite::kNotLCompress, ""},
      {"marker only", Text("WMC15"), 64, LCompressLite::kOk, ""},
      {"end code first", Stream().Code(kEnd).Done(), 64, LCompressLite::kOk, ""},
      {"literals and end", Stream().Codes({'a', 'b', 'c', kEnd}).Done(), 64, LCompressLite::kOk, "abc"},
      {"no end code", Stream().Codes({'a', 'b'}).Done(), 64, LCompressLite::kOk, "ab"},
      {"last code cut off", Stream().Codes({'a', 'b'}).Done(1), 64, LCompressLite::kOk, "a"},
      {"dictionary code", Stream().Codes({'a', 'b', 259, kEnd}).Done(), 64, LCompressLite::kOk, "abab"},
      {"widen", Stream().Codes({'a', kWiden, 'b', 259, kEnd}).Done(), 64, LCompressLite::kOk, "abab"},
      // After the reset 259 is "cd", not "ab", and codes run on unaligned.
      {"reset", Stream().Codes({'a', 'b', kReset, 'c', 'd', 259, kEnd}).Done(), 64, LCompressLite::kOk, "abcdcd"},
      {"reset narrows", Stream().Codes({'a', kWiden, kWiden, kReset, 'b', kEnd}).Done(), 64, LCompressLite::kOk,
       "ab"},
      {"code equal to the next free", Stream().Codes({'a', 259, 260, kEnd}).Done(), 64, LCompressLite::kOk,
       "aaaaaa"},
      {"code above the next free", Stream().Codes({'x', 'a', 300, kEnd}).Done(), 64, LCompressLite::kOk, "xaaa"},
      {"string starting at a code the stack cannot hold",
       Stream().Code('a').Repeat(kWiden, 7).Codes({40000, 40001}).Done(), 64, LCompressLite::kCorrupt, ""},
      {"prefix above 32767", Stream().Code('a').Repeat(kWiden, 7).Codes({40000, 'b', 260}).Done(), 64,
       LCompressLite::kCorrupt, ""},
      // Entry 300 was written by the warm-up stream; a reset must have cleared it.
      {"cleared entry", Stream().Codes({300, 259, kEnd}).Done(), 64, LCompressLite::kOk,
       std::string("\x2C\0\0\x2C", 4)},
      {"prefix chain in a cycle", Stream().Codes({260, 259, 'a', 260}).Done(), 64, LCompressLite::kCorrupt, ""},
      {"wider than 32 bits", Stream().Code('a').Repeat(kWiden, 24).Done(), 64, LCompressLite::kCorrupt, ""},
      {"nothing fits", Stream().Codes({'a', kEnd}).Done(), 0, LCompressLite::kOutputFull, ""},
      // 15 bytes written leave the 5 bytes of room asked for, but the next
      // string is 6 bytes long.
      {"string longer than the room left", Stream().Codes({'a', 259, 260, 261, 262, 263}).Done(), 20,
       LCompressLite::kOutputFull, ""},
      {"same string with room", Stream().Codes({'a', 259, 260, 261, 262, 263}).Done(), 21,
       LCompressLite::kOk, std::string(21, 'a')},
      {"end code after the room is used", Stream().Codes({'a', 'b', 'c', 'd', 'e', 'f', kEnd}).Done(), 10,
       LCompressLite::kOutputFull, ""},
  };
  // Leaves the shared decoder with a well-filled dictionary, so a case that wrongly reads old
  // entries gives different output.
  Bytes warmUp;
  ASSERT_EQ(Decode(testserver::LzwEncode(RandomBytes(50000, 1)), 50005, &warmUp), LCompressLite::kOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_EQ(Decode(c.stream, c.capacity, &out), c.result);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.output);
  }
}

TEST(LCompressLite, DictionaryNeverGrowsPastItsEnd) {
  // 'a' codes at 16 bits each add an entry; entry 35,072 would be past the end.
  Stream stream;
  // The first 'a' adds no entry and each later one adds one, so 35,072 - 259 repeats fill entries
  // 259 to 35,071. The output is one byte longer than that count, hence 35,072 - 258.
  stream.Code('a').Repeat(kWiden, 7).Repeat('a', 35072 - 259);
  Bytes out;
  ASSERT_EQ(Decode(stream.Done(), 1 << 20, &out), LCompressLite::kOk);
  EXPECT_EQ(out.size(), 35072u - 258u);
  // One more code would need entry 35,072, so the same stream is now refused although the output
  // has ample room.
  stream.Code('a');
  EXPECT_EQ(Decode(stream.Done(), 1 << 20, &out), LCompressLite::kCorrupt);
}

}  // namespace

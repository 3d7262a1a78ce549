/*
 * Runs DecodeRealtimeBody over one set of records packed two ways, as LZW and as zlib, and over
 * bytes that are neither. Each case sets gRealtimeDecoder first, because that global carries the
 * last successful decoder from one call to the next, and then checks the result, the remembered
 * decoder and the decoded bytes. A failed decode must leave the memory as it was.
 */
#include "feed/realtime/realtime_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "feed/link/infohead.h"
#include "tools/testserver/lzw_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A zlib stream holding `data` in one stored block.
Bytes ZlibStored(const Bytes& data) {
  // The first two bytes are the zlib header; the third marks a final block that is stored
  // uncompressed.
  Bytes out = {0x78, 0x01, 0x01};
  uint16_t length = static_cast<uint16_t>(data.size());
  // A stored block gives its length and then the complement, low byte first: 384 is 0x0180, so 80
  // 01 7F FE. The 16-bit field limits `data` to 65535 bytes.
  for (uint16_t field : {length, static_cast<uint16_t>(~length)}) {
    out.push_back(static_cast<uint8_t>(field));
    out.push_back(static_cast<uint8_t>(field >> 8));
  }
  out.insert(out.end(), data.begin(), data.end());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  // The Adler-32 checksum goes out high byte first, unlike the length fields above.
  uint32_t adler = b << 16 | a;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
  return out;
}

TEST(RealtimeDecoder, TriesTheDecoderThatWorkedLastAndRemembersTheWinner) {
  // 384 bytes make three whole records of 128 bytes.
  const Bytes records(384, 0x5A);
  const Bytes lzw = testserver::LzwEncode(records);
  const Bytes zlib = ZlibStored(records);
  const Bytes garbage = {'n', 'o', 't', ' ', 'a', ' ', 'b', 'o', 'd', 'y'};
  auto decoder = std::make_unique<LCompressLite>();
  struct Case {
    const char* name;
    DWORD before;
    const Bytes* body;
    bool withDecoder;
    bool decoded;
    DWORD after;
  } cases[] = {
      {"untried, LZW body", kRealtimeDecoderUntried, &lzw, true, true, kRealtimeDecoderLCompress},
      {"untried, zlib body", kRealtimeDecoderUntried, &zlib, true, true, kRealtimeDecoderZlib},
      {"LZW last, zlib body", kRealtimeDecoderLCompress, &zlib, true, true, kRealtimeDecoderZlib},
      {"zlib last, LZW body", kRealtimeDecoderZlib, &lzw, true, true, kRealtimeDecoderLCompress},
      {"zlib last, zlib body", kRealtimeDecoderZlib, &zlib, true, true, kRealtimeDecoderZlib},
      {"untried, neither", kRealtimeDecoderUntried, &garbage, true, false, kRealtimeDecoderUntried},
      {"zlib last, neither", kRealtimeDecoderZlib, &garbage, true, false, kRealtimeDecoderZlib},
      {"no LZW decoder, LZW body", kRealtimeDecoderLCompress, &lzw, false, false, kRealtimeDecoderLCompress},
      {"no LZW decoder, zlib body", kRealtimeDecoderUntried, &zlib, false, true, kRealtimeDecoderZlib},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so no row depends on the winner of the row before it.
    gRealtimeDecoder = c.before;
    Bytes out(kDecodeBufferSize);
    int length = -1;
    EXPECT_EQ(DecodeRealtimeBody(c.withDecoder ? decoder.get() : nullptr, c.body->data(),
                                 static_cast<int>(c.body->size()), out.data(), kDecodeBufferSize, &length),
              c.decoded);
    EXPECT_EQ(gRealtimeDecoder, c.after);
    if (c.decoded) {
      EXPECT_EQ(Bytes(out.begin(), out.begin() + length), records);
    }
  }
}

}  // namespace

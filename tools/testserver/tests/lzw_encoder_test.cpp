/*
 * Encodes inputs from empty to 700000 bytes and walks each stream's codes to check its framing,
 * widths, resets and decoded length; the walk tracks string lengths, not bytes.
 */
#include "tools/testserver/lzw_encoder.h"

#include <gtest/gtest.h>

#include "tools/testserver/tests/lzw_inputs.h"
#include "tools/testserver/tests/lzw_walk.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(LzwEncoder, StreamShape) {
  struct Case {
    const char* name;
    Bytes input;
    int minResets;
    // Matched exactly, unlike minResets; end, widen and reset codes don't count, so empty input
    // gives 0.
    int maxWidth;
  } cases[] = {
      {"empty", {}, 0, 0},
      {"one byte", {0x41}, 0, 9},
      {"short text", Bytes(50, 'x'), 0, 9},
      {"repeated runs", RepeatedRuns(700000), 3, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LzwWalk walk = WalkLzw(testserver::LzwEncode(c.input));
    EXPECT_TRUE(walk.magic);
    EXPECT_TRUE(walk.ended);
    EXPECT_TRUE(walk.zeroPadding);
    EXPECT_FALSE(walk.widenedEarly);
    EXPECT_GE(walk.resets, c.minResets);
    EXPECT_EQ(walk.maxWidth, c.maxWidth);
    // 32767 is the largest code that fits in 15 bits.
    EXPECT_LE(walk.maxCode, 32767u);
    EXPECT_EQ(walk.decodedLength, c.input.size());
  }
}

}  // namespace

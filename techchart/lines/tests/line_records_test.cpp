// The stored records of drawing lines and reference lines, byte for byte.
#include "techchart/lines/line_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace kxtest {
namespace {

void Put32(std::vector<BYTE>& b, size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); }

// One drawing-line record laid out by hand from the file's layout.
std::vector<BYTE> HandMadeLineFile() {
  std::vector<BYTE> b(8 + 356, 0);
  std::memcpy(b.data(), "PSL6", 4);
  Put32(b, 4, 1);
  BYTE* r = b.data() + 8;
  std::memcpy(r + 0, "MACD", 4);
  const int period = 8;
  std::memcpy(r + 16, &period, 4);
  std::memcpy(r + 20, "dce", 3);
  std::memcpy(r + 29, "a01", 3);
  const WORD tool = 15;
  std::memcpy(r + 36, &tool, 2);
  const DWORD t0 = 0x12345678, t1 = 0x9ABCDEF0;
  std::memcpy(r + 38, &t0, 4);
  std::memcpy(r + 42, &t1, 4);
  const float v0 = 3512.5f, v1 = -1.25f;
  std::memcpy(r + 48, &v0, 4);
  std::memcpy(r + 52, &v1, 4);
  std::memcpy(r + 56, "text", 4);
  const int height = 15, style = 2;
  const DWORD colour = 0x00112233;
  std::memcpy(r + 312, &height, 4);
  std::memcpy(r + 316, &colour, 4);
  std::memcpy(r + 320, &style, 4);
  std::memcpy(r + 324, "Tahoma", 6);
  return b;
}

TEST(LineRecordsTest, LineFileMatchesItsLayoutAndRoundTrips) {
  const std::vector<BYTE> bytes = HandMadeLineFile();
  std::vector<LINEREC> records;
  ASSERT_EQ(ParseLineFile(bytes.data(), bytes.size(), records), RecordFileRead::kOk);
  ASSERT_EQ(records.size(), 1u);
  const LINEREC& r = records[0];
  EXPECT_STREQ(r.indicator, "MACD");
  EXPECT_EQ(r.period, 8);
  EXPECT_STREQ(r.market, "dce");
  EXPECT_STREQ(r.code, "a01");
  EXPECT_EQ(r.tool, 15);
  const DWORD time0 = r.time[0], time1 = r.time[1];
  const float value0 = r.value[0];
  EXPECT_EQ(time0, 0x12345678u);
  EXPECT_EQ(time1, 0x9ABCDEF0u);
  EXPECT_EQ(value0, 3512.5f);
  EXPECT_EQ(r.value[1], -1.25f);
  EXPECT_STREQ(r.text, "text");
  EXPECT_EQ(r.fontHeight, 15);
  EXPECT_EQ(r.colour, 0x00112233u);
  EXPECT_EQ(r.fontStyle, 2);
  EXPECT_STREQ(r.faceName, "Tahoma");
  EXPECT_EQ(BuildLineFile(records), bytes);

  // Keys: market and code without regard to case, the period exactly.
  EXPECT_TRUE(LineRecordMatches(r, "DCE", "A01", 8));
  EXPECT_FALSE(LineRecordMatches(r, "dce", "a01", 12));
  EXPECT_FALSE(LineRecordMatches(r, "dce", "a011", 8));
  EXPECT_FALSE(LineRecordMatches(r, "dc", "a01", 8));
}

// A file reads as the program's own when every byte past the header is in a
// record read: the count's records, or fewer when the file ends early on a
// record boundary. Bytes past them (a count word lower than the records held,
// a piece of a record) would be lost by a rewrite; another magic or no header
// is not this file at all.
TEST(LineRecordsTest, OnlyFilesWhoseBytesAreAllReadAreTheirOwn) {
  const std::vector<BYTE> one = HandMadeLineFile();
  const auto file = [&](int records, DWORD count, int extraBytes) {
    std::vector<BYTE> b(one.begin(), one.begin() + 8);
    for (int i = 0; i < records; ++i) b.insert(b.end(), one.begin() + 8, one.end());
    if (extraBytes < 0) b.resize(b.size() - static_cast<size_t>(-extraBytes));
    b.insert(b.end(), static_cast<size_t>(extraBytes > 0 ? extraBytes : 0), 0x5A);
    Put32(b, 4, count);
    return b;
  };
  const struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    RecordFileRead outcome;
    size_t records;
  } cases[] = {
      {"as written", file(1, 1, 0), RecordFileRead::kOk, 1},
      {"empty as written", file(0, 0, 0), RecordFileRead::kOk, 0},
      {"ends early on a record boundary", file(2, 3, 0), RecordFileRead::kOk, 2},
      {"a count far beyond the bytes", file(1, 0xFFFFFFFF, 0), RecordFileRead::kOk, 1},
      {"count lower than the records", file(3, 1, 0), RecordFileRead::kUncounted, 0},
      {"count 0 over a record", file(1, 0, 0), RecordFileRead::kUncounted, 0},
      {"bytes after the counted records", file(1, 1, 4), RecordFileRead::kUncounted, 0},
      {"a piece of a counted record", file(1, 1, -1), RecordFileRead::kUncounted, 0},
      {"a piece of a record past the count", file(1, 5, 100), RecordFileRead::kUncounted, 0},
      {"no whole header", std::vector<BYTE>(one.begin(), one.begin() + 7), RecordFileRead::kBadMagic, 0},
      {"nothing", {}, RecordFileRead::kBadMagic, 0},
  };
  for (const Case& c : cases) {
    std::vector<LINEREC> records(3);
    EXPECT_EQ(ParseLineFile(c.bytes.data(), c.bytes.size(), records), c.outcome) << c.what;
    EXPECT_EQ(records.size(), c.records) << c.what;
    if (c.outcome == RecordFileRead::kOk) EXPECT_EQ(BuildLineFile(records).size(), c.bytes.size()) << c.what;
  }
  std::vector<LINEREC> records;
  std::vector<BYTE> foreign = one;
  foreign[3] = '5';
  EXPECT_EQ(ParseLineFile(foreign.data(), foreign.size(), records), RecordFileRead::kBadMagic);
  EXPECT_EQ(ParseLineFile(nullptr, 0, records), RecordFileRead::kBadMagic);
  std::vector<REFLINEREC> refs;
  EXPECT_EQ(ParseRefLineFile(one.data(), one.size(), refs), RecordFileRead::kBadMagic);
  std::vector<BYTE> refFile(8 + 2 * sizeof(REFLINEREC), 0);
  std::memcpy(refFile.data(), "PSR1", 4);
  Put32(refFile, 4, 1);
  EXPECT_EQ(ParseRefLineFile(refFile.data(), refFile.size(), refs), RecordFileRead::kUncounted);
  Put32(refFile, 4, 2);
  EXPECT_EQ(ParseRefLineFile(refFile.data(), refFile.size(), refs), RecordFileRead::kOk);
  EXPECT_EQ(refs.size(), 2u);
}

TEST(LineRecordsTest, FieldsAreBoundedBothWays) {
  char field[7];
  CopyField(field, sizeof field, "ABCDEFGHIJ");
  EXPECT_EQ(std::memcmp(field, "ABCDEF\0", 7), 0);
  // A full field without terminator reads as its 7 bytes.
  std::memcpy(field, "ABCDEFG", 7);
  char out[8];
  ReadField(out, field, sizeof field);
  EXPECT_STREQ(out, "ABCDEFG");
  EXPECT_TRUE(RecordKeyMatches("SHFE\0\0\0\0\0", field, "shfe", "abcdefg"));
  EXPECT_FALSE(RecordKeyMatches("SHFE\0\0\0\0\0", field, "shfe", "abcdefgh"));
  // Both ways a cut keeps whole characters: a line's text of characters whose
  // second byte is "|" written into too small a field, and a stored field
  // that ends in a lead byte.
  CopyField(field, sizeof field, "A\x96\x7C\x96\x7C\x96\x7C");
  EXPECT_STREQ(field, "A\x96\x7C\x96\x7C");
  std::memcpy(field, "\x96\x7C\x96\x7C\x96\x7C\x96", 7);
  ReadField(out, field, sizeof field);
  EXPECT_STREQ(out, "\x96\x7C\x96\x7C\x96\x7C");
}

TEST(LineRecordsTest, RefLineRecordEndsAtTheFirstNaN) {
  std::vector<BYTE> b(8 + 160, 0);
  std::memcpy(b.data(), "PSR1", 4);
  Put32(b, 4, 1);
  BYTE* r = b.data() + 8;
  std::memcpy(r, "czce", 4);
  std::memcpy(r + 9, "SR601", 5);
  r[16] = 2;
  r[17] = 0;
  const double v0 = 5123.25, v1 = 5200;
  std::memcpy(r + 32, &v0, 8);
  std::memcpy(r + 40, &v1, 8);
  std::memset(r + 48, 0xFF, 8);
  std::vector<REFLINEREC> records;
  ASSERT_EQ(ParseRefLineFile(b.data(), b.size(), records), RecordFileRead::kOk);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(RefLineCount(records[0]), 2);
  EXPECT_EQ(records[0].decimals[0], 2);
  EXPECT_EQ(records[0].value[0], 5123.25);
  EXPECT_TRUE(RecordKeyMatches(records[0].market, records[0].code, "CZCE", "sr601"));
  EXPECT_EQ(BuildRefLineFile(records), b);
  // Sixteen values: no end mark, all sixteen count.
  for (int i = 0; i < 16; ++i) records[0].value[i] = i;
  EXPECT_EQ(RefLineCount(records[0]), 16);
  const double end = RefLineEnd();
  BYTE endBytes[8];
  std::memcpy(endBytes, &end, 8);
  for (BYTE x : endBytes) EXPECT_EQ(x, 0xFF);
}

}  // namespace
}  // namespace kxtest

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

TEST(LineRecordsTest, ShortOrForeignFilesLoadOnlyWholeRecords) {
  std::vector<BYTE> bytes = HandMadeLineFile();
  std::vector<LINEREC> records;
  // A count far beyond the bytes: only the whole records present.
  Put32(bytes, 4, 0xFFFFFFFF);
  ASSERT_EQ(ParseLineFile(bytes.data(), bytes.size(), records), RecordFileRead::kOk);
  EXPECT_EQ(records.size(), 1u);
  ASSERT_EQ(ParseLineFile(bytes.data(), bytes.size() - 1, records), RecordFileRead::kOk);
  EXPECT_TRUE(records.empty());
  // A smaller count wins over the bytes.
  Put32(bytes, 4, 0);
  ASSERT_EQ(ParseLineFile(bytes.data(), bytes.size(), records), RecordFileRead::kOk);
  EXPECT_TRUE(records.empty());
  // Another magic, or no header at all, is a file to delete.
  bytes[3] = '5';
  EXPECT_EQ(ParseLineFile(bytes.data(), bytes.size(), records), RecordFileRead::kBadMagic);
  EXPECT_EQ(ParseLineFile(bytes.data(), 7, records), RecordFileRead::kBadMagic);
  EXPECT_EQ(ParseLineFile(nullptr, 0, records), RecordFileRead::kBadMagic);
  std::vector<REFLINEREC> refs;
  const std::vector<BYTE> lineFile = HandMadeLineFile();
  EXPECT_EQ(ParseRefLineFile(lineFile.data(), lineFile.size(), refs), RecordFileRead::kBadMagic);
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

/*
 * Reads the generated images back at literal byte offsets and checks the session times and the
 * effect of the seed. The offsets are repeated here instead of taken from the generator, so a
 * moved field there fails a test here.
 */
#include "tools/testserver/universe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using testserver::Universe;

// Stops at the first zero byte or at the field's end, so a field filled to its last byte is not
// read beyond it.
std::string Field(const std::vector<uint8_t>& bytes, size_t at, size_t size) {
  const char* text = reinterpret_cast<const char*>(bytes.data() + at);
  return std::string(text, strnlen(text, size));
}

// The low byte comes first: 0x10, 0x01 reads as 0x0110 = 272.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

TEST(UniverseTest, ImagesHoldEveryMarketInTheRecordLayouts) {
  const Universe universe(7);
  const std::vector<uint8_t> markets = universe.MarketFile();
  ASSERT_EQ(markets.size(), universe.markets().size() * testserver::kMarketRecordSize);
  // The order matters: a market's position here is also its number in the name tables.
  const char* names[] = {"上海期货", "大连商品", "郑州商品", "美汇", "上海黄金", "LME", "沪深股票"};
  for (size_t m = 0; m < std::size(names); ++m) {
    SCOPED_TRACE(m);
    const size_t base = m * testserver::kMarketRecordSize;
    EXPECT_EQ(Field(markets, base + 2, 15), names[m]);
    EXPECT_EQ(Field(markets, base + 17, 9), universe.markets()[m].directory);
    const uint16_t classes = Word(markets, base + 41);
    ASSERT_GE(classes, 1);
    ASSERT_LE(classes, testserver::kMaxClassesPerMarket);

    const std::vector<uint8_t> table = universe.NameTable(m);
    ASSERT_EQ(table.size() % testserver::kNameRecordSize, 0u);
    const size_t count = table.size() / testserver::kNameRecordSize;
    EXPECT_LE(count, Word(markets, base + 39)) << "capacity";
    std::set<std::string> codes;
    for (size_t i = 0; i < count; ++i) {
      const size_t at = i * testserver::kNameRecordSize;
      EXPECT_EQ(table[at], m);
      EXPECT_LT(table[at + 1], classes);
      // The code takes bytes 2 to 8 and the name bytes 9 to 17, so a zero in the last byte of each
      // shows that the text was closed within its field.
      EXPECT_EQ(table[at + 8], 0) << "code terminated";
      EXPECT_EQ(table[at + 17], 0) << "name terminated";
      EXPECT_EQ(Word(table, at + 28), i);
      codes.insert(Field(table, at + 2, 7));
    }
    EXPECT_EQ(codes.size(), count) << "codes are unique";
  }
  // One past the last market must give an empty table.
  EXPECT_TRUE(universe.NameTable(universe.markets().size()).empty());

  const std::vector<uint8_t> zones = universe.ZoneFile();
  ASSERT_EQ(zones.size(), testserver::kZoneFileSize);
  EXPECT_EQ(zones[0], universe.zones().size());
  EXPECT_EQ(Field(zones, 23816 + 1, 32), "北京时间");
}

// The client rolls a class's trading day two minutes after its roll minute
// and counts a day as running only on the market date of that roll: a class
// whose sessions began before its roll on the same date would never be live.
TEST(UniverseTest, EveryClassRollsBeforeItsFirstSessionOfTheDay) {
  const Universe universe(7);
  for (const testserver::Market& market : universe.markets()) {
    for (const testserver::InstrumentClass& cls : market.classes) {
      SCOPED_TRACE(market.directory + " " + std::to_string(&cls - market.classes.data()));
      ASSERT_FALSE(cls.sessions.empty());
      // A class that opens at minute 0 leaves no room for a roll two minutes earlier.
      if (cls.sessions.front().open == 0 && cls.rollMinute == 0) continue;  // round the clock
      // For a roll at 08:30 and an open at 09:00 this is 512 <= 540.
      EXPECT_LE(cls.rollMinute + 2, cls.sessions.front().open);
      for (const testserver::Session& session : cls.sessions) EXPECT_LT(session.open, session.close);
    }
  }
}

TEST(UniverseTest, SameSeedSameUniverse) {
  EXPECT_EQ(Universe(3).NameTable(0), Universe(3).NameTable(0));
  bool differs = false;
  // The seed decides only the first month and the number of months, 24 combinations for this
  // table, so two seeds may agree; several are tried until one differs.
  for (uint32_t seed = 4; seed < 12 && !differs; ++seed) differs = Universe(3).NameTable(0) != Universe(seed).NameTable(0);
  EXPECT_TRUE(differs);
}

}  // namespace

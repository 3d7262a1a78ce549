#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <vector>

#include "tools/testserver/byte_fields.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/today_clock.h"
#include "tools/testserver/universe.h"

namespace {

using testserver::Read;
using testserver::TodayQuote;

constexpr size_t kTradeRecordSize = 28;

time_t Utc(int year, int month, int day, int hour, int minute) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return timegm(&t);
}

// The metals class trades 01:00-05:00, 13:00-14:15, 14:30-15:30 and
// 17:30-19:00 on a clock 12 hours behind UTC: 465 minutes a day.
TEST(LiveTodayTest, MinuteCountFollowsTheClassClock) {
  const testserver::Universe universe(7);
  const testserver::Market& shfe = universe.markets()[0];
  ASSERT_EQ(shfe.directory, "shfe");
  const testserver::InstrumentClass& metals = shfe.classes[0];
  struct Case {
    const char* when;
    time_t utc;
    size_t count;
  } cases[] = {
      {"Monday 00:45, before the first session", Utc(2026, 12, 14, 12, 45), 1},
      {"Monday 01:00, the first minute", Utc(2026, 12, 14, 13, 0), 2},
      {"Monday 14:00, in the second session", Utc(2026, 12, 15, 2, 0), 240 + 60 + 2},
      {"Monday 14:20, in a break", Utc(2026, 12, 15, 2, 20), 240 + 75 + 2},
      {"Monday 19:00, after the last session", Utc(2026, 12, 15, 7, 0), 466},
      {"Saturday 14:00", Utc(2026, 12, 20, 2, 0), 466},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    EXPECT_EQ(testserver::TodayMinuteCount(shfe, metals, c.utc), c.count);
  }
}

// The series a client loads while the feed runs ends at the feed's day
// exactly, so that the feed's next quote, whose volume is larger, carries
// the last minute on; and a client holding part of it gets the rest alike.
TEST(LiveTodayTest, TradeRecordsEndAtTheLiveDay) {
  const TodayQuote day{5003.0f, 3177, 987.0f};
  const std::vector<uint8_t> all = testserver::TradeRecords(4, 0, 302, day);
  ASSERT_EQ(all.size(), 302 * kTradeRecordSize);
  float volume = 0;
  for (size_t i = 0; i < 302; ++i) {
    const float next = Read<float>(all, i * kTradeRecordSize + 4);
    EXPECT_LE(volume, next) << i;
    EXPECT_EQ(next, std::floor(next)) << i;  // whole lots
    volume = next;
  }
  const size_t last = 301 * kTradeRecordSize;
  EXPECT_EQ(Read<uint32_t>(all, last), 3177u);
  EXPECT_EQ(Read<float>(all, last + 4), 5003.0f);
  EXPECT_EQ(Read<float>(all, last + 8), 987.0f);

  const std::vector<uint8_t> tail = testserver::TradeRecords(4, 300, 302, day);
  EXPECT_EQ(tail, std::vector<uint8_t>(all.end() - 2 * kTradeRecordSize, all.end()));
}

}  // namespace

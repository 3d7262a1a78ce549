#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "tools/testserver/byte_fields.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/today_clock.h"
#include "tools/testserver/universe.h"
#include "tools/testserver/loopback.h"
#include "tools/testserver/wire_frame.h"

namespace {

using testserver::Read;
using testserver::TodayQuote;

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

// A plain subscriber on the feed's port: the quote records it receives.
class Subscriber {
 public:
  explicit Subscriber(uint16_t port) {
    fd_ = testserver::ConnectLoopback(port);
    connected_ = fd_ >= 0;
  }
  ~Subscriber() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return connected_; }

  void Subscribe(uint8_t market, uint16_t index) {
    testserver::Frame frame;
    frame.type = testserver::kTypeSubscribe;
    frame.body.assign(testserver::kSubscribeBodyBytes, 0);
    frame.body[0] = market;
    frame.body[1] = static_cast<uint8_t>(index);
    frame.body[2] = static_cast<uint8_t>(index >> 8);
    frame.body[testserver::kSubscribeKeySlots * 3] = 1;  // one key
    const std::vector<uint8_t> bytes = testserver::EncodeFrame(frame);
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }

  // At least `count` quote records, or fewer when the feed stays quiet for the patience.
  std::vector<std::vector<uint8_t>> Quotes(size_t count) {
    std::vector<std::vector<uint8_t>> quotes;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (quotes.size() < count && std::chrono::steady_clock::now() < end) {
      pollfd entry{fd_, POLLIN, 0};
      if (poll(&entry, 1, 100) <= 0) continue;
      uint8_t buffer[8192];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      reader_.Push(buffer, static_cast<size_t>(n));
      testserver::Frame frame;
      while (reader_.Next(&frame) == testserver::FrameReader::Status::kFrame) {
        if (frame.type != testserver::kTypeRealtimeRecords) continue;
        for (size_t at = 0; at + testserver::kRealtimeRecordBytes <= frame.body.size();
             at += testserver::kRealtimeRecordBytes)
          quotes.emplace_back(frame.body.begin() + static_cast<std::ptrdiff_t>(at),
                              frame.body.begin() + static_cast<std::ptrdiff_t>(at + testserver::kRealtimeRecordBytes));
      }
    }
    return quotes;
  }

 private:
  static constexpr auto kPatience = std::chrono::seconds(5);
  int fd_ = -1;
  bool connected_ = false;
  testserver::FrameReader reader_;
};

// Today's minutes a client loads while the feed runs today end at the
// feed's day, so that its next quote, whose volume is larger, carries the
// last minute on; loaded again later, the minutes before stand as they were.
TEST(LiveTodayTest, TheFeedCarriesOnTheDayItGave) {
  const testserver::Universe universe(7);
  testserver::RealtimeOptions options;
  options.quotesPerSecond = 200;
  options.runsToday = true;
  testserver::RealtimeFeed feed(universe, options);
  ASSERT_TRUE(feed.Start());
  const testserver::Market& shfe = universe.markets()[0];
  const size_t count = testserver::TodayMinuteCount(shfe, testserver::ClassOf(shfe, 3), std::time(nullptr));
  const std::vector<TodayQuote> first = feed.Today(0, 3, count);
  ASSERT_EQ(first.size(), count);
  float volume = 0;
  for (size_t i = 0; i < count; ++i) {
    EXPECT_LE(volume, first[i].volume) << i;
    EXPECT_EQ(first[i].volume, std::floor(first[i].volume)) << i;  // whole lots
    volume = first[i].volume;
  }
  EXPECT_GE(volume, testserver::kTodayMinuteVolume * static_cast<float>(count));

  Subscriber subscriber(feed.port());
  ASSERT_TRUE(subscriber.connected());
  subscriber.Subscribe(0, 3);
  const std::vector<std::vector<uint8_t>> quotes = subscriber.Quotes(20);
  ASSERT_GE(quotes.size(), 20u);
  float level = first.back().level;
  for (const std::vector<uint8_t>& quote : quotes) {
    const float traded = Read<float>(quote, 32);
    EXPECT_EQ(Read<float>(quote, 24), volume + traded);
    EXPECT_LE(std::fabs(Read<float>(quote, 28) - level), traded);  // open interest
    volume = Read<float>(quote, 24);
    level = Read<float>(quote, 28);
  }

  // The clock may have entered the next minute meanwhile.
  const size_t now = testserver::TodayMinuteCount(shfe, testserver::ClassOf(shfe, 3), std::time(nullptr));
  const std::vector<TodayQuote> again = feed.Today(0, 3, now);
  ASSERT_GE(again.size(), count);
  for (size_t i = 0; i + 1 < count; ++i) EXPECT_EQ(again[i].volume, first[i].volume) << i;
  EXPECT_EQ(again.back().volume, volume);
}

}  // namespace

// The server's market agrees with itself at one moment: the minute series,
// the ticks, the day bars, the rankings and the pushed quotes all come from
// the same walk, so every chart fits the quote panel's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tools/testserver/byte_fields.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/server.h"
#include "tools/testserver/tests/plain_link.h"
#include "tools/testserver/universe.h"

namespace {

using testserver::Read;
using Bytes = std::vector<uint8_t>;

// Monday 2026-12-14, 14:00:30 Beijing time (06:00:30 UTC): the metals class is in its third session.
time_t Moment() {
  struct tm t {};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 14;
  t.tm_hour = 6;
  t.tm_sec = 30;
  return timegm(&t);
}

class OneMarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testserver::RealtimeOptions feedOptions;
    feedOptions.quotesPerSecond = 400;
    feedOptions.runsToday = true;
    feedOptions.clock = [] { return Moment(); };
    feed = std::make_unique<testserver::RealtimeFeed>(universe, feedOptions);
    testserver::DataOptions dataOptions;
    dataOptions.compression = testserver::Compression::kNone;
    dataOptions.clock = [] { return Moment(); };
    dataOptions.quoteOf = [this](uint8_t market, uint16_t index) { return feed->StateOf(market, index); };
    data = std::make_unique<testserver::DataService>(universe, dataOptions);
    data->Install(server);
    ASSERT_TRUE(server.Start(0));
    ASSERT_TRUE(feed->Start(0));
  }
  void TearDown() override {
    feed->Stop();
    server.Stop();
  }
  Bytes Request(const std::string& code, size_t size, size_t marketAt, size_t codeAt) const {
    Bytes body(size, 0);
    body[marketAt] = 0;
    std::memcpy(body.data() + codeAt, code.data(), code.size());
    return body;
  }

  const testserver::Universe universe{1};
  testserver::Server server;
  std::unique_ptr<testserver::RealtimeFeed> feed;
  std::unique_ptr<testserver::DataService> data;
};

uint32_t Date(uint32_t packed) { return packed >> 11; }

TEST_F(OneMarketTest, SeriesTicksBarsAndTheQuoteAgree) {
  const uint16_t index = 3;
  const std::string code = universe.markets()[0].instruments[index].code;
  testserver_test::PlainLink link(server.port());
  ASSERT_TRUE(link.connected());

  // Today's minutes: the opening and 75 + 60 + 30 minutes, and the current one.
  Bytes series = Request(code, 14, 1, 2);
  series[0] = 1;
  ASSERT_TRUE(link.Send(testserver::kTypeTrades, series));
  const std::vector<Bytes> parts = link.Parts(testserver::kTypeTrades);
  ASSERT_FALSE(parts.empty());
  std::vector<uint32_t> minutePrices;
  float lastVolume = 0;
  for (size_t p = 0; p < parts.size(); ++p)
    for (size_t at = 14 + (p == 0 ? 16 : 0); at + 28 <= parts[p].size(); at += 28) {
      minutePrices.push_back(Read<uint32_t>(parts[p], at));
      lastVolume = Read<float>(parts[p], at + 4);
    }
  ASSERT_EQ(minutePrices.size(), 75u + 60 + 30 + 2);

  // One tick in each minute run, at the minute's clock time on Monday, at the minute's price.
  ASSERT_TRUE(link.Send(testserver::kTypeTicks, series));
  const Bytes ticks = link.Answer(testserver::kTypeTicks);
  std::vector<uint32_t> tickTimes;
  for (size_t at = 14, k = 1; at + 20 <= ticks.size(); at += 20, ++k) {
    SCOPED_TRACE(k);
    const uint32_t time = Read<uint32_t>(ticks, at);
    EXPECT_EQ(time >> 11, (2026u << 9) | (12u << 5) | 14u);
    const uint32_t clock = (time >> 6 & 0x1F) * 60 + (time & 0x3F);
    EXPECT_TRUE((clock >= 9 * 60 && clock < 10 * 60 + 15) || (clock >= 10 * 60 + 30 && clock < 11 * 60 + 30) ||
                (clock >= 13 * 60 + 30 && clock <= 14 * 60))
        << clock;
    ASSERT_LT(k, minutePrices.size());
    EXPECT_EQ(Read<uint32_t>(ticks, at + 4), minutePrices[k]);
    tickTimes.push_back(time);
  }
  EXPECT_EQ(tickTimes.size(), minutePrices.size() - 1);
  EXPECT_TRUE(std::is_sorted(tickTimes.begin(), tickTimes.end()));

  // The day bars end on Friday; the last one's close is today's previous close.
  Bytes history = Request(code, 22, 1, 2);
  history[0] = 8;
  ASSERT_TRUE(link.Send(testserver::kTypeHistory, history));
  const Bytes bars = link.Answer(testserver::kTypeHistory);
  ASSERT_GE(bars.size(), 14u + 32);
  const uint32_t lastBarTime = Read<uint32_t>(bars, bars.size() - 32);
  const uint32_t lastClose = Read<uint32_t>(bars, bars.size() - 28);
  EXPECT_EQ(Date(lastBarTime), (2026u << 9) | (12u << 5) | 11u);

  // The pushed quote: the last minute's price and volume, the opening's
  // price, a range holding every minute, the day before's close.
  testserver_test::PlainLink subscriber(feed->port());
  ASSERT_TRUE(subscriber.Subscribe({{0, index}}));
  const std::vector<Bytes> quotes = subscriber.Quotes(1);
  ASSERT_FALSE(quotes.empty());
  const Bytes& quote = quotes.front();
  EXPECT_EQ(Read<uint32_t>(quote, 4), lastClose);
  EXPECT_EQ(Read<uint32_t>(quote, 8), minutePrices.front());
  EXPECT_EQ(Read<uint32_t>(quote, 12), *std::max_element(minutePrices.begin(), minutePrices.end()));
  EXPECT_EQ(Read<uint32_t>(quote, 16), *std::min_element(minutePrices.begin(), minutePrices.end()));
  EXPECT_EQ(Read<uint32_t>(quote, 20), minutePrices.back());
  EXPECT_EQ(Read<float>(quote, 24), lastVolume);
  // A walk, not a sawtooth: neighbouring minutes lie close together.
  for (size_t k = 1; k < minutePrices.size(); ++k)
    EXPECT_LE(std::max(minutePrices[k], minutePrices[k - 1]) - std::min(minutePrices[k], minutePrices[k - 1]), 20u) << k;
}

// A ranking of the whole first market by each price column gives every member
// the values of the quote the feed pushes for it.
TEST_F(OneMarketTest, RankingsGiveThePushedQuotesValues) {
  const size_t members = universe.markets()[0].instruments.size();
  ASSERT_LE(members, testserver::kSubscribeKeySlots);
  std::vector<testserver::SubscriptionKey> keys;
  for (size_t i = 0; i < members; ++i) keys.push_back({0, static_cast<uint16_t>(i)});
  testserver_test::PlainLink subscriber(feed->port());
  ASSERT_TRUE(subscriber.Subscribe(keys));
  std::map<uint16_t, Bytes> pushed;
  for (const Bytes& quote : subscriber.Quotes(2 * members)) {
    for (size_t i = 0; i < members; ++i)
      if (std::strncmp(reinterpret_cast<const char*>(quote.data() + 116), universe.markets()[0].instruments[i].code.c_str(), 8) == 0)
        pushed[static_cast<uint16_t>(i)] = quote;
  }
  ASSERT_EQ(pushed.size(), members);

  testserver_test::PlainLink link(server.port());
  struct Column {
    const char* title;
    uint8_t sortCode;
    size_t valueAt;  // in the quote record
    bool twoFloats;
  } columns[] = {{"最新", 4, 20, false}, {"最高", 2, 12, false}, {"开盘", 1, 8, false},
                 {"涨跌", 14, 20, true}, {"幅度%", 15, 20, true}};
  for (const Column& column : columns) {
    SCOPED_TRACE(column.title);
    Bytes body(7 + 256 * 3, 0);
    body[0] = column.sortCode;
    body[1] = 1;  // the whole category block 0: market 0
    ASSERT_TRUE(link.Send(testserver::kTypeRanking, body));
    const Bytes answer = link.Answer(testserver::kTypeRanking);
    const size_t recordSize = column.twoFloats ? 11 : 8;
    ASSERT_EQ(answer.size(), 1 + members * recordSize);
    for (size_t at = 1; at + recordSize <= answer.size(); at += recordSize) {
      const uint16_t index = static_cast<uint16_t>(answer[at + 1] | answer[at + 2] << 8);
      ASSERT_EQ(answer[at], 0);
      ASSERT_TRUE(pushed.count(index));
      EXPECT_EQ(Read<float>(answer, at + 3), static_cast<float>(Read<uint32_t>(pushed[index], column.valueAt))) << index;
      if (column.twoFloats)
        EXPECT_EQ(Read<float>(answer, at + 7), static_cast<float>(Read<uint32_t>(pushed[index], 4))) << index;
    }
  }

  // The bid and ask lots: each instrument's own book, as its quote shows it.
  Bytes body(7 + 256 * 3, 0);
  body[0] = 18;  // the sort code of field 20
  body[1] = 1;
  ASSERT_TRUE(link.Send(testserver::kTypeRanking, body));
  const Bytes answer = link.Answer(testserver::kTypeRanking);
  ASSERT_EQ(answer.size(), 1 + members * 11);
  std::set<float> ratios;
  for (size_t at = 1; at + 11 <= answer.size(); at += 11) {
    const uint16_t index = static_cast<uint16_t>(answer[at + 1] | answer[at + 2] << 8);
    ASSERT_TRUE(pushed.count(index));
    float bid = 0, ask = 0;
    for (size_t level = 0; level < 5; ++level) {
      bid += Read<float>(pushed[index], 40 + level * 8);
      ask += Read<float>(pushed[index], 80 + level * 8);
    }
    EXPECT_EQ(Read<float>(answer, at + 3), bid) << index;
    EXPECT_EQ(Read<float>(answer, at + 7), ask) << index;
    ratios.insert((bid - ask) / (bid + ask));
  }
  EXPECT_GT(ratios.size(), members / 2);
}

}  // namespace

// The server's market agrees with itself at one moment: the minute series,
// the ticks, the day bars, the rankings and the pushed quotes all come from
// the same walk, so every chart fits the quote panel's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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
    feedOptions.clock = [this] { return now.load(); };
    feed = std::make_unique<testserver::RealtimeFeed>(universe, feedOptions);
    testserver::DataOptions dataOptions;
    dataOptions.compression = testserver::Compression::kNone;
    dataOptions.clock = [this] { return now.load(); };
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

  // The records of today's minute series (after its 16-byte header) or ticks, asked for with `held` records held.
  Bytes Series(testserver_test::PlainLink& link, uint8_t type, const std::string& code, uint32_t held,
               std::pair<float, float>* buyAndSell = nullptr) {
    Bytes request = Request(code, 14, 1, 2);
    std::memcpy(request.data() + 10, &held, sizeof held);
    if (!link.Send(type, request)) return {};
    Bytes records;
    const std::vector<Bytes> parts = link.Parts(type);
    for (size_t p = 0; p < parts.size(); ++p) {
      const size_t skip = 14 + (p == 0 && type == testserver::kTypeTrades ? 16 : 0);
      if (p == 0 && buyAndSell && parts[p].size() >= 22) *buyAndSell = {Read<float>(parts[p], 14), Read<float>(parts[p], 18)};
      if (parts[p].size() > skip) records.insert(records.end(), parts[p].begin() + static_cast<std::ptrdiff_t>(skip), parts[p].end());
    }
    return records;
  }

  std::atomic<time_t> now{Moment()};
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

  // The ticks: the day's trades at their minutes' clock times on Monday, the last at the last minute's price.
  const Bytes ticks = Series(link, testserver::kTypeTicks, code, 0);
  ASSERT_GE(ticks.size(), 20 * minutePrices.size());
  std::vector<uint32_t> tickTimes;
  for (size_t at = 0; at + 20 <= ticks.size(); at += 20) {
    const uint32_t time = Read<uint32_t>(ticks, at);
    EXPECT_EQ(time >> 11, (2026u << 9) | (12u << 5) | 14u);
    const uint32_t clock = (time >> 6 & 0x1F) * 60 + (time & 0x3F);
    EXPECT_TRUE((clock >= 9 * 60 && clock < 10 * 60 + 15) || (clock >= 10 * 60 + 30 && clock < 11 * 60 + 30) ||
                (clock >= 13 * 60 + 30 && clock <= 14 * 60))
        << clock;
    tickTimes.push_back(time);
  }
  EXPECT_EQ(Read<uint32_t>(ticks, ticks.size() - 16), minutePrices.back());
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

// The intraday history of a class whose night session closes at midnight
// holds every minute of its days: the bar that ends at 24:00 comes stamped
// 0:00 of the next day, as a client stamps its own minute bars.
TEST_F(OneMarketTest, IntradayHistoryKeepsTheBarThatEndsAtMidnight) {
  const auto& market = universe.markets()[0];
  uint16_t index = 0;
  while (market.instruments[index].cls != 0) ++index;
  ASSERT_EQ(market.classes[0].sessions.back().close, 24 * 60);
  testserver_test::PlainLink link(server.port());
  ASSERT_TRUE(link.connected());
  Bytes history = Request(market.instruments[index].code, 22, 1, 2);
  history[0] = 4;  // five-minute bars
  ASSERT_TRUE(link.Send(testserver::kTypeHistory, history));
  std::vector<uint32_t> times;
  for (const Bytes& part : link.Parts(testserver::kTypeHistory))
    for (size_t at = 14; at + 32 <= part.size(); at += 32) times.push_back(Read<uint32_t>(part, at));
  const size_t perDay = (75 + 60 + 90 + 180) / 5;
  ASSERT_EQ(times.size(), 3 * perDay);
  // Wednesday to Friday: each day's last bar is the next calendar day's 0:00.
  const uint32_t lastBars[] = {(2026u << 9) | (12u << 5) | 10u, (2026u << 9) | (12u << 5) | 11u,
                               (2026u << 9) | (12u << 5) | 12u};
  for (size_t day = 0; day < 3; ++day) {
    const uint32_t last = times[(day + 1) * perDay - 1];
    EXPECT_EQ(Date(last), lastBars[day]) << day;
    EXPECT_EQ(last & 0x7FF, 0u) << day;
    EXPECT_EQ(times[(day + 1) * perDay - 2] & 0x7FF, (23u << 6) | 55u) << day;
  }
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
}

// Every answer reads one history of the day's trades: the ticks add up to
// the quote's volume and to the minute series' buy and sell lots, each
// minute's lots are its ticks', open interest moves by no more than what
// traded, and the same minute reads the same when asked again a minute later.
TEST_F(OneMarketTest, TicksMinutesAndTheQuoteAreOneHistory) {
  const uint16_t index = 3;
  const std::string code = universe.markets()[0].instruments[index].code;
  testserver_test::PlainLink link(server.port());
  ASSERT_TRUE(link.connected());
  std::pair<float, float> buyAndSell;
  const Bytes minutes = Series(link, testserver::kTypeTrades, code, 0, &buyAndSell);
  const Bytes ticks = Series(link, testserver::kTypeTicks, code, 0);
  const testserver::DayState quote = feed->StateOf(0, index);
  ASSERT_GE(ticks.size(), 20u * 2);
  ASSERT_EQ(minutes.size() % 28, 0u);

  // The ticks as the client loads them: lots = the rise of the cumulative volume; sides summed.
  float buy = 0, sell = 0, between = 0, volume = 0, level = 0;
  std::map<uint32_t, float> lotsByClock;
  for (size_t at = 0; at + 20 <= ticks.size(); at += 20) {
    SCOPED_TRACE(at / 20);
    const float cumulative = Read<float>(ticks, at + 8);
    const float lots = cumulative - volume;
    EXPECT_GT(lots, 0);
    if (at > 0) EXPECT_LE(std::fabs(Read<float>(ticks, at + 12) - level), lots);
    (ticks[at + 16] == 0 ? buy : ticks[at + 16] == 1 ? sell : between) += lots;
    if (at > 0) lotsByClock[Read<uint32_t>(ticks, at)] += lots;
    volume = cumulative;
    level = Read<float>(ticks, at + 12);
  }
  EXPECT_EQ(volume, quote.volume);
  EXPECT_EQ(level, quote.level);
  EXPECT_EQ(Read<uint32_t>(ticks, ticks.size() - 16), quote.last);
  EXPECT_EQ(buyAndSell.first, buy + between / 2);
  EXPECT_EQ(buyAndSell.second, sell + between / 2);
  EXPECT_EQ(buyAndSell.first + buyAndSell.second, quote.volume);
  // Each minute record's lots are those of its minute's ticks, its close the last of them.
  EXPECT_EQ(Read<float>(minutes, minutes.size() - 24), quote.volume);
  float before = Read<float>(minutes, 4);
  size_t k = 0;
  for (const auto& [clock, lots] : lotsByClock) {
    const size_t at = (++k) * 28;
    ASSERT_LT(at, minutes.size());
    EXPECT_EQ(Read<float>(minutes, at + 4) - before, lots) << k;
    before = Read<float>(minutes, at + 4);
  }

  // A minute later the same trades and the same finished minutes, then more.
  now += 60;
  const Bytes laterTicks = Series(link, testserver::kTypeTicks, code, 0);
  ASSERT_GT(laterTicks.size(), ticks.size());
  EXPECT_TRUE(std::equal(ticks.begin(), ticks.end(), laterTicks.begin()));
  const Bytes moreTicks = Series(link, testserver::kTypeTicks, code, static_cast<uint32_t>(ticks.size() / 20));
  EXPECT_TRUE(std::equal(moreTicks.begin(), moreTicks.end(), laterTicks.begin() + static_cast<std::ptrdiff_t>(ticks.size())));
  const Bytes laterMinutes = Series(link, testserver::kTypeTrades, code, 0);
  ASSERT_EQ(laterMinutes.size(), minutes.size() + 28);
  EXPECT_TRUE(std::equal(minutes.begin(), minutes.end() - 28, laterMinutes.begin()));
}

// The tick summary holds the day's latest trades after the one before them,
// so that a client reads each row's lots from the record before it; a day
// with fewer trades comes whole after a base that traded nothing.
TEST_F(OneMarketTest, TheTickSummaryStartsWithTheBaseOfItsFirstRow) {
  const uint16_t index = 3;
  const std::string code = universe.markets()[0].instruments[index].code;
  testserver_test::PlainLink link(server.port());
  ASSERT_TRUE(link.connected());
  const Bytes ticks = Series(link, testserver::kTypeTicks, code, 0);
  ASSERT_TRUE(link.Send(testserver::kTypeTickSummary, Request(code, 13, 0, 1)));
  Bytes summary;
  for (const Bytes& part : link.Parts(testserver::kTypeTickSummary))
    if (part.size() > 13) summary.insert(summary.end(), part.begin() + 13, part.end());
  ASSERT_GT(ticks.size(), summary.size());
  ASSERT_GE(summary.size(), 2u * 20);
  EXPECT_TRUE(std::equal(summary.begin(), summary.end(), ticks.end() - static_cast<std::ptrdiff_t>(summary.size())));

  now = Moment() - 5 * 3600 - 28;  // 09:00:02: the opening auction alone
  const Bytes early = Series(link, testserver::kTypeTicks, code, 0);
  ASSERT_TRUE(link.Send(testserver::kTypeTickSummary, Request(code, 13, 0, 1)));
  Bytes whole;
  for (const Bytes& part : link.Parts(testserver::kTypeTickSummary))
    if (part.size() > 13) whole.insert(whole.end(), part.begin() + 13, part.end());
  ASSERT_EQ(whole.size(), early.size() + 20);
  EXPECT_EQ(Read<float>(whole, 8), 0.0f);
  EXPECT_TRUE(std::equal(early.begin(), early.end(), whole.begin() + 20));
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

// The data server's answers to every request kind of the request link, all
// generated from a Universe: bar history (one-minute, five-minute,
// sixty-minute and day files, forward and older), minute series, ticks and
// tick summaries, trend days, weights, instrument information, news lists and
// texts, notes lists and texts, name tables, system and instant messages, rankings, quote
// snapshots, advice, base indexes and base texts. Long answers go out in
// parts, each part with its own echo of the request and compressed on its own.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <vector>

#include "tools/testserver/price_walk.h"
#include "tools/testserver/reply_parts.h"
#include "tools/testserver/server.h"
#include "tools/testserver/today_clock.h"
#include "tools/testserver/universe.h"

namespace testserver {

// Request and reply wire types of the data requests. The name table is asked
// with its own type (the login service answers it too).
constexpr uint8_t kTypeNameTableRequest = 6;
constexpr uint8_t kTypeQuoteSnapshot = 9;
constexpr uint8_t kTypeTrades = 10;
constexpr uint8_t kTypeTickSummary = 11;
constexpr uint8_t kTypeHistory = 12;
constexpr uint8_t kTypeNews = 15;
constexpr uint8_t kTypeNotes = 16;
constexpr uint8_t kTypeWeights = 18;
constexpr uint8_t kTypeTicks = 20;
constexpr uint8_t kTypeF10Text = 21;
constexpr uint8_t kTypeTrendDay = 31;
constexpr uint8_t kTypeAdvice = 33;
constexpr uint8_t kTypeBaseIndex = 40;
constexpr uint8_t kTypeBaseText = 41;
constexpr uint8_t kTypeRanking = 101;
constexpr uint8_t kTypeInstrumentInfo = 102;
constexpr uint8_t kTypeSystemMessages = 203;
constexpr uint8_t kTypeRealtimeMessages = 204;

struct DataOptions {
  // The seed of the prices' walk (the real-time feed's, to agree with its quotes).
  uint32_t seed = 1;
  // The last trading day the history reaches when no clock is set; earlier
  // days step back over weekends. Today is the weekday after it, 120 minutes run.
  Day lastDay{2026, 12, 11};
  int historyDays = 120;
  // Trading days of intraday bars.
  int intradayDays = 3;
  int newsItems = 30;
  int notes = 4;
  Compression compression = Compression::kLzw;
  // Records per part of the series answers (one part holds at most the frame's body).
  size_t recordsPerPart = 200;
  // Bars one history answer holds at most (0: all asked for): the newest of
  // those asked for. The older ones wait for the client's next request, which
  // names the day before the oldest bar it holds.
  size_t historyBarsPerAnswer = 0;
  // UTC seconds now, when today is the trading day running on each class's
  // clock (the real-time feed that runs today plays the same): the minute
  // series and ticks reach the current minute and the history ends on the
  // trading day before.
  std::function<time_t()> clock;
  // The instrument's day as the real-time feed quotes it now, for the
  // rankings to agree with the pushed quotes; unset: today as the walk gives it.
  std::function<DayState(uint8_t market, uint16_t instrument)> quoteOf;
};

// The weight records (ex-rights events) of the stock markets' instruments:
// 36-byte records, oldest first, dated on trading days of the history.
std::vector<uint8_t> WeightRecords(const DataOptions& options, size_t instrument);

class DataService {
 public:
  DataService(const Universe& universe, DataOptions options);

  // Registers the handlers; call before the server starts.
  void Install(Server& server);
  // Every frame the handlers received, in order.
  std::vector<Frame> Received() const;

  // The generated day bars (32-byte records) of an instrument, oldest first.
  std::vector<uint8_t> DayBars(size_t market, size_t instrument) const;
  // Where today stands for the instrument: its trading day, seconds run and minute records.
  TradingMoment TodayOf(uint8_t market, uint16_t instrument) const;
  // The last trading day of the instrument's history.
  Day LastDayOf(uint8_t market, uint16_t instrument) const;
  // The instrument's day as quoted now.
  DayState QuoteOf(uint8_t market, uint16_t instrument) const;

 private:
  void OnNameTable(Link& link, const Frame& frame);
  void OnHistory(Link& link, const Frame& frame);
  void OnSeries(Link& link, const Frame& frame);
  void OnTickSummary(Link& link, const Frame& frame);
  void OnTrendDay(Link& link, const Frame& frame);
  void OnNews(Link& link, const Frame& frame);
  void OnNotes(Link& link, const Frame& frame);
  void OnInstrumentFile(Link& link, const Frame& frame);
  void OnInstrumentInfo(Link& link, const Frame& frame);
  void OnAdvice(Link& link, const Frame& frame);
  void OnBaseIndex(Link& link, const Frame& frame);
  void OnBaseText(Link& link, const Frame& frame);
  void OnMessages(Link& link, const Frame& frame);
  void OnRanking(Link& link, const Frame& frame);
  void OnQuoteSnapshot(Link& link, const Frame& frame);

  // The instrument named by (market, 8-byte code field); false when unknown.
  bool Find(uint8_t market, const uint8_t* codeField, size_t& instrument) const;
  // The instrument a request names at marketAt and codeAt, in a body of at
  // least minSize bytes; else answers with a notice and returns false.
  bool FindRequested(Link& link, const std::vector<uint8_t>& body, size_t minSize, size_t marketAt, size_t codeAt,
                     size_t& instrument) const;
  // One answer of `records` after an echo `head` repeated in every part.
  void SendRecords(Link& link, uint8_t type, const std::vector<uint8_t>& head, const std::vector<uint8_t>& records,
                   size_t recordSize, const std::vector<uint8_t>& firstPartExtra = {}) const;
  void Record(const Frame& frame);

  std::vector<std::array<uint8_t, 3>> CategoryBlockKeys(uint16_t id) const;
  // Today's ticks of the instrument from the `first` on, 20-byte records.
  std::vector<uint8_t> TodayTicks(uint8_t market, uint16_t instrument, size_t first) const;

  const Universe& universe_;
  DataOptions options_;
  PriceWalk prices_;
  mutable std::mutex mutex_;
  std::vector<Frame> received_;
};

}  // namespace testserver

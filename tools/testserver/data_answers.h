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
#include <functional>
#include <mutex>
#include <vector>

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

// A calendar date of the generated data.
struct Day {
  int year;
  int month;
  int day;
};

struct DataOptions {
  // The last trading day the history reaches; earlier days step back over weekends.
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
  // Set when the real-time feed runs today live: today's minute series then
  // reaches the current minute of the instrument's class, and each of its
  // `count` records is the day this gives for it. Unset: 121 fixed minutes.
  std::function<std::vector<TodayQuote>(uint8_t market, uint16_t instrument, size_t count)> liveToday;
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

  const Universe& universe_;
  DataOptions options_;
  mutable std::mutex mutex_;
  std::vector<Frame> received_;
};

}  // namespace testserver

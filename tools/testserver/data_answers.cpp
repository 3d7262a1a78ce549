/*
 * Answers a client's data requests (name tables, history bars, today's minutes and ticks, news,
 * texts, rankings, snapshots) with generated content. Install ties a handler to each frame type,
 * and its wrapper records the request before the handler runs. A handler that gets an instrument
 * by code resolves it through FindRequested, builds raw little-endian bytes in a vector and,
 * except for the instrument info, passes them to SendRecords, which cuts them into numbered parts.
 * TodayOf and LastDayOf split time between the running day and the history, so bars and live
 * series must both take their dates from them. The recorded frames are guarded by mutex_.
 */
#include "tools/testserver/data_answers.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "tools/testserver/byte_fields.h"

namespace testserver {

namespace {

// A code may fill all 8 bytes with no terminator, so it is read with strnlen and this bound.
constexpr size_t kCodeFieldSize = 8;
// Raw bytes per part, so that a compressed part still fits a frame.
constexpr size_t kPartBytes = 6000;

// Eight 4-byte fields, as AppendBar and AppendDayBar write them. OnHistory steps through the
// finished bars by this size, so the three must change together.
constexpr size_t kBarSize = 32;
// The file kinds are lower bounds in OnHistory: 8 and up are day bars, 7 is hour bars, 4 to 6 are
// five-minute bars and anything below 4 is one-minute bars.
constexpr int kDayFileKind = 8;
constexpr int kMinutesPerDay = 24 * 60;
constexpr int kHourFileKind = 7;
constexpr int kFiveMinuteFileKind = 4;
// The clock part of a packed time: 5 bits of hour and 6 bits of minute. Masking it off leaves the
// date for comparing.
constexpr uint32_t kTimeBits = 0x7FF;

constexpr size_t kTradeHeaderSize = 16;
constexpr size_t kTradeRecordSize = 28;
constexpr size_t kTickRecordSize = 20;
// A tick record: time, price, cumulative lots, level, side.
constexpr size_t kTickPriceAt = 4;
constexpr size_t kTickVolumeAt = 8;
constexpr size_t kTickLevelAt = 12;
constexpr size_t kTickSideAt = 16;
constexpr uint32_t kTickSideBetween = 2;
// Three 4-byte values: the price, the minute's lots, and its amount or level.
constexpr size_t kTrendMinuteSize = 12;
constexpr size_t kTrendDateAt = 10;
// Today without a clock: this many minutes run.
constexpr int kMinutesOfToday = 120;
// Today without a clock: the tick answer holds the day's first this many trades.
constexpr size_t kTicksOfToday = 100;
// The summary sends one more record than this, since the first one only serves as the base of the
// second.
constexpr size_t kSummaryTicks = 10;

// Two single bytes, two 4-byte words and the 80-byte title: 1 + 1 + 4 + 4 + 80.
constexpr size_t kNewsItemSize = 90;
constexpr size_t kNewsTitleSize = 80;
constexpr int kNewsPerAnswer = 20;
constexpr uint8_t kNewsList = 0;
constexpr uint8_t kNewsText = 2;
// Item n has type n % 3 + 1, so the types run from 1 to 3 and a request's 0 is free to mean all of
// them.
constexpr int kNewsTypes = 3;
constexpr const char* kNewsTopics[] = {"铜价走强", "螺纹钢库存下降", "大豆进口增加", "原油開盤價顯著[東嶽]孿廬~", "黄金避险需求上升"};

// 1 + 1 + 2 + 2 bytes, the 80-byte title, the 4-byte time, the 16-byte name and 2 closing bytes.
// OnNotes must write exactly this much per item.
constexpr size_t kNoteItemSize = 108;
constexpr size_t kNoteNameSize = 16;

constexpr size_t kStkExInfoSize = 244;
constexpr size_t kAdviceRecordSize = 108;
constexpr int kAdviceRecords = 5;
constexpr size_t kBaseBlockSize = 256;
constexpr size_t kBaseTitleSize = 64;
constexpr size_t kBaseRecordUsed = 163;  // date, time, title, key, offset, length after 3 unused bytes
constexpr size_t kSectionTextSize = 80;
constexpr const char* kF10Sections[] = {"品种概况", "合约规格", "交易规则", "交割規則|孿廬", "保证金", "歷史開盤價",
                                        "相关资讯"};
// Items of an information-mine index.
constexpr int kInfoItems = 5;
// The 3-byte key, one flag byte, five 4-byte advice prices and one float.
constexpr size_t kSnapshotRecordSize = 28;
constexpr size_t kKeySize = 3;
constexpr size_t kMaxKeys = 256;
// Nine 4-byte values, the number WeightRecords appends for each event.
constexpr size_t kWeightRecordSize = 36;
// A market without ex-rights events still answers with whole weight records.
constexpr size_t kOtherWeightRecords = 3;
constexpr uint8_t kStockMarketType = 1;
constexpr uint8_t kFuturesMarketType = 2;
// Ex-rights events: trading days back from the last one, and what happened.
constexpr int kBonusDaysBack = 80;
constexpr uint32_t kBonusPerTen = 50000;  // 5 shares per 10, in 1/10000 share
constexpr int kDividendDaysBack = 30;
constexpr uint32_t kDividendPerTen = 3000;  // price units per 10 shares
constexpr uint32_t kTotalShares = 12000;     // 10,000 shares
constexpr uint32_t kTradableShares = 9000;

// Request layouts: where each request names its instrument and values.
constexpr size_t kMarketCodeSize = 1 + kCodeFieldSize;      // market, code
constexpr size_t kKindMarketCodeSize = 2 + kCodeFieldSize;  // kind byte, market, code
constexpr size_t kHistoryRequestSize = 22;
constexpr size_t kHistoryFromAt = 14;
constexpr size_t kHistoryUntilAt = 18;
constexpr size_t kSeriesRequestSize = 14;
constexpr size_t kSeriesHeldAt = 10;
constexpr size_t kSummaryRequestSize = 13;
constexpr size_t kTrendRequestSize = 14;
constexpr size_t kFileRequestSize = 13;  // weights and F10 texts: market, u32, code
constexpr size_t kFileCodeAt = 5;
constexpr size_t kBaseIndexRequestSize = 14;
// The key lies between the section kind at byte 9 and the offset at byte 90, which leaves it the
// 80 bytes of kSectionTextSize.
constexpr size_t kBaseTextRequestSize = 98;
constexpr size_t kBaseOffsetAt = 90;
constexpr size_t kNewsListRequestSize = 10;
constexpr size_t kNewsTextRequestSize = 6;
constexpr size_t kNewsDirectionAt = 2;
constexpr size_t kNewsIdAt = 6;
constexpr size_t kNewsTextIdAt = 2;
constexpr size_t kNoteNameAt = 2;
constexpr uint8_t kNoteText = 1;
constexpr size_t kRankingWholeMarketAt = 1;
constexpr size_t kRankingCountAt = 5;
// One byte of sort code, a 4-byte flag and a 2-byte count come before the keys. With the flag set,
// the count's place holds a category block id instead.
constexpr size_t kRankingKeysAt = 7;
constexpr size_t kMessageClassSize = 4;

// Field ids 2-29 by the server's sort code.
constexpr int kFieldOfSortCode[] = {2,  3,  4,  5,  6,  7,  8,  24, 25, 26, 28, 29, 27, 12,
                                    10, 11, 13, 14, 20, 15, 16, 17, 18, 19, 21, 22, 23};

// Copies the value's bytes in the host's order, without padding. The type given in the angle
// brackets fixes the field's width on the wire, so the callers name it explicitly.
template <typename T>
void Append(std::vector<uint8_t>& out, T value) {
  uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Writes a field of exactly `size` bytes: the text, cut to size - 1 bytes, then zeros, so at least
// one zero ends it. An 80-byte field thus holds up to 79 bytes of text. The cut counts bytes and
// may fall inside a multibyte character. The size must be at least 1.
void AppendText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
  std::vector<uint8_t> field(size);
  std::memcpy(field.data(), text.data(), std::min(text.size(), size - 1));
  out.insert(out.end(), field.begin(), field.end());
}

// Year from bit 20, month from 16, day from 11, hour from 6, minute in the lowest 6 bits.
// 2024-03-15 09:30 becomes 2122545758. The larger units sit higher, so comparing two packed values
// as plain integers orders them in time, which OnHistory relies on for its bounds.
uint32_t Pack(std::chrono::year_month_day day, int hour = 0, int minute = 0) {
  return static_cast<uint32_t>(static_cast<int>(day.year())) << 20 | static_cast<unsigned>(day.month()) << 16 |
         static_cast<unsigned>(day.day()) << 11 | static_cast<uint32_t>(hour) << 6 | static_cast<uint32_t>(minute);
}

// Same layout, with the clock given as minutes since midnight: 570 splits into hour 9 and minute
// 30.
uint32_t Pack(Day day, int clockMinute = 0) {
  return static_cast<uint32_t>(day.year) << 20 | static_cast<uint32_t>(day.month) << 16 |
         static_cast<uint32_t>(day.day) << 11 | static_cast<uint32_t>(clockMinute / 60) << 6 |
         static_cast<uint32_t>(clockMinute % 60);
}

Day DayOf(std::chrono::year_month_day day) {
  return {static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
          static_cast<int>(static_cast<unsigned>(day.day()))};
}

// The last `count` weekdays up to `last`, oldest first.
std::vector<std::chrono::year_month_day> TradingDays(Day last, int count) {
  using namespace std::chrono;
  // Counting in sys_days lets the walk backwards cross month and year ends without special cases.
  sys_days day = year{last.year} / last.month / last.day;
  std::vector<year_month_day> found;
  while (static_cast<int>(found.size()) < count) {
    // In c_encoding Sunday is 0 and Saturday is 6. Starting on a Saturday, the first day taken is
    // therefore the Friday before it; holidays are not considered.
    const unsigned dayOfWeek = weekday{day}.c_encoding();
    if (dayOfWeek != 0 && dayOfWeek != 6) found.push_back(year_month_day{day});
    day -= days{1};
  }
  // The days were gathered newest first. The callers append bars in this order and count back from
  // the end of the list, so it has to run from oldest to newest.
  std::reverse(found.begin(), found.end());
  return found;
}

// The text of a base-information section, made from its key alone so that
// the index can give its length before the text is asked for.
std::string BaseSectionText(const std::string& key) {
  std::string text = "章节正文 " + key + "\r\n";
  for (int line = 1; line <= 12; ++line)
    text += "第" + std::to_string(line) + "段：本节介绍 " + key + " 的相关资料。\r\n";
  return text;
}

// The bar's field after the volume: the amount on the markets that count
// turnover (types 1 and 6), the open interest at the bar's end on the others.
bool BarsCarryAmount(uint8_t marketType) { return marketType == 1 || marketType == 6; }

// A bar of the minutes after minute record `from` through record `to`, from
// their trades; the day's first bar takes in the opening (record 0), as the
// client's own bars of today do.
void AppendBar(std::vector<uint8_t>& out, uint32_t time, const std::vector<DayState>& minutes, size_t from, size_t to,
               bool amounts) {
  // Record `from` belongs to the bar before, except at the start of the day. With one-minute bars,
  // from 0 to 1 covers records 0 and 1, while from 1 to 2 covers record 2 alone.
  const size_t first = from == 0 ? 0 : from + 1;
  uint32_t high = minutes[first].minuteHigh;
  uint32_t low = minutes[first].minuteLow;
  for (size_t i = first; i <= to; ++i) {
    high = std::max(high, minutes[i].minuteHigh);
    low = std::min(low, minutes[i].minuteLow);
  }
  Append<uint32_t>(out, time);
  Append<uint32_t>(out, minutes[to].last);  // close
  Append<uint32_t>(out, minutes[first].minuteOpen);
  Append<uint32_t>(out, high);
  Append<uint32_t>(out, low);
  // Volume is cumulative over the day, so a bar's lots are the difference of two records: 300 at
  // `from` and 420 at `to` give 120.
  Append<float>(out, minutes[to].volume - minutes[from].volume);
  // The amount is cumulative like the volume and needs the difference, but the level is a standing
  // figure, so its value at the bar's end is taken as it is.
  Append<float>(out, amounts ? minutes[to].amount - minutes[from].amount : minutes[to].level);
  Append<uint32_t>(out, minutes[to].last);  // settlement
}

// Fills the same 32-byte layout as AppendBar. Here the state is that of a whole day, so its
// cumulative volume and amount already are the bar's own and nothing is subtracted.
void AppendDayBar(std::vector<uint8_t>& out, uint32_t time, const DayState& day, bool amounts) {
  Append<uint32_t>(out, time);
  Append<uint32_t>(out, day.last);  // close
  Append<uint32_t>(out, day.open);
  Append<uint32_t>(out, day.high);
  Append<uint32_t>(out, day.low);
  Append<float>(out, day.volume);
  Append<float>(out, amounts ? day.amount : day.level);
  Append<uint32_t>(out, day.last);  // settlement
}

// A frame of type 2 with the level in the third body byte. Handlers send it with level 0 in place
// of an answer when a request cannot be resolved or a news list has run out.
Frame Notice(uint8_t level) {
  Frame frame;
  frame.type = 2;
  frame.body = {0, 0, level, 0};
  return frame;
}

// Today's minute records (28 bytes each) from `first` on: the close,
// cumulative volume, level and amount of each, and its minute's open, high
// and low.
std::vector<uint8_t> TradeRecords(size_t first, const std::vector<DayState>& minutes) {
  // A `first` at or past the end gives no records, and SendRecords then still sends one part with
  // the head.
  std::vector<uint8_t> records;
  for (size_t i = first; i < minutes.size(); ++i) {
    const DayState& day = minutes[i];
    Append<uint32_t>(records, day.last);
    Append<float>(records, day.volume);
    Append<float>(records, day.level);
    Append<float>(records, day.amount);
    Append<uint32_t>(records, day.minuteOpen);
    Append<uint32_t>(records, day.minuteHigh);
    Append<uint32_t>(records, day.minuteLow);
  }
  return records;
}

// The day's lots bought at the ask and sold at the bid, each with half of
// those traded between, as a client sums them from the ticks.
std::pair<float, float> BuyAndSell(const std::vector<Tick>& ticks) {
  float buy = 0;
  float sell = 0;
  float between = 0;
  // The nested choice yields a reference to one of the three sums, and the lots are added to that
  // one. Side 0 counts as bought, 1 as sold, anything else as between. With 10 bought, 6 sold and
  // 4 between, the result is 12 and 8.
  for (const Tick& tick : ticks) (tick.side == 0 ? buy : tick.side == 1 ? sell : between) += tick.lots;
  return {buy + between / 2, sell + between / 2};
}

}  // namespace

std::vector<uint8_t> WeightRecords(const DataOptions& options, size_t instrument) {
  // One day more than the longest look back, since 0 days back is the last day itself. With 81
  // days, 80 back is index 0 and 30 back is index 50.
  const std::vector<std::chrono::year_month_day> days = TradingDays(options.lastDay, kBonusDaysBack + 1);
  const struct {
    int daysBack;
    uint32_t bonus, dividend;
  } events[] = {{kBonusDaysBack, kBonusPerTen, 0}, {kDividendDaysBack, 0, kDividendPerTen}};
  std::vector<uint8_t> records;
  for (const auto& e : events) {
    Append<uint32_t>(records, Pack(days[days.size() - 1 - static_cast<size_t>(e.daysBack)]));
    Append<uint32_t>(records, e.bonus);
    Append<uint32_t>(records, 0);  // rights issue shares
    Append<uint32_t>(records, 0);  // rights issue price
    // The instrument's index is added so that the records differ between instruments. For index 7
    // the bonus event carries 7 here and the dividend event 3007.
    Append<uint32_t>(records, e.dividend + static_cast<uint32_t>(instrument));
    Append<uint32_t>(records, 0);  // capitalisation shares
    Append<uint32_t>(records, kTotalShares);
    Append<uint32_t>(records, kTradableShares);
    Append<uint32_t>(records, 0);
  }
  return records;
}

// The seed is read from options_, not from the parameter, which has been moved from by then.
// Members are initialised in the order the class declares them, so options_ has to be declared
// before prices_.
DataService::DataService(const Universe& universe, DataOptions options)
    : universe_(universe), options_(std::move(options)), prices_(universe, options_.seed) {}

// The day, second and record count that count as now for an instrument. With a clock they follow
// the market's hours. Without one, today is the trading day after lastDay, stopped after 120
// minutes or at the day's end if that comes first: 7200 seconds and 121 records, the extra one
// being the opening. The market must be a valid index.
TradingMoment DataService::TodayOf(uint8_t market, uint16_t instrument) const {
  const Market& m = universe_.markets()[market];
  if (options_.clock) return MomentOf(m, ClassOf(m, instrument), options_.clock());
  const int run = std::min(kMinutesOfToday * 60, DaySeconds(ClassOf(m, instrument)));
  return {TradingDayNumber(options_.lastDay) + 1, run, static_cast<size_t>(run / 60) + 1, true};
}

// The quoteOf option, when set, replaces the computed state, so rankings and snapshots can match
// quotes made elsewhere. Bars, minutes and ticks do not pass through here and keep coming from
// prices_.
DayState DataService::QuoteOf(uint8_t market, uint16_t instrument) const {
  if (options_.quoteOf) return options_.quoteOf(market, instrument);
  const TradingMoment today = TodayOf(market, instrument);
  return prices_.At(market, instrument, today.day, today.second);
}

Day DataService::LastDayOf(uint8_t market, uint16_t instrument) const {
  // Fits TodayOf, which without a clock puts today one trading day after this one, so history and
  // today neither overlap nor leave a gap.
  if (!options_.clock) return options_.lastDay;
  // A day that stands whole (before the roll, at a weekend) is done: the
  // client draws no bar for it from the quotes, so the history ends on it.
  const TradingMoment today = TodayOf(market, instrument);
  // While today is running, its bar is left out of the history and the day before is the last one.
  return DayOfNumber(today.running ? today.day - 1 : today.day);
}

// Ties each request type to its member function. OnSeries, OnInstrumentFile and OnMessages serve
// two types each and tell them apart by frame.type, so a type bound to them also needs its branch
// there. The stored handlers hold `this`, so the service must outlive their use by the server.
void DataService::Install(Server& server) {
  auto bind = [this, &server](uint8_t type, void (DataService::*handler)(Link&, const Frame&)) {
    server.Handle(type, [this, handler](Link& link, const Frame& frame) {
      // Recording comes before answering, so a caller that has seen the answer also finds the
      // request in Received, and requests that are refused or ignored are kept as well.
      Record(frame);
      (this->*handler)(link, frame);
    });
  };
  bind(kTypeNameTableRequest, &DataService::OnNameTable);
  bind(kTypeHistory, &DataService::OnHistory);
  bind(kTypeTrades, &DataService::OnSeries);
  bind(kTypeTicks, &DataService::OnSeries);
  bind(kTypeTickSummary, &DataService::OnTickSummary);
  bind(kTypeTrendDay, &DataService::OnTrendDay);
  bind(kTypeNews, &DataService::OnNews);
  bind(kTypeNotes, &DataService::OnNotes);
  bind(kTypeWeights, &DataService::OnInstrumentFile);
  bind(kTypeF10Text, &DataService::OnInstrumentFile);
  bind(kTypeInstrumentInfo, &DataService::OnInstrumentInfo);
  bind(kTypeAdvice, &DataService::OnAdvice);
  bind(kTypeBaseIndex, &DataService::OnBaseIndex);
  bind(kTypeBaseText, &DataService::OnBaseText);
  bind(kTypeSystemMessages, &DataService::OnMessages);
  bind(kTypeRealtimeMessages, &DataService::OnMessages);
  bind(kTypeRanking, &DataService::OnRanking);
  bind(kTypeQuoteSnapshot, &DataService::OnQuoteSnapshot);
}

// Returns a copy made under the lock, because the list may grow on another thread while the caller
// is still reading.
std::vector<Frame> DataService::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void DataService::Record(const Frame& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  received_.push_back(frame);
}

// Looks the code up by a linear search and takes the first match. The field must have 8 readable
// bytes, and `instrument` is left as it was when nothing is found.
bool DataService::Find(uint8_t market, const uint8_t* codeField, size_t& instrument) const {
  if (market >= universe_.markets().size()) return false;
  const std::string code(reinterpret_cast<const char*>(codeField),
                         strnlen(reinterpret_cast<const char*>(codeField), kCodeFieldSize));
  const std::vector<Instrument>& instruments = universe_.markets()[market].instruments;
  for (size_t i = 0; i < instruments.size(); ++i) {
    if (instruments[i].code == code) {
      instrument = i;
      return true;
    }
  }
  return false;
}

// Resolves the instrument or sends a notice, so a caller that gets false has to return without
// sending anything more. minSize must cover the market byte and the whole 8-byte code.
bool DataService::FindRequested(Link& link, const std::vector<uint8_t>& body, size_t minSize, size_t marketAt,
                                size_t codeAt, size_t& instrument) const {
  // The size test has to stay first: it keeps the reads of the market and the code within the
  // body.
  if (body.size() >= minSize && Find(body[marketAt], body.data() + codeAt, instrument)) return true;
  link.Send(Notice(0));
  return false;
}

// Sends the records in one or more frames. Each body starts with `head`, the first one then
// carries firstPartExtra, and whole records follow, so a client can read every part by itself when
// recordSize is the true record size. Byte streams pass a recordSize of 1 and may be cut anywhere.
void DataService::SendRecords(Link& link, uint8_t type, const std::vector<uint8_t>& head,
                              const std::vector<uint8_t>& records, size_t recordSize,
                              const std::vector<uint8_t>& firstPartExtra) const {
  // The smaller of the configured count and what fits in kPartBytes, but at least 1. For 32-byte
  // bars with a 14-byte head, 5986 / 32 allows 187. Byte streams ignore recordsPerPart, which
  // would otherwise mean bytes. The extra bytes are reserved in every part, though only the first
  // has them. The head and extra together must stay below kPartBytes, as the subtraction is
  // unsigned.
  const size_t perPart = std::max<size_t>(1, std::min(recordSize == 1 ? kPartBytes : options_.recordsPerPart,
                                                      (kPartBytes - head.size() - firstPartExtra.size()) / recordSize));
  const size_t count = records.size() / recordSize;
  // Rounds up, and sends one part even when there are no records, so that the client gets an
  // answer. 400 records at 187 a part need 3 parts.
  const size_t parts = std::max<size_t>(1, (count + perPart - 1) / perPart);
  for (size_t part = 0; part < parts; ++part) {
    std::vector<uint8_t> body = head;
    if (part == 0) body.insert(body.end(), firstPartExtra.begin(), firstPartExtra.end());
    const size_t from = part * perPart * recordSize;
    const size_t to = std::min(records.size(), from + perPart * recordSize);
    body.insert(body.end(), records.begin() + static_cast<std::ptrdiff_t>(from),
                records.begin() + static_cast<std::ptrdiff_t>(to));
    // Just the first frame of the reply is used, so the body must fit into one; kPartBytes keeps
    // it small enough. The part numbers are set afterwards, over those MakeReply gave.
    Frame frame = MakeReply(type, body, options_.compression).front();
    frame.partCount = static_cast<uint16_t>(parts);
    frame.partIndex = static_cast<uint16_t>(part);
    link.Send(frame);
  }
}

void DataService::OnNameTable(Link& link, const Frame& frame) {
  // An empty body names no market, and it is dropped without a notice.
  if (frame.body.empty()) return;
  SendRecords(link, kTypeNameTableRequest, {frame.body[0]}, universe_.NameTable(frame.body[0]), kNameRecordSize);
}

std::vector<uint8_t> DataService::DayBars(size_t market, size_t instrument) const {
  std::vector<uint8_t> bars;
  // Checked before the class and market type are looked up. An instrument without prices gives no
  // bars, which OnHistory turns into an empty answer.
  if (!prices_.Has(static_cast<uint8_t>(market), static_cast<uint16_t>(instrument))) return bars;
  const auto m = static_cast<uint8_t>(market);
  const auto i = static_cast<uint16_t>(instrument);
  // Asking for the state at the day's last second gives the finished day, with its full volume and
  // final price.
  const int whole = DaySeconds(prices_.ClassOfInstrument(m, i));
  const bool amounts = BarsCarryAmount(universe_.markets()[m].type);
  for (const auto& day : TradingDays(LastDayOf(m, i), options_.historyDays))
    AppendDayBar(bars, Pack(day), prices_.At(m, i, TradingDayNumber(DayOf(day)), whole), amounts);
  return bars;
}

// Builds the bars of the whole configured span first, then filters them by the requested bounds,
// then keeps the newest ones up to the limit. The limit must come after the filter, or a request
// for an old range would lose its bars to newer ones outside it.
void DataService::OnHistory(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  size_t instrument = 0;
  if (!FindRequested(link, body, kHistoryRequestSize, 1, 2, instrument)) return;
  const int fileKind = body[0];
  const uint32_t from = Read<uint32_t>(body, kHistoryFromAt);
  const uint32_t until = Read<uint32_t>(body, kHistoryUntilAt);
  std::vector<uint8_t> all;
  if (fileKind >= kDayFileKind) {
    all = DayBars(body[1], instrument);
  } else {
    const auto m = body[1];
    const auto i = static_cast<uint16_t>(instrument);
    // Tested from the longest period down, because each kind is a lower bound.
    const int period = fileKind >= kHourFileKind ? 60 : fileKind >= kFiveMinuteFileKind ? 5 : 1;
    const InstrumentClass& cls = prices_.ClassOfInstrument(m, i);
    const int whole = DaySeconds(cls);
    const bool amounts = BarsCarryAmount(universe_.markets()[m].type);
    for (const auto& day : TradingDays(LastDayOf(m, i), options_.intradayDays)) {
      // One record for the opening and one for each trading minute: a 240-minute day has 241.
      const std::vector<DayState> minutes = prices_.Minutes(m, i, TradingDayNumber(DayOf(day)),
                                                            static_cast<size_t>(whole / 60) + 1, whole);
      // Each bar from the end of the one before it (or its session's start) to its own end.
      size_t sessionStart = 0;
      // The records run through trading minutes without the breaks, while bars are stamped by the
      // clock. sessionStart is the count of trading minutes before this session. With sessions
      // 9:30 to 11:30 and 13:00 to 15:00, the hour bar ending at 14:00 has its end at record 120 +
      // (840 - 780) = 180.
      for (const Session& session : cls.sessions) {
        size_t from = sessionStart;
        // A bar is made where its whole period fits before the session's close, and the count
        // starts anew in each session, so no bar spans a break.
        for (int minute = session.open + period; minute <= session.close; minute += period) {
          const size_t to = sessionStart + static_cast<size_t>(minute - session.open);
          // The bar that ends at 24:00 is 0:00 of the next day, as a client stamps it.
          const uint32_t stamp = minute < kMinutesPerDay
                                     ? Pack(day, minute / 60, minute % 60)
                                     : Pack(std::chrono::year_month_day{std::chrono::sys_days{day} + std::chrono::days{1}});
          AppendBar(all, stamp, minutes, from, to, amounts);
          from = to;
        }
        sessionStart += static_cast<size_t>(session.close - session.open);
      }
    }
  }
  std::vector<uint8_t> chosen;
  for (size_t at = 0; at + kBarSize <= all.size(); at += kBarSize) {
    const uint32_t time = Read<uint32_t>(all, at);
    // The lower bound compares dates only: a `from` of 10:30 still lets in the 9:31 bar of that
    // day. Zero means no bound.
    if (from && (time & ~kTimeBits) < (from & ~kTimeBits)) continue;
    // The upper bound compares the clock too. Day bars are packed at 0:00, so an `until` that is a
    // bare date keeps that day's bar but cuts off its intraday ones.
    if (until && time > until) continue;
    chosen.insert(chosen.end(), all.begin() + static_cast<std::ptrdiff_t>(at),
                  all.begin() + static_cast<std::ptrdiff_t>(at + kBarSize));
  }
  const size_t most = options_.historyBarsPerAnswer * kBarSize;
  // Bars run from old to new, so the front is dropped: 1000 bars with a limit of 300 lose the
  // first 700. A limit of 0 turns this off.
  if (most && chosen.size() > most) chosen.erase(chosen.begin(), chosen.end() - static_cast<std::ptrdiff_t>(most));
  // The kind, market and code are echoed from the request, followed by a zero word, 14 bytes in
  // all.
  std::vector<uint8_t> head(body.begin(), body.begin() + kKindMarketCodeSize);
  Append<uint32_t>(head, 0);
  SendRecords(link, kTypeHistory, head, chosen, kBarSize);
}

std::vector<uint8_t> DataService::TodayTicks(uint8_t market, uint16_t instrument, size_t first) const {
  const TradingMoment today = TodayOf(market, instrument);
  const InstrumentClass& cls = prices_.ClassOfInstrument(market, instrument);
  std::vector<Tick> ticks = prices_.Ticks(market, instrument, today.day, today.second);
  // Without a clock the list is cut to its first 100 trades. The cut comes before `first` is
  // applied, so a client that already holds 100 gets nothing new.
  if (!options_.clock && ticks.size() > kTicksOfToday) ticks.resize(kTicksOfToday);
  const Day date = DayOfNumber(today.day);
  // Every trade of the day so far, the opening auction first, each at its
  // minute's clock time with the day's cumulative lots after it.
  std::vector<uint8_t> records;
  for (size_t k = first; k < ticks.size(); ++k) {
    // Trades of the opening auction can have a minute below 0; they are stamped with the clock
    // time of minute 0.
    Append<uint32_t>(records, Pack(date, ClockMinuteOf(cls, std::max(ticks[k].minute, 0))));
    Append<uint32_t>(records, ticks[k].price);
    Append<float>(records, ticks[k].volume);
    Append<float>(records, ticks[k].level);
    Append<uint32_t>(records, ticks[k].side);
  }
  return records;
}

// Serves minute records and ticks by the same request layout, with the number of records the
// client already holds at byte 10. Only minute records get the 16-byte header, and just in the
// first part.
void DataService::OnSeries(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  size_t instrument = 0;
  if (!FindRequested(link, body, kSeriesRequestSize, 1, 2, instrument)) return;
  const uint32_t held = Read<uint32_t>(body, kSeriesHeldAt);
  const auto m = body[1];
  const auto i = static_cast<uint16_t>(instrument);
  std::vector<uint8_t> records;
  std::vector<uint8_t> header;
  size_t recordSize = kTickRecordSize;
  if (frame.type == kTypeTrades) {
    recordSize = kTradeRecordSize;
    const TradingMoment today = TodayOf(m, i);
    const std::vector<DayState> minutes = prices_.Minutes(m, i, today.day, today.records, today.second);
    // The sums use the ticks up to the current second, not the list that TodayTicks shortens, so
    // they cover the same time as the minute records.
    const auto [buy, sell] = BuyAndSell(prices_.Ticks(m, i, today.day, today.second));
    Append<float>(header, buy);
    Append<float>(header, sell);
    // There must be at least one minute record here. TodayOf without a clock always counts the
    // opening, so it asks for one or more.
    Append<uint32_t>(header, minutes.front().previousClose);
    // The level the day opened with: the open interest the day before closed with.
    Append<float>(header, universe_.markets()[m].type == kFuturesMarketType ? minutes.front().level : 0.0f);
    // The client lets the first record replace the last one it holds.
    records = TradeRecords(held > 0 ? held - 1 : 0, minutes);
  } else {
    // Ticks go on right after those held, without resending the last one as minute records do: a
    // finished trade does not change, while the current minute still may.
    records = TodayTicks(m, i, held);
  }
  std::vector<uint8_t> head(body.begin(), body.begin() + kKindMarketCodeSize);
  Append<uint32_t>(head, 0);
  SendRecords(link, frame.type, head, records, recordSize, frame.type == kTypeTrades ? header : std::vector<uint8_t>{});
}

void DataService::OnTickSummary(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  size_t instrument = 0;
  if (!FindRequested(link, body, kSummaryRequestSize, 0, 1, instrument)) return;
  // The latest ticks of today, after the one before them: a client takes the
  // first record as the base of the lots of the second. When the day has no
  // more, the base is the day before any trade: no lots, the level it opened with.
  const auto m = body[0];
  const auto i = static_cast<uint16_t>(instrument);
  std::vector<uint8_t> records = TodayTicks(m, i, 0);
  // At most 11 records, or 220 bytes: ten ticks and the base before them.
  const size_t keep = std::min(records.size(), (kSummaryTicks + 1) * kTickRecordSize);
  // With more than 11 ticks, the eleventh from the end is a real trade and can be the base itself.
  // With 4 ticks a base is made up and 5 records go out. A day without ticks gets neither, and the
  // answer is empty.
  if (records.size() > keep) {
    records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(keep));
  } else if (!records.empty()) {
    // Copied from the first tick so that the base keeps a valid time; the other four fields are
    // overwritten below.
    std::vector<uint8_t> base(records.begin(), records.begin() + kTickRecordSize);
    const TradingMoment today = TodayOf(m, i);
    const bool futures = universe_.markets()[m].type == kFuturesMarketType;
    // The day's opening level is the previous day's closing one, so the first tick's change in
    // level comes out right. Markets that are not of the futures type use 0.
    const float level = futures ? prices_.At(m, i, today.day - 1, DaySeconds(prices_.ClassOfInstrument(m, i))).level : 0.0f;
    Put<uint32_t>(base, kTickPriceAt, 0);
    Put<float>(base, kTickVolumeAt, 0.0f);
    Put<float>(base, kTickLevelAt, level);
    Put<uint32_t>(base, kTickSideAt, kTickSideBetween);
    records.insert(records.begin(), base.begin(), base.end());
  }
  SendRecords(link, kTypeTickSummary, std::vector<uint8_t>(body.begin(), body.begin() + kSummaryRequestSize), records,
              kTickRecordSize);
}

void DataService::OnTrendDay(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  size_t instrument = 0;
  if (!FindRequested(link, body, kTrendRequestSize, 1, 2, instrument)) return;
  const auto m = body[1];
  const auto i = static_cast<uint16_t>(instrument);
  // The day asked for (its date), the last of the history when it names none.
  const uint32_t date = Read<uint32_t>(body, kTrendDateAt);
  // Undoes Pack for the date part; the hour and minute bits are ignored.
  const Day asked{static_cast<int>(date >> 20), static_cast<int>(date >> 16 & 0xF), static_cast<int>(date >> 11 & 0x1F)};
  // The 4-bit month can hold 0 and 13 to 15, which are no months. Such a value, or a date of zero,
  // falls back to the last day of the history.
  const bool named = asked.year > 0 && asked.month >= 1 && asked.month <= 12 && asked.day >= 1;
  const int whole = DaySeconds(prices_.ClassOfInstrument(m, i));
  const std::vector<DayState> minutes =
      prices_.Minutes(m, i, TradingDayNumber(named ? asked : LastDayOf(m, i)), static_cast<size_t>(whole / 60) + 1, whole);
  const bool amounts = universe_.markets()[m].type == 1 || universe_.markets()[m].type == 6;
  std::vector<uint8_t> records;
  for (size_t k = 0; k < minutes.size(); ++k) {
    const DayState& before = minutes[k > 0 ? k - 1 : 0];
    Append<uint32_t>(records, minutes[k].last);
    // Volumes are cumulative, so each minute sends its increase. The opening record has none
    // before it and sends its own volume.
    Append<float>(records, k > 0 ? minutes[k].volume - before.volume : minutes[k].volume);
    Append<float>(records, amounts ? (k > 0 ? minutes[k].amount - before.amount : minutes[k].amount) : minutes[k].level);
  }
  SendRecords(link, kTypeTrendDay, std::vector<uint8_t>(body.begin(), body.begin() + kTrendRequestSize), records,
              kTrendMinuteSize);
}

// Answers both the text of one item and a page of headlines. Bodies too short for the kind they
// name, and kinds other than these two, are dropped without a notice, whereas a valid list request
// with no matches does get one.
void DataService::OnNews(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  if (body.size() < kNewsTextRequestSize) return;
  const uint8_t type = body[1];
  if (body[0] == kNewsText) {
    const uint32_t id = Read<uint32_t>(body, kNewsTextIdAt);
    std::string text = "新闻正文 " + std::to_string(id) + "\r\n";
    // Makes the text long enough to need several parts, over 16,000 bytes against fewer than 6000
    // in a part, so that joining the parts gets exercised.
    for (int i = 0; i < 1500; ++i) text += "第" + std::to_string(i) + "行。\r\n";
    SendRecords(link, kTypeNews, {kNewsText, type}, std::vector<uint8_t>(text.begin(), text.end()), 1);
    return;
  }
  if (body[0] != kNewsList || body.size() < kNewsListRequestSize) return;
  const uint32_t older = Read<uint32_t>(body, kNewsDirectionAt);
  const uint32_t id = Read<uint32_t>(body, kNewsIdAt);
  std::vector<uint32_t> ids;
  for (int n = 1; n <= options_.newsItems; ++n) {
    // Must stay the same rule as the type byte written into the items below. Item 4 has type 4 % 3
    // + 1 = 2.
    const bool ofType = type == 0 || static_cast<int>(type) == n % kNewsTypes + 1;
    // Both directions include the given id itself, so consecutive pages overlap by one item if the
    // client passes the last id it has.
    if (ofType && (older ? static_cast<uint32_t>(n) <= id : static_cast<uint32_t>(n) >= id))
      ids.push_back(static_cast<uint32_t>(n));
  }
  // Both directions keep the ids nearest to the given one, in ascending order. Of 100 items,
  // asking from 50 gives 31 to 50 for older and 50 to 69 for newer.
  if (older && ids.size() > kNewsPerAnswer) ids.erase(ids.begin(), ids.end() - kNewsPerAnswer);
  if (!older && ids.size() > kNewsPerAnswer) ids.resize(kNewsPerAnswer);
  // A chain of list requests ends with a notice instead of an empty list.
  if (ids.empty()) {
    link.Send(Notice(0));
    return;
  }
  std::vector<uint8_t> items;
  for (uint32_t n : ids) {
    items.push_back(0);
    items.push_back(static_cast<uint8_t>(n % kNewsTypes + 1));
    Append<uint32_t>(items, n);
    // Two days of headlines, a minute apart.
    const uint32_t day = static_cast<int>(n) * 2 <= options_.newsItems ? 1210u : 1211u;
    // The clock part is 900 plus 0 to 59, which keeps it a valid HHMM: item 75 gets 915, or 9:15.
    Append<uint32_t>(items, (900u + n % 60) << 20 | day);
    AppendText(items, "新闻标题 " + std::to_string(n) + " " + kNewsTopics[n % std::size(kNewsTopics)], kNewsTitleSize);
  }
  SendRecords(link, kTypeNews, {kNewsList, type}, items, kNewsItemSize);
}

void DataService::OnNotes(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  if (body.size() < 2) return;
  const uint8_t category = body[1];
  if (body[0] == kNoteText) {
    const char* field = reinterpret_cast<const char*>(body.data() + kNoteNameAt);
    // The name ends at a zero, after 16 bytes or at the end of the body, whichever comes first.
    // The size check above keeps the subtraction from wrapping.
    const std::string name(field, strnlen(field, std::min(body.size() - kNoteNameAt, kNoteNameSize)));
    const std::string text = "札记正文 " + name;
    SendRecords(link, kTypeNotes, {kNoteText, category}, std::vector<uint8_t>(text.begin(), text.end()), 1);
    return;
  }
  std::vector<uint8_t> items;
  // The category is copied from the request into the items without filtering, so each category
  // lists the same notes.
  for (int n = 1; n <= options_.notes; ++n) {
    items.push_back(0);
    items.push_back(category);
    Append<uint16_t>(items, static_cast<uint16_t>(n));
    Append<uint16_t>(items, 0);
    AppendText(items, "札记 " + std::to_string(n), kNewsTitleSize);
    // The time word of a news item: HHMM above bit 20, MMDD below.
    Append<uint32_t>(items, (1400u + static_cast<uint32_t>(n)) << 20 | 1211u);
    AppendText(items, "note" + std::to_string(n) + ".txt", kNoteNameSize);
    Append<uint16_t>(items, 0);
  }
  SendRecords(link, kTypeNotes, {0, category}, items, kNoteItemSize);
}

// Serves weights and basic texts as plain byte streams after the echoed 13-byte request. Stock
// markets get the real weight layout of WeightRecords; for weights on other markets the bytes are
// a mere pattern of the right length.
void DataService::OnInstrumentFile(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  size_t instrument = 0;
  if (!FindRequested(link, body, kFileRequestSize, 0, kFileCodeAt, instrument)) return;
  std::vector<uint8_t> data;
  if (frame.type == kTypeWeights && universe_.markets()[body[0]].type == kStockMarketType) {
    data = WeightRecords(options_, instrument);
  } else if (frame.type == kTypeWeights) {
    // Three records of 36 bytes, 108 in all, counting up from the instrument's index modulo 256,
    // so that answers for different instruments can be told apart.
    for (size_t i = 0; i < kOtherWeightRecords * kWeightRecordSize; ++i)
      data.push_back(static_cast<uint8_t>(i + instrument));
  } else {
    const std::string text = "基本资料 " + universe_.markets()[body[0]].instruments[instrument].code;
    data.assign(text.begin(), text.end());
  }
  SendRecords(link, frame.type, std::vector<uint8_t>(body.begin(), body.begin() + kFileRequestSize), data, 1);
}

void DataService::OnInstrumentInfo(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  size_t instrument = 0;
  if (!FindRequested(link, body, kMarketCodeSize, 0, 1, instrument)) return;
  std::vector<uint8_t> answer(body.begin(), body.begin() + kMarketCodeSize);
  // A pattern that depends on the low byte of the index. The answer is 9 + 244 bytes, short enough
  // to go out without SendRecords.
  for (size_t i = 0; i < kStkExInfoSize; ++i) answer.push_back(static_cast<uint8_t>(i ^ instrument));
  link.Send(MakeReply(kTypeInstrumentInfo, answer, options_.compression));
}

void DataService::OnAdvice(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  size_t instrument = 0;
  if (!FindRequested(link, body, kMarketCodeSize, 0, 1, instrument)) return;
  std::vector<uint8_t> records;
  for (int i = 0; i < kAdviceRecords; ++i) {
    Append<uint32_t>(records, static_cast<uint32_t>(100 + i));
    // Fills the other 104 bytes of the record with its number, so a reader that slips out of step
    // shows at once.
    records.resize(records.size() + kAdviceRecordSize - sizeof(uint32_t), static_cast<uint8_t>(i));
  }
  SendRecords(link, kTypeAdvice, std::vector<uint8_t>(body.begin(), body.begin() + kMarketCodeSize), records,
              kAdviceRecordSize);
}

void DataService::OnBaseIndex(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  size_t instrument = 0;
  if (!FindRequested(link, body, kBaseIndexRequestSize, 0, 1, instrument)) return;
  const int fileKind = body[kMarketCodeSize];
  const std::string& code = universe_.markets()[body[0]].instruments[instrument].code;
  // Records of 256 bytes: date, time, title, key, offset and length of a
  // section whose text BaseSectionText makes from the key.
  std::vector<uint8_t> records;
  uint32_t offset = 0;
  // Kind 1 lists the fixed section titles; the other kinds list five made-up items.
  const int count = fileKind == 1 ? static_cast<int>(std::size(kF10Sections)) : kInfoItems;
  const auto days = TradingDays(options_.lastDay, count);
  for (int i = 0; i < count; ++i) {
    const std::string title =
        fileKind == 1 ? std::string(kF10Sections[i]) : "信息 " + code + " 第" + std::to_string(i + 1) + "条";
    // The key alone determines the text, so it has to be unique per code, kind and position, and
    // short enough to pass AppendText uncut. OnBaseText gets it back from the client and builds
    // the same text from it.
    const std::string key = code + "-" + std::to_string(fileKind) + "-" + std::to_string(i + 1);
    // The text is built here just for its length in bytes, which must equal what OnBaseText sends
    // later.
    const auto length = static_cast<uint32_t>(BaseSectionText(key).size());
    const auto& day = days[static_cast<size_t>(i)];
    records.resize(records.size() + 3);
    // The date as a decimal number: 2024-03-15 becomes 20240315. This is not the bit layout of
    // Pack.
    Append<uint32_t>(records, static_cast<uint32_t>(static_cast<int>(day.year())) * 10000 +
                                  static_cast<unsigned>(day.month()) * 100 + static_cast<unsigned>(day.day()));
    Append<uint32_t>(records, static_cast<uint32_t>(90000 + 100 * i));
    AppendText(records, title, kBaseTitleSize);
    AppendText(records, key, kSectionTextSize);
    Append<uint32_t>(records, offset);
    Append<uint32_t>(records, length);
    // Pads the 163 bytes written so far with 93 zeros to a full 256-byte record.
    records.resize(records.size() + kBaseBlockSize - kBaseRecordUsed);
    // Sections lie end to end in an imagined text file, so each offset is the sum of the lengths
    // before it.
    offset += length;
  }
  // Market, code and section kind echoed.
  std::vector<uint8_t> head(body.begin(), body.begin() + kMarketCodeSize + 1);
  Append<uint32_t>(head, 0);
  SendRecords(link, kTypeBaseIndex, head, records, kBaseBlockSize);
}

void DataService::OnBaseText(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  size_t instrument = 0;
  if (!FindRequested(link, body, kBaseTextRequestSize, 0, 1, instrument)) return;
  // The section starts in the text file where the request's value says.
  std::vector<uint8_t> head(body.begin(), body.begin() + kBaseOffsetAt);
  // The offset is only echoed. Which text is sent depends on the key at byte 10 alone.
  Append<int32_t>(head, Read<int32_t>(body, kBaseOffsetAt));
  Append<uint32_t>(head, 0);
  const std::string text = BaseSectionText(
      std::string(reinterpret_cast<const char*>(body.data() + kMarketCodeSize + 1),
                  strnlen(reinterpret_cast<const char*>(body.data() + kMarketCodeSize + 1), kSectionTextSize)));
  SendRecords(link, kTypeBaseText, head, std::vector<uint8_t>(text.begin(), text.end()), 1);
}

void DataService::OnMessages(Link& link, const Frame& frame) {
  const std::string text =
      frame.type == kTypeSystemMessages ? "系统消息：今日交易正常。\r\n" : "即时消息：行情延迟。\r\n";
  std::vector<uint8_t> head(kMessageClassSize);
  // A body shorter than 4 bytes leaves the class in the head as zeros, and the message is sent all
  // the same.
  if (frame.body.size() >= kMessageClassSize) std::memcpy(head.data(), frame.body.data(), kMessageClassSize);
  SendRecords(link, frame.type, head, std::vector<uint8_t>(text.begin(), text.end()), 1);
}

// The members, in order, of the client's category block `id`: one block per
// market (ids 0 to markets - 1), then one per class of each market in turn.
std::vector<std::array<uint8_t, kKeySize>> DataService::CategoryBlockKeys(uint16_t id) const {
  std::vector<std::array<uint8_t, kKeySize>> keys;
  const std::vector<Market>& markets = universe_.markets();
  // A negative class takes in all instruments of the market. The key is the market byte and then
  // the instrument's index, low byte first.
  auto add = [&](size_t m, int cls) {
    const std::vector<Instrument>& instruments = markets[m].instruments;
    for (size_t i = 0; i < instruments.size(); ++i)
      if (cls < 0 || instruments[i].cls == cls)
        keys.push_back({static_cast<uint8_t>(m), static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});
  };
  if (id < markets.size()) {
    add(id, -1);
    return keys;
  }
  // What is left of the id counts classes across the markets. With three markets of two classes
  // each, id 6 leaves 3; the first market takes off 2, so it is class 1 of the second. An id past
  // the last class gives no keys.
  size_t n = id - markets.size();
  for (size_t m = 0; m < markets.size(); ++m) {
    if (n < markets[m].classes.size()) {
      add(m, static_cast<int>(n));
      break;
    }
    n -= markets[m].classes.size();
  }
  return keys;
}

namespace {

// How far back the fast change looks, in trading seconds.
constexpr int kFastChangeSeconds = 5 * 60;

// The advice prices of an instrument's day: balance, long stop, long profit, short stop, short cover.
std::array<uint32_t, 5> AdvicePrices(const DayState& day) {
  // Half the day's range, but at least 2, so the five prices stay apart on a day without movement.
  // High 110, low 100 and last 104 give a swing of 5 and the prices 104, 99, 114, 109 and 94.
  const uint32_t swing = std::max<uint32_t>(2, (day.high - day.low) / 2);
  return {day.last, day.last - swing, day.last + 2 * swing, day.last + swing, day.last - 2 * swing};
}

// The floats of one ranking record, from the instrument's day as quoted:
// prices and lots as the quote record has them; for change, change %,
// strength and fast change the last price and the one to compare with; the
// amplitude's high, low and previous close; the volume ratio's volume and
// the day before's; the bid and ask lots; the advice prices.
std::vector<float> RankingValues(int field, const DayState& day, const Book& book, float volumeBefore,
                                 uint32_t priceBefore) {
  const auto f = [](uint32_t price) { return static_cast<float>(price); };
  const std::array<uint32_t, 5> advice = AdvicePrices(day);
  // The number of floats returned has to agree with the sizes OnRanking chooses for the same
  // field: three for 12, two for those in twoFloats, one otherwise.
  switch (field) {
    case 2: return {f(day.previousClose)};
    case 3: return {f(day.open)};
    case 4: return {f(day.high)};
    case 5: return {f(day.low)};
    // An instrument with no last price yet is ranked by its previous close.
    case 6: return {f(day.last ? day.last : day.previousClose)};
    case 7: return {day.volume};
    case 8: return {day.level};
    case 10:
    case 11:
    case 14: return {f(day.last), f(day.previousClose)};
    case 12: return {f(day.high), f(day.low), f(day.previousClose)};
    case 13: return {day.volume, volumeBefore};
    case 15: return {f(advice[0])};
    case 16: return {f(advice[2])};
    case 17: return {f(advice[1])};
    case 18: return {f(advice[4])};
    case 19: return {f(advice[3])};
    case 20: return {book.BidTotal(), book.AskTotal()};
    case 21: return {f(day.last), f(priceBefore)};
    case 24: return {day.traded};
    case 25: return {f(day.last - 1)};
    case 26: return {f(day.last + 1)};
    case 27: return {f(day.last)};
    case 28: return {10};
    case 29: return {20};
    default: return {0};
  }
}

}  // namespace

void DataService::OnRanking(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  // The key table must be there in full, 7 + 256 * 3 = 775 bytes, even if few keys are used or a
  // whole block is asked for. The sort code is checked here because it indexes the field table
  // next.
  if (body.size() < kRankingKeysAt + kMaxKeys * kKeySize || body[0] >= std::size(kFieldOfSortCode)) {
    link.Send(Notice(0));
    return;
  }
  const int field = kFieldOfSortCode[body[0]];
  std::vector<std::array<uint8_t, kKeySize>> keys;
  if (Read<uint32_t>(body, kRankingWholeMarketAt)) {
    keys = CategoryBlockKeys(Read<uint16_t>(body, kRankingCountAt));
  } else {
    // The count comes from the request, so it is held to the 256 keys whose bytes the size check
    // has covered.
    const size_t count = std::min<size_t>(Read<uint16_t>(body, kRankingCountAt), kMaxKeys);
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* key = body.data() + kRankingKeysAt + i * kKeySize;
      keys.push_back({key[0], key[1], key[2]});
    }
  }
  const bool twoFloats = field == 10 || field == 11 || field == 13 || field == 14 || field == 20 || field == 21;
  // Starts with a zero byte that is taken off again before sending, where the head supplies it for
  // each part.
  std::vector<uint8_t> answer{0};
  // For field 14 an extra key, market 0 and instrument 0, goes in front. It passes through the
  // loop like the others and gets values if that instrument exists.
  if (field == 14) keys.insert(keys.begin(), std::array<uint8_t, kKeySize>{0, 0, 0});
  for (size_t i = 0; i < keys.size(); ++i) {
    answer.insert(answer.end(), keys[i].begin(), keys[i].end());
    const uint8_t market = keys[i][0];
    const auto instrument = static_cast<uint16_t>(keys[i][1] | keys[i][2] << 8);
    // An unknown key keeps these zeros, so its record has the same length as its neighbours and
    // the client stays in step.
    std::vector<float> values(field == 12 ? 3 : twoFloats ? 2 : 1, 0.0f);
    if (prices_.Has(market, instrument)) {
      const TradingMoment today = TodayOf(market, instrument);
      const DayState day = QuoteOf(market, instrument);
      // The day before is read at its closing second, for its full volume. It is looked up for
      // field 13 alone, as the others do not use it.
      const float volumeBefore =
          field == 13 ? prices_.At(market, instrument, today.day - 1, DaySeconds(prices_.ClassOfInstrument(market, instrument))).volume : 0;
      // In the first five minutes the look back stops at second 0 rather than reaching into the
      // day before: at second 120 it compares with second 0.
      const uint32_t priceBefore =
          field == 21 ? prices_.At(market, instrument, today.day, std::max(0, today.second - kFastChangeSeconds)).last : 0;
      const Book book = BookOf(universe_.markets()[market].instruments[instrument].code, day);
      values = RankingValues(field, day, book, volumeBefore, priceBefore);
    }
    for (float value : values) Append<float>(answer, value);
    // Records with one float end in a byte with their position, which wraps after 255. Records are
    // thus 8 bytes with one float, 11 with two and 15 with three.
    if (!twoFloats && field != 12) answer.push_back(static_cast<uint8_t>(i));
  }
  // Sent as a byte stream, so a part may end in the middle of a record and the client has to join
  // the parts before reading them.
  SendRecords(link, kTypeRanking, {0}, std::vector<uint8_t>(answer.begin() + 1, answer.end()), 1);
}

void DataService::OnQuoteSnapshot(Link& link, const Frame& frame) {
  const std::vector<uint8_t>& body = frame.body;
  // The key table has a fixed size of 768 bytes and the 2-byte count follows it, so a shorter body
  // has no count to read. It is dropped without a notice.
  if (body.size() < kMaxKeys * kKeySize + 2) return;
  const size_t count = std::min<size_t>(Read<uint16_t>(body, kMaxKeys * kKeySize), kMaxKeys);
  std::vector<uint8_t> records;
  for (size_t i = 0; i < count; ++i) {
    records.insert(records.end(), body.begin() + static_cast<std::ptrdiff_t>(i * kKeySize),
                   body.begin() + static_cast<std::ptrdiff_t>(i * kKeySize + kKeySize));
    // Alternates between 0 and 1 by position, so both values of this byte occur in any answer with
    // two or more keys.
    records.push_back(static_cast<uint8_t>(i % 2));
    const uint8_t market = body[i * kKeySize];
    const auto instrument = static_cast<uint16_t>(body[i * kKeySize + 1] | body[i * kKeySize + 2] << 8);
    if (!prices_.Has(market, instrument)) {
      // Zeros fill the remaining 24 bytes after the key and flag. Records are matched by a fixed
      // 28-byte step, so an unknown instrument must not shorten its own.
      records.resize(records.size() + kSnapshotRecordSize - kKeySize - 1);
      continue;
    }
    // Built from QuoteOf, as in OnRanking, so both answers give the same advice prices for the
    // same quote.
    for (uint32_t price : AdvicePrices(QuoteOf(market, instrument))) Append<uint32_t>(records, price);
    // The volume ratio's base: the day before's volume, or its open interest on futures markets.
    const DayState before = prices_.At(market, instrument, TodayOf(market, instrument).day - 1,
                                       DaySeconds(prices_.ClassOfInstrument(market, instrument)));
    Append<float>(records, universe_.markets()[market].type == kFuturesMarketType ? before.level : before.volume);
  }
  SendRecords(link, kTypeQuoteSnapshot, {}, records, kSnapshotRecordSize);
}

}  // namespace testserver

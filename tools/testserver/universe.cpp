/*
 * Builds a set of markets with classes, sessions and instruments from a seed and writes it out as
 * fixed-layout binary images. The seed reaches only the contract months of the three futures
 * markets; the rest is the same for every seed. A second constructor takes that set and repeats,
 * cuts or pads it to a wanted size. The image writers fill zeroed buffers, so a byte they do not
 * set stays zero, and a market's position in markets_ is its number in all the images.
 */
#include "tools/testserver/universe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/testserver/byte_fields.h"

namespace testserver {

namespace {

// Market-description record.
constexpr size_t kTypeAt = 1;
constexpr size_t kNameAt = 2;
// Text widths include the closing zero, so 14 bytes of name fit. The offsets are written out one
// by one: a changed width does not move the fields after it.
constexpr size_t kNameSize = 15;
constexpr size_t kDirectoryAt = 17;
constexpr size_t kDirectorySize = 9;
constexpr size_t kExtensionAt = 26;
constexpr size_t kExtensionSize = 11;
constexpr size_t kHourOffsetAt = 37;
constexpr size_t kCapacityAt = 39;
constexpr size_t kClassCountAt = 41;
constexpr size_t kClassesAt = 43;
// Class record, from its start.
constexpr size_t kClassNameAt = 1;
constexpr size_t kClassNameSize = 9;
constexpr size_t kSessionCountAt = 10;
// Opens and closes are two separate rows of two-byte minutes, 8 bytes apart, so a fifth open would
// land on the first close.
constexpr size_t kOpensAt = 11;
constexpr size_t kClosesAt = 19;
constexpr size_t kRollMinuteAt = 98;
// Name-table record.
constexpr size_t kRecordClassAt = 1;
constexpr size_t kRecordCodeAt = 2;
// Leaves six bytes for the code, just enough for "EURUSD" or "cu2703".
constexpr size_t kRecordCodeSize = 7;
constexpr size_t kRecordNameAt = 9;
constexpr size_t kRecordNameSize = 9;
constexpr size_t kRecordPriceDivisorAt = 18;
constexpr size_t kRecordVolumeDivisorAt = 22;
constexpr size_t kRecordDecimalsAt = 26;
constexpr size_t kRecordIndexAt = 28;
// Time-zone file.
constexpr size_t kZoneCountAt = 0;
constexpr size_t kMarketHoursAt = 8;
// Holds one entry for each market and class slot, while the entries from kZoneEntriesAt are the
// named zones.
constexpr size_t kBaseEntriesAt = 56;
constexpr size_t kZoneEntriesAt = 23816;
constexpr size_t kZoneNameSize = 32;

constexpr int16_t Minute(int hour, int minute) { return static_cast<int16_t>(hour * 60 + minute); }

// Writes no closing zero itself and relies on a zeroed buffer. Text that is too long is cut to
// size - 1 bytes, which keeps the last byte zero: 12 bytes into a field of 9 leave 8. The cut
// counts bytes, not characters.
void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t size) {
  std::memcpy(out.data() + at, text.data(), text.size() < size ? text.size() : size - 1);
}

// A small generator of our own, so that every platform gives the same universe.
class Sequence {
 public:
  // Unsigned arithmetic wraps by definition, so the state is the same on every platform; the 1
  // added gives seed 0 a nonzero start.
  explicit Sequence(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next(uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    // Uses the upper half, because the low bits of such a generator repeat after short periods.
    // `bound` must not be 0, and above 65536 the larger values would never come.
    return (state_ >> 16) % bound;
  }

 private:
  uint32_t state_;
};

struct Product {
  const char* code;
  const char* name;
  // Index into the market's `classes`, so the order of the classes and these numbers must change
  // together.
  uint8_t cls;
  // Goes with `decimals` as a power of ten in all the tables below: 100 with 2, 10000 with 4.
  uint32_t priceDivisor;
  uint8_t decimals;
};

// Futures contracts: the product code and a year-month.
void AddContracts(Market& market, const std::vector<Product>& products, Sequence& random, bool upperCase) {
  const int year = 27;
  // The first month is 1 to 6 and the number of contracts 3 to 6.
  const int firstMonth = 1 + static_cast<int>(random.Next(6));
  const int months = 3 + static_cast<int>(random.Next(4));
  for (const Product& product : products) {
    for (int i = 0; i < months; ++i) {
      // Contracts lie two months apart and run over into the next year: from May, the fifth has (4
      // + 8) % 12 + 1 = 1 and year 27 + 12 / 12 = 28, so "2801". Six of them span less than a
      // year, so no month comes twice.
      const int month = (firstMonth - 1 + 2 * i) % 12 + 1;
      const int contractYear = year + (firstMonth - 1 + 2 * i) / 12;
      char code[16];
      char yearMonth[8];
      std::snprintf(yearMonth, sizeof yearMonth, "%02d%02d", contractYear, month);
      // `upperCase` does not change the letters; it drops the first digit of the year, so May 2027
      // is "SR705" here and "cu2705" without it. The name below keeps all four digits.
      std::snprintf(code, sizeof code, "%s%s", product.code, upperCase ? yearMonth + 1 : yearMonth);
      market.instruments.push_back(
          {product.cls, code, std::string(product.name) + yearMonth, product.priceDivisor, product.decimals});
    }
  }
}

void AddSpot(Market& market, const std::vector<Product>& products) {
  for (const Product& p : products) market.instruments.push_back({p.cls, p.code, p.name, p.priceDivisor, p.decimals});
}

// Leaves room beyond the present instruments: 6 of them give 28. The result has to fit 16 bits,
// which it does up to 32759 instruments.
uint16_t CapacityFor(const Market& market) { return static_cast<uint16_t>(market.instruments.size() * 2 + 16); }

}  // namespace

// A class number past the end falls back to the last class. The market must have at least one
// class, as size() - 1 would wrap for none.
const InstrumentClass& ClassOf(const Market& market, size_t instrument) {
  return market.classes[std::min<size_t>(market.instruments[instrument].cls, market.classes.size() - 1)];
}

Universe::Universe(uint32_t seed) {
  // One generator serves all three futures markets, two draws each in the order of the calls
  // below. Another draw or a new order changes the contracts that follow for the same seed.
  Sequence random(seed);
  // Some names hold characters whose second byte is an ASCII byte a reader
  // may search or cut at: 開 "_", 東 "|", 孿 "\\", 嶽 "[", 廬 "]", 顯 "@",
  // 銅 and 魚 "~", 華 "A", 語 "Z", 錫 "a", 檢 "z", 漿 "{", 聖 "}".
  // The Chinese markets run on Beijing time, as their exchanges do. A
  // session may not run past midnight and a class's trading day runs from
  // its roll through its sessions in clock order, so the night session closes
  // the market date's trading day (cut at midnight where the exchange trades
  // on), and the day rolls at 08:30, before the morning session.
  const int16_t beijing = 8;
  const Session dayMorning1 = {Minute(9, 0), Minute(10, 15)};
  const Session dayMorning2 = {Minute(10, 30), Minute(11, 30)};
  const Session dayAfternoon = {Minute(13, 30), Minute(15, 0)};
  // Kept in clock order, because the trading clock takes the first open and the last close as the
  // bounds of the day.
  const std::vector<Session> dayOnly = {dayMorning1, dayMorning2, dayAfternoon};
  const std::vector<Session> shortNight = {dayMorning1, dayMorning2, dayAfternoon, {Minute(21, 0), Minute(23, 0)}};
  // Closes at minute 1440, one past the last minute of the date, so the session still runs at
  // 23:59.
  const std::vector<Session> longNight = {dayMorning1, dayMorning2, dayAfternoon, {Minute(21, 0), Minute(24, 0)}};
  const std::vector<Session> goldSpot = {  // 09:00-11:30, 13:30-15:30, 20:00 to midnight
      {Minute(9, 0), Minute(11, 30)}, {Minute(13, 30), Minute(15, 30)}, {Minute(20, 0), Minute(24, 0)}};
  const std::vector<Session> roundTheClock = {{Minute(0, 0), Minute(23, 59)}};
  const std::vector<Session> london = {{Minute(1, 0), Minute(19, 0)}};
  const uint16_t morningRoll = Minute(8, 30);

  // The capacity stays 0 here and is set for all markets at the end, once their instruments are
  // known.
  Market shfe{2, "上海期货", "shfe", "shf", beijing, 0, {}, {}};
  shfe.classes = {{"有色金属", longNight, morningRoll}, {"贵金属", longNight, morningRoll},
                  {"黑色建材", shortNight, morningRoll}, {"能源化工", shortNight, morningRoll},
                  {"原油", longNight, morningRoll},     {"紙漿聖嶽", dayOnly, morningRoll}};
  AddContracts(shfe,
               {{"cu", "沪铜", 0, 1, 0}, {"al", "沪铝", 0, 1, 0}, {"zn", "沪锌", 0, 1, 0},
                {"au", "沪金", 1, 100, 2}, {"ag", "沪银", 1, 1, 0}, {"rb", "螺纹", 2, 1, 0},
                {"ru", "橡胶", 3, 1, 0}, {"fu", "燃油", 3, 1, 0}, {"sc", "原油", 4, 1, 0},
                {"sp", "漿聖", 5, 1, 0}},
               random, false);

  Market dce{2, "大连商品", "dce", "dce", beijing, 0, {}, {}};
  dce.classes = {{"农产品", shortNight, morningRoll}, {"工业品", dayOnly, morningRoll},
                 {"油脂", shortNight, morningRoll},   {"孿廬", dayOnly, morningRoll},
                 {"能源", shortNight, morningRoll},   {"東嶽", dayOnly, morningRoll}};
  AddContracts(dce,
               {{"a", "豆一", 0, 1, 0}, {"m", "豆粕", 0, 1, 0}, {"y", "豆油", 0, 1, 0},
                {"c", "玉米", 0, 1, 0}, {"l", "塑料", 1, 1, 0}, {"j", "焦炭", 1, 10, 1},
                {"p", "棕榈", 2, 1, 0}, {"jd", "孿廬", 3, 1, 0}, {"pg", "開顯", 4, 1, 0},
                {"lh", "東嶽", 5, 1, 0}},
               random, false);

  Market czce{2, "郑州商品", "czce", "czc", beijing, 0, {}, {}};
  czce.classes = {{"农产品", shortNight, morningRoll}, {"化工", dayOnly, morningRoll}};
  // The last argument picks three-digit contract dates for this market alone.
  AddContracts(czce,
               {{"SR", "白糖", 0, 1, 0}, {"CF", "棉花", 0, 1, 0}, {"WH", "華語", 0, 1, 0},
                {"TA", "PTA", 1, 1, 0}, {"MA", "錫檢", 1, 1, 0}},
               random, true);

  Market forex{6, "美汇", "forex", "fx", 0, 0, {}, {}};
  forex.classes = {{"直盘", roundTheClock, 0}, {"交叉盘", roundTheClock, 0}};
  AddSpot(forex, {{"EURUSD", "欧元美元", 0, 10000, 4}, {"GBPUSD", "英镑美元", 0, 10000, 4},
                  {"USDJPY", "美元日元", 0, 100, 2}, {"AUDUSD", "澳元美元", 0, 10000, 4},
                  {"EURJPY", "欧元日元", 1, 100, 2}, {"GBPJPY", "英镑日元", 1, 100, 2}});

  Market sge{3, "上海黄金", "sge", "sge", beijing, 0, {}, {}};
  // The second class takes only the two day sessions and so ends at 15:30 after 270 minutes, while
  // the first runs 510 minutes up to midnight.
  sge.classes = {{"延期", goldSpot, morningRoll}, {"现货", {goldSpot[0], goldSpot[1]}, morningRoll}};
  AddSpot(sge, {{"AUTD", "黄金T+D", 0, 100, 2}, {"AGTD", "白银T+D", 0, 1, 0},
                {"MAUTD", "迷你金", 0, 100, 2}, {"AU9995", "金9995", 1, 100, 2},
                {"AU9999", "金9999", 1, 100, 2}, {"PT9995", "铂9995", 1, 100, 2}});

  Market lme{4, "LME", "lme", "lme", 0, 0, {}, {}};
  // The roll at 00:30 plus the two minutes of delay is minute 32, ahead of the open at minute 60.
  lme.classes = {{"基本金属", london, Minute(0, 30)}};
  AddSpot(lme, {{"CAD", "LME铜", 0, 100, 2}, {"AHD", "LME铝", 0, 100, 2}, {"ZSD", "LME锌", 0, 100, 2},
                {"PBD", "LME铅", 0, 100, 2}, {"NID", "LME銅魚", 0, 1, 0}, {"SND", "LME锡", 0, 1, 0}});

  // Stocks, on Beijing time: the market whose instruments have ex-rights
  // events. Its trading day rolls before the morning session, so that the
  // session is the market date's trading day.
  const std::vector<Session> stockDay = {{Minute(9, 30), Minute(11, 30)}, {Minute(13, 0), Minute(15, 0)}};
  Market stocks{1, "沪深股票", "stock", "stk", 8, 0, {}, {}};
  stocks.classes = {{"A股", stockDay, Minute(9, 0)}};
  AddSpot(stocks, {{"600101", "华星股份", 0, 100, 2}, {"600102", "東嶽科技", 0, 100, 2},
                   {"000201", "海川电力", 0, 100, 2}, {"000202", "犧雲開顯", 0, 100, 2}});

  // The order fixes the market numbers, 0 for shfe to 6 for stocks. The copies are taken here, so
  // a market has to be complete before this line.
  markets_ = {shfe, dce, czce, forex, sge, lme, stocks};
  for (Market& market : markets_) market.capacity = CapacityFor(market);
  zones_ = {{8, "北京时间"}, {0, "伦敦时间"}, {-5, "纽约时间"}, {9, "东京时间"}};
}

std::vector<uint8_t> Universe::MarketFile() const {
  std::vector<uint8_t> out(markets_.size() * kMarketRecordSize);
  for (size_t m = 0; m < markets_.size(); ++m) {
    const Market& market = markets_[m];
    const size_t base = m * kMarketRecordSize;
    out[base + kTypeAt] = market.type;
    PutText(out, base + kNameAt, market.name, kNameSize);
    PutText(out, base + kDirectoryAt, market.directory, kDirectorySize);
    PutText(out, base + kExtensionAt, market.extension, kExtensionSize);
    Put<int16_t>(out, base + kHourOffsetAt, market.hourOffset);
    Put<uint16_t>(out, base + kCapacityAt, market.capacity);
    Put<uint16_t>(out, base + kClassCountAt, static_cast<uint16_t>(market.classes.size()));
    // The bound keeps the class records inside this market's own record; the session loop below
    // does the same for its two rows.
    for (size_t c = 0; c < market.classes.size() && c < kMaxClassesPerMarket; ++c) {
      const InstrumentClass& cls = market.classes[c];
      const size_t at = base + kClassesAt + c * kClassRecordSize;
      PutText(out, at + kClassNameAt, cls.name, kClassNameSize);
      out[at + kSessionCountAt] = static_cast<uint8_t>(cls.sessions.size());
      for (size_t s = 0; s < cls.sessions.size() && s < kMaxSessions; ++s) {
        Put<int16_t>(out, at + kOpensAt + 2 * s, cls.sessions[s].open);
        Put<int16_t>(out, at + kClosesAt + 2 * s, cls.sessions[s].close);
      }
      Put<uint16_t>(out, at + kRollMinuteAt, cls.rollMinute);
    }
  }
  return out;
}

std::vector<uint8_t> Universe::ZoneFile() const {
  std::vector<uint8_t> out(kZoneFileSize);
  Put<uint32_t>(out, kZoneCountAt, static_cast<uint32_t>(zones_.size()));
  for (size_t m = 0; m < markets_.size(); ++m) {
    // One byte for each market, in the 48 bytes ahead of the base entries.
    out[kMarketHoursAt + m] = static_cast<uint8_t>(markets_[m].hourOffset);
    for (size_t c = 0; c < markets_[m].classes.size(); ++c) {
      // Each market has a block of kMaxClassesPerMarket entries whether it uses them or not, so an
      // entry's place depends only on the two numbers. Unused slots stay zero.
      const size_t at = kBaseEntriesAt + (m * kMaxClassesPerMarket + c) * kZoneEntrySize;
      PutText(out, at + 1, "交易所时间", kZoneNameSize);
    }
  }
  for (size_t z = 0; z < zones_.size() && z < kMaxZones; ++z) {
    const size_t at = kZoneEntriesAt + z * kZoneEntrySize;
    // A negative hour is stored in two's complement: -5 becomes 251.
    out[at] = static_cast<uint8_t>(zones_[z].hour);
    PutText(out, at + 1, zones_[z].name, kZoneNameSize);
  }
  return out;
}

std::vector<uint8_t> Universe::NameTable(size_t market) const {
  // An unknown market number gives an empty table, not an error.
  if (market >= markets_.size()) return {};
  const std::vector<Instrument>& instruments = markets_[market].instruments;
  std::vector<uint8_t> out(instruments.size() * kNameRecordSize);
  for (size_t i = 0; i < instruments.size(); ++i) {
    const Instrument& instrument = instruments[i];
    const size_t at = i * kNameRecordSize;
    out[at] = static_cast<uint8_t>(market);
    out[at + kRecordClassAt] = instrument.cls;
    PutText(out, at + kRecordCodeAt, instrument.code, kRecordCodeSize);
    PutText(out, at + kRecordNameAt, instrument.name, kRecordNameSize);
    Put<uint32_t>(out, at + kRecordPriceDivisorAt, instrument.priceDivisor);
    Put<uint32_t>(out, at + kRecordVolumeDivisorAt, 1u);
    out[at + kRecordDecimalsAt] = instrument.decimals;
    // The record's own position is stored in it, so the order of `instruments` is part of the
    // image.
    Put<uint16_t>(out, at + kRecordIndexAt, static_cast<uint16_t>(i));
  }
  return out;
}

}  // namespace testserver

namespace testserver {

// Runs the seeded constructor first, so the full set and the zones exist before the markets are
// rebuilt.
Universe::Universe(uint32_t seed, size_t markets, size_t instruments) : Universe(seed) {
  // A copy, because markets_ is cleared and refilled from it.
  const std::vector<Market> generated = markets_;
  markets_.clear();
  for (size_t m = 0; m < markets; ++m) {
    Market market = generated[m % generated.size()];
    // Past the generated markets the set starts again, and the number keeps names and directories
    // distinct: market 7 is shfe once more, with the directory "shfe7".
    if (m >= generated.size()) {
      const std::string number = std::to_string(m);
      market.name += number;
      market.directory += number;
    }
    // The minimum means this only ever cuts; the loop below does the padding.
    market.instruments.resize(std::min(market.instruments.size(), instruments));
    for (size_t i = market.instruments.size(); i < instruments; ++i) {
      char code[8];
      // The remainder keeps the number to five digits, so the code has six characters and fits
      // both this buffer and the name table. Instrument 12 becomes "X00012", and its name ends in
      // "00012" because code + 1 skips the X.
      std::snprintf(code, sizeof code, "X%05zu", i % 100000);
      market.instruments.push_back({0, code, std::string("合约") + (code + 1), 1, 0});
    }
    // Set again, since the copied value belongs to the old number of instruments.
    market.capacity = CapacityFor(market);
    markets_.push_back(std::move(market));
  }
}

}  // namespace testserver

/*
 * Generates a repeatable market from hashed noise: prices, lots and open interest depend on
 * nothing but seed, market, instrument and time, so days can be asked for in any order. Summed
 * octaves of noise give the values at minute ends; a Run then walks a day forward, splits each
 * minute into trades and folds them into a DayState. At, Ticks and Minutes each start a Run of
 * their own. Market and instrument must exist in the universe, which Has tells; the lookups do not
 * test it.
 */
#include "tools/testserver/price_walk.h"

#include <algorithm>
#include <cmath>

namespace testserver {

namespace {

// Minutes the walk runs between one trading day's close and the next one's
// open, so that a day opens away from the close before it.
constexpr int kOvernightMinutes = 60;
// Octaves of the walk: the k-th moves on a lattice of 2^k minutes with a
// reach growing as the root of its span, as a random walk's does.
constexpr int kOctaves = 16;
// Reach of the one-minute octave as a share of the instrument's base price.
constexpr double kMinuteReach = 0.0003;
constexpr uint8_t kFuturesMarketType = 2;
constexpr float kOpeningInterest = 20000;
constexpr float kInterestSwing = 3000;
// Octaves of the open interest's line: their reach keeps a minute's change
// within a few lots (at most 2.5 x 2.42 + 1 after rounding).
constexpr int kInterestOctaves = 14;
constexpr int kInterestFirstOctave = 3;
constexpr double kInterestReach = 2.5;
// Lots at a level of the book: 1 to this.
constexpr uint64_t kBookLots = 60;
// What a noise value is drawn for.
enum : uint64_t { kPrice = 1, kVolume = 100, kAuction, kInterest, kOpeningLevel, kBook, kTrades };

// The splitmix64 step, which turns neighbouring inputs into unrelated outputs. A changed constant
// changes every generated value.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// -1 to 1.
double Unit(uint64_t noise) { return static_cast<double>(noise >> 11) * 0x1.0p-52 - 1.0; }

// Where the walk starts: each instrument in its own price band.
double BaseOf(uint16_t instrument) { return 3000.0 + 100.0 * instrument + 100.0; }

// Keeps a price at a quarter of the base or above, so the unsigned result cannot wrap: instrument
// 0 has base 3100 and floor 775.
uint32_t Rounded(uint16_t instrument, double exact) {
  const double base = BaseOf(instrument);
  return static_cast<uint32_t>(std::max(std::llround(exact), static_cast<long long>(base / 4)));
}

// A minute's lots: at least those drawn and the open-interest change, and of
// the change's parity, so that they split into whole opens and closes.
int MinuteLots(float drawn, float change) {
  const int moved = static_cast<int>(std::fabs(change));
  // Drawn 4 with a change of -3 gives max(4, 3) = 4; 4 - 3 is odd, so the minute trades 5.
  int lots = std::max(static_cast<int>(drawn), moved);
  if ((lots - moved) % 2 != 0) ++lots;
  return lots;
}

}  // namespace

// Derives the book from the code, last price and day volume alone, so equal states show equal
// books and a trade, by raising the volume, draws a new one.
Book BookOf(const std::string& code, const DayState& day) {
  uint64_t seed = kBook;
  for (unsigned char c : code) seed = Mix(seed ^ c);
  uint32_t volumeBits = 0;
  static_assert(sizeof volumeBits == sizeof day.volume);
  __builtin_memcpy(&volumeBits, &day.volume, sizeof volumeBits);
  seed = Mix(seed ^ (static_cast<uint64_t>(day.last) << 32 | volumeBits));
  Book book{};
  for (int level = 0; level < 5; ++level) {
    book.bid[level] = static_cast<float>(1 + Mix(seed + 2 * static_cast<uint64_t>(level)) % kBookLots);
    book.ask[level] = static_cast<float>(1 + Mix(seed + 2 * static_cast<uint64_t>(level) + 1) % kBookLots);
  }
  return book;
}

PriceWalk::PriceWalk(const Universe& universe, uint32_t seed) : universe_(universe), seed_(seed) {}

bool PriceWalk::Has(uint8_t market, uint16_t instrument) const {
  return market < universe_.markets().size() && instrument < universe_.markets()[market].instruments.size();
}

const InstrumentClass& PriceWalk::ClassOfInstrument(uint8_t market, uint16_t instrument) const {
  return ClassOf(universe_.markets()[market], instrument);
}

// Seed, market and instrument fill separate bits of the first word, so no two combinations collide
// there. Purpose and index are mixed in one by one; a negative index wraps to a large unsigned
// one.
uint64_t PriceWalk::Noise(uint8_t market, uint16_t instrument, uint64_t what, int64_t n) const {
  return Mix(Mix(Mix(static_cast<uint64_t>(seed_) << 32 | static_cast<uint64_t>(market) << 16 | instrument) ^ what) ^
             static_cast<uint64_t>(n));
}

// Each octave draws a value at every multiple of its span and runs straight between them. For
// position 20 and k = 3, the span is 8 and at is 2.5, halfway between the values drawn for 2 and
// 3. Neighbouring cells share an end, so the line has no jumps.
double PriceWalk::Level(uint8_t market, uint16_t instrument, double position) const {
  const double reach = BaseOf(instrument) * kMinuteReach;
  double level = 0;
  for (int k = 0; k < kOctaves; ++k) {
    const double span = std::ldexp(1.0, k);
    const double at = position / span;
    const double cell = std::floor(at);
    const double within = at - cell;
    const auto n = static_cast<int64_t>(cell);
    const double from = Unit(Noise(market, instrument, kPrice + static_cast<uint64_t>(k) * 7919, n));
    const double to = Unit(Noise(market, instrument, kPrice + static_cast<uint64_t>(k) * 7919, n + 1));
    level += reach * std::sqrt(span) * (from + (to - from) * within);
  }
  return level;
}

double PriceWalk::ExactPrice(uint8_t market, uint16_t instrument, int64_t day, double minute) const {
  const int minutesPerDay = DaySeconds(ClassOfInstrument(market, instrument)) / 60;
  // With a 225-minute day, day 10 opens at 10 x 285 = 2850, while day 9 closed at 9 x 285 + 225 =
  // 2790.
  const double position = static_cast<double>(day) * (minutesPerDay + kOvernightMinutes) + minute;
  return BaseOf(instrument) + Level(market, instrument, position);
}

uint32_t PriceWalk::PriceAt(uint8_t market, uint16_t instrument, int64_t day, double minute) const {
  return Rounded(instrument, ExactPrice(market, instrument, day, minute));
}

float PriceWalk::DrawnLots(uint8_t market, uint16_t instrument, int64_t day, int minute) const {
  // 1 to 20 lots. The factor 2000 exceeds the 1440 minutes of a full day, so no two minutes share
  // an index.
  return static_cast<float>(1 + Noise(market, instrument, kVolume, day * 2000 + minute) % 20);
}

// Uses the same inputs as TradesOf, so it equals the lots of that minute's trades; the opening
// auction's lots are not in it.
float PriceWalk::MinuteVolume(uint8_t market, uint16_t instrument, int64_t day, int minute) const {
  return static_cast<float>(MinuteLots(DrawnLots(market, instrument, day, minute),
                                       InterestChange(market, instrument, day, minute)));
}

float PriceWalk::Interest(uint8_t market, uint16_t instrument, int64_t day, int minute) const {
  const int minutesPerDay = DaySeconds(ClassOfInstrument(market, instrument)) / 60;
  // No gap between days: a day's last minute ends where the next day opens.
  const double position = static_cast<double>(day) * minutesPerDay + minute;
  double level = kOpeningInterest + kInterestSwing * Unit(Noise(market, instrument, kOpeningLevel, 0));
  for (int k = kInterestFirstOctave; k < kInterestFirstOctave + kInterestOctaves; ++k) {
    const double span = std::ldexp(1.0, k);
    const double at = position / span;
    const double cell = std::floor(at);
    const auto n = static_cast<int64_t>(cell);
    const double from = Unit(Noise(market, instrument, kInterest + static_cast<uint64_t>(k) * 7919, n));
    const double to = Unit(Noise(market, instrument, kInterest + static_cast<uint64_t>(k) * 7919, n + 1));
    level += kInterestReach * std::sqrt(span) * (from + (to - from) * (at - cell));
  }
  // Whole lots, so that the change between two minutes is a whole number, as MinuteLots and
  // TradesOf need when they cast it to int.
  return static_cast<float>(std::round(level));
}

float PriceWalk::InterestChange(uint8_t market, uint16_t instrument, int64_t day, int minute) const {
  return Interest(market, instrument, day, minute + 1) - Interest(market, instrument, day, minute);
}

// Resets the run to the moment after the opening auction. The previous close is read at the same
// walk position as the last trade of the day before, so the two agree. The auction's tick carries
// minute -1 and side 2, having no earlier trade to compare with.
void PriceWalk::Run::Start(int64_t day, std::vector<Tick>* ticks) {
  const PriceWalk& walk = *walk_;
  const int minutesPerDay = DaySeconds(walk.ClassOfInstrument(market_, instrument_)) / 60;
  started_ = true;
  day_ = day;
  minutesRun_ = 0;
  whole_ = DayState{};
  whole_.previousClose = walk.PriceAt(market_, instrument_, day - 1, minutesPerDay);
  whole_.open = whole_.high = whole_.low = whole_.last = walk.PriceAt(market_, instrument_, day, 0);
  whole_.minuteOpen = whole_.minuteHigh = whole_.minuteLow = whole_.open;
  // The opening auction.
  whole_.volume = whole_.traded = static_cast<float>(20 + walk.Noise(market_, instrument_, kAuction, day) % 40);
  whole_.amount = static_cast<float>(whole_.open) * whole_.volume;
  const bool futures = walk.universe_.markets()[market_].type == kFuturesMarketType;
  priceAt_ = walk.ExactPrice(market_, instrument_, day, 0);
  interestAt_ = walk.Interest(market_, instrument_, day, 0);
  whole_.level = futures ? interestAt_ : whole_.amount;
  if (ticks) ticks->push_back({-1, whole_.open, whole_.volume, 2, whole_.volume, whole_.level});
}

// Spreads a minute's lots and price move over its trades. With 7 lots, 3 trades and a change of
// -3, they fall at seconds 20, 40 and 60 with 2, 2 and 3 lots, and moved runs -2, -2, -3: a total
// since the minute began, not a step.
int PriceWalk::Run::TradesOf(int64_t day, int minute, double from, double to, float change,
                             Trade (&trades)[kMaxTrades]) const {
  const PriceWalk& walk = *walk_;
  const int lots = MinuteLots(walk.DrawnLots(market_, instrument_, day, minute), change);
  // No more trades than lots, so that the integer division below gives each trade at least one.
  const int count = std::min<int>(lots, 1 + static_cast<int>(walk.Noise(market_, instrument_, kTrades, day * 2000 + minute) % kMaxTrades));
  int lotsBefore = 0;
  for (int j = 1; j <= count; ++j) {
    const int second = 60 * j / count;
    const int lotsAfter = lots * j / count;
    const double exact = j == count ? to : from + (to - from) * second / 60.0;
    // Open interest moves by no more than the lots traded so far, and by as
    // many as them or by an even number less, so that each trade's lots
    // split into whole opens and closes.
    int reach = std::min(static_cast<int>(std::fabs(change)), lotsAfter);
    // With no change in interest, an odd lot total borrows one lot; the minute's full total has
    // the change's parity, so the last trade lands exactly on the change.
    if ((lotsAfter - reach) % 2 != 0) reach += reach > 0 ? -1 : 1;
    const float moved = std::copysign(static_cast<float>(reach), change);
    trades[j - 1] = {second, Rounded(instrument_, exact), static_cast<float>(lotsAfter - lotsBefore), moved};
    lotsBefore = lotsAfter;
  }
  return count;
}

void PriceWalk::Run::Apply(DayState& state, const Trade& trade, bool firstOfMinute, float interestBefore, int minute,
                           std::vector<Tick>* ticks) const {
  const uint8_t side = trade.price > state.last ? 0 : trade.price < state.last ? 1 : 2;
  state.last = trade.price;
  state.high = std::max(state.high, trade.price);
  state.low = std::min(state.low, trade.price);
  state.minuteOpen = firstOfMinute ? trade.price : state.minuteOpen;
  state.minuteHigh = firstOfMinute ? trade.price : std::max(state.minuteHigh, trade.price);
  state.minuteLow = firstOfMinute ? trade.price : std::min(state.minuteLow, trade.price);
  state.volume += trade.lots;
  state.amount += static_cast<float>(trade.price) * trade.lots;
  state.traded = trade.lots;
  const bool futures = walk_->universe_.markets()[market_].type == kFuturesMarketType;
  state.level = futures ? interestBefore + trade.interestChange : state.amount;
  if (ticks) ticks->push_back({minute, trade.price, trade.lots, side, state.volume, state.level});
}

// Brings the run to a second of the day. Second 150 finishes minutes 0 and 1, then takes the
// trades in the first 30 seconds of minute 2.
DayState PriceWalk::Run::At(int64_t day, int second, std::vector<Tick>* ticks) {
  const PriceWalk& walk = *walk_;
  const int whole = DaySeconds(walk.ClassOfInstrument(market_, instrument_));
  second = std::clamp(second, 0, whole);
  // A run moves only forward: another day, or a second before the finished minutes, starts it
  // again. So does asking for ticks, or the list would lack the minutes already run.
  if (ticks || !started_ || day != day_ || second < minutesRun_ * 60) Start(day, ticks);
  Trade trades[kMaxTrades];
  for (const int target = second / 60; minutesRun_ < target; ++minutesRun_) {
    const double to = walk.ExactPrice(market_, instrument_, day, minutesRun_ + 1);
    const float next = walk.Interest(market_, instrument_, day, minutesRun_ + 1);
    const int count = TradesOf(day, minutesRun_, priceAt_, to, next - interestAt_, trades);
    for (int j = 0; j < count; ++j) Apply(whole_, trades[j], j == 0, interestAt_, minutesRun_, ticks);
    priceAt_ = to;
    interestAt_ = next;
  }
  // The part minute goes into a copy; applied to whole_, its trades would count again when a later
  // call finishes the minute.
  DayState state = whole_;
  const int within = second - minutesRun_ * 60;
  if (within > 0) {
    // The minute under way: its trades so far.
    state.minuteOpen = state.minuteHigh = state.minuteLow = state.last;
    const double to = walk.ExactPrice(market_, instrument_, day, minutesRun_ + 1);
    const float next = walk.Interest(market_, instrument_, day, minutesRun_ + 1);
    const int count = TradesOf(day, minutesRun_, priceAt_, to, next - interestAt_, trades);
    for (int j = 0; j < count && trades[j].second <= within; ++j)
      Apply(state, trades[j], j == 0, interestAt_, minutesRun_, ticks);
  }
  return state;
}

std::vector<Tick> PriceWalk::Ticks(uint8_t market, uint16_t instrument, int64_t day, int second) const {
  std::vector<Tick> ticks;
  Run(*this, market, instrument).At(day, second, &ticks);
  return ticks;
}

DayState PriceWalk::At(uint8_t market, uint16_t instrument, int64_t day, int second) const {
  return Run(*this, market, instrument).At(day, second);
}

// Entry i is the state i minutes into the day, so entry 0 holds just the auction. Entries past
// second repeat the state there: second 150 gives 0, 60, 120, 150, 150. The times never go back,
// so one run serves them in a single pass.
std::vector<DayState> PriceWalk::Minutes(uint8_t market, uint16_t instrument, int64_t day, size_t count,
                                         int second) const {
  std::vector<DayState> minutes;
  Run run(*this, market, instrument);
  for (size_t i = 0; i < count; ++i) minutes.push_back(run.At(day, std::min(static_cast<int>(i) * 60, second)));
  return minutes;
}

}  // namespace testserver

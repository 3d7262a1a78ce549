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
enum : uint64_t { kPrice = 1, kVolume = 100, kAuction, kInterest, kOpeningLevel, kBook };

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

}  // namespace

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

uint64_t PriceWalk::Noise(uint8_t market, uint16_t instrument, uint64_t what, int64_t n) const {
  return Mix(Mix(Mix(static_cast<uint64_t>(seed_) << 32 | static_cast<uint64_t>(market) << 16 | instrument) ^ what) ^
             static_cast<uint64_t>(n));
}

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

uint32_t PriceWalk::PriceAt(uint8_t market, uint16_t instrument, int64_t day, double minute) const {
  const int minutesPerDay = DaySeconds(ClassOfInstrument(market, instrument)) / 60;
  const double position = static_cast<double>(day) * (minutesPerDay + kOvernightMinutes) + minute;
  const double base = BaseOf(instrument);
  return static_cast<uint32_t>(std::max(std::llround(base + Level(market, instrument, position)),
                                        static_cast<long long>(base / 4)));
}

float PriceWalk::MinuteVolume(uint8_t market, uint16_t instrument, int64_t day, int minute) const {
  const auto drawn = static_cast<float>(1 + Noise(market, instrument, kVolume, day * 2000 + minute) % 20);
  // Open interest moves by no more than the lots that traded.
  return std::max(drawn, std::fabs(InterestChange(market, instrument, day, minute)));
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
  return static_cast<float>(std::round(level));
}

float PriceWalk::InterestChange(uint8_t market, uint16_t instrument, int64_t day, int minute) const {
  return Interest(market, instrument, day, minute + 1) - Interest(market, instrument, day, minute);
}

void PriceWalk::Run::Start(int64_t day) {
  const PriceWalk& walk = *walk_;
  const int minutesPerDay = DaySeconds(walk.ClassOfInstrument(market_, instrument_)) / 60;
  started_ = true;
  day_ = day;
  minutesRun_ = 0;
  whole_ = DayState{};
  whole_.previousClose = walk.PriceAt(market_, instrument_, day - 1, minutesPerDay);
  whole_.open = whole_.high = whole_.low = whole_.last = walk.PriceAt(market_, instrument_, day, 0);
  // The opening auction.
  whole_.volume = whole_.traded = static_cast<float>(20 + walk.Noise(market_, instrument_, kAuction, day) % 40);
  whole_.amount = static_cast<float>(whole_.open) * whole_.volume;
}

DayState PriceWalk::Run::At(int64_t day, int second) {
  const PriceWalk& walk = *walk_;
  const int whole = DaySeconds(walk.ClassOfInstrument(market_, instrument_));
  second = std::clamp(second, 0, whole);
  if (!started_ || day != day_ || second < minutesRun_ * 60) Start(day);
  for (const int target = second / 60; minutesRun_ < target; ++minutesRun_) {
    const uint32_t price = walk.PriceAt(market_, instrument_, day, minutesRun_ + 1);
    const float lots = walk.MinuteVolume(market_, instrument_, day, minutesRun_);
    whole_.last = price;
    whole_.high = std::max(whole_.high, price);
    whole_.low = std::min(whole_.low, price);
    whole_.volume += lots;
    whole_.amount += static_cast<float>(price) * lots;
    whole_.traded = lots;
  }
  DayState state = whole_;
  float interest = walk.Interest(market_, instrument_, day, minutesRun_);
  const int within = second - minutesRun_ * 60;
  if (within > 0) {
    // Part of the current minute: its price on the way to the minute's end,
    // its lots and open interest so far.
    const double share = within / 60.0;
    const uint32_t price = walk.PriceAt(market_, instrument_, day, minutesRun_ + share);
    const float lots = walk.MinuteVolume(market_, instrument_, day, minutesRun_);
    const float done = std::floor(lots * static_cast<float>(share));
    const float change = walk.InterestChange(market_, instrument_, day, minutesRun_);
    state.last = price;
    state.high = std::max(state.high, price);
    state.low = std::min(state.low, price);
    state.volume += done;
    state.amount += static_cast<float>(price) * done;
    if (done > 0) state.traded = done;
    interest += std::copysign(std::min(std::fabs(change), done), change);
  }
  const bool futures = walk.universe_.markets()[market_].type == kFuturesMarketType;
  state.level = futures ? interest : state.amount;
  return state;
}

DayState PriceWalk::At(uint8_t market, uint16_t instrument, int64_t day, int second) const {
  return Run(*this, market, instrument).At(day, second);
}

std::vector<DayState> PriceWalk::Minutes(uint8_t market, uint16_t instrument, int64_t day, size_t count,
                                         int second) const {
  std::vector<DayState> minutes;
  Run run(*this, market, instrument);
  for (size_t i = 0; i < count; ++i) minutes.push_back(run.At(day, std::min(static_cast<int>(i) * 60, second)));
  return minutes;
}

}  // namespace testserver

/*
 * Sorts a day's ticks into price levels and counts their lots by side and by trade nature.
 * LoadTicks has to come first, as it fills the copy that Build works from; Build then clears the
 * earlier results, sends each tick through AddTick for its level and through TickNature for its
 * nature, and finally finds the largest level. The lot sums go through AddLots, which saturates.
 */
#include "charts/series/distribute_price.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "foundation/files/clamped_integer.h"

namespace {

// The lot sums stop at the largest count instead of wrapping: lots that came
// from the server as huge floats cannot bring a total back to a small number.
void AddLots(DWORD& sum, DWORD lots) {
  // Compares with the room left before adding, so the addition itself cannot wrap: a sum of
  // 0xFFFFFFF0 has room for 15 more, and adding 32 gives 0xFFFFFFFF.
  sum = lots > std::numeric_limits<DWORD>::max() - sum ? std::numeric_limits<DWORD>::max() : sum + lots;
}

}  // namespace

DWORD PriceBar::Lots() const {
  DWORD both = activeLots;
  AddLots(both, atAskLots);
  return both;
}

// The equal cases must be tested before the sign. With 10 lots and side 0, a change of 0 is a long
// switch, 10 a double open, -10 a double close, 4 a long open and -4 a short close.
int TickNature(long long change, long long lots, BYTE side) {
  if (change == 0) return side == 0 ? kNatureLongSwitch : kNatureShortSwitch;
  if (change == lots) return kNatureDoubleOpen;
  // Both may be clamped to the ends of the range, where their sum overflows.
  long long sum = 0;
  if (!__builtin_add_overflow(change, lots, &sum) && sum == 0) return kNatureDoubleClose;
  if (change < 1) return side == 0 ? kNatureShortClose : kNatureLongClose;
  return side == 0 ? kNatureLongOpen : kNatureShortOpen;
}

const char* NatureText(int nature) {
  static const char* const kTexts[] = {"", "多换", "空换", "双开", "双平", "多开", "空开", "空平", "多平"};
  return nature >= 1 && nature <= kNatureCount ? kTexts[nature] : "";
}

double OpenInterestChange(const TICKREC* ticks, int i, const SeriesInstrument& instrument) {
  if (i > 0) return static_cast<double>(ticks[i].amount) - ticks[i - 1].amount;
  if (!instrument.table || !instrument.table->infos) return 0;
  const STKINFO& info = instrument.table->infos[instrument.instrument.index];
  return info.filled ? static_cast<double>(ticks[0].amount) - info.reference : 0;
}

bool CDistributePrice::LoadTicks(const TICKREC* ticks, int count, const SeriesInstrument& instrument) {
  decimals = instrument.decimals;
  divisor = static_cast<float>(instrument.divisor);
  count = ticks ? std::max(count, 0) : 0;
  try {
    // Reserves a third more than needed, 1330 for 1000 ticks and at least 120, so that a growing
    // day seldom reallocates. Doing it inside the try leaves the assign below with enough
    // capacity.
    if (static_cast<int>(ticks_.capacity()) < count) ticks_.reserve(std::max(count * 133 / 100, 120));
  } catch (const std::bad_alloc&) {
    ticks_.clear();
    ReportNoChartMemory();
    return false;
  }
  ticks_.assign(ticks, ticks + count);
  return true;
}

std::vector<float> CDistributePrice::PrepareOpenInterest(const SeriesInstrument& instrument) const {
  const int n = static_cast<int>(ticks_.size());
  std::vector<float> change(n, 0);
  for (int i = n - 1; i >= 0; --i) change[i] = static_cast<float>(OpenInterestChange(ticks_.data(), i, instrument));
  return change;
}

DWORD CDistributePrice::AddTick(const TICKREC& tick, DWORD reference) {
  const DWORD lots = ClampedInteger<DWORD>(tick.volume);
  // Levels stay in ascending price order, and the search runs down from the highest. With levels
  // 100 and 102, a tick at 101 stops at 100 and is inserted before 102; an existing price only
  // gains lots.
  auto it = levels.end();
  while (it != levels.begin()) {
    auto below = it - 1;
    if (below->price == tick.price) {
      AddLots(tick.side ? below->activeLots : below->atAskLots, lots);
      return lots;
    }
    if (below->price < tick.price) break;
    it = below;
  }
  PriceBar bar{tick.price, 0, 0, static_cast<BYTE>(reference < tick.price ? 1 : reference == tick.price ? 2 : 3)};
  (tick.side ? bar.activeLots : bar.atAskLots) = lots;
  levels.insert(it, bar);
  return lots;
}

void CDistributePrice::Build(const SeriesInstrument& instrument) {
  decimals = instrument.decimals;
  divisor = static_cast<float>(instrument.divisor);
  const DWORD reference = instrument.quote ? instrument.quote->prevClose : 0;
  levels.clear();
  largestLevel = total = 0;
  std::memset(natures, 0, sizeof natures);
  std::memset(partial, 0, sizeof partial);
  if (ticks_.empty()) return;
  const float unit = static_cast<float>(instrument.volumeUnit ? instrument.volumeUnit : 1);
  const std::vector<float> change = PrepareOpenInterest(instrument);
  for (size_t i = 0; i < ticks_.size(); ++i) {
    const TICKREC& t = ticks_[i];
    AddTick(t, reference);
    const DWORD lots = ClampedInteger<DWORD>(t.volume);
    AddLots(total, lots);
    // Both figures are cut to whole units before they are compared: with a unit of 10, a change of
    // 57 and a volume of 50 both become 5, a double open.
    const long long k = ClampedInteger<long long>(change[i] / unit);
    const long long q = ClampedInteger<long long>(t.volume / unit);
    const int nature = TickNature(k, q, t.side);
    // The second count is the volume left after the change in size, in undivided lots: a volume of
    // 50 with a change of 20 or -20 adds 30. A change larger than the volume adds nothing.
    if (nature >= kNatureLongOpen && std::fabs(t.volume) >= std::fabs(change[i]))
      AddLots(partial[nature], ClampedInteger<DWORD>(nature >= kNatureShortClose ? t.volume - std::fabs(change[i])
                                                                                 : t.volume - change[i]));
    AddLots(natures[nature], lots);
  }
  for (const PriceBar& level : levels) largestLevel = std::max(largestLevel, level.Lots());
}

int CDistributePrice::MaxLevelTotal(DWORD& out) const {
  out = largestLevel;
  return static_cast<int>(levels.size());
}

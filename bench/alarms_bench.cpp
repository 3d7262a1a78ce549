// The quote check of the alarm engine against 10,000 alarms on 2,000
// instruments, beside a bare loop over the five limits of the quoted
// instrument's alarms (the work a check cannot avoid) and a scan of every
// alarm per quote. Run: --benchmark_filter=BM_Alarm
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/testing/process/temp_dir.h"
#include "trading/alarm/alarm_engine.h"

namespace {

constexpr int kInstruments = 2000;
// 5 alarms on each of 2,000 instruments make the 10,000 alarms.
constexpr int kAlarmsPerInstrument = 5;
constexpr int kQuotes = 4096;

// Gives each number its own key: four values in the first part and 500 in the third, so 1999
// becomes (3, 0, 499).
STKPTR InstrumentAt(int i) { return STKPTR(i % 4, 0, i / 4); }

// An alarm that stays silent: the quotes below reach at most a price of 59.99, 49 current lots, a
// volume of 99,999 and an amount of 999,999. With k the five alarms of an instrument differ in
// their upper price only.
AlarmData QuietAlarm(STKPTR s, int k) {
  AlarmData alarm = EmptyAlarm(s);
  // Limits no quote of the run reaches.
  alarm.priceUpper = 1e6f + k;
  // Prices come from an unsigned number, so none can fall to -1.
  alarm.priceLower = -1.0f;
  alarm.curLotsLimit = 1e9f;
  alarm.volumeLimit = 1e12f;
  alarm.amountLimit = 1e15f;
  return alarm;
}

// The quote stream, drawn once before timing. The three vectors run in parallel: entry n of each
// belongs to the same quote.
struct Quotes {
  std::vector<int> instruments;
  std::vector<STKPTR> keys;
  std::vector<STKREAL> quotes;
  Quotes() {
    // The fixed seed gives all three benchmarks the same instruments and quotes, so their times
    // can be compared.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kInstruments - 1);
    for (int i = 0; i < kQuotes; ++i) {
      instruments.push_back(pick(random));
      keys.push_back(InstrumentAt(instruments.back()));
      STKREAL q{};
      q.last = 4000 + static_cast<DWORD>(random() % 2000);
      q.volume = static_cast<float>(random() % 100000);
      q.amount = static_cast<float>(random() % 1000000);
      q.currentVolume = static_cast<float>(random() % 50);
      quotes.push_back(q);
    }
  }
};

AlarmServices QuietServices() {
  AlarmServices services;
  services.userDir = ".\\";
  // The same divisor of 100 that the two hand-written loops apply to the price.
  services.divisorOf = [](STKPTR) { return DWORD{100}; };
  services.startSoundThread = false;
  return services;
}

void BM_AlarmCheckQuote(benchmark::State& state) {
  // Declared before the engine, so the folder is destroyed after it.
  platform::ScopedTempDir folder;
  TAlarmEngine engine(QuietServices());
  // Instruments vary fastest, so the five alarms of one instrument lie 2,000 entries apart in the
  // list.
  for (int k = 0; k < kAlarmsPerInstrument; ++k)
    for (int i = 0; i < kInstruments; ++i) engine.Alarms.Add(QuietAlarm(InstrumentAt(i), k));
  // The alarms went straight into the list, so the engine is told once, after the last one and
  // before the first check.
  engine.AlarmsChanged();
  const Quotes q;
  size_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.Check(q.keys[n], q.quotes[n]));
    n = (n + 1) % kQuotes;
  }
  state.SetItemsProcessed(state.iterations());
  engine.Alarms.RemoveAll();  // nothing worth saving
}
BENCHMARK(BM_AlarmCheckQuote);

// The floor: the quoted instrument's alarms at hand, their five limits compared.
void BM_AlarmBareLimitLoop(benchmark::State& state) {
  // Grouped by instrument number ahead of time, which leaves no lookup by key in the timed loop.
  std::vector<std::vector<AlarmData>> byInstrument(kInstruments);
  for (int k = 0; k < kAlarmsPerInstrument; ++k)
    for (int i = 0; i < kInstruments; ++i) byInstrument[i].push_back(QuietAlarm(InstrumentAt(i), k));
  const Quotes q;
  size_t n = 0;
  for (auto _ : state) {
    const STKREAL& quote = q.quotes[n];
    DWORD bits = 0;
    const double price = static_cast<double>(quote.last) / 100;
    for (const AlarmData& a : byInstrument[q.instruments[n]]) {
      if (a.triggerBits) continue;
      if (price >= a.priceUpper) bits |= kTriggerAbove;
      if (price <= a.priceLower) bits |= kTriggerBelow;
      if (quote.currentVolume >= a.curLotsLimit) bits |= kTriggerCurLots;
      if (quote.volume >= a.volumeLimit) bits |= kTriggerVolume;
      if (quote.amount >= a.amountLimit) bits |= kTriggerAmount;
    }
    // No limit is reached, so bits stays 0; handing it to DoNotOptimize keeps the compiler from
    // dropping the comparisons.
    benchmark::DoNotOptimize(bits);
    n = (n + 1) % kQuotes;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlarmBareLimitLoop);

// What an unindexed check costs: every alarm looked at for every quote.
void BM_AlarmScanEveryAlarm(benchmark::State& state) {
  std::vector<AlarmData> alarms;
  for (int k = 0; k < kAlarmsPerInstrument; ++k)
    for (int i = 0; i < kInstruments; ++i) alarms.push_back(QuietAlarm(InstrumentAt(i), k));
  const Quotes q;
  size_t n = 0;
  for (auto _ : state) {
    const STKPTR s = q.keys[n];
    const STKREAL& quote = q.quotes[n];
    DWORD bits = 0;
    for (const AlarmData& a : alarms) {
      // Passes over 9,995 of the 10,000 alarms. The five that remain have only two limits
      // compared, so the time is nearly all scanning.
      if (a.triggerBits || !(a.instrument == s)) continue;
      if (static_cast<double>(quote.last) / 100 >= a.priceUpper) bits |= kTriggerAbove;
      if (quote.volume >= a.volumeLimit) bits |= kTriggerVolume;
    }
    benchmark::DoNotOptimize(bits);
    n = (n + 1) % kQuotes;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AlarmScanEveryAlarm);

}  // namespace

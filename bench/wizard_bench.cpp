/*
 * Measures how long one SmartKBSearch::Search takes over a generated universe, for four typed
 * texts. The universe, its market tables, the hot keys and the sources are built before the timed
 * loop, so the loop times the searches alone. All four captures use the same seed and sizes and
 * differ in the text they search for.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "marketdata/cache/data_paths.h"
#include "marketdata/hotkey_table.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/commands/smart_kb_search.h"
#include "shell/commands/tests/wizard_markets.h"
#include "tools/testserver/universe.h"

namespace {

constexpr size_t kMarkets = 4;
constexpr size_t kInstrumentsPerMarket = 5000;  // 20,000 in all

// One keystroke of the keyboard wizard over the generated universe scaled
// to 20,000 instruments: the typed text is searched whole each time.
void BM_WizardKeystroke(benchmark::State& state, const char* text) {
  platform::ScopedTempDir dir;
  const testserver::Universe universe(7, kMarkets, kInstrumentsPerMarket);
  std::vector<std::vector<kxtest::WizardInstrument>> markets;
  for (const testserver::Market& market : universe.markets()) {
    markets.emplace_back();
    for (const testserver::Instrument& instrument : market.instruments)
      markets.back().emplace_back(instrument.code, instrument.name, instrument.code);
  }
  // Declared ahead of the search object and therefore destroyed after it.
  kxtest::WizardMarkets loaded(markets);
  gUserDir[0] = 0;
  LoadHotKeys();
  SmartKBSources sources;
  sources.hotKeys = gHotKeyTable;
  sources.blocks = loaded.Blocks();
  sources.marketCount = loaded.Count();
  sources.year = 2008;
  auto search = std::make_unique<SmartKBSearch>(sources);
  // DoNotOptimize keeps the compiler from dropping a search whose result is otherwise unused.
  for (auto _ : state) benchmark::DoNotOptimize(search->Search(text));
  // Read after the loop, so it gives the rows of the last search, not a sum.
  state.counters["rows"] = search->RowCount();
}
BENCHMARK_CAPTURE(BM_WizardKeystroke, letter, "c")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WizardKeystroke, pinyin, "TZ")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WizardKeystroke, contract, "cu905")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WizardKeystroke, digits, "600")->Unit(benchmark::kMicrosecond);

}  // namespace

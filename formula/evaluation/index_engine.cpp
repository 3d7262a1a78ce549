/*
 * Installs and removes the formula engine's global hooks under one flag, so a repeated start or an
 * exit without a start does nothing.
 */
#include "formula/evaluation/index_engine.h"

#include <cstdlib>
#include <ctime>

#include "formula/evaluation/formula_clock.h"
#include "formula/store/index_manager.h"
#include "formula/evaluation/market_data_source.h"

namespace {

bool gStarted = false;
MarketDataSource gMarketSource;

void SystemLocalTime(SYSTEMTIME* now) { GetLocalTime(now); }

}  // namespace

void IndexEngineStartup() {
  if (gStarted) return;
  gStarted = true;
  SetFormulaDataSource(&gMarketSource);
  SetFormulaClock(SystemLocalTime);
  std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void IndexEngineShutdown() {
  if (!gStarted) return;
  gStarted = false;
  // Emptied first, while the data source is still installed.
  gIndexManager.Clear();
  SetFormulaDataSource(nullptr);
  SetFormulaClock(nullptr);
}

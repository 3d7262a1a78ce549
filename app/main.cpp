// kestrix: module start-up (settings object, indicator engine, the view
// libraries' kinds), the entry, module exit.
#include "charts/install.h"
#include "formula/evaluation/index_engine.h"
#include "marketdata/util_data.h"
#include "shell/entry/program_entry.h"
#include "techchart/install.h"
#include "trading/install.h"
#include "views/install.h"

int main() {
  UtilDataModuleInit();
  IndexEngineStartup();
  InstallViews();
  InstallCharts();
  InstallTechCharts();
  InstallTrading();
  const int result = ProgramEntry(ProgramEntryServices());
  IndexEngineShutdown();
  UtilDataModuleExit();
  return result;
}

// kestrix: module start-up (settings object, indicator engine), the entry,
// module exit.
#include "formula/evaluation/index_engine.h"
#include "marketdata/util_data.h"
#include "shell/entry/program_entry.h"

int main() {
  UtilDataModuleInit();
  IndexEngineStartup();
  const int result = ProgramEntry(ProgramEntryServices());
  IndexEngineShutdown();
  UtilDataModuleExit();
  return result;
}

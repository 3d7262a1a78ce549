// From settings to the main window shown: the market tables of a universe of
// 48 markets x 2,000 instruments loaded from the cache, the main frame
// created, its page laid out and painted. The server login is left out.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "feed/login/login_dialog.h"
#include "formula/store/index_manager.h"
#include "foundation/files/file_io.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/util_data.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"
#include "tools/testserver/universe.h"

namespace {

constexpr size_t kMarkets = 48;
constexpr size_t kInstruments = 2000;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int file = FileOpen(path.c_str(), "wb");
  FileWrite(file, bytes.data(), 1, static_cast<int>(bytes.size()));
  FileTruncate(file, static_cast<LONG>(bytes.size()));
  FileClose(file);
}

std::vector<uint8_t> ReadHostFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The installation tree with the universe in its cache and the system
// indicator store the frame loads first, run from bin.
bool LayOutTree() {
  for (const char* folder : {"bin", "cfg", "data", "cfg\\user"}) CreateDirectoryA(folder, nullptr);
  SetCurrentDirectoryA("bin");
  std::strcpy(gUserDir, "..\\cfg\\user\\");
  const std::vector<uint8_t> store = ReadHostFile(KX_SYSTEM_STORE);
  if (store.empty()) return false;
  WriteFile("..\\cfg\\ZtIndexS.dat", store);
  const testserver::Universe universe(1, kMarkets, kInstruments);
  WriteFile("..\\cfg\\mkinfo.cfg", universe.MarketFile());
  for (size_t m = 0; m < universe.markets().size(); ++m) {
    const testserver::Market& market = universe.markets()[m];
    const std::string folder = "..\\data\\" + market.directory;
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteFile(folder + "\\nametbl." + market.extension, universe.NameTable(m));
  }
  return true;
}

void BM_StartUpToMainWindowShown(benchmark::State& state) {
  Application->Initialize();
  platform::ScopedTempDir temp;
  if (!LayOutTree()) {
    state.SkipWithError("the system indicator store was not built");
    return;
  }
  gLoginRunner = [](TMFrame& frame, BYTE) {
    frame.DataStore().reset(new TDataIO(nullptr));
    return gDataLoadState == 0 ? kLoginConnected : kLoginQuit;
  };
  for (auto _ : state) {
    LoadSettings();
    auto* frame = new TMFrame(nullptr);
    frame->Show();
    platform::testing::PumpUntil(
        [&] { return frame->Page() && !frame->Page()->Views().empty() && frame->Page()->Views().front()->Loaded; },
        10000);
    UpdateWindow(frame->Handle());
    state.PauseTiming();
    if (gMarketCount != static_cast<int>(kMarkets)) state.SkipWithError("the markets did not load");
    delete frame;
    gIndexManager.Clear();
    ReleaseMarkets();
    state.ResumeTiming();
  }
  gLoginRunner = nullptr;
}
BENCHMARK(BM_StartUpToMainWindowShown)->Unit(benchmark::kMillisecond);

}  // namespace

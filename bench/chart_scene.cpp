/*
 * Builds and takes down the setting in which a chart view is measured. The calls follow a fixed
 * order: construct the scene, AddMarket, OpenPage, then Show. The market and theme live in global
 * tables, so only one scene can be open at a time.
 */
#include "bench/chart_scene.h"

#include <cstring>

#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"

ChartScene::ChartScene(std::initializer_list<const char*> folders) {
  platform::testing::EnsureApplication();
  // Saved before the folder changes, because Close returns to it.
  GetCurrentDirectoryA(sizeof previous, previous);
  SetCurrentDirectoryA(folder.path().c_str());
  for (const char* f : {"bin", "cfg", "data", "cfg\\user"}) (void)CreateDirectoryA(f, nullptr);  // fresh; the writes check
  // CreateDirectoryA makes one level only, so a parent has to be listed before its subfolder.
  for (const char* f : folders) (void)CreateDirectoryA(f, nullptr);  // fresh; the writes check
  SetCurrentDirectoryA("bin");
  std::strcpy(gUserDir, "..\\cfg\\user\\");
  for (int i = 0; i < kThemeColors; ++i) gColorTable[i] = RGB(i * 3, 255 - i * 3, 100 + i);
}

TMarketData& ChartScene::AddMarket(std::initializer_list<std::pair<int, int>> sessions) {
  MKINFO info{};
  info.type = 2;
  std::strcpy(info.directory, "dce");
  info.capacity = 4;
  info.classCount = 1;
  for (const auto& [open, close] : sessions) {
    // The old count is the slot for this session; the increment leaves the count right for the
    // next.
    const int s = info.classes[0].sessionCount++;
    info.classes[0].openTimes[s] = static_cast<WORD>(open);
    info.classes[0].closeTimes[s] = static_cast<WORD>(close);
  }
  gMarketCount = 1;
  gMarkets[0] = new TMarketData(0, info);
  STKNAME& name = gMarkets[0]->names[0];
  // With divisors of 1 the raw numbers are the displayed ones.
  name.priceDivisor = name.volumeDivisor = 1;
  std::strcpy(name.code, "a01");
  std::strcpy(name.name, "豆一");
  gMarkets[0]->count = 1;
  return *gMarkets[0];
}

void ChartScene::OpenPage(int width, int height) {
  host = new TForm(nullptr);
  host->SetBorderStyle(bsNone);
  host->SetBounds(0, 0, width, height);
  page = new TMultiViewMain(host, kPageNew, nullptr);
  host->Show();
  page->FormCreate();
  page->LayoutAll();
  platform::testing::PumpUntilIdle();
}

TMultiViewChild* ChartScene::Show(const ViewRecord& record) {
  TMultiViewChild* view = page->ReplaceView(*page->Views()[0]->Cell(), record, true);
  // Waits for loading only up to the timeout, so the view can come back not yet loaded, or null if
  // none was made.
  platform::testing::PumpUntil([&] { return view && view->Loaded; }, platform::testing::kPumpTimeoutMs);
  return view;
}

// Runs once, whether called directly or by the destructor. The form and its views go before the
// agents and markets they use. The old folder is restored last, since Windows cannot remove a
// directory that is still the current one.
void ChartScene::Close() {
  if (closed_) return;
  closed_ = true;
  delete host;
  host = nullptr;
  FreeDataAgents();
  ReleaseMarkets();
  gMarketCount = 0;
  SetCurrentDirectoryA(previous);
}

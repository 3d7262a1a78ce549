// A page holding one chart of the charts library over two markets in
// memory: futures (market 0, type 2, "dce") and forex (market 1, type 6,
// "forex"), each with a few instruments, and writers for the tick agent and
// the broker list.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "charts/base/draw_view.h"
#include "charts/install.h"
#include "foundation/files/dbf_table.h"
#include "marketdata/cache/cache_records.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/tests/host_page.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"

namespace kxtest {

constexpr int kFutures = 0;
constexpr int kForex = 1;

class ChartFixture : public InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    InstallCharts();
    for (int i = 0; i < kThemeColors; ++i) gColorTable[i] = RGB(i * 3, 255 - i * 3, 100 + i);
    gColorTable[0] = RGB(0, 0, 0);
    ReleaseMarkets();
    gMarketCount = 2;
    AddMarket(kFutures, MakeMarket(2, "dce", "dc", 0, 8, {{{{9 * 60, 15 * 60}}, 15 * 60 + 30}}), {"a01", "m01", "y01"});
    AddMarket(kForex, MakeMarket(6, "forex", "fx", 0, 8, {{{{0, 24 * 60}}, 0}}), {"EURUSD", "GBPUSD"});
  }
  void TearDown() override {
    delete host;
    host = nullptr;
    FreeDataAgents();
    RegisterViewKind(VIEW_KIND_TREND, nullptr);
    delete gBrokerTable;
    gBrokerTable = nullptr;
    InstallationTree::TearDown();
  }

  static void AddMarket(int number, const MKINFO& info, const std::vector<std::string>& codes) {
    auto* table = new TMarketData(number, info);
    gMarkets[number] = table;
    for (size_t i = 0; i < codes.size(); ++i) {
      STKNAME& name = table->names[i];
      name.market = static_cast<BYTE>(number);
      name.index = static_cast<WORD>(i);
      name.priceDivisor = 1;
      name.volumeDivisor = 1;
      std::strncpy(name.code, codes[i].c_str(), kCodeSize - 1);
      std::strncpy(name.name, codes[i].c_str(), kInstrumentNameSize - 1);
    }
    table->count = static_cast<int>(codes.size());
  }
  static STKREAL& Quote(STKPTR s) { return gMarkets[s.market]->quotes[s.index]; }

  // A page of one empty cell in a borderless host of the given size.
  void OpenPage(int width, int height) {
    page = OpenHostPage(host, width, height);
    Settle();
  }
  // A page of one cell showing the chart of `instrument`, its panel shown.
  TDrawView* OpenChart(STKPTR instrument, int width = 800, int height = 500) {
    OpenPage(width, height);
    ViewRecord record;
    SetViewAttrDefaults(VIEW_KIND_TREND, &record.attr);
    record.attr.instrument = instrument;
    record.navigation = navigation;
    auto* view = dynamic_cast<TDrawView*>(page->ReplaceView(*page->Views()[0]->Cell(), record, true));
    Settle();
    if (view && !view->N5->Checked()) view->N5Click();
    Settle();
    return view;
  }
  void Settle() {
    platform::testing::PumpUntil([&] {
      for (TMultiViewChild* v : page->Views())
        if (!v->Loaded) return false;
      return true;
    }, platform::testing::kPumpTimeoutMs);
    EXPECT_TRUE(platform::testing::PumpUntilIdle());
  }
  // Puts the ticks into the view's tick agent as if they had loaded.
  static void SetTicks(TDrawView& view, const std::vector<TICKREC>& ticks) {
    CDataAgent* agent = DataAgentAt(view.TrendAgentTicks);
    ASSERT_NE(agent, nullptr);
    ASSERT_GE(agent->capacity, static_cast<int>(ticks.size()));
    if (!ticks.empty()) std::memcpy(agent->records, ticks.data(), ticks.size() * sizeof(TICKREC));
    agent->count = static_cast<int>(ticks.size());
    view.FillDetailGrid(true);
  }

  TForm* host = nullptr;
  TMultiViewMain* page = nullptr;
  NavigationHandle navigation;
};

// A dBase III table of the broker list: IDS (numeric) and BROKERNAME of
// `nameBytes` bytes (names longer are cut, shorter ones filled with blanks).
inline std::string BrokerList(const std::vector<std::pair<int, std::string>>& rows, int nameBytes = 20) {
  std::string out(32, '\0');
  const int fields = 2;
  const int recordLength = 1 + 6 + nameBytes;
  out[0] = 3;
  const uint32_t count = static_cast<uint32_t>(rows.size());
  std::memcpy(&out[4], &count, 4);
  const uint16_t headerLength = static_cast<uint16_t>(32 + 32 * fields + 1);
  std::memcpy(&out[8], &headerLength, 2);
  const uint16_t length = recordLength;
  std::memcpy(&out[10], &length, 2);
  const auto field = [&](const char* name, char type, int size) {
    std::string d(32, '\0');
    std::memcpy(&d[0], name, std::strlen(name));
    d[11] = type;
    d[16] = static_cast<char>(size);
    out += d;
  };
  field("IDS", 'N', 6);
  field("BROKERNAME", 'C', nameBytes);
  out += '\x0D';
  for (const auto& [id, name] : rows) {
    char number[16];
    std::snprintf(number, sizeof number, " %6d", id);
    std::string record = number + name.substr(0, static_cast<size_t>(nameBytes));
    record.resize(static_cast<size_t>(recordLength), ' ');
    out += record;
  }
  out += '\x1A';
  return out;
}

}  // namespace kxtest

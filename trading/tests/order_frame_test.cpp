// Orders in the running frame against the test server and the stand-in
// trading client on the command-line route, as ./run.sh sets them up: the
// quick-order bar's order for the active list row, and a wizard price order
// fired by the feed and placed in batches from the fired-orders window, each
// reach the client once; the client's window report sets and clears the
// frame's trade window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/build_paths.h"
#include "marketdata/instruments/markets.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/window_shot.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/frame/bars/quick_order.h"
#include "shell/frame/window/service_standins.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/registry.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/install.h"
#include "trading/orders/consign_order.h"
#include "trading/orders/place_order.h"
#include "trading/orders/trading_code.h"
#include "trading/windows/deal_form.h"
#include "trading/windows/smart_deal_triggered_dlg.h"
#include "views/install.h"
#include "views/quotelist/report.h"

namespace {

namespace drive = platform::testing;
namespace fs = std::filesystem;
constexpr int kBoundMs = 20000;

// The quick order as the frame hands it on, and the best prices of that moment.
QuickOrder gQuickOrder{};
double gAskThen = 0;
double gBidThen = 0;
void (*gPlaceQuickOrderInstalled)(const QuickOrder&) = nullptr;

void WatchQuickOrder(const QuickOrder& order) {
  gQuickOrder = order;
  const TMarketData* market = MarketAt(order.instrument.market);
  const STKREAL& quote = market->quotes[order.instrument.index];
  const double divisor = market->names[order.instrument.index].priceDivisor;
  gAskThen = quote.asks[0].price / divisor;
  gBidThen = quote.bids[0].price / divisor;
  gPlaceQuickOrderInstalled(order);
}

// The fields of an order line "start |f1|...|f14|", 1-based; [0] is "start ".
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
    fields.push_back(line.substr(at, bar - at));
  return fields;
}

class OrderFrameTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    InstallViews();
    InstallTrading();
    gPlaceQuickOrderInstalled = gPlaceQuickOrder;
    gPlaceQuickOrder = WatchQuickOrder;
    ASSERT_NO_FATAL_FAILURE(RestartFeed(200));
    clientFolder = fs::path(root()) / "client";
    fs::create_directories(clientFolder);
    fs::copy_file(fs::path(kxbuild::kStandins) / "kx_trade_client", clientFolder / "kx_trade_client");
    EXPECT_TRUE(WritePrivateProfileStringA(kConsignSection, "Company", "3", kTradingIni));
    EXPECT_TRUE(WritePrivateProfileStringA(kConsignSection, "Name0", "模拟交易", kTradingIni));
    EXPECT_TRUE(WritePrivateProfileStringA(kConsignSection, "Exe0", "..\\client\\kx_trade_client", kTradingIni));
  }
  void TearDown() override {
    if (!Starts().empty()) drive::PumpUntil([&] { return LaterInstancesEnded(); }, kBoundMs);
    if (HWND client = FindConsignClient()) PostMessageA(client, WM_CLOSE, 0, 0);
    drive::PumpUntil([] { return FindConsignClient() == nullptr; }, 5000);
    FrameServerTest::TearDown();
    for (int kind : {VIEW_KIND_REPORT, VIEW_KIND_KLINE, VIEW_KIND_TREND}) RegisterViewKind(kind, nullptr);
    gMakeAlarm = nullptr;
    gRunAddAlarm = nullptr;
    gPlaceOrder = nullptr;
    gPlaceQuickOrder = nullptr;
    gMakeQuickDeal = nullptr;
  }
  // The client's log lines that begin with `prefix`, of the client in `folder` (default the first).
  std::vector<std::string> Logged(const char* prefix, const fs::path& folder = {}) {
    std::ifstream in((folder.empty() ? clientFolder : folder) / "trade_client.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> Starts(const fs::path& folder = {}) { return Logged("start |", folder); }
  // Every instance started with an order while the first ran has ended.
  bool LaterInstancesEnded() { return Logged("end").size() + 1 >= Starts().size(); }
  static void Shot(HWND window, const char* name) {
    drive::PumpUntilIdle();
    if (const char* folder = std::getenv("KX_SHOT_DIR"))
      drive::SaveWindowShotPng(window, (std::string(folder) + "/" + name).c_str());
  }

  fs::path clientFolder;
};

TEST_F(OrderFrameTest, BarAndWizardOrdersReachTheClientOnce) {
  CreateFrame(LogInAsTrader);
  ASSERT_NE(frame, nullptr);
  frame->Show();
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return FirstViewLoaded(); },
      kBoundMs));
  auto* list = dynamic_cast<TReport*>(frame->Page()->Views().front());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(frame->Page()->ActiveView(), list);
  list->DrawGrid1->SetRow(2);
  const STKPTR instrument = list->Attr.instrument;
  const TMarketData* market = MarketAt(instrument.market);
  ASSERT_NE(market, nullptr);
  ASSERT_TRUE(drive::PumpUntil(
      [&] {
        const STKREAL& q = market->quotes[instrument.index];
        return q.asks[0].price != 0 && q.bids[0].price != 0;
      },
      kBoundMs));
  char code[kConsignCodeSize];
  ASSERT_TRUE(ConvertConsignCode(instrument, code, false));
  const std::string frameField = std::to_string(reinterpret_cast<intptr_t>(frame->Handle()));

  // "闪电手" shows the bar under the tool bar; a double click on "买开仓" with 2 lots places one order.
  EXPECT_FALSE(frame->Panel4->Visible());
  frame->ToggleQuickDeal();
  ASSERT_TRUE(frame->Panel4->Visible());
  EXPECT_EQ(frame->Panel4->Height(), 21);
  const HWND bar = GetWindow(frame->Panel4->Handle(), GW_CHILD);
  ASSERT_NE(bar, nullptr);
  SetWindowTextA(GetDlgItem(bar, 1), "2");
  drive::MouseMove(bar, 10, 10);
  drive::Click(bar, 10, 10);
  drive::Click(bar, 10, 10);
  ASSERT_TRUE(drive::PumpUntil([&] { return !Starts().empty(); }, kBoundMs));
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->TradeWindow() != nullptr; }, kBoundMs)) << "the client's report";
  EXPECT_EQ(frame->TradeWindow(), FindConsignClient());
  drive::PumpUntilIdle();
  ASSERT_EQ(Starts().size(), 1u) << "one order for a double click";
  std::vector<std::string> f = Fields(Starts()[0]);
  ASSERT_EQ(f.size(), 15u) << Starts()[0];
  EXPECT_EQ(gQuickOrder.instrument, instrument);
  EXPECT_EQ(f[4], code);
  EXPECT_EQ(f[6] + f[7], "00") << "buy to open";
  EXPECT_NEAR(std::atof(f[9].c_str()), gAskThen, 0.005) << "at the ask";
  EXPECT_EQ(f[10] + "|" + f[11] + "|" + f[12] + "|" + f[13] + "|" + f[14], "2|0|" + frameField + "|4025|4026");
  Shot(frame->Handle(), "order_frame_bar.png");

  // "卖平仓" with the client running: at the bid.
  SetWindowTextA(GetDlgItem(bar, 6), "1");
  drive::MouseMove(bar, 117 * 5 + 10, 10);
  drive::Click(bar, 117 * 5 + 10, 10);
  ASSERT_TRUE(drive::PumpUntil([&] { return Starts().size() >= 2; }, kBoundMs));
  f = Fields(Starts()[1]);
  ASSERT_EQ(f.size(), 15u);
  EXPECT_EQ(f[6] + f[7] + f[10], "111") << "sell to close, 1 lot";
  EXPECT_NEAR(std::atof(f[9].c_str()), gBidThen, 0.005) << "at the bid";

  // A wizard price order for the row's instrument fires with the feed and is placed in two batches.
  TAlarmEngine* engine = AlarmEngine();
  ASSERT_NE(engine, nullptr);
  {
    TDealForm wizard(frame, engine);
    wizard.SetInstrument(0, instrument);
    wizard.UpDown7->SetPosition(4);
    wizard.Edit14->SetText("1");  // at or above: met by any price
    wizard.CheckBox3->SetChecked(true);
    wizard.UpDown10->SetPosition(2);
    wizard.UpDown11->SetPosition(5);
    wizard.Button3Click();
  }
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  TSmartDealTriggeredDlg* fired = engine->OrderWindow();
  ASSERT_TRUE(drive::PumpUntil([&] { return fired->Visible(); }, kBoundMs));
  EXPECT_TRUE(std::string(fired->StringGrid1->Cells(4, 1).c_str()).ends_with("买开仓4"));
  Shot(fired->Handle(), "order_frame_fired.png");
  fired->StringGrid1->SetRow(1);
  ASSERT_TRUE(fired->PlaceSelected());
  ASSERT_TRUE(drive::PumpUntil([&] { return Starts().size() >= 4; }, kBoundMs)) << "the second batch";
  drive::PumpUntilIdle();
  ASSERT_EQ(Starts().size(), 4u);
  for (size_t i = 2; i < 4; ++i) {
    f = Fields(Starts()[i]);
    ASSERT_EQ(f.size(), 15u);
    EXPECT_EQ(f[4], code);
    EXPECT_EQ(f[6] + f[7] + f[10], "002") << "buy to open, batches of 2";
    EXPECT_FALSE(f[9].empty()) << "a price";
  }
  EXPECT_EQ(engine->Deals.GetCount(), 0);

  // The client's end clears the frame's trade window.
  ASSERT_TRUE(drive::PumpUntil([&] { return LaterInstancesEnded(); }, kBoundMs));
  PostMessageA(frame->TradeWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(drive::PumpUntil([&] { return frame->TradeWindow() == nullptr; }, kBoundMs));
}

// The route belongs to the frame: a frame made later, a new run, reads the settings again and starts
// the client they name now, not the one the first frame set up (whose folder may be gone).
TEST_F(OrderFrameTest, ALaterFrameStartsTheClientItsSettingsNameNow) {
  const fs::path second = fs::path(root()) / "client2";
  fs::create_directories(second);
  fs::copy_file(fs::path(kxbuild::kStandins) / "kx_trade_client", second / "kx_trade_client");
  for (const fs::path& folder : {clientFolder, second}) {
    SCOPED_TRACE(folder.filename().string());
    CreateFrame(LogInAsTrader);
    ASSERT_NE(frame, nullptr);
    frame->Show();
    ASSERT_TRUE(drive::PumpUntil([&] { return FirstViewLoaded(); }, kBoundMs));
    OrderRequest order;
    order.instrument = frame->Page()->Views().front()->Attr.instrument;
    order.lots = 1;
    order.price = 100.5;
    ASSERT_TRUE(PlaceOrder(order));
    ASSERT_TRUE(drive::PumpUntil([&] { return !Starts(folder).empty(); }, kBoundMs));
    // The client reports its window, and is closed before the next run.
    ASSERT_TRUE(drive::PumpUntil([&] { return frame->TradeWindow() != nullptr; }, kBoundMs));
    PostMessageA(frame->TradeWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(drive::PumpUntil([&] { return frame->TradeWindow() == nullptr; }, kBoundMs));
    DeleteFrame();
    EXPECT_TRUE(WritePrivateProfileStringA(kConsignSection, "Exe0", "..\\client2\\kx_trade_client", kTradingIni));
  }
  EXPECT_EQ(Starts().size(), 1u);
}

}  // namespace

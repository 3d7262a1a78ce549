// The alarm engine in the running frame against the test server: an armed
// alarm leads the push list, fires with the feed, sounds, pops up "预警系统"
// with its reason, opens the intraday chart, and fires again once re-armed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "feed/realtime/quote_change_ring.h"
#include "feed/realtime/realtime_records.h"
#include "feed/requests/request_operations.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/win/shell/sound.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/page/multi_view_main.h"
#include "shell/frame/connection/subscription_keys.h"
#include "shell/view/registry.h"
#include "shell/view/tests/probe_view.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/alarm/instrument_text.h"
#include "trading/install.h"
#include "trading/windows/alarm_list_dlg.h"
#include "trading/windows/alarm_win.h"
#include "trading/windows/deal_form.h"
#include "trading/windows/modify_alert.h"
#include "trading/windows/smart_deal_triggered_dlg.h"

namespace {

namespace drive = platform::testing;
constexpr int kBoundMs = 20000;

// A chart cell that switches between minute trend and tick chart on command
// and takes the instrument of a record it is told to show.
class ChartProbe : public kxtest::ProbeView {
 public:
  using ProbeView::ProbeView;
  int Notify(int code, DWORD, int, LPARAM b) override {
    if (code == 1 && b) Attr.instrument = reinterpret_cast<const ViewRecord*>(b)->attr.instrument;
    return 0;
  }
  static TMultiViewChild* Make(TMultiViewMain* page, const ViewRecord* record, MVCDATA_12* cellData,
                               ViewHistory* history) {
    return new ChartProbe(page, record, cellData, history);
  }
};

// A price order that fires on a last price at or above `trigger`.
DealData PriceOrder(STKPTR instrument, int lots, float trigger) {
  DealData order{};
  order.kind = kDealPrice;
  order.instrument1 = instrument;
  order.instrument2 = STKPTR(0, 0, 0);
  order.lots1 = static_cast<WORD>(lots);
  order.triggerValue = trigger;
  return order;
}

class AlarmFrameTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    InstallTrading();
    RegisterViewKind(VIEW_KIND_TREND, ChartProbe::Make);
    ASSERT_NO_FATAL_FAILURE(RestartFeed(200));
    platform::SetSoundResponder([this](const platform::SoundRequest& r) {
      std::lock_guard lock(soundMutex);
      sounds.push_back(r.kind == platform::SoundRequest::Kind::kBeep ? "beep" : r.file);
      return TRUE;
    });
  }
  void TearDown() override {
    FrameServerTest::TearDown();
    platform::SetSoundResponder({});
    RegisterViewKind(VIEW_KIND_TREND, nullptr);
    gMakeAlarm = nullptr;
    gRunAddAlarm = nullptr;
  }
  static void Shot(TForm* form, const char* name) {
    form->Repaint();
    drive::PumpUntilIdle();
    if (const char* folder = std::getenv("KX_SHOT_DIR"))
      drive::SaveWindowShotPng(form->Handle(), (std::string(folder) + "/" + name).c_str());
  }
  size_t Beeps() {
    std::lock_guard lock(soundMutex);
    return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), "beep"));
  }
  bool LeadsPushList(STKPTR s) {
    for (const auto& sub : realtime->Subscriptions())
      if (!sub.keys.empty() && sub.keys.front().market == s.market && sub.keys.front().index == s.index) return true;
    return false;
  }

  std::mutex soundMutex;
  std::vector<std::string> sounds;
};

TEST_F(AlarmFrameTest, AnAlarmFiresWithTheFeedAndShowsItsChart) {
  CreateFrame(LogInAsTrader);
  ASSERT_NE(frame, nullptr);
  frame->Show();
  TAlarmEngine* engine = AlarmEngine();
  ASSERT_NE(engine, nullptr);
  ASSERT_NE(engine->OrderWindow(), nullptr);
  EXPECT_FALSE(engine->OrderWindow()->Visible());
  // The last instrument of the last market: no quote list shows it, so the alarm alone subscribes it.
  STKPTR watched;
  for (int m = gMarketCount - 1; m >= 0 && watched.index == STKPTR::kNoIndex; --m)
    if (gMarkets[m] && gMarkets[m]->count > 0) watched = STKPTR(m, 0, gMarkets[m]->count - 1);
  ASSERT_NE(GetInstrument(watched), nullptr);

  AlarmData alarm = EmptyAlarm(watched);
  alarm.priceUpper = 0.0001f;
  ASSERT_EQ(engine->AddAlarm(alarm), 0);
  engine->PostRebuild();
  ASSERT_TRUE(drive::PumpUntil([&] { return LeadsPushList(watched); }, kBoundMs));
  ASSERT_TRUE(drive::PumpUntil([&] { return engine->AlarmWindow() && engine->AlarmWindow()->Visible(); }, kBoundMs));
  EXPECT_EQ(engine->Alarms.GetData()[0].triggerBits & kTriggerAbove, kTriggerAbove);
  TAlarmWin* window = engine->AlarmWindow();
  EXPECT_EQ(window->AlarmGrid->Cells(3, 1), "超过价格上限");
  EXPECT_EQ(window->AlarmGrid->Cells(0, 1), AnsiString(GetInstrument(watched)->name));
  EXPECT_TRUE(drive::PumpUntil([&] { return Beeps() >= 1; }, kBoundMs));
  Shot(window, "alarm_win.png");

  window->AlarmGrid->SetRow(1);
  window->XPButton1Click();
  EXPECT_FALSE(window->Visible());
  ASSERT_TRUE(drive::PumpUntil(
      [&] {
        if (!frame->Page()) return false;
        for (TMultiViewChild* view : frame->Page()->Views())
          if (view->Attr.kind == VIEW_KIND_TREND && view->Attr.instrument == watched) return true;
        return false;
      },
      kBoundMs));

  // Re-armed, it fires again.
  window->Hide();
  engine->RearmAll();
  // The test feed stops after its first burst: the next update goes the frame's quote road by hand.
  SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, kQuoteUpdateInstrument,
               reinterpret_cast<LPARAM>(PushQuoteChange(watched, 1)));
  ASSERT_TRUE(drive::PumpUntil([&] { return engine->Alarms.GetData()[0].triggerBits != 0 && window->Visible(); },
                               kBoundMs));

  engine->ShowAlarmList();
  ASSERT_NE(engine->AlarmListDialog(), nullptr);
  EXPECT_EQ(engine->AlarmListDialog()->BaseGrid->Cells(7, 1), "  ");
  drive::PumpUntilIdle();
  Shot(engine->AlarmListDialog(), "alarm_list.png");

  TModifyAlert condition(nullptr, engine->Alarms.GetData()[0]);
  condition.Label5->SetCaption((InstrumentName(watched) + "(" + InstrumentCode(watched) + ")").c_str());
  condition.Show();
  drive::PumpUntilIdle();
  Shot(&condition, "modify_alert.png");
  condition.Hide();

  DealData order = PriceOrder(watched, 10, 0.01f);
  order.batch = 1;
  order.batchLots = 3;
  order.batchInterval = 5;
  engine->Deals.Add(order);
  // The wizard shows the instrument in its slot and its armed order in its list.
  {
    TDealForm wizard(nullptr, engine);
    wizard.SetInstrument(0, watched);
    wizard.RefreshTriggerList();
    wizard.Show();
    EXPECT_TRUE(drive::PumpUntilPainted(wizard.Handle()));
    EXPECT_EQ(wizard.Edit12->Text(), AnsiString(InstrumentName(watched).c_str()));
    EXPECT_EQ(std::string(wizard.StringGrid1->Cells(2, 1).c_str()).find(InstrumentName(watched)), 0u);
  }
  SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, kQuoteUpdateInstrument,
               reinterpret_cast<LPARAM>(PushQuoteChange(watched, 1)));
  ASSERT_TRUE(drive::PumpUntil([&] { return engine->OrderWindow()->Visible(); }, kBoundMs));
  EXPECT_EQ(engine->OrderWindow()->StringGrid1->Cells(5, 1), "4");
  drive::PumpUntilIdle();
  Shot(engine->OrderWindow(), "fired_orders.png");
}

TEST_F(AlarmFrameTest, AReloadedAlarmKeepsItsInstrumentsClass) {
  CreateFrame(LogInAsTrader);
  ASSERT_NE(frame, nullptr);
  TAlarmEngine* engine = AlarmEngine();
  ASSERT_NE(engine, nullptr);
  // The last instrument of class 2: no quote list shows it.
  STKPTR watched;
  for (int m = 0; m < gMarketCount; ++m)
    for (int i = 0; gMarkets[m] && i < gMarkets[m]->count; ++i)
      if (gMarkets[m]->names[i].cls == 2) watched = STKPTR(m, 0, i);
  ASSERT_NE(GetInstrument(watched), nullptr);
  // The user may see class 2 of that market and nothing else.
  BYTE markets[kMarketRightsSize] = {};
  BYTE news[kNewsRightsSize] = {};
  const unsigned bit = watched.market * 16u + 2;
  markets[bit / 8] = static_cast<BYTE>(0x80 >> (bit % 8));
  const_cast<RightsTable&>(frame->Rights()).Grant(markets, news);

  AlarmData alarm = EmptyAlarm(watched);
  alarm.priceUpper = 0.0001f;
  ASSERT_EQ(engine->AddAlarm(alarm), 0);
  engine->Deals.Add(PriceOrder(watched, 1, 0.0001f));
  engine->Save();
  engine->Load();
  ASSERT_EQ(engine->Alarms.GetCount(), 1);
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(engine->Alarms.GetData()[0].instrument.cls, 2);
  EXPECT_EQ(engine->Deals.GetData()[0].instrument1.cls, 2);
  KeyList push(kSubscriptionGrowBy);
  engine->CollectSubscriptions(push, [&](const STKPTR& s) { return frame->Rights().HasMarketRight(s.market, s.cls); });
  ASSERT_EQ(push.GetCount(), 1) << "the alarm and the order share their instrument";
  EXPECT_EQ(push.GetData()[0], (STKMS{watched.market, watched.index}));
  // A quote of the instrument fires both.
  gMarkets[watched.market]->quotes[watched.index].last = 100;
  SendMessageA(frame->Handle(), WM_QUOTE_UPDATE, kQuoteUpdateInstrument,
               reinterpret_cast<LPARAM>(PushQuoteChange(watched, 1)));
  EXPECT_TRUE(drive::PumpUntil(
      [&] { return engine->Alarms.GetData()[0].triggerBits != 0 && engine->Deals.GetData()[0].state == kDealFired; },
      kBoundMs));
}

// The name tables the day's roll asks for again may list the contracts in
// new places: an alarm and a conditional order stay on the instruments they
// were set on, never on whatever took their old place.
TEST_F(AlarmFrameTest, AlarmsAndOrdersKeepTheirInstrumentsWhenTheNameTablesChange) {
  CreateFrame(LogInAsTrader);
  ASSERT_NE(frame, nullptr);
  TAlarmEngine* engine = AlarmEngine();
  ASSERT_NE(engine, nullptr);
  // The table in use lists the first two instruments of markets 0 and 1 the
  // other way round from the server's.
  std::string watched[2];
  for (int m = 0; m < 2; ++m) {
    TMarketData* market = gMarkets[m];
    ASSERT_TRUE(market && market->count >= 3) << m;
    std::swap(market->names[0], market->names[1]);
    market->names[0].index = 0;
    market->names[1].index = 1;
    watched[m] = InstrumentCode(STKPTR(m, 0, 1));
  }
  AlarmData alarm = EmptyAlarm(STKPTR(1, 0, 1));
  alarm.priceUpper = 1e9f;
  ASSERT_EQ(engine->AddAlarm(alarm), 0);
  engine->Deals.Add(PriceOrder(STKPTR(0, 0, 1), 1, 99999));

  RequestNameTable(0);
  RequestNameTable(1);
  ASSERT_TRUE(drive::PumpUntil(
      [&] { return InstrumentCode(STKPTR(0, 0, 0)) == watched[0] && InstrumentCode(STKPTR(1, 0, 0)) == watched[1]; },
      kBoundMs));
  drive::PumpUntilIdle();
  ASSERT_EQ(engine->Alarms.GetCount(), 1);
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(InstrumentCode(engine->Alarms.GetData()[0].instrument), watched[1]);
  EXPECT_EQ(InstrumentCode(engine->Deals.GetData()[0].instrument1), watched[0]);
}

TEST_F(AlarmFrameTest, TheChartOfAFiredAlarmFollowsTickFirst) {
  CreateFrame(LogInAsTrader);
  ASSERT_NE(frame, nullptr);
  frame->Show();
  TAlarmEngine* engine = AlarmEngine();
  ASSERT_NE(engine, nullptr);
  const STKPTR watched(0, 0, 0);
  ASSERT_NE(GetInstrument(watched), nullptr);
  AlarmData alarm = EmptyAlarm(watched);
  ASSERT_EQ(engine->AddAlarm(alarm), 0);
  engine->Alarms.GetData()[0].triggerBits = kTriggerAbove;
  engine->ShowTriggered();
  TAlarmWin* window = engine->AlarmWindow();
  ASSERT_NE(window, nullptr);
  // The cell follows the linked instrument, and so does the chart that replaces its view.
  ASSERT_NE(frame->Page()->ActiveView(), nullptr);
  frame->Page()->ActiveView()->Linked = true;
  // A new chart is only ever switched to the minute trend; a found one both ways.
  for (bool tickFirst : {false, true, false}) {
    frame->T1->SetChecked(tickFirst);
    window->Show();
    window->AlarmGrid->SetRow(1);
    window->XPButton1Click();
    EXPECT_FALSE(window->Visible());
    TMultiViewChild* chart = frame->Page()->ActiveView();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Attr.kind, VIEW_KIND_TREND) << tickFirst;
    EXPECT_TRUE(chart->Attr.instrument == watched) << tickFirst;
    EXPECT_EQ(chart->Attr.TickMode(), tickFirst);
  }
}

}  // namespace

// F9, the key of the news item "即时新闻      F9", pressed as a user presses
// it on a K-line chart and on a quote list of the running frame: the key
// goes through the application's message loop, whose keyboard filter passes
// it on, and the news view comes up in the chart's or the list's place.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "marketdata/instruments/markets.h"
#include "platform/testing/process/app_pump.h"
#include "platform/testing/input/driver.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/tree.h"
#include "shell/view/defaults.h"
#include "shell/frame/main_frame.h"
#include "shell/view/registry.h"
#include "charts/trend/rend_form.h"
#include "techchart/install.h"
#include "views/info/news_view.h"
#include "views/quotelist/report.h"

namespace {

namespace drive = platform::testing;

constexpr int kBoundMs = 20000;

// Through the application, so that its message hook sees every message.
bool AppPumpUntil(const std::function<bool()>& done) { return drive::AppPumpUntil(done, kBoundMs); }

class NewsKeyTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    if (HasFatalFailure()) return;
    InstallTechCharts();
    RegisterViewKind(VIEW_KIND_REPORT, TReport::Make);
    RegisterViewKind(VIEW_KIND_NEWS, CreateNewsView);
    RegisterViewKind(VIEW_KIND_TREND, TRendForm::Make);
    CreateFrame(LogInAsTrader);
    ASSERT_NE(frame, nullptr);
    frame->Timer1->SetEnabled(false);
    frame->Show();
    ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page() && !frame->Page()->Views().empty(); }, kBoundMs));
    const testserver::Instrument& first = login->universe().markets()[0].instruments[0];
    instrument = STKPTR(0, first.cls, gMarkets[0]->FindInstrumentIndex(first.code.c_str()));
  }
  void TearDown() override {
    FrameServerTest::TearDown();
    for (int kind : {VIEW_KIND_KLINE, VIEW_KIND_REPORT, VIEW_KIND_NEWS, VIEW_KIND_TREND}) RegisterViewKind(kind, nullptr);
  }

  int ActiveKind() const {
    TMultiViewChild* view = frame->Page()->ActiveView();
    return view ? view->Attr.kind : 0;
  }
  // The active cell's view replaced by one of `kind` on the instrument, active and loaded.
  TMultiViewChild* Show(int kind) {
    TMultiViewChild* cell = frame->Page()->ActiveView();
    if (!cell) cell = frame->Page()->Views().front();
    ViewRecord record;
    SetViewAttrDefaults(kind, &record.attr);
    record.attr.instrument = instrument;
    record.attr.currentBlock = instrument.market;
    TMultiViewChild* view = frame->Page()->ReplaceView(*cell->Cell(), record, true);
    if (!view) return nullptr;
    view->Activate();
    EXPECT_TRUE(AppPumpUntil([&] { return view->Loaded && frame->Page()->ActiveView() == view; })) << kind;
    return view;
  }

  // A key pressed where the keyboard is: the active view, or the control in it that has the focus.
  void PressInActiveView(int vk) {
    TMultiViewChild* view = frame->Page()->ActiveView();
    const HWND focus = GetFocus();
    const HWND target = focus && (focus == view->Handle() || IsChild(view->Handle(), focus)) ? focus : view->Handle();
    drive::KeyPress(target, vk);
  }

  // "查看走势" of the alarm window: the instrument in the page's intraday chart.
  void ViewTrendAsTheAlarmWindowDoes() {
    ViewRecord record;
    SetViewAttrDefaults(VIEW_KIND_TREND, &record.attr);
    record.attr.instrument = instrument;
    frame->ShowIntradayChart(record);
  }
  // The other view of a page of two.
  TMultiViewChild* OtherView(const TMultiViewChild* view) const {
    const auto& views = frame->Page()->Views();
    return views[0] == view ? views[1] : views[0];
  }

  STKPTR instrument;
};

TEST_F(NewsKeyTest, F9OnAChartOrAListBringsUpTheNews) {
  for (int kind : {VIEW_KIND_KLINE, VIEW_KIND_REPORT}) {
    TMultiViewChild* view = Show(kind);
    ASSERT_NE(view, nullptr) << kind;
    ASSERT_EQ(ActiveKind(), kind);
    PressInActiveView(VK_F9);
    EXPECT_TRUE(AppPumpUntil([&] { return ActiveKind() == VIEW_KIND_NEWS; })) << kind;
    EXPECT_NE(dynamic_cast<TMsgForm*>(frame->Page()->ActiveView()), nullptr) << kind;
  }
}

// The alarm window's "查看走势" puts an intraday chart in the list's place; F9 there brings up
// the news, and Esc from the news goes back to that chart, not to the list before it.
TEST_F(NewsKeyTest, EscFromTheNewsGoesBackToTheChartTheAlarmOpened) {
  ASSERT_NE(Show(VIEW_KIND_REPORT), nullptr);
  ViewTrendAsTheAlarmWindowDoes();
  ASSERT_TRUE(AppPumpUntil([&] { return ActiveKind() == VIEW_KIND_TREND && frame->Page()->ActiveView()->Loaded; }));
  PressInActiveView(VK_F9);
  ASSERT_TRUE(AppPumpUntil([&] { return ActiveKind() == VIEW_KIND_NEWS; }));
  PressInActiveView(VK_ESCAPE);
  EXPECT_TRUE(AppPumpUntil([&] { return ActiveKind() != VIEW_KIND_NEWS; }));
  EXPECT_EQ(ActiveKind(), VIEW_KIND_TREND);
}

// The same on a split page whose linked intraday chart lies beside the maximised list:
// "查看走势" brings that chart forward (maximised in its turn), and F9 and Esc there leave
// the list alone.
TEST_F(NewsKeyTest, EscFromTheNewsGoesBackToTheChartTheAlarmBroughtForward) {
  TMultiViewChild* list = Show(VIEW_KIND_REPORT);
  ASSERT_NE(list, nullptr);
  frame->Page()->SplitView(list, kSplitRight);
  ASSERT_EQ(frame->Page()->Views().size(), 2u);
  OtherView(list)->Activate();
  TMultiViewChild* chart = Show(VIEW_KIND_TREND);
  ASSERT_NE(chart, nullptr);
  chart->Linked = true;
  MVNODE* chartCell = chart->Cell();
  list = OtherView(chart);
  list->Activate();
  ASSERT_TRUE(AppPumpUntil([&] { return ActiveKind() == VIEW_KIND_REPORT; }));
  frame->Page()->MaximizeView(list, true);

  ViewTrendAsTheAlarmWindowDoes();
  ASSERT_TRUE(AppPumpUntil([&] { return ActiveKind() == VIEW_KIND_TREND; }));
  PressInActiveView(VK_F9);
  ASSERT_TRUE(AppPumpUntil([&] { return ActiveKind() == VIEW_KIND_NEWS; }));
  EXPECT_EQ(frame->Page()->ActiveView()->Cell(), chartCell);
  PressInActiveView(VK_ESCAPE);
  EXPECT_TRUE(AppPumpUntil([&] { return ActiveKind() != VIEW_KIND_NEWS; }));
  EXPECT_EQ(ActiveKind(), VIEW_KIND_TREND);
  EXPECT_EQ(frame->Page()->ActiveView()->Cell(), chartCell);
  int lists = 0;
  for (TMultiViewChild* view : frame->Page()->Views()) lists += view->Attr.kind == VIEW_KIND_REPORT;
  EXPECT_EQ(lists, 1);
}

}  // namespace

// Hovering the chart in the running frame: an information-mine marker shows
// its records in the frame's shared tip 21 pixels below the mouse; the tip
// goes when the mouse moves on, and when the chart moves the marker away
// from under a resting mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/windows/etooltip.h"
#include "shell/frame/tests/connected_frame.h"
#include "shell/view/command.h"
#include "techchart/kline/rules/input_rules.h"
#include "techchart/kline/tests/kline_fixture.h"
#include "views/info/base_index.h"
#include "views/info/info_link_dlg.h"

namespace kxtest {
namespace {

constexpr int kBoundMs = 20000;

class TechHoverTipTest : public ChartFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ChartFixture::SetUp());
    InstallTechCharts();
    InstallSystemStore();
    OpenConnectedFrame(frame, kBoundMs, false);
    ASSERT_NE(frame, nullptr);
    // The frame's login left no markets: the chart's market in memory again.
    ReleaseMarkets();
    gMarketCount = 1;
    AddMarket(kFutures, MakeMarket(2, "dce", "dc", 0, 8, {{{{9 * 60, 15 * 60}}, 15 * 60 + 30}}), {"a01", "a02"});
    WriteDayFile("a01", DayBars());
  }
  void TearDown() override {
    CloseConnectedFrame(frame);
    RegisterViewKind(VIEW_KIND_KLINE, nullptr);
    ChartFixture::TearDown();
  }
  // One information-mine record, on `day`, for the chart's instrument.
  static void WriteMarker(PACKTIME day) {
    BASEINDEXREC record{};
    record.date = DateKey(day);
    std::snprintf(record.title, sizeof record.title, "%s", "公告：分红方案");
    char path[MAX_PATH];
    ASSERT_TRUE(BaseFilePath(STKPTR(kFutures, 0, 0), kInfoMineDatedKind, ".idx", path, sizeof path));
    (void)CreateDirectoryA("..\\data\\dce\\base", nullptr);  // may exist already
    WriteBytes(path, &record, sizeof record);
  }
  // The active cell made a day chart with a K pane and a VOL pane.
  void OpenDayChart(TTechForm*& chart) {
    TMultiViewMain* page = frame->Page();
    MVCDATA_12* cell = page->ActiveView()->CellData;
    cell->klinePaneCount = 2;
    std::strcpy(cell->paneIndicators[0], "K");
    std::strcpy(cell->paneIndicators[1], "VOL");
    chart = dynamic_cast<TTechForm*>(page->ReplaceView(*page->ActiveView()->Cell(), DayChartRecord(), true));
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(drive::PumpUntilIdle());
  }

  TMFrame* frame = nullptr;
};

TEST_F(TechHoverTipTest, AMarkerShowsItsRecordsInTheFramesTip) {
  const PACKTIME day = DayBars()[kDays - 4].time;
  ASSERT_NO_FATAL_FAILURE(WriteMarker(day));

  TTechForm* chart = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenDayChart(chart));
  ASSERT_EQ(chart->mineCount, 1u);

  int slot = 0;
  while (slot < static_cast<int>(chart->timeCount) && chart->timeAxis[slot] != day) ++slot;
  const POINT marker{chart->Window().SlotX(slot), chart->paneRect[0].top + 19};
  drive::MouseMove(chart->Handle(), marker.x, marker.y);
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->HintTip() && IsWindowVisible(frame->HintTip()->Handle()); }, kBoundMs));
  EToolTip* tip = frame->HintTip();
  RECT shown{};
  GetWindowRect(tip->Handle(), &shown);
  POINT mouse = marker;
  ClientToScreen(chart->Handle(), &mouse);
  EXPECT_EQ(shown.top, mouse.y + 21);
  // The tip is as large as the text it was given.
  const char expected[] = "历史信息地雷（双击标记查看）\r\n\r\n公告：分红方案";
  EToolTip measure(frame->Handle());
  const SIZE size = measure.CalcSize(expected);
  EXPECT_EQ(shown.right - shown.left, size.cx);
  EXPECT_EQ(shown.bottom - shown.top, size.cy);

  // Three pixels keep it, four take it away.
  drive::MouseMove(chart->Handle(), marker.x + 3, marker.y);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_TRUE(IsWindowVisible(tip->Handle()));
  drive::MouseMove(chart->Handle(), marker.x + 7, marker.y);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_FALSE(IsWindowVisible(tip->Handle()));

  // PgDn with the mouse still: the next instrument's chart shows no tip of this one's.
  drive::MouseMove(chart->Handle(), marker.x, marker.y);
  ASSERT_TRUE(drive::PumpUntil([&] { return IsWindowVisible(tip->Handle()); }, kBoundMs));
  drive::KeyPress(chart->Handle(), VK_NEXT);
  ASSERT_TRUE(drive::PumpUntil([&] { return chart->Attr.instrument == STKPTR(kFutures, 0, 1); }, kBoundMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_FALSE(IsWindowVisible(tip->Handle()));
}

// With the mouse resting on the marker and its tip up, a key or command
// moves the bars under it: Up and Down zoom, Ctrl+Left and Shift+Left scroll,
// the period becomes the week. The tip names the marker under the mouse, or
// is gone where none lies there now.
TEST_F(TechHoverTipTest, TheTipGoesWhenTheChartMovesTheMarkerFromUnderTheMouse) {
  const PACKTIME day = DayBars()[kDays - 4].time;
  ASSERT_NO_FATAL_FAILURE(WriteMarker(day));
  struct Case {
    const char* what;
    std::function<void(TTechForm*)> act;
  };
  const auto key = [](int vk, unsigned modifiers) {
    return [vk, modifiers](TTechForm* chart) { drive::KeyPress(chart->Handle(), vk, modifiers); };
  };
  const Case cases[] = {
      {"Up three times", [](TTechForm* chart) {
         for (int n = 0; n < 3; ++n) drive::KeyPress(chart->Handle(), VK_UP);
       }},
      {"Down", key(VK_DOWN, drive::kNoModifier)},
      {"Ctrl+Left", key(VK_LEFT, drive::kControl)},
      {"Shift+Left", key(VK_LEFT, drive::kShift)},
      {"the week", [](TTechForm* chart) { chart->RunViewCommand(kCmdChangePeriod, 9); }},
  };
  for (const Case& c : cases) {
    TTechForm* chart = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenDayChart(chart));
    ASSERT_EQ(chart->mineCount, 1u);
    ::SetFocus(chart->Handle());
    int slot = 0;
    while (slot < static_cast<int>(chart->timeCount) && chart->timeAxis[slot] != day) ++slot;
    ASSERT_LT(slot, static_cast<int>(chart->timeCount));
    const POINT marker{chart->Window().SlotX(slot), chart->paneRect[0].top + 19};
    drive::MouseMove(chart->Handle(), marker.x, marker.y);
    ASSERT_TRUE(drive::PumpUntil([&] { return frame->HintTip() && IsWindowVisible(frame->HintTip()->Handle()); },
                                 kBoundMs))
        << c.what;
    EToolTip* tip = frame->HintTip();
    ASSERT_NE(std::string(tip->Text()).find("公告：分红方案"), std::string::npos) << c.what;

    c.act(chart);
    EXPECT_TRUE(drive::PumpUntilIdle());
    // What lies under the resting mouse now: a bar of another day, or none.
    const int under = chart->Window().SlotAtX(marker.x);
    const bool markerUnder = under >= 0 && under < static_cast<int>(chart->timeCount) &&
                             DateKey(chart->timeAxis[under]) == DateKey(day);
    if (markerUnder) {
      EXPECT_TRUE(IsWindowVisible(tip->Handle())) << c.what;
      EXPECT_NE(std::string(tip->Text()).find("公告：分红方案"), std::string::npos) << c.what;
    } else {
      EXPECT_FALSE(IsWindowVisible(tip->Handle())) << c.what << ": the tip still names " << tip->Text();
    }
  }
}

}  // namespace
}  // namespace kxtest

// The intraday chart where a key or a drag meets another path: Left from the
// first shown tick and a slow drag of the time strip at any width, a mode
// changed by hot key while the split line is held, a paging key let go
// where the chart did not hear it, and the arrows after the days changed
// under the keyboard's cross-hair.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "charts/trend/tests/rend_fixture.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/custom_messages.h"
#include "platform/testing/input/at_rest.h"
#include "platform/testing/input/drag.h"
#include "platform/testing/input/host_focus.h"
#include "platform/testing/pictures/repaint_check.h"
#include "shell/view/paging_flag.h"

namespace {

using kxtest::BusyDayTicks;
using kxtest::kFutures;
using kxtest::RendFormTest;
namespace drive = platform::testing;

class RendInputTest : public RendFormTest {
 protected:
  // A busy tick chart, following the newest tick, at the first window width
  // from 706 whose plot holds a multiple of ten ticks.
  TRendForm* OpenTens() {
    for (int width = 706; width < 746; ++width) {
      TRendForm* view = Open(STKPTR(kFutures, 0, 0), kTrendModeTicks, width);
      if (!view) return nullptr;
      SetTicks(*view, BusyDayTicks());
      view->Redraw(true);
      if (!drive::PumpUntilIdle()) return nullptr;
      if (view->Ticks.capacity % 10 == 0) return view;
    }
    return nullptr;
  }
};

// With the plot holding a multiple of ten ticks, Left on the first shown
// tick scrolls back a tick a press, and a time strip dragged a tick's width
// at a pixel a step scrolls back a tick: the window the user moved stays.
TEST_F(RendInputTest, AWindowMovedBackATickStaysAtAnyWidth) {
  TRendForm* view = OpenTens();
  ASSERT_NE(view, nullptr);
  const HWND w = view->Handle();
  const int following = view->Ticks.FirstShown();
  ASSERT_GT(following, 10);
  const POINT first = view->Ticks.points.front();
  drive::Click(w, first.x, first.y);
  // The chart has the keyboard (in the program the frame gives it to the active view).
  ::SetFocus(w);
  ASSERT_TRUE(drive::PumpUntilIdle());
  // Left walks the cursor to the first shown tick, then scrolls.
  int presses = 0;
  while (view->Ticks.FirstShown() == following && presses++ < view->Ticks.visible + 2) {
    drive::KeyPress(w, VK_LEFT);
    ASSERT_TRUE(drive::PumpUntilIdle());
  }
  ASSERT_EQ(view->Ticks.FirstShown(), following - 1) << "Left on the first shown tick";
  for (int k = 2; k <= 4; ++k) {
    drive::KeyPress(w, VK_LEFT);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(view->Ticks.FirstShown(), following - k);
  }

  view = OpenTens();
  ASSERT_NE(view, nullptr);
  const RECT strip = view->Ticks.TimeStripRect();
  const POINT press{strip.left + 100, (strip.top + strip.bottom) / 2};
  const int tick = static_cast<int>(view->Ticks.spacing);
  ASSERT_TRUE(drive::DragInSteps(view->Handle(), {press, {press.x + tick, press.y}}, 1));
  EXPECT_EQ(view->Ticks.FirstShown(), following - 1) << "the strip dragged a tick's width";
}

// The hot key that switches between minute trend and ticks, pressed while
// the split line is held: after the release the chart shows the mode it is
// in, as a repaint draws it.
TEST_F(RendInputTest, AModeChangedWhileTheSplitIsHeldShowsAfterTheRelease) {
  for (const DWORD from : {0u, kTrendModeTicks}) {
    TRendForm* view = Open(STKPTR(kFutures, 0, 0), kTrendModeTicks);
    ASSERT_NE(view, nullptr);
    SetTicks(*view, BusyDayTicks());
    if (!from) view->RunViewCommand(kCmdToggleTickMode, 0);
    FeedMinutes(*view, 120);
    view->Redraw(true);
    const HWND w = view->Handle();
    ASSERT_TRUE(drive::PumpUntilPainted(w));
    const int split = from ? view->Ticks.splitY : view->Trend.GetSplitY();
    const int x = (from ? view->Ticks.PlotRect().left : view->Trend.PlotRect().left) + 40;
    drive::MouseMove(w, x, split);
    drive::MouseDown(w, x, split);
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(drive::MoveInSteps(w, {x, split}, {x, split - 12}, 2));
    view->RunViewCommand(kCmdToggleTickMode, 0);
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(drive::MoveInSteps(w, {x, split - 12}, {x, split - 20}, 2));
    drive::MouseUp(w, x, split - 20);
    ASSERT_TRUE(drive::PumpUntilPainted(w));
    EXPECT_EQ(drive::DifferenceFromRepaint(w, [&] { view->Redraw(false); }), "") << "from mode " << from;
    EXPECT_EQ(drive::InputNotAtRest(), "") << from;
  }
}

// The pointer over the plot, moved there in steps, shows its price and time
// labels; each way of changing what the chart shows then leaves on the
// screen what a repaint draws: the labels put back over a paint that follows
// (the data window hidden by a mode change), Esc leaving the labels at the
// pointer, End with no minute to go to leaving the cross-hair off.
TEST_F(RendInputTest, ThePointersLabelsShowAsARepaintDrawsThem) {
  struct Case {
    const char* what;
    bool crossHair;  // turned on by a double click first
    bool minutes;    // the day's minutes are in
    std::function<void(TRendForm&)> act;
  };
  const Case cases[] = {
      {"mode hot key with the cross-hair on", true, true,
       [](TRendForm& v) { v.RunViewCommand(kCmdToggleTickMode, 0); }},
      {"Esc", true, true, [](TRendForm& v) { drive::KeyPress(v.Handle(), VK_ESCAPE); }},
      {"End with no minutes", false, false, [](TRendForm& v) { drive::KeyPress(v.Handle(), VK_END); }},
  };
  for (const Case& c : cases) {
    TRendForm* view = Open(STKPTR(kFutures, 0, 0));
    ASSERT_NE(view, nullptr);
    if (c.minutes) FeedMinutes(*view, 120);
    view->Redraw(true);
    const HWND w = view->Handle();
    ::SetFocus(w);
    const RECT plot = view->Trend.PlotRect();
    const POINT at{(plot.left + plot.right) / 2, plot.top + 10};
    drive::MouseMove(w, at.x - 20, at.y + 20);
    ASSERT_TRUE(drive::MoveInSteps(w, {at.x - 20, at.y + 20}, at, 2));
    if (c.crossHair) {
      drive::Click(w, at.x, at.y);
      drive::Click(w, at.x, at.y);
    }
    ASSERT_TRUE(drive::PumpUntilPainted(w));
    ASSERT_EQ(view->CrossHairOn, c.crossHair) << c.what;
    c.act(*view);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(drive::DifferenceFromRepaint(w, [&] { view->Redraw(false); }), "") << c.what;
  }
}

// The data window lets the pointer through to the chart: the cross-hair
// follows a pointer over it, and a press or a double click on it only
// activates the view (no split line taken, the cross-hair stays).
TEST_F(RendInputTest, APressOnTheDataWindowOnlyActivatesTheView) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  FeedMinutes(*view, 120);
  view->Redraw(true);
  const HWND w = view->Handle();
  ::SetFocus(w);
  const RECT plot = view->Trend.PlotRect();
  const POINT at{plot.left + (plot.right - plot.left) / 4, plot.top + 10};
  drive::MouseMove(w, at.x, at.y);
  drive::Click(w, at.x, at.y);
  drive::Click(w, at.x, at.y);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_TRUE(view->CrossHairOn);
  ASSERT_TRUE(view->WatchPage->Visible());
  // On the data window at the split line's height, where a press on the plot takes the line.
  const int splitY = view->Trend.GetSplitY();
  const int y = splitY < view->WatchPage->Top() + view->WatchPage->Height() ? splitY : view->WatchPage->Top() + 20;
  const POINT on{view->WatchPage->Left() + 10, y};
  const std::string timeAtMiddle = view->Label6->Caption().c_str();
  ASSERT_TRUE(drive::MoveInSteps(w, at, on, 3));
  // The data window tells of the minute under the pointer, now an early one.
  EXPECT_NE(view->Label6->Caption().c_str(), timeAtMiddle);
  drive::Click(w, on.x, on.y);
  drive::Click(w, on.x, on.y);
  ASSERT_TRUE(drive::PumpUntilIdle());
  EXPECT_FALSE(view->Trend.SplitDrag());
  EXPECT_TRUE(view->CrossHairOn);
  EXPECT_TRUE(view->WatchPage->Visible());
  EXPECT_EQ(drive::DifferenceFromRepaint(w, [&] { view->Redraw(false); }), "");
}

// Stands in for the main frame: counts the requests to rebuild the push
// subscription.
class RebuildCounter : public EWnd {
 public:
  RebuildCounter() {
    Create(0, WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr);
    gMainFrameWnd = Handle();
  }
  ~RebuildCounter() override {
    gMainFrameWnd = nullptr;
    Destroy();
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_REBUILD_SUBSCRIPTION) ++rebuilds;
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  int rebuilds = 0;
};

// A paging key pressed in the chart whose release the chart does not hear:
// the focus went to another window of the program, or to another program
// (Alt+Tab with the key held); and Shift+Left, which pages in the minute
// trend, let go in the chart. Each time the paging ends with the release,
// and the subscription it held back is rebuilt.
TEST_F(RendInputTest, PagingEndsWithTheKeyWhereverItWasLetGo) {
  TRendForm* view = Open(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  const HWND w = view->Handle();
  RebuildCounter frame;
  enum class Release { kOtherWindow, kOtherProgram, kShiftLeftHere };
  for (const Release release : {Release::kOtherWindow, Release::kOtherProgram, Release::kShiftLeftHere}) {
    const RECT plot = view->Trend.PlotRect();
    drive::Click(w, plot.left + 20, plot.top + 20);
    ::SetFocus(w);
    ASSERT_TRUE(drive::PumpUntilIdle());
    frame.rebuilds = 0;
    const int key = release == Release::kShiftLeftHere ? VK_LEFT : VK_NEXT;
    if (release == Release::kShiftLeftHere) drive::KeyDown(w, VK_SHIFT);
    drive::KeyDown(w, key);
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(gPagingFlag) << static_cast<int>(release);
    switch (release) {
      case Release::kOtherWindow:
        SetFocus(frame.Handle());
        drive::KeyUp(frame.Handle(), key);
        break;
      case Release::kOtherProgram:
        ASSERT_TRUE(drive::LeaveProgram());
        ASSERT_TRUE(drive::ReturnToProgram(w));
        break;
      case Release::kShiftLeftHere:
        drive::KeyUp(w, key);
        drive::KeyUp(w, VK_SHIFT);
        break;
    }
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_FALSE(gPagingFlag) << static_cast<int>(release);
    EXPECT_EQ(drive::InputNotAtRest(), "") << static_cast<int>(release);
    EXPECT_GE(frame.rebuilds, 1) << static_cast<int>(release);
  }
}

// The keyboard's cross-hair stands at a late minute of today when the days
// change under it: a new trading day begins, Up shows fewer days, 日数 from
// the menu shows one, PgDn goes to a contract with fewer minutes today. The
// first Left or Right puts the cross-hair on a minute that has data, and
// the data window shows it.
TEST_F(RendInputTest, TheFirstArrowAfterTheDaysChangedLandsOnAMinuteWithData) {
  enum class Change { kNewTradingDay, kFewerDaysByUp, kOneDayFromTheMenu, kPagedToAShorterDay };
  const auto onData = [](TRendForm& view, int x) {
    for (const _TickData* day : view.Trend.Days())
      for (int k = 0; day->points && k < day->pointCount; ++k)
        if (day->points[k].x == x) return true;
    return false;
  };
  for (const Change change :
       {Change::kNewTradingDay, Change::kFewerDaysByUp, Change::kOneDayFromTheMenu, Change::kPagedToAShorterDay}) {
    for (const int key : {VK_LEFT, VK_RIGHT}) {
      const std::string at = std::to_string(static_cast<int>(change)) + (key == VK_LEFT ? " Left" : " Right");
      navigation = std::make_shared<NavigationList>();
      navigation->instruments = {STKPTR(kFutures, 0, 0), STKPTR(kFutures, 0, 1)};
      TRendForm* view = Open(STKPTR(kFutures, 0, 0));
      ASSERT_NE(view, nullptr);
      const HWND w = view->Handle();
      FeedMinutes(*view, 200);
      view->Redraw(true);
      ASSERT_TRUE(drive::PumpUntilIdle());
      if (change == Change::kFewerDaysByUp || change == Change::kOneDayFromTheMenu) {
        view->HistoryRecall(2);  // "最近3日"
        ASSERT_TRUE(drive::PumpUntilIdle());
      }
      // The pointer over today's newest minute, then the keys take the cross-hair.
      const _TickData& today = *view->Trend.Days().back();
      ASSERT_EQ(today.pointCount, 200) << at;
      const RECT plot = view->Trend.PlotRect();
      const int y = (today.priceArea.top + today.priceArea.bottom) / 2;
      drive::MouseMove(w, today.points[today.pointCount - 1].x, y);
      ::SetFocus(w);
      ASSERT_TRUE(drive::PumpUntilIdle());
      drive::KeyPress(w, VK_LEFT);
      ASSERT_TRUE(drive::PumpUntilIdle());
      ASSERT_TRUE(view->CrossHairOn) << at;
      switch (change) {
        case Change::kNewTradingDay:
          for (int m : {0, 1}) gMarkets[m]->marketTime = MakePackTime(2026, 12, 14, 9, 20);
          view->ResetDay();
          FeedMinutes(*view, 20);
          view->Redraw(true);
          break;
        case Change::kFewerDaysByUp:
          drive::KeyPress(w, VK_UP);
          break;
        case Change::kOneDayFromTheMenu:
          view->HistoryRecall(0);
          break;
        case Change::kPagedToAShorterDay:
          drive::KeyPress(w, VK_NEXT);
          ASSERT_TRUE(drive::PumpUntilIdle());
          ASSERT_EQ(view->Attr.instrument, STKPTR(kFutures, 0, 1)) << at;
          FeedMinutes(*view, 20);
          view->Redraw(true);
          break;
      }
      ASSERT_TRUE(drive::PumpUntilIdle());
      drive::KeyPress(w, key);
      ASSERT_TRUE(drive::PumpUntilIdle());
      POINT cursor{};
      GetCursorPos(&cursor);
      ScreenToClient(w, &cursor);
      EXPECT_TRUE(onData(*view, cursor.x)) << at << ": the cross-hair stands at x " << cursor.x << " of " << plot.left
                                           << ".." << plot.right;
      EXPECT_NE(std::string(view->Label7->Caption().c_str()), "------") << at;
      for (int m : {0, 1}) gMarkets[m]->marketTime = kxtest::kFriday | MakePackTime(0, 0, 0, 10, 30);
    }
  }
}

}  // namespace

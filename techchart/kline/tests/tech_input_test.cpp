// The K-line chart driven by keys and mouse through the platform: the bar
// cursor, scrolling, zooming, paging, the border and band gestures, the
// information-mine markers, Delete, the bar table, the property dialog and
// the close.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "charts/trend/rend_form.h"
#include "feed/login/tests/login_test_support.h"
#include "foundation/containers/bar_search.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/custom_messages.h"
#include "platform/testing/input/drag.h"
#include "platform/testing/input/pointer.h"
#include "platform/win/shell/dialogs.h"
#include "shell/dialogs/quote_option_dlg.h"
#include "shell/entry/user_files.h"
#include "shell/view/command.h"
#include "shell/view/registry.h"
#include "shell/view/tests/probe_view.h"
#include "techchart/kline/rules/input_rules.h"
#include "shell/page/messages.h"
#include "shell/page/mv_cmd_box.h"
#include "techchart/kline/tests/kline_fixture.h"
#include "views/info/info_link_dlg.h"

namespace kxtest {
namespace {

namespace drive = platform::testing;

class TechInputTest : public TechFormTest {
 protected:
  void TearDown() override {
    delete CurrentInfoMine();
    drive::ExpectNoMessageBox();
    TechFormTest::TearDown();
  }
  // Opens the chart focused, at zoom level `zoom`.
  TTechForm* Open(int panes = 3, int zoom = kDefaultZoomLevel, int width = 900) {
    TTechForm* view = OpenKLine(panes, width);
    if (!view) return nullptr;
    view->SetZoomLevel(zoom);
    ::SetFocus(view->Handle());
    EXPECT_TRUE(drive::PumpUntilIdle());
    return view;
  }
  static void Key(TTechForm* view, int vk, unsigned modifiers = drive::kNoModifier) {
    drive::KeyPress(view->Handle(), vk, modifiers);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  static void Press(TTechForm* view, int x, int y) {
    drive::MouseMove(view->Handle(), x, y);
    drive::MouseDown(view->Handle(), x, y);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  static void MoveTo(TTechForm* view, int x, int y) {
    drive::MouseMove(view->Handle(), x, y);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  static void Release(TTechForm* view, int x, int y) {
    drive::MouseUp(view->Handle(), x, y);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  static int PlotWidth(const TTechForm* view) { return view->chartRect.right - view->chartRect.left - view->axisWidth; }
  static int Origin(const TTechForm* view) { return view->chartRect.left + view->Axis().left; }
  // Records of the instrument's dated information index, one per given bar.
  static void WriteMines(const std::vector<DWORD>& dates, size_t tail = 0) {
    std::string bytes;
    for (size_t i = 0; i < dates.size(); ++i) {
      BASEINDEXREC r{};
      r.date = dates[i];
      std::snprintf(r.title, sizeof r.title, "公告%zu", i);
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    bytes.append(tail, 'x');
    char path[MAX_PATH];
    ASSERT_TRUE(BaseFilePath(STKPTR(kFutures, 0, 0), kInfoMineDatedKind, ".idx", path, sizeof path));
    (void)CreateDirectoryA("..\\data\\dce\\base", nullptr);  // may exist already
    WriteBytes(path, bytes.data(), bytes.size());
  }
};

TEST_F(TechInputTest, CursorKeysStepScrollAndZoom) {
  TTechForm* view = Open(3, 20);
  ASSERT_NE(view, nullptr);
  const int last = static_cast<int>(view->timeCount) - 1;
  const int follow = FollowStart(view->Window());
  const int fitting = view->Window().SlotCount();
  ASSERT_GT(follow, 10);
  // Right shows the cross-hair on the newest bar; there, while following, Right does nothing.
  Key(view, VK_RIGHT);
  EXPECT_TRUE(view->crossOn);
  EXPECT_EQ(view->cursorBar, last);
  Key(view, VK_RIGHT);
  EXPECT_EQ(view->cursorBar, last);
  EXPECT_EQ(view->firstBar, -1);
  Key(view, VK_LEFT);
  EXPECT_EQ(view->cursorBar, last - 1);
  // Home goes to the first visible slot; Left there scrolls one slot.
  Key(view, VK_HOME);
  EXPECT_EQ(view->cursorBar, follow);
  Key(view, VK_LEFT);
  EXPECT_EQ(view->firstBar, follow - 1);
  EXPECT_EQ(view->cursorBar, follow - 1);
  // Right on the last slot of a scrolled window follows again.
  view->firstBar = 0;
  view->RenderChart();
  Key(view, VK_END, drive::kControl);
  EXPECT_EQ(view->firstBar, -1);
  Key(view, VK_END);
  EXPECT_EQ(view->cursorBar, last);
  view->firstBar = 3;
  Key(view, VK_RIGHT);
  EXPECT_EQ(view->firstBar, -1);
  EXPECT_EQ(view->cursorBar, last);
  // Left on slot 0 stays there.
  Key(view, VK_HOME, drive::kControl);
  EXPECT_EQ(view->firstBar, 0);
  Key(view, VK_HOME);
  EXPECT_EQ(view->cursorBar, 0);
  Key(view, VK_LEFT);
  EXPECT_EQ(view->cursorBar, 0);
  // Ctrl and Shift scroll by their steps from the follow window.
  view->firstBar = -1;
  Key(view, VK_LEFT, drive::kControl);
  EXPECT_EQ(view->firstBar, std::max(0, follow - ScrollStep(fitting, true)));
  view->firstBar = -1;
  Key(view, VK_LEFT, drive::kShift);
  EXPECT_EQ(view->firstBar, follow - ScrollStep(fitting, false));
  Key(view, VK_RIGHT, drive::kShift);
  EXPECT_EQ(view->firstBar, -1);
  // Zoom stops at both ends.
  const struct {
    int from;
    int vk;
    int to;
  } zooms[] = {{28, VK_UP, 28}, {0, VK_DOWN, 0}, {16, VK_UP, 17}, {16, VK_DOWN, 15}};
  for (const auto& z : zooms) {
    view->zoomLevel = z.from;
    Key(view, z.vk);
    EXPECT_EQ(view->zoomLevel, z.to) << z.from;
  }
}

// Keys that move the bars under a standing cross-hair: its slot, its date
// tag and the bar-data box then tell of the bar now under it, as a mouse
// touch on the same spot would.
TEST_F(TechInputTest, KeysThatMoveTheBarsReadTheBarUnderTheCrossHair) {
  TTechForm* view = Open(3, 20);
  ASSERT_NE(view, nullptr);
  Key(view, VK_RIGHT);
  ASSERT_TRUE(view->crossOn);
  ASSERT_TRUE(view->Panel2->Visible());
  const struct {
    int vk;
    unsigned modifiers;
  } keys[] = {{VK_HOME, drive::kControl}, {VK_LEFT, drive::kShift}, {VK_LEFT, drive::kControl}, {VK_UP, drive::kNoModifier},
              {VK_DOWN, drive::kNoModifier}};
  for (const auto& k : keys) {
    view->firstBar = -1;
    view->zoomLevel = 20;
    view->RenderChart();
    Key(view, VK_HOME);  // the cursor on the first visible slot
    const int before = view->cursorBar;
    Key(view, k.vk, k.modifiers);
    const int under = view->Window().SlotAtX(view->crossPt.x);
    ASSERT_NE(under, before) << k.vk;
    EXPECT_EQ(view->cursorBar, under < static_cast<int>(view->timeCount) ? under : -1) << k.vk;
    const std::string shown = view->BoxLabels[11]->Caption().c_str();
    MoveTo(view, view->crossPt.x, view->crossPt.y + 1);
    EXPECT_EQ(shown, view->BoxLabels[11]->Caption().c_str()) << k.vk;
  }
}

TEST_F(TechInputTest, SmallZoomStillStepsOneSlotAPress) {
  TTechForm* view = Open(3, 2);
  ASSERT_NE(view, nullptr);
  Key(view, VK_HOME, drive::kControl);
  Key(view, VK_RIGHT);
  Key(view, VK_HOME);
  ASSERT_EQ(view->cursorBar, 0);
  for (int step = 1; step <= 5; ++step) {
    Key(view, VK_RIGHT);
    EXPECT_EQ(view->cursorBar, step);
  }
}

// At the small zoom levels several bars share a pixel column. Left from the
// newest bar visits every bar in turn, the box naming each day; Enter then
// opens the day the box names, not the first day of the pointer's column.
TEST_F(TechInputTest, AtSmallZoomLeftVisitsEveryBarAndEnterOpensTheDayTheBoxNames) {
  RegisterViewKind(VIEW_KIND_TREND, ProbeView::Make);
  struct Unregister {
    ~Unregister() { RegisterViewKind(VIEW_KIND_TREND, nullptr); }
  } unregister;
  const std::vector<BARDATA> days = DayBars();
  const auto dateOf = [](PACKTIME t) {
    char date[16];
    std::snprintf(date, sizeof date, "%04u%02u%02u", PackYear(t), PackMonth(t), PackDay(t));
    return std::string(date);
  };
  const auto boxed = [](TTechForm* view) { return std::string(view->BoxLabels[11]->Caption().c_str()); };
  for (int zoom = 0; zoom < 8; ++zoom) {
    TTechForm* view = Open(3, zoom);
    ASSERT_NE(view, nullptr);
    Key(view, VK_RIGHT);  // the cross-hair comes on
    Key(view, VK_END);
    ASSERT_EQ(boxed(view), dateOf(days.back().time)) << "zoom " << zoom;
    for (int press = 1; press <= 20; ++press) {
      Key(view, VK_LEFT);
      ASSERT_EQ(boxed(view), dateOf(days[kDays - 1 - press].time)) << "zoom " << zoom << ", press " << press;
    }
    const std::string named = boxed(view);
    Key(view, VK_RETURN);
    ProbeView* minutes = nullptr;
    EXPECT_TRUE(drive::PumpUntil([&] {
      minutes = dynamic_cast<ProbeView*>(page->Views()[0]);
      return minutes && minutes->shownDay != 0;
    }, drive::kPumpTimeoutMs)) << "zoom " << zoom;
    if (minutes) EXPECT_EQ(dateOf(minutes->shownDay), named) << "zoom " << zoom;
  }
}

TEST_F(TechInputTest, CursorFollowsTheCloseOnEitherAxis) {
  TTechForm* view = Open(3, 20);
  ASSERT_NE(view, nullptr);
  for (bool reversed : {false, true}) {
    view->N37->SetChecked(reversed);
    view->RenderChart();
    const int slot = static_cast<int>(view->timeCount) - 5;
    view->MoveCursorToSlot(slot, 0);
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(view->Handle(), &at);
    const double close = view->bars[slot].close;
    const double perPixel = (view->paneRange[0][1] - view->paneRange[0][0]) / (view->PlotRect(0).bottom - view->PlotRect(0).top - kTitleStrip);
    EXPECT_NEAR(view->ValueAtY(0, at.y), close, 1.5 * perPixel) << reversed;
  }
  // Before the pane has a range of its bars (it keeps an empty one until it
  // is drawn with them), the cursor stays at the edge of the plot.
  view->N37->SetChecked(false);
  view->paneRange[0][0] = kEmptyRangeMin;
  view->paneRange[0][1] = kEmptyRangeMax;
  view->MoveCursorToSlot(static_cast<int>(view->timeCount) - 5, 0);
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(view->Handle(), &at);
  EXPECT_EQ(at.y, view->paneRect[0].top + kTitleStrip);
}

TEST_F(TechInputTest, PagingWalksTheBrowseListAndLoadsAtKeyUp) {
  navigation = std::make_shared<NavigationList>();
  for (int i : {0, 1, 2, 0, 1}) navigation->instruments.push_back(STKPTR(kFutures, 0, static_cast<WORD>(i)));
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  view->Navigation = navigation;
  view->Attr.SetNavigationPosition(4);
  const int agent = view->barAgent;
  drive::KeyDown(view->Handle(), VK_NEXT);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(view->Attr.NavigationPosition(), 0);
  EXPECT_EQ(view->RunViewCommand(kCmdBusy, 0), 1);
  EXPECT_EQ(view->barAgent, agent);  // the chart waits for the key to come up
  drive::KeyUp(view->Handle(), VK_NEXT);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(view->RunViewCommand(kCmdBusy, 0), 0);
  EXPECT_EQ(view->Attr.instrument, STKPTR(kFutures, 0, 0));
  Key(view, VK_PRIOR);
  EXPECT_EQ(view->Attr.NavigationPosition(), 4);
  EXPECT_EQ(view->Attr.instrument, STKPTR(kFutures, 0, 1));
  EXPECT_NE(view->barAgent, -1);
  EXPECT_EQ(DataAgentAt(view->barAgent)->instrument, STKPTR(kFutures, 0, 1));
}

// Enter on a past day bar shows that day's minute trend, named in its title,
// whatever the cell's intraday chart showed last: the remembered side view
// or tick chart gives way to the day asked for.
TEST_F(TechInputTest, EnterOnADayBarShowsThatDaysMinuteTrend) {
  struct Case {
    const char* last;
    int subView;  // the menu code of the side view shown last, 0 none
    bool ticks;
  };
  for (const Case c : {Case{"minute trend", 0, false}, Case{"成交报表", 28, false}, Case{"价量分布", 30, false},
                       Case{"tick chart", 0, true}, Case{"价量分布 over ticks", 30, true}}) {
    SCOPED_TRACE(c.last);
    TTechForm* view = Open();
    ASSERT_NE(view, nullptr);
    // The cell shows the intraday chart as the user left it, then the K-line again.
    PostMessageA(page->Handle(), WM_PAGE_SHOW_MINUTE, 0, reinterpret_cast<LPARAM>(page->Views()[0]));
    ASSERT_TRUE(drive::PumpUntil([&] { return page->Views()[0]->Attr.kind == VIEW_KIND_TREND; }, drive::kPumpTimeoutMs));
    auto* trend = dynamic_cast<TRendForm*>(page->Views()[0]);
    ASSERT_NE(trend, nullptr);
    if (c.ticks) trend->RunViewCommand(kCmdToggleTickMode, 0);
    if (c.subView) trend->ShowSubView(c.subView);
    PostMessageA(page->Handle(), WM_PAGE_SHOW_KLINE, 0, reinterpret_cast<LPARAM>(trend));
    ASSERT_TRUE(drive::PumpUntil([&] { return page->Views()[0]->Attr.kind == VIEW_KIND_KLINE; }, drive::kPumpTimeoutMs));
    view = dynamic_cast<TTechForm*>(page->Views()[0]);
    ASSERT_NE(view, nullptr);
    ::SetFocus(view->Handle());
    ASSERT_TRUE(drive::PumpUntilIdle());

    const RECT plot = view->PlotRect(0);
    const int slot = static_cast<int>(view->timeCount) - 3;
    const int x = view->Window().SlotX(slot), y = (plot.top + plot.bottom) / 2;
    MoveTo(view, x, y);
    SendMessageA(view->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, y));
    ASSERT_TRUE(view->crossOn);
    POINT screen{x, y};
    ClientToScreen(view->Handle(), &screen);
    SetCursorPos(screen.x, screen.y);
    ASSERT_TRUE(drive::PumpUntilIdle());
    const PACKTIME asked = view->timeAxis[view->SlotFromX(x)] & ~kPackTimeBits;
    Key(view, VK_RETURN);
    ASSERT_TRUE(drive::PumpUntil([&] { return page->Views()[0]->Attr.kind == VIEW_KIND_TREND; }, drive::kPumpTimeoutMs));
    trend = dynamic_cast<TRendForm*>(page->Views()[0]);
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_FALSE(trend->Panel2->Visible()) << "no tick report over the day";
    EXPECT_FALSE(trend->Panel3->Visible()) << "no distribution over the day";
    EXPECT_FALSE(trend->Attr.TickMode()) << "the day's minute trend, not today's ticks";
    ASSERT_EQ(trend->Trend.Days().size(), 1u);
    EXPECT_EQ(trend->Trend.Days()[0]->date, asked);
    char title[96];
    trend->TrendTitle(title, sizeof title);
    char day[32];
    std::snprintf(day, sizeof day, "%u年%u月%u日", PackYear(asked), PackMonth(asked), PackDay(asked));
    EXPECT_NE(std::string(title).find(day), std::string::npos) << "the title names the day asked for";
  }
}

TEST_F(TechInputTest, EscapeLeavesTheCrossHairFirst) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const RECT plot = view->PlotRect(0);
  MoveTo(view, (plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
  Key(view, VK_RIGHT);
  ASSERT_TRUE(view->crossOn);
  ASSERT_TRUE(view->Panel2->Visible());
  Key(view, VK_ESCAPE);
  EXPECT_FALSE(view->crossOn);
  EXPECT_FALSE(view->Panel2->Visible());
  EXPECT_EQ(page->Views()[0], view);
}

// The mouse passes over the chart without the cross-hair and leaves the
// program: its tags go, and the next repaint (a live tick's) brings none back.
TEST_F(TechInputTest, TagsStayGoneAfterTheMouseLeaves) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const drive::WindowImage clean = drive::GrabWindow(view->Handle());
  const RECT plot = view->PlotRect(0);
  MoveTo(view, (plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
  ASSERT_FALSE(view->crossOn);
  ASSERT_NE(drive::GrabWindow(view->Handle()).pixels, clean.pixels);
  drive::MouseLeaveProgram(view->Handle());
  EXPECT_TRUE(drive::PumpUntil([&] { return !view->leaveTracking; }, drive::kPumpTimeoutMs));
  EXPECT_EQ(drive::GrabWindow(view->Handle()).pixels, clean.pixels);
  view->Refresh(true);
  EXPECT_EQ(drive::GrabWindow(view->Handle()).pixels, clean.pixels);
}

TEST_F(TechInputTest, DraggingTheTimeBandScrollsByWholeSlots) {
  TTechForm* view = Open(3, 20);
  ASSERT_NE(view, nullptr);
  const int follow = FollowStart(view->Window());
  ASSERT_GT(follow, 3);
  const double pitch = view->Window().SlotWidth();
  const int y = view->chartRect.bottom - kTimeBand / 2;
  const int x0 = Origin(view) + 200;
  Press(view, x0, y);
  ASSERT_TRUE(view->dragging);
  // 2.5 slots while following fixes the window where it is.
  MoveTo(view, x0 + static_cast<int>(2.5 * pitch), y);
  EXPECT_EQ(view->firstBar, follow);
  // One more slot moves it one slot to older bars.
  MoveTo(view, x0 + static_cast<int>(3.5 * pitch), y);
  EXPECT_EQ(view->firstBar, follow - 1);
  // Back left past the follow window follows again.
  MoveTo(view, x0 - static_cast<int>(3 * pitch), y);
  EXPECT_EQ(view->firstBar, -1);
  Release(view, x0 - static_cast<int>(3 * pitch), y);
  EXPECT_FALSE(view->dragging);
  EXPECT_EQ(view->crossPt.x, -1);
}

// At a zoom whose slot is no whole number of pixels (8/3), the band dragged
// at a person's pace scrolls as far as one long move: by the slots the
// pointer crossed, whatever the size of the steps, there and back.
TEST_F(TechInputTest, ATimeBandDraggedInSmallStepsScrollsBySlotsThePointerCrossed) {
  for (int step : {1, 2, 5, 57}) {
    TTechForm* view = Open(3, 13, 300);
    ASSERT_NE(view, nullptr);
    const double pitch = view->Window().SlotWidth();
    ASSERT_NEAR(pitch, 8.0 / 3, 1e-6);
    const int follow = FollowStart(view->Window());
    ASSERT_GT(follow, 25);
    const int y = view->chartRect.bottom - kTimeBand / 2;
    const int x0 = Origin(view) + 20;
    Press(view, x0, y);
    // The first slot fixes the window where it is.
    MoveTo(view, x0 + 3, y);
    ASSERT_EQ(view->firstBar, follow) << step;
    // 57 pixels more: 21 slots beyond the fixing one (21.5 crossed).
    ASSERT_TRUE(drive::MoveInSteps(view->Handle(), {x0 + 3, y}, {x0 + 60, y}, step));
    EXPECT_EQ(view->firstBar, follow - 21) << step;
    // Back to 30 pixels from the press: the slots ended 58 2/3 pixels from
    // it, so 10 of them come back and 11 stay.
    ASSERT_TRUE(drive::MoveInSteps(view->Handle(), {x0 + 60, y}, {x0 + 30, y}, step));
    EXPECT_EQ(view->firstBar, follow - 11) << step;
    Release(view, x0 + 30, y);
    EXPECT_FALSE(view->dragging);
  }
}

TEST_F(TechInputTest, BorderDragsResizeTheTwoPanes) {
  TTechForm* view = Open(4);
  ASSERT_NE(view, nullptr);
  const int x = Origin(view) + 100;
  const RECT pane1 = view->paneRect[1], pane2 = view->paneRect[2], pane3 = view->paneRect[3];
  // One pixel above pane 2's bottom grabs the border between panes 2 and 3.
  Press(view, x, pane2.bottom - 1);
  EXPECT_EQ(view->splitDrag, 3);
  RECT clip{};
  GetClipCursor(&clip);
  POINT top{0, pane2.top + 32};
  ClientToScreen(view->Handle(), &top);
  EXPECT_EQ(clip.top, top.y);
  MoveTo(view, x, pane2.bottom - 15);
  Release(view, x, pane2.bottom - 15);
  EXPECT_EQ(view->splitDrag, 0);
  EXPECT_EQ(view->paneRect[2].bottom, pane2.bottom - 15);
  EXPECT_EQ(view->paneRect[3].top, pane2.bottom - 15);
  EXPECT_EQ(view->paneRect[3].bottom, pane3.bottom);
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += view->paneRatio[i];
  EXPECT_NEAR(sum, 1.0, 1e-9);
  GetClipCursor(&clip);
  EXPECT_GT(clip.bottom - clip.top, view->chartRect.bottom);  // freed
  // Pane 2's top two pixels grab the border above it, which stops 32 pixels below pane 1's top.
  Press(view, x, view->paneRect[2].top + 1);
  EXPECT_EQ(view->splitDrag, 2);
  MoveTo(view, x, 0);
  Release(view, x, 0);
  EXPECT_EQ(view->paneRect[1].bottom, pane1.top + 32);
}

// A border dragged at a person's pace past both panes' limits and back:
// the guide follows without leaving lines behind, and the border ends where
// the release is.
TEST_F(TechInputTest, ABorderDraggedSlowlyPastItsLimitsAndBackEndsAtTheRelease) {
  TTechForm* view = Open(4);
  ASSERT_NE(view, nullptr);
  const int x = Origin(view) + 100;
  const RECT pane2 = view->paneRect[2], pane3 = view->paneRect[3];
  MoveTo(view, x, pane2.bottom - 1);
  const drive::WindowImage before = drive::GrabWindow(view->Handle());
  Press(view, x, pane2.bottom - 1);
  ASSERT_EQ(view->splitDrag, 3);
  const int target = pane2.bottom - 15;
  ASSERT_TRUE(drive::MoveInSteps(view->Handle(), {x, pane2.bottom - 1}, {x, pane2.top - 20}, 2));
  ASSERT_TRUE(drive::MoveInSteps(view->Handle(), {x, pane2.top - 20}, {x, pane3.bottom + 20}, 2));
  ASSERT_TRUE(drive::MoveInSteps(view->Handle(), {x, pane3.bottom + 20}, {x, target}, 1));
  const drive::WindowImage during = drive::GrabWindow(view->Handle());
  for (int y = view->paneRect[1].top; y < pane3.bottom; ++y)
    if (y != target) ASSERT_EQ(during.Pixel(x + 50, y), before.Pixel(x + 50, y)) << "a guide left at " << y;
  EXPECT_NE(during.Pixel(x + 50, target), before.Pixel(x + 50, target));
  Release(view, x, target);
  EXPECT_EQ(view->paneRect[2].bottom, target);
  EXPECT_EQ(view->paneRect[3].top, target);
  EXPECT_EQ(view->paneRect[3].bottom, pane3.bottom);
}

TEST_F(TechInputTest, RubberBandZoomsToItsSlots) {
  // A plot 600 pixels wide.
  TTechForm* view = Open(3, 16, 674);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(PlotWidth(view), 600);
  const RECT plot = view->PlotRect(0);
  const int y = (plot.top + plot.bottom) / 2;
  const auto band = [&](int fromSlot, int slots) {
    const SlotWindow w = view->Window();
    const int x0 = Origin(view) + static_cast<int>((fromSlot - w.First() + 0.5) * w.SlotWidth());
    Press(view, x0, y);
    EXPECT_TRUE(view->zoomBand);
    // At a person's pace, past the end and back to it.
    const POINT end{x0 + static_cast<int>(slots * w.SlotWidth()), y + 20};
    EXPECT_TRUE(drive::MoveInSteps(view->Handle(), {x0, y}, {end.x + 30, end.y + 10}, 2));
    EXPECT_TRUE(drive::MoveInSteps(view->Handle(), {end.x + 30, end.y + 10}, end, 2));
    Release(view, end.x, end.y);
    EXPECT_FALSE(view->zoomBand);
  };
  // Ten slots inside the new follow window: 60 pixels a slot, level 28, still following.
  band(105, 10);
  EXPECT_EQ(view->zoomLevel, 28);
  EXPECT_EQ(view->firstBar, -1);
  // A hundred slots at one pixel each: 6 pixels a slot, level 16, scrolled to the band.
  view->SetZoomLevel(8);
  band(10, 100);
  EXPECT_EQ(view->zoomLevel, 16);
  EXPECT_EQ(view->firstBar, 10);
  // Four slots zoom nothing.
  band(60, 4);
  EXPECT_EQ(view->zoomLevel, 16);
  EXPECT_EQ(view->firstBar, 10);
}

TEST_F(TechInputTest, InformationMinesLoadTheNewestAndExplainThemselves) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const struct {
    size_t records;
    size_t tail;
    DWORD count;
  } files[] = {{0, 100, 0}, {300, 0, 128}, {300, 77, 128}, {3, 0, 3}};
  for (const auto& f : files) {
    std::vector<DWORD> dates;
    for (size_t i = 0; i < f.records; ++i) dates.push_back(20000101 + static_cast<DWORD>(i));
    WriteMines(dates, f.tail);
    view->Notify(14, view->Attr.instrument.Packed(), 0, 0);
    EXPECT_EQ(view->mineCount, f.count) << f.records;
    if (f.records == 300) {
      const DWORD date = view->mineItems[0].date;
      EXPECT_EQ(date, 20000101u + 172) << f.tail;
    }
  }
  // Eight entries in the range: the newest six and the invitation to open them.
  WriteMines({20261001, 20261002, 20261003, 20261004, 20261005, 20261006, 20261007, 20261008, 20261201});
  view->LoadInfoMines(false);
  char text[1024];
  ASSERT_TRUE(view->InfoMineTipText(text, sizeof text, 20261001, 20261031));
  EXPECT_STREQ(text, "历史信息地雷（双击标记查看）\r\n\r\n公告7\r\n公告6\r\n公告5\r\n公告4\r\n公告3\r\n公告2\r\n\r\n"
                     "更多内容请双击标记查看。");
  ASSERT_TRUE(view->InfoMineTipText(text, sizeof text, 20261120, 20261201));
  EXPECT_STREQ(text, "历史信息地雷（双击标记查看）\r\n\r\n公告8");
  EXPECT_FALSE(view->InfoMineTipText(text, sizeof text, 20261102, 20261130));
  EXPECT_EQ(view->FindInfoMine(20261003, 20261004), 3);
  EXPECT_EQ(view->FindInfoMine(20261009, 20261130), -1);
  EXPECT_EQ(view->FindInfoMine(20261004, 20261003), -1);
  // A title without its terminator is cut at 63 bytes.
  BASEINDEXREC& first = view->mineItems[0];
  std::memset(first.title, 'A', sizeof first.title);
  std::memset(first.key, 'B', sizeof first.key);
  ASSERT_TRUE(view->InfoMineTipText(text, sizeof text, 20261001, 20261001));
  EXPECT_EQ(std::string(text).find('A'), std::string(text).size() - 63);
  // A small buffer stays terminated.
  ASSERT_TRUE(view->InfoMineTipText(text, 20, 20261001, 20261031));
  EXPECT_LT(std::strlen(text), 20u);
}

TEST_F(TechInputTest, DoubleClickOnAMarkerOpensTheMineWindow) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const int slot = static_cast<int>(view->timeCount) - 4;
  WriteMines({DateKey(view->timeAxis[slot])});
  view->Notify(14, view->Attr.instrument.Packed(), 0, 0);
  const int x = view->Window().SlotX(slot);
  const int markerY = view->paneRect[0].top + 19;
  // The marker square is drawn in scheme entry 20.
  EXPECT_EQ(drive::GrabWindow(view->Handle()).Pixel(x, markerY + 1), gColorTable[19]);
  drive::Click(view->Handle(), x, markerY);
  drive::Click(view->Handle(), x, markerY);
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_NE(CurrentInfoMine(), nullptr);
  EXPECT_TRUE(CurrentInfoMine()->Visible());
  EXPECT_EQ(CurrentInfoMine()->ListBox1->ItemIndex(), 0);
  EXPECT_FALSE(view->crossOn);
  // Elsewhere a double click switches the cross-hair and its box on and off.
  const RECT plot = view->PlotRect(0);
  for (bool on : {true, false}) {
    drive::Click(view->Handle(), x, (plot.top + plot.bottom) / 2);
    drive::Click(view->Handle(), x, (plot.top + plot.bottom) / 2);
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(view->crossOn, on);
    EXPECT_EQ(view->Panel2->Visible(), on);
  }
}

// The mine window closed, the index grows: a double click on the newest
// marker selects that item in the window opened again, and Enter shows its
// text, not the text of the item that stood in its row before.
TEST_F(TechInputTest, TheMineWindowOpenedAgainShowsTheNewestIndex) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const int older = static_cast<int>(view->timeCount) - 6, newest = static_cast<int>(view->timeCount) - 2;
  // Items with their texts, one a given bar.
  const auto write = [&](const std::vector<int>& slots) {
    std::string index, texts;
    for (size_t i = 0; i < slots.size(); ++i) {
      const std::string text = "正文" + std::to_string(i);
      BASEINDEXREC r{};
      r.date = DateKey(view->timeAxis[slots[i]]);
      r.offset = static_cast<DWORD>(texts.size());
      r.length = static_cast<DWORD>(text.size());
      std::snprintf(r.title, sizeof r.title, "公告%zu", i);
      index.append(reinterpret_cast<const char*>(&r), sizeof r);
      texts += text;
    }
    char path[MAX_PATH];
    ASSERT_TRUE(BaseFilePath(STKPTR(kFutures, 0, 0), kInfoMineDatedKind, ".idx", path, sizeof path));
    (void)CreateDirectoryA("..\\data\\dce\\base", nullptr);  // may exist already
    WriteBytes(path, index.data(), index.size());
    ASSERT_TRUE(BaseFilePath(STKPTR(kFutures, 0, 0), kInfoMineDatedKind, ".txt", path, sizeof path));
    WriteBytes(path, texts.data(), texts.size());
    // As the frame hands an index arrival on: the chart and the window.
    view->Notify(14, view->Attr.instrument.Packed(), 0, 0);
    InfoMineIndexArrived(kInfoMineDatedKind, view->Attr.instrument);
    EXPECT_TRUE(drive::PumpUntilIdle());
  };
  const int markerY = view->paneRect[0].top + 19;
  const auto open = [&](int slot) {
    const int x = view->Window().SlotX(slot);
    drive::Click(view->Handle(), x, markerY);
    drive::Click(view->Handle(), x, markerY);
    EXPECT_TRUE(drive::PumpUntilIdle());
    TInfoLinkDlg* window = CurrentInfoMine();
    EXPECT_TRUE(window && window->Visible());
    return window;
  };
  const auto selectedRow = [](TInfoLinkDlg* window) {
    const int row = window->ListBox1->ItemIndex();
    return row >= 0 ? std::string(window->ListBox1->Items()->Strings(row).c_str()) : std::string();
  };

  write({older});
  TInfoLinkDlg* window = open(older);
  ASSERT_NE(window, nullptr);
  drive::KeyPress(window->ListBox1->Handle(), VK_ESCAPE);
  ASSERT_TRUE(drive::PumpUntilIdle());
  ASSERT_FALSE(window->Visible());
  for (const std::vector<int>& slots : {std::vector<int>{older, older + 1, newest}, std::vector<int>{newest}}) {
    SCOPED_TRACE(slots.size());
    write(slots);
    window = open(newest);
    ASSERT_NE(window, nullptr);
    const std::string title = "公告" + std::to_string(slots.size() - 1);
    EXPECT_NE(selectedRow(window).find(title), std::string::npos) << selectedRow(window);
    drive::KeyPress(window->ListBox1->Handle(), VK_RETURN);
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(window->TextShown());
    EXPECT_EQ(std::string(window->RichEdit1->Text().c_str()).find("正文" + std::to_string(slots.size() - 1)), 0u);
    // Closed again, with the text shown.
    drive::KeyPress(window->RichEdit1->Handle(), VK_ESCAPE);
    drive::KeyPress(window->ListBox1->Handle(), VK_ESCAPE);
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_FALSE(window->Visible());
  }
}

TEST_F(TechInputTest, DeleteRemovesTheChainedMaThenASubPane) {
  std::vector<std::string> boxes;
  std::vector<int> answers{IDNO, IDYES};
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    boxes.push_back(text);
    const int answer = answers.empty() ? IDNO : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return answer;
  });
  TTechForm* view = Open(4);
  ASSERT_NE(view, nullptr);
  // Nothing selected: Delete does nothing.
  Key(view, VK_DELETE);
  EXPECT_TRUE(boxes.empty());
  CZtIndex* ma = view->paneIndex[0]->next;
  ASSERT_NE(ma, nullptr);
  const RECT t = ma->titleRect;
  drive::Click(view->Handle(), (t.left + t.right) / 2, (t.top + t.bottom) / 2);
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_TRUE(view->paneIndex[0]->next->selected);
  Key(view, VK_DELETE);
  EXPECT_EQ(view->paneIndex[0]->next, nullptr);
  EXPECT_FALSE(MaOnKSetting());
  EXPECT_EQ(logintest::Ini("PARAMETER", "MaOnK", UserFile(kUserSettingIni).path), "0");

  CZtIndex* third = view->paneIndex[3];
  const RECT before[4] = {view->paneRect[0], view->paneRect[1], view->paneRect[2], view->paneRect[3]};
  const RECT title = view->paneIndex[2]->titleRect;
  for (int attempt = 0; attempt < 2; ++attempt) {
    drive::Click(view->Handle(), (title.left + title.right) / 2, (title.top + title.bottom) / 2);
    EXPECT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(view->paneIndex[2] && view->paneIndex[2]->selected);
    EXPECT_EQ(view->selectedPane, 2);
    Key(view, VK_DELETE);
    if (attempt == 0) {
      EXPECT_EQ(view->PaneCount(), 4);  // No
    }
  }
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "删除副图？  ");
  ASSERT_EQ(view->PaneCount(), 3);
  const int h = before[2].bottom - before[2].top;
  EXPECT_EQ(view->paneRect[0].bottom, before[0].bottom + h);
  EXPECT_EQ(view->paneRect[1].top, before[1].top + h);
  EXPECT_EQ(view->paneRect[2].top, before[3].top);
  EXPECT_EQ(view->paneIndex[2], third);
  EXPECT_EQ(view->paneIndex[3], nullptr);
  EXPECT_EQ(view->paneRatio[3], 0.0);
  EXPECT_EQ(view->Attr.paneIndicators[3][0], 0);
  EXPECT_STREQ(view->Attr.paneIndicators[2], "KDJ");
  EXPECT_TRUE(view->N9->Checked());
  EXPECT_FALSE(view->N10->Checked());
  EXPECT_EQ(view->selectedPane, 2);
}

// A pane taken away while the border above it is held: the drag ends with it,
// and the release that follows leaves the one pane whole.
TEST_F(TechInputTest, APaneRemovedDuringABorderDragEndsTheDrag) {
  platform::SetMessageBoxResponder([](const char*, const char*, UINT) { return IDYES; });
  const std::function<void(TTechForm*)> removals[] = {
      [](TTechForm* view) {
        const RECT title = view->paneIndex[1]->titleRect;
        drive::Click(view->Handle(), (title.left + title.right) / 2, (title.top + title.bottom) / 2);
        EXPECT_TRUE(drive::PumpUntilIdle());
        ASSERT_TRUE(view->paneIndex[1]->selected);
        Key(view, VK_DELETE);  // "删除副图？  " answered Yes
      },
      [](TTechForm* view) { view->N7->Click(); },  // "一图组合(&1)"
  };
  for (const auto& remove : removals) {
    TTechForm* view = Open(2);
    ASSERT_NE(view, nullptr);
    const int x = Origin(view) + 100;
    Press(view, x, view->paneRect[1].top + 1);
    ASSERT_EQ(view->splitDrag, 1);
    remove(view);
    ASSERT_EQ(view->PaneCount(), 1);
    EXPECT_EQ(view->splitDrag, 0);
    const RECT whole = view->paneRect[0];
    MoveTo(view, x, whole.bottom - 40);
    Release(view, x, whole.bottom - 40);
    EXPECT_EQ(view->paneRect[0].top, whole.top);
    EXPECT_EQ(view->paneRect[0].bottom, view->chartRect.bottom - kTimeBand);
    RECT clip{};
    GetClipCursor(&clip);
    EXPECT_GT(clip.bottom - clip.top, view->chartRect.bottom);  // freed
    delete host;  // the next row opens a page of its own
    host = nullptr;
  }
}

TEST_F(TechInputTest, DeleteTakesTheSelectedOverlayAndEscapeTheRest) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  // Three overlays A, B, C over the chart (no data of their own).
  COverlappedStock* nodes[3];
  for (int i = 2; i >= 0; --i) {
    nodes[i] = new COverlappedStock;
    nodes[i]->instrument = STKPTR(kFutures, 0, static_cast<WORD>(i));
    nodes[i]->index = new CZtIndex;
    nodes[i]->relative = i != 1;
    nodes[i]->next = view->overlays;
    view->overlays = nodes[i];
  }
  view->overlays->next->index->selected = 1;  // B
  Key(view, VK_DELETE);
  ASSERT_EQ(view->overlays, nodes[0]);
  ASSERT_EQ(view->overlays->next, nodes[2]);
  EXPECT_EQ(nodes[2]->next, nullptr);
  // The head selected: the second becomes the head with its own axis flag.
  view->overlays->index->selected = 1;
  Key(view, VK_DELETE);
  ASSERT_EQ(view->overlays, nodes[2]);
  EXPECT_TRUE(view->overlays->relative);
  EXPECT_EQ(view->timeCount, static_cast<DWORD>(kDays));
  // Esc with nothing else shown drops the overlays and stays.
  Key(view, VK_ESCAPE);
  EXPECT_EQ(view->overlays, nullptr);
  EXPECT_EQ(page->Views()[0], view);
}

TEST_F(TechInputTest, BarTableReplacesTheChartUntilEscape) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const RECT plot = view->PlotRect(0);
  MoveTo(view, (plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
  Key(view, VK_RIGHT);
  ASSERT_TRUE(view->crossOn);
  // Codes other than the bar table's and the walks' change nothing.
  EXPECT_EQ(view->RunViewCommand(kCmdSubView, 30), 1);
  EXPECT_FALSE(view->BarTableShown());
  view->RunViewCommand(kCmdSubView, 28);
  ASSERT_TRUE(view->BarTableShown());
  EXPECT_FALSE(view->crossOn);
  EXPECT_FALSE(view->Panel2->Visible());
  EXPECT_TRUE(view->Attr.viewFlags & 0x2);
  EXPECT_EQ(view->DrawGrid1->RowCount(), static_cast<int>(view->barCount) + 1);
  EXPECT_EQ(view->DrawGrid1->Row(), static_cast<int>(view->barCount));
  EXPECT_TRUE(drive::PumpUntilPainted(view->Handle()));
  Shot(view, "kline_bar_table.png");
  // The table takes the keys but Esc; the mouse leaves the chart alone.
  Key(view, VK_LEFT);
  EXPECT_FALSE(view->crossOn);
  view->Attr.viewFlags |= 0x10 | 0x1;
  Key(view, VK_ESCAPE);
  EXPECT_FALSE(view->BarTableShown());
  EXPECT_EQ(view->Attr.viewFlags, 0x1u);
  EXPECT_EQ(view->DrawGrid1->RowCount(), 2);
}

// A page saved with the bar table shown opens on the table, without the
// paging buttons of the drawn chart over it.
TEST_F(TechInputTest, ACellSavedOnTheBarTableOpensOnItAlone) {
  OpenPage(900, 560);
  page->Views()[0]->CellData->infoVisible = 0;
  ViewRecord record = DayChartRecord();
  record.attr.viewFlags |= 0x2;
  auto* view = dynamic_cast<TTechForm*>(page->ReplaceView(*page->Views()[0]->Cell(), record, true));
  Settle();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->BarTableShown());
  ASSERT_NE(view->PagingBox, nullptr);
  EXPECT_FALSE(IsWindowVisible(view->PagingBox->Handle()));
  ::SetFocus(view->DrawGrid1->Handle());
  Key(view, VK_ESCAPE);
  EXPECT_FALSE(view->BarTableShown());
  EXPECT_TRUE(IsWindowVisible(view->PagingBox->Handle()));
}

// Beside the columns the table shows the scheme's chart background, also
// after the scheme changes.
TEST_F(TechInputTest, TheBarTableLiesOnTheSchemesBackground) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const COLORREF saved = gColorTable[0];
  gColorTable[0] = RGB(250, 248, 240);
  view->ApplyColors();
  view->RunViewCommand(kCmdSubView, 28);
  ASSERT_TRUE(view->BarTableShown());
  EXPECT_TRUE(drive::PumpUntilPainted(view->Handle()));
  const drive::WindowImage image = drive::GrabWindow(view->DrawGrid1->Handle());
  // Right of the columns, left of the scroll bar that lies in the grid's picture.
  EXPECT_EQ(image.Pixel(image.width * 3 / 4, image.height / 2), RGB(250, 248, 240));
  gColorTable[0] = saved;
}

TEST_F(TechInputTest, PropertiesApplyOnlyWhatChanged) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const std::string defUi = UserFile(kDefUiIni).path;
  const auto run = [&](std::function<void(TQuoteOptionDlg&)> act) {
    logintest::DialogScript script({[&] {
      auto* dialog = logintest::Top<TQuoteOptionDlg>();
      ASSERT_NE(dialog, nullptr);
      EXPECT_FALSE(dialog->XPComboBox3->Visible());
      act(*dialog);
      logintest::ClickOn(dialog->XPButton1);
    }});
    struct Around : TForm {
      explicit Around(TTechForm* v) : TForm(nullptr), view(v) {}
      int ShowModal() override {
        view->NPropertyClick();
        return mrOk;
      }
      TTechForm* view;
    } around(view);
    script.Run(&around);
  };
  const DWORD flags = view->Attr.displayOptions;
  run([](TQuoteOptionDlg&) {});
  EXPECT_EQ(view->Attr.displayOptions, flags);
  EXPECT_EQ(logintest::Ini("UI", "TodayMinOnly", defUi.c_str()), "<none>");
  // The value axis hidden: the flag set and the plot widened.
  run([](TQuoteOptionDlg& d) {
    logintest::ClickOn(d.XPCheckBox6);
    logintest::ClickOn(d.XPCheckBox1);
  });
  EXPECT_TRUE(view->Attr.displayOptions & kOptionNoAxis);
  EXPECT_EQ(view->Axis().width, 0);
  EXPECT_EQ(logintest::Ini("UI", "TodayMinOnly", defUi.c_str()), "1");

  // A chart too narrow for its information window keeps it on, out of sight:
  // the box shows it on, and asking for it keeps it on for a wider chart.
  view->N5Click();
  ASSERT_TRUE(view->N5->Checked());
  const int width = view->Width();
  view->SetWidth(200);
  Settle();
  ASSERT_FALSE(view->Panel1->Visible());
  run([](TQuoteOptionDlg& d) {
    EXPECT_TRUE(d.XPCheckBox2->Checked());
    if (!d.XPCheckBox2->Checked()) logintest::ClickOn(d.XPCheckBox2);
  });
  EXPECT_TRUE(view->N5->Checked());
  view->SetWidth(width);
  Settle();
  EXPECT_TRUE(view->Panel1->Visible());
}

TEST_F(TechInputTest, CloseReleasesEverythingAndMayRunTwice) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  const RECT plot = view->PlotRect(0);
  Press(view, (plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
  ASSERT_TRUE(view->zoomBand);
  view->FormClose();
  view->FormClose();
  RECT clip{};
  GetClipCursor(&clip);
  EXPECT_GT(clip.bottom - clip.top, view->chartRect.bottom);
  EXPECT_EQ(view->barAgent, -1);
  EXPECT_EQ(view->bars, nullptr);
  EXPECT_EQ(view->timeAxis, nullptr);
  EXPECT_EQ(view->paneIndex[0], nullptr);
  EXPECT_EQ(view->chartDib.GetBitmap(), nullptr);
  view->Invalidate();
  EXPECT_TRUE(drive::PumpUntilPainted(view->Handle()));
}

TEST_F(TechInputTest, ClosingASpreadChartReleasesBothAgents) {
  TTechForm* view = Open();
  ASSERT_NE(view, nullptr);
  view->StartSpread(STKPTR(kFutures, 0, 1), 3, 0, true);
  ASSERT_TRUE(view->InSpread());
  const int own = view->barAgent, partner = view->overlays->agent;
  ASSERT_GE(own, 0);
  ASSERT_GE(partner, 0);
  ASSERT_NE(own, partner);
  view->FormClose();
  EXPECT_TRUE(IsDataAgentFree(*DataAgentAt(own)));
  EXPECT_TRUE(IsDataAgentFree(*DataAgentAt(partner)));
  EXPECT_EQ(view->overlays, nullptr);
}

// The cross-hair on a day bar, then the month chart, a reload of the series
// that brings fewer bars, or the next instrument of the list, whose bars fill
// only the left of the plot: the cross-hair goes onto the newest bar rather
// than stand over none; where a bar lies under it, it stays and reads that
// bar.
TEST_F(TechInputTest, NewBarsLeaveTheCrossHairOnABar) {
  std::vector<BARDATA> few = DayBars();
  few.resize(10);
  WriteDayFile("m01", few);
  const auto month = [](TTechForm* view) { view->PeriodItems[10]->Click(); };
  const auto day = [](TTechForm* view) { view->PeriodItems[8]->Click(); };
  const auto next = [](TTechForm* view) {
    drive::KeyDown(view->Handle(), VK_NEXT);
    drive::KeyUp(view->Handle(), VK_NEXT);
  };
  const auto reload = [](TTechForm* view) {
    CDataAgent* agent = DataAgentAt(view->barAgent);
    ASSERT_NE(agent, nullptr);
    agent->count = std::min(agent->count, 10);
    SendMessageA(view->Handle(), WM_CHART_DATA, kChartDataReloaded, view->barAgent);
  };
  const struct {
    const char* what;
    int key;
    std::function<void(TTechForm*)> change;
    bool newest;
  } cases[] = {{"month", VK_END, month, true},
               {"day", VK_HOME, day, false},
               {"reload with fewer bars", VK_END, reload, true},
               {"next instrument", VK_END, next, true}};
  TTechForm* view = Open(3, 20);
  ASSERT_NE(view, nullptr);
  navigation = std::make_shared<NavigationList>();
  for (int i : {0, 1}) navigation->instruments.push_back(STKPTR(kFutures, 0, static_cast<WORD>(i)));
  view->Navigation = navigation;
  view->Attr.SetNavigationPosition(0);
  for (const auto& c : cases) {
    Key(view, VK_RIGHT);
    Key(view, c.key);
    ASSERT_TRUE(view->crossOn) << c.what;
    const POINT was = view->crossPt;
    c.change(view);
    EXPECT_TRUE(drive::PumpUntilIdle());
    ASSERT_TRUE(view->crossOn) << c.what;
    const int under = view->Window().SlotAtX(view->crossPt.x);
    ASSERT_GE(under, 0) << c.what;
    EXPECT_EQ(view->cursorBar, under) << c.what;
    if (c.newest) EXPECT_EQ(under, static_cast<int>(view->timeCount) - 1) << c.what;
    else EXPECT_EQ(view->crossPt.x, was.x) << c.what;
    char date[16];
    const PACKTIME t = view->bars[FindBarByTime(view->bars, static_cast<int>(view->barCount), view->timeAxis[under])].time;
    std::snprintf(date, sizeof date, "%04u%02u%02u", PackYear(t), PackMonth(t), PackDay(t));
    EXPECT_EQ(std::string(view->BoxLabels[11]->Caption().c_str()), date) << c.what;
  }
  EXPECT_EQ(view->barCount, 10u);
}

// A page whose main pane is only a few pixels high: a press on its bottom
// pixels grabs the border below it, the only one it has.
TEST_F(TechInputTest, APressOnAVeryLowMainPaneGrabsTheBorderBelowIt) {
  OpenPage(900, 560);
  MVCDATA_12* cell = page->Views()[0]->CellData;
  cell->klinePaneCount = 3;
  const float shares[3] = {0.006f, 0.5f, 0};
  std::memcpy(cell->paneShares, shares, sizeof shares);
  cell->infoVisible = 0;
  auto* view = dynamic_cast<TTechForm*>(page->ReplaceView(*page->Views()[0]->Cell(), DayChartRecord(), true));
  Settle();
  ASSERT_NE(view, nullptr);
  const RECT main = view->paneRect[0];
  ASSERT_GT(main.bottom - main.top, 0);
  ASSERT_LT(main.bottom - main.top, 4);
  const int x = Origin(view) + 100;
  Press(view, x, main.bottom - 1);
  EXPECT_EQ(view->splitDrag, 1);
  MoveTo(view, x, main.bottom + 60);
  Release(view, x, main.bottom + 60);
  EXPECT_EQ(view->paneRect[0].bottom, view->paneRect[1].top);
  EXPECT_GT(view->paneRect[0].bottom, main.bottom);
}

}  // namespace
}  // namespace kxtest

// A random hand over the intraday chart, minute trend and ticks and the side
// views they open: keys pressed, held and let go here, in another window or
// in another program; the mode, period and instrument hot keys; the focus
// given to another window; drags of the split line, the time strip and the
// plot in steps of 1-3 pixels with keys pressed during them and releases
// outside the window, over another window or over the cell below; resizes
// and live quotes. After each settled step the chart shows what a repaint
// draws and, once nothing is held, no input state outlives its keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "charts/trend/tests/rend_fixture.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/custom_messages.h"
#include "platform/testing/input/at_rest.h"
#include "platform/testing/input/drag.h"
#include "platform/testing/input/host_focus.h"
#include "platform/testing/input/random_hand.h"
#include "platform/testing/pictures/repaint_check.h"
#include "shell/page/tree.h"

namespace {

using kxtest::BusyDayTicks;
using kxtest::kFriday;
using kxtest::kFutures;
namespace drive = platform::testing;
using drive::Between;

// Another window of the program, to take the focus and a release.
class OtherWindow : public EWnd {
 public:
  OtherWindow() { Create(0, WS_POPUP | WS_VISIBLE, 900, 0, 40, 40, nullptr); }
  ~OtherWindow() override { Destroy(); }
};

constexpr int kKeys[] = {VK_PRIOR, VK_NEXT, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME,
                         VK_END,   VK_RETURN, VK_ESCAPE, VK_F1, VK_F2};
constexpr int kHeldKeys[] = {VK_PRIOR, VK_NEXT, VK_LEFT, VK_RIGHT, VK_SHIFT};

class RendHandTest : public kxtest::RendFormTest {
 protected:
  // The chart in the top cell, opened again when a key took the cell elsewhere.
  TRendForm* Chart() {
    if (page)
      for (TMultiViewChild* v : page->Views())
        if (auto* view = dynamic_cast<TRendForm*>(v)) return view;
    return OpenChartAboveACell();
  }
  // The chart in a page of two cells, a blank one below it to let go over.
  TRendForm* OpenChartAboveACell() {
    TRendForm* view = Open(STKPTR(kFutures, 0, 0), 0, width_);
    if (!view) return nullptr;
    page->SplitView(view, kSplitBottom);
    drive::PumpUntilIdle();
    Feed(*view);
    return view;
  }
  // The middle of the cell below the chart, in the chart's client coordinates.
  POINT OverOtherCell(HWND w) {
    for (TMultiViewChild* v : page->Views()) {
      if (v->Handle() == w) continue;
      RECT cell;
      GetWindowRect(v->Handle(), &cell);
      POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
      ScreenToClient(w, &at);
      return at;
    }
    return OverOtherWindow(w);
  }
  void Feed(TRendForm& view) {
    FeedMinutes(view, 120);
    // The tick series is held from the first showing of ticks on.
    if (view.TrendAgentTicks < 0) view.RunViewCommand(kCmdToggleTickMode, 0);
    CDataAgent* agent = DataAgentAt(view.TrendAgentTicks);
    if (!agent) return;
    std::vector<TICKREC> ticks = BusyDayTicks();
    ticks.resize(std::min<size_t>(ticks.size(), agent->capacity * 3 / 4));
    SetTicks(view, ticks);
    view.Redraw(true);
    drive::PumpUntilIdle();
  }
  HWND ChartWindow() {
    TRendForm* view = Chart();
    return view ? view->Handle() : nullptr;
  }
  // The keyboard where the chart is: the hand gave it elsewhere only for a release.
  HWND KeysToChart() {
    const HWND w = ChartWindow();
    if (GetFocus() != w) ::SetFocus(w);
    return w;
  }
  // The middle of the other window, in w's client coordinates.
  POINT OverOtherWindow(HWND w) {
    RECT other;
    GetWindowRect(other_.Handle(), &other);
    POINT at{(other.left + other.right) / 2, (other.top + other.bottom) / 2};
    ScreenToClient(w, &at);
    return at;
  }
  POINT AnyPoint(std::mt19937& random, HWND w, int beyond) {
    RECT client;
    GetClientRect(w, &client);
    return {Between(random, -beyond, client.right + beyond), Between(random, -beyond, client.bottom + beyond)};
  }
  void LetGo(int vk, int where) {
    if (where == 0) {
      drive::KeyUp(ChartWindow(), vk);
    } else if (where == 1) {
      SetFocus(other_.Handle());
      drive::KeyUp(other_.Handle(), vk);
    } else {
      drive::LeaveProgram();
      drive::ReturnToProgram(ChartWindow());
    }
    drive::PumpUntilIdle();
  }

  std::vector<drive::HandAction> Actions() {
    return {
        {"key", 6,
         [&](std::mt19937& r, std::string& d) {
           const int vk = kKeys[Between(r, 0, static_cast<int>(std::size(kKeys)) - 1)];
           const unsigned mods = Between(r, 0, 3) == 0 ? drive::kShift : Between(r, 0, 5) == 0 ? drive::kControl : 0;
           d = std::to_string(vk) + (mods ? " with " + std::to_string(mods) : "");
           drive::KeyPress(KeysToChart(), vk, mods);
           drive::PumpUntilIdle();
         }},
        {"hold a key", 2,
         [&](std::mt19937& r, std::string& d) {
           const int vk = kHeldKeys[Between(r, 0, static_cast<int>(std::size(kHeldKeys)) - 1)];
           if (held_.count(vk)) return;
           d = std::to_string(vk);
           drive::KeyDown(KeysToChart(), vk);
           held_.insert(vk);
           drive::PumpUntilIdle();
         }},
        {"let a held key go", 3,
         [&](std::mt19937& r, std::string& d) {
           if (held_.empty()) return;
           const drive::HeldKeyLetGo taken = drive::TakeHeldKey(r, held_, "in another window", d);
           LetGo(taken.key, static_cast<int>(taken.where));
         }},
        {"mode hot key", 2,
         [&](std::mt19937&, std::string&) {
           Chart()->RunViewCommand(kCmdToggleTickMode, 0);
           drive::PumpUntilIdle();
         }},
        {"period hot key", 1,
         [&](std::mt19937& r, std::string& d) {
           // As the frame's commands do: the tick period shows ticks, the
           // minute trend's key shows minutes; either is nothing when shown.
           const bool ticks = Between(r, 0, 1) == 1;
           d = ticks ? "ticks" : "minutes";
           TRendForm* view = Chart();
           if (view->Attr.TickMode() != ticks) view->RunViewCommand(kCmdToggleTickMode, 0);
           drive::PumpUntilIdle();
         }},
        {"instrument hot key", 1,
         [&](std::mt19937& r, std::string& d) {
           // A code typed into the frame: the page shows the instrument in its linked views.
           ViewRecord record;
           record.attr = Chart()->Attr;
           record.attr.instrument = STKPTR(kFutures, 0, Between(r, 0, 2));
           record.navigation = navigation;
           d = std::to_string(record.attr.instrument.index);
           page->ShowInLinkedViews(record, false);
           drive::PumpUntilIdle();
         }},
        {"drag", 4,
         [&](std::mt19937& r, std::string& d) {
           TRendForm* view = Chart();
           const HWND w = view->Handle();
           const bool ticks = view->Attr.viewFlags & kTrendModeTicks;
           const RECT plot = ticks ? view->Ticks.PlotRect() : view->Trend.PlotRect();
           const RECT strip = view->Ticks.TimeStripRect();
           POINT from{Between(r, plot.left, plot.right), Between(r, plot.top, plot.bottom)};
           const int what = Between(r, 0, 2);
           if (what == 0) from.y = ticks ? view->Ticks.splitY : view->Trend.GetSplitY();
           if (what == 1 && ticks) from.y = (strip.top + strip.bottom) / 2;
           std::vector<POINT> path{from};
           for (int n = Between(r, 1, 3); n > 0; --n) path.push_back(AnyPoint(r, w, 30));
           const int end = Between(r, 0, 5);
           if (end == 0) path.back() = OverOtherWindow(w);
           if (end == 1) path.back() = OverOtherCell(w);
           const int step = Between(r, 1, 3), keyAt = Between(r, 0, 40);
           const int key = Between(r, 0, 3);
           d = "from " + std::to_string(from.x) + "," + std::to_string(from.y) + " to " +
               std::to_string(path.back().x) + "," + std::to_string(path.back().y) + " by " + std::to_string(step) +
               ", key " + std::to_string(key) + " at move " + std::to_string(keyAt);
           int moves = 0;
           drive::DragInSteps(w, path, step, [&](POINT) {
             if (moves++ != keyAt) return;
             if (key == 0)
               Chart()->RunViewCommand(kCmdToggleTickMode, 0);
             else
               drive::KeyPress(w, key == 1 ? VK_LEFT : key == 2 ? VK_NEXT : VK_F1);
             drive::PumpUntilIdle();
           });
           drive::PumpUntilIdle();
         }},
        {"pointer moves", 2,
         [&](std::mt19937& r, std::string& d) {
           const HWND w = ChartWindow();
           const POINT to = AnyPoint(r, w, 10);
           d = "to " + std::to_string(to.x) + "," + std::to_string(to.y);
           POINT at{};
           GetCursorPos(&at);
           ScreenToClient(w, &at);
           drive::MoveInSteps(w, at, to, Between(r, 1, 3));
         }},
        {"focus to another program and back", 1,
         [&](std::mt19937&, std::string&) {
           held_.clear();
           LetGo(0, 2);
         }},
        {"focus to another window", 1,
         [&](std::mt19937&, std::string&) {
           ::SetFocus(other_.Handle());
           drive::PumpUntilIdle();
         }},
        {"resize", 1,
         [&](std::mt19937& r, std::string& d) {
           width_ = Between(r, 520, 900);
           const int height = Between(r, 360, 620);
           d = std::to_string(width_) + "x" + std::to_string(height);
           host->SetBounds(0, 0, width_, height);
           drive::PumpUntilIdle();
         }},
        {"live quote", 3,
         [&](std::mt19937& r, std::string& d) {
           TRendForm* view = Chart();
           const bool tick = Between(r, 0, 1) == 1 && view->TrendAgentTicks >= 0;
           CDataAgent* agent = DataAgentAt(tick ? view->TrendAgentTicks : view->TrendAgentMinutes);
           if (!agent || agent->count <= 0) return;
           const int move = Between(r, -3, 3);
           d = std::string(tick ? "tick " : "minute ") + std::to_string(move);
           if (tick) {
             auto* records = static_cast<TICKREC*>(agent->records);
             if (agent->count < agent->capacity) {
               records[agent->count] = records[agent->count - 1];
               ++agent->count;
             }
             records[agent->count - 1].price = static_cast<DWORD>(std::max<int>(900, records[agent->count - 1].price + move));
           } else {
             auto* records = static_cast<TRADEREC*>(agent->records);
             records[agent->count - 1].close = std::max<float>(900, records[agent->count - 1].close + move);
             records[agent->count - 1].volume += 3;
           }
           SendMessageA(view->Handle(), WM_CHART_DATA, kChartDataLiveMerge,
                        tick ? view->TrendAgentTicks : view->TrendAgentMinutes);
           drive::PumpUntilIdle();
         }},
    };
  }

  std::string Check() {
    TRendForm* view = Chart();
    if (!view) return "the chart did not open again";
    std::string wrong = drive::DifferenceFromRepaint(view->Handle(), [view] { view->Redraw(false); });
    const std::string held = drive::InputNotAtRest();
    if (!held.empty()) wrong += (wrong.empty() ? "" : "; ") + ("held at rest: " + held);
    return wrong;
  }

  OtherWindow other_;
  std::set<int> held_;
  int width_ = 760;
};

TEST_F(RendHandTest, EveryStepShowsARepaintAndLeavesNoInputHeld) {
  // A share of seeds in every run, and short seeds that once found a fault
  // (the keyboard's cursor putting the pointer on the data window, which
  // took it from the chart); KX_HAND_SEED replays one, KX_HAND_STEPS runs long.
  struct Share {
    unsigned seed;
    int steps;
    double seconds;
  };
  std::vector<Share> shares;
  for (unsigned seed = 1; seed <= 7; ++seed) shares.push_back({seed, 24, 5});
  for (unsigned seed : {36u, 57u}) shares.push_back({seed, 8, 10});
  for (const Share& share : shares) {
    const drive::HandRun run = drive::HandRunFromEnvironment(share.seed, share.steps, share.seconds);
    // Each seed starts alike: the chart at its first size, the pointer off every window.
    width_ = 760;
    ASSERT_NE(OpenChartAboveACell(), nullptr);
    SetCursorPos(1200, 900);
    drive::PumpUntilIdle();
    EXPECT_EQ(drive::RunHand(run, Actions(), [&] { return Check(); }), "");
    for (int vk : held_) drive::KeyUp(ChartWindow(), vk);
    held_.clear();
    drive::PumpUntilIdle();
    if (std::getenv("KX_HAND_SEED")) break;
  }
}

}  // namespace

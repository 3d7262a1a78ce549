// A random hand over every kind of view of the running frame, logged in to
// the test server with quotes streaming: quote list, ranking, intraday minute
// trend and ticks, K-line with a drawn line and an overlay, news, F10 and
// notes, with the quote board shown. Keys pressed in the active view, held
// and let go here, over another cell or in another program; drags in steps
// of 1-3 pixels with keys pressed during them, released outside the frame;
// the focus taken away and given back; the frame resized. After each settled
// step the active view shows what a repaint draws and, once nothing is held,
// no input state outlives its keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "charts/install.h"
#include "charts/trend/rend_form.h"
#include "marketdata/instruments/markets.h"
#include "platform/testing/input/at_rest.h"
#include "platform/testing/input/drag.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/host_focus.h"
#include "platform/testing/input/random_hand.h"
#include "platform/testing/pictures/repaint_check.h"
#include "platform/testing/process/app_pump.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/command.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "techchart/install.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/tools/line_tool_box.h"
#include "views/install.h"

namespace {

namespace drive = platform::testing;
using drive::Between;

constexpr int kBoundMs = 20000;
constexpr int kSegment = 2;
constexpr short kKinds[] = {VIEW_KIND_REPORT, VIEW_KIND_RANKING, VIEW_KIND_TREND, VIEW_KIND_KLINE,
                            VIEW_KIND_NEWS,   VIEW_KIND_F10,     VIEW_KIND_NOTES};
// Keys that move, page, change the mode, the period or the instrument, and
// go back; none of them opens a dialog that waits for a person.
constexpr int kKeys[] = {VK_PRIOR, VK_NEXT,   VK_LEFT,   VK_RIGHT, VK_UP, VK_DOWN,
                         VK_HOME,  VK_END,    VK_RETURN, VK_ESCAPE, VK_F5};
constexpr int kHeldKeys[] = {VK_PRIOR, VK_NEXT, VK_LEFT, VK_RIGHT, VK_DOWN, VK_SHIFT};

bool AppSettle() {
  drive::AppPumpUntil([] { return true; }, kBoundMs);
  return drive::PumpUntilIdle();
}

class FrameHandTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    if (!std::getenv("KX_HAND_STEPS")) GTEST_SKIP() << "KX_HAND_STEPS runs the frame's hand";
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    if (HasFatalFailure()) return;
    InstallViews();
    InstallCharts();
    InstallTechCharts();
    RestartFeed(20);
    CreateFrame(LogInAsTrader);
    ASSERT_NE(frame, nullptr);
    frame->Timer1->SetEnabled(false);
    frame->Show();
    ASSERT_TRUE(drive::PumpUntil([&] { return FirstViewLoaded(); }, kBoundMs));
    const testserver::Instrument& first = login->universe().markets()[0].instruments[0];
    instrument = STKPTR(0, first.cls, gMarkets[0]->FindInstrumentIndex(first.code.c_str()));
    // Two cells: the hand acts in the active one, the other takes releases.
    frame->Page()->Views().front()->NHMVCSplitClick();
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_GE(frame->Page()->Views().size(), 2u);
    frame->ShowQuoteBoard(true);
    ASSERT_TRUE(drive::PumpUntilIdle());
  }
  void TearDown() override {
    if (!std::getenv("KX_HAND_STEPS")) return;
    FrameServerTest::TearDown();
    for (short kind : kKinds) RegisterViewKind(kind, nullptr);
  }

  TMultiViewChild* Active() {
    TMultiViewMain* page = frame->Page();
    TMultiViewChild* view = page ? page->ActiveView() : nullptr;
    return view ? view : (page && !page->Views().empty() ? page->Views().front() : nullptr);
  }
  TMultiViewChild* Other() {
    for (TMultiViewChild* view : frame->Page()->Views())
      if (view != Active()) return view;
    return Active();
  }
  // The active cell's view replaced by one of `kind` on the instrument.
  void Show(short kind, std::string& detail) {
    TMultiViewChild* cell = Active();
    ViewRecord record;
    SetViewAttrDefaults(kind, &record.attr);
    record.attr.instrument = instrument;
    record.attr.currentBlock = instrument.market;
    TMultiViewChild* view = frame->Page()->ReplaceView(*cell->Cell(), record, true);
    if (!view) return;
    view->Activate();
    drive::AppPumpUntil([&] { return view->Loaded; }, kBoundMs);
    AppSettle();
    detail = std::to_string(kind);
  }
  // The key goes where the keyboard is: the active view or its control that has the focus.
  HWND KeyTarget() {
    TMultiViewChild* view = Active();
    const HWND focus = GetFocus();
    return focus && (focus == view->Handle() || IsChild(view->Handle(), focus)) ? focus : view->Handle();
  }
  void LetGo(int vk, int where) {
    if (where == 0) {
      drive::KeyUp(KeyTarget(), vk);
    } else if (where == 1) {
      TMultiViewChild* other = Other();
      drive::Click(other->Handle(), 10, 10);
      AppSettle();
      drive::KeyUp(KeyTarget(), vk);
    } else {
      drive::LeaveProgram();
      drive::ReturnToProgram(frame->Handle());
    }
    AppSettle();
  }

  std::vector<drive::HandAction> Actions() {
    return {
        {"show a view", 2,
         [&](std::mt19937& r, std::string& d) { Show(kKinds[Between(r, 0, static_cast<int>(std::size(kKinds)) - 1)], d); }},
        {"key", 8,
         [&](std::mt19937& r, std::string& d) {
           const int vk = kKeys[Between(r, 0, static_cast<int>(std::size(kKeys)) - 1)];
           const unsigned mods = Between(r, 0, 4) == 0 ? drive::kShift : Between(r, 0, 6) == 0 ? drive::kControl : 0;
           d = std::to_string(vk) + (mods ? " with " + std::to_string(mods) : "") + " in kind " +
               std::to_string(Active()->Attr.kind);
           drive::KeyPress(KeyTarget(), vk, mods);
           AppSettle();
         }},
        {"hold a key", 2,
         [&](std::mt19937& r, std::string& d) {
           const int vk = kHeldKeys[Between(r, 0, static_cast<int>(std::size(kHeldKeys)) - 1)];
           if (held_.count(vk)) return;
           d = std::to_string(vk);
           drive::KeyDown(KeyTarget(), vk);
           held_.insert(vk);
           AppSettle();
         }},
        {"let a held key go", 3,
         [&](std::mt19937& r, std::string& d) {
           if (held_.empty()) return;
           const drive::HeldKeyLetGo taken = drive::TakeHeldKey(r, held_, "over another cell", d);
           LetGo(taken.key, static_cast<int>(taken.where));
         }},
        {"mode hot key", 1,
         [&](std::mt19937&, std::string&) {
           if (auto* target = dynamic_cast<ViewCommandTarget*>(Active()))
             target->RunViewCommand(kCmdToggleTickMode, 0);
           AppSettle();
         }},
        {"drag", 4,
         [&](std::mt19937& r, std::string& d) {
           const HWND w = Active()->Handle();
           RECT client;
           GetClientRect(w, &client);
           std::vector<POINT> path{{Between(r, 0, client.right - 1), Between(r, 0, client.bottom - 1)}};
           for (int n = Between(r, 1, 3); n > 0; --n)
             path.push_back({Between(r, -40, client.right + 40), Between(r, -40, client.bottom + 40)});
           const int step = Between(r, 1, 3), keyAt = Between(r, 0, 40);
           const int vk = kKeys[Between(r, 0, 3)];
           d = "from " + std::to_string(path[0].x) + "," + std::to_string(path[0].y) + " to " +
               std::to_string(path.back().x) + "," + std::to_string(path.back().y) + " by " + std::to_string(step) +
               ", key " + std::to_string(vk) + " at move " + std::to_string(keyAt) + " in kind " +
               std::to_string(Active()->Attr.kind);
           int moves = 0;
           drive::DragInSteps(w, path, step, [&](POINT) {
             if (moves++ == keyAt) drive::KeyPress(KeyTarget(), vk);
           });
           AppSettle();
         }},
        {"draw a line on the K-line", 1,
         [&](std::mt19937& r, std::string& d) {
           auto* chart = dynamic_cast<TTechForm*>(Active());
           if (!chart) return;
           if (!frame->LineBtn->Down()) frame->LineBtn->Click();
           AppSettle();
           if (TSpeedButton* segment = LineTools()->Button(kSegment)) segment->Click();
           AppSettle();
           const RECT pane = chart->paneRect[0];
           const POINT from{Between(r, pane.left + 60, pane.right - 80), Between(r, pane.top + 30, pane.bottom - 10)};
           const POINT to{Between(r, pane.left + 60, pane.right - 80), Between(r, pane.top + 30, pane.bottom - 10)};
           d = std::to_string(from.x) + "," + std::to_string(from.y) + " to " + std::to_string(to.x) + "," +
               std::to_string(to.y);
           drive::DragInSteps(chart->Handle(), {from, to}, Between(r, 1, 3));
           AppSettle();
         }},
        {"overlay on the K-line", 1,
         [&](std::mt19937& r, std::string& d) {
           auto* chart = dynamic_cast<TTechForm*>(Active());
           const auto& instruments = login->universe().markets()[0].instruments;
           if (!chart || instruments.size() < 2) return;
           const STKPTR other(0, instruments[1].cls, gMarkets[0]->FindInstrumentIndex(instruments[1].code.c_str()));
           d = Between(r, 0, 1) ? "relative" : "absolute";
           chart->AddOverlay(other, d == "relative", true);
           AppSettle();
         }},
        {"focus to another program and back", 1,
         [&](std::mt19937&, std::string&) {
           held_.clear();
           LetGo(0, 2);
         }},
        {"resize the frame", 1,
         [&](std::mt19937& r, std::string& d) {
           const int width = Between(r, 700, 1100), height = Between(r, 500, 800);
           d = std::to_string(width) + "x" + std::to_string(height);
           frame->SetBounds(0, 0, width, height);
           AppSettle();
         }},
        {"quotes stream", 2, [&](std::mt19937&, std::string&) { drive::PumpFor(50); }},
    };
  }

  std::string Check() {
    TMultiViewChild* view = Active();
    if (!view) return "no view is active";
    std::function<void()> repaint;
    if (auto* chart = dynamic_cast<TRendForm*>(view)) repaint = [chart] { chart->Redraw(false); };
    std::string wrong = drive::DifferenceFromRepaint(view->Handle(), repaint);
    if (!wrong.empty()) wrong = "kind " + std::to_string(view->Attr.kind) + ": " + wrong;
    const std::string held = drive::InputNotAtRest();
    if (!held.empty()) wrong += (wrong.empty() ? "" : "; ") + ("held at rest: " + held);
    return wrong;
  }

  STKPTR instrument;
  std::set<int> held_;
};

// Quotes stream in real time here, so a seed does not replay exactly: the
// hand runs on demand (KX_HAND_STEPS, KX_HAND_SEED), not in the suite's run,
// until the differences it still finds are mended.
TEST_F(FrameHandTest, EveryViewShowsARepaintAndLeavesNoInputHeldAfterEveryStep) {
  const drive::HandRun run = drive::HandRunFromEnvironment(2, 150, 25);
  EXPECT_EQ(drive::RunHand(run, Actions(), [&] { return Check(); }), "");
  for (int vk : held_) drive::KeyUp(KeyTarget(), vk);
  AppSettle();
}

}  // namespace

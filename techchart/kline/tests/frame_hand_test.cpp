// A random hand over every kind of view of the running frame, logged in to
// the test server with quotes streaming: quote list, ranking, intraday minute
// trend and ticks, K-line with a drawn line and an overlay, news, F10 and
// notes, with the quote board shown, and the dialogs they open. Keys pressed
// in the active view, held and let go here, over another cell or in another
// program; drags in steps of 1-3 pixels with keys pressed during them, in the
// view and across the frame (cell boundaries, the board and its splitter),
// released outside the frame; the focus taken away and given back; the frame
// resized; a dialog opened, used a little and closed. After each settled
// step the active view shows what a repaint draws and, once nothing is held,
// no input state outlives its keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "charts/install.h"
#include "charts/trend/rend_form.h"
#include "marketdata/instruments/markets.h"
#include "platform/testing/input/at_rest.h"
#include "platform/testing/input/drag.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/host_focus.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/testing/input/random_hand.h"
#include "platform/testing/pictures/repaint_check.h"
#include "platform/testing/process/app_pump.h"
#include "platform/vcl/forms/screen.h"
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
// What a person does inside a dialog before closing it.
constexpr int kDialogKeys[] = {VK_TAB, VK_DOWN, VK_UP, VK_RIGHT, VK_SPACE, VK_HOME, VK_END, '1'};

std::string KindName(short kind) {
  switch (kind) {
    case VIEW_KIND_REPORT: return "quote list";
    case VIEW_KIND_RANKING: return "ranking";
    case VIEW_KIND_TREND: return "intraday chart";
    case VIEW_KIND_KLINE: return "K-line";
    case VIEW_KIND_NEWS: return "news";
    case VIEW_KIND_F10: return "F10";
    case VIEW_KIND_NOTES: return "notes";
    default: return "kind " + std::to_string(kind);
  }
}

TForm* ModalForm() {
  for (int i = Screen->FormCount() - 1; i >= 0; --i)
    if (TForm* form = Screen->Forms(i); form && form->Modal() && form->Visible()) return form;
  return nullptr;
}

// Runs `open`, which may show a modal dialog; while it is up, `inside` acts
// on it once and closes it. A dialog still up after the bound, or one that
// `inside` opened in its turn, is ended with mrAbort so that the hand goes on.
// Whether a dialog came up.
bool InDialog(const std::function<void()>& open, const std::function<void(TForm&)>& inside) {
  struct Run {
    std::function<void(TForm&)> inside;
    bool came = false, acting = false;
    DWORD start = 0;
  };
  static Run* run = nullptr;
  Run current{inside, false, false, GetTickCount()};
  run = &current;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
    TForm* form = run ? ModalForm() : nullptr;
    if (!form) return;
    if (run->came || GetTickCount() - run->start > kBoundMs) {
      if (!run->acting || GetTickCount() - run->start > kBoundMs) form->ModalResult = mrAbort;
      return;
    }
    run->came = run->acting = true;
    run->inside(*form);
    run->acting = false;
  });
  open();
  KillTimer(nullptr, timer);
  run = nullptr;
  return current.came;
}

// A number in [low, high], or low where a window too small leaves no room
// (a cell a boundary drag squeezed, a pane a small frame left short).
int Span(std::mt19937& random, int low, int high) { return Between(random, low, std::max(low, high)); }

bool AppSettle() {
  drive::AppPumpUntil([] { return true; }, kBoundMs);
  return drive::PumpUntilIdle();
}

class FrameHandTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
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
    FrameServerTest::TearDown();
    // The view kinds InstallViews registered go too (the fixture puts back
    // the services): a later frame of the program would otherwise reach
    // views its test never installed.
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
    detail = KindName(kind);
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

  // A few random keys and clicks in the dialog, then closed as a person does.
  void UseDialog(std::mt19937& r, TForm& dialog, std::string& d) {
    d += " " + std::string(dialog.Caption().c_str());
    for (int n = Between(r, 0, 3); n > 0 && ModalForm() == &dialog; --n) {
      const HWND focus = GetFocus();
      const HWND target = focus && IsChild(dialog.Handle(), focus) ? focus : dialog.Handle();
      if (Between(r, 0, 2) == 0) {
        RECT client;
        GetClientRect(dialog.Handle(), &client);
        const int x = Between(r, 0, std::max<int>(client.right - 1, 0)), y = Between(r, 0, std::max<int>(client.bottom - 1, 0));
        d += ", click " + std::to_string(x) + "," + std::to_string(y);
        drive::Click(dialog.Handle(), x, y);
      } else {
        const int vk = kDialogKeys[Between(r, 0, static_cast<int>(std::size(kDialogKeys)) - 1)];
        d += ", key " + std::to_string(vk);
        drive::KeyPress(target, vk);
      }
      AppSettle();
    }
    if (ModalForm() != &dialog) return;
    switch (Between(r, 0, 3)) {
      case 0: {
        d += ", closed by Esc";
        const HWND focus = GetFocus();
        drive::KeyPress(focus && IsChild(dialog.Handle(), focus) ? focus : dialog.Handle(), VK_ESCAPE);
        break;
      }
      case 1: {
        d += ", closed by Enter";
        const HWND focus = GetFocus();
        drive::KeyPress(focus && IsChild(dialog.Handle(), focus) ? focus : dialog.Handle(), VK_RETURN);
        break;
      }
      case 2: {
        // The dialog's own OK or Cancel button, as the user clicks it.
        const int wanted = Between(r, 0, 1) ? mrOk : mrCancel;
        TButton* button = FindButton(dialog, wanted);
        d += std::string(", closed by ") + (wanted == mrOk ? "OK" : "Cancel");
        if (button && button->HandleAllocated()) drive::Click(button->Handle(), 3, 3);
        else drive::HostClose(dialog.Handle());
        break;
      }
      default:
        d += ", closed by its title bar";
        drive::HostClose(dialog.Handle());
    }
    AppSettle();
  }
  static TButton* FindButton(TWinControl& parent, int result) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
      TControl* c = parent.Controls(i);
      if (auto* button = dynamic_cast<TButton*>(c); button && button->ModalResult == result && button->Visible())
        return button;
      if (auto* inner = dynamic_cast<TWinControl*>(c))
        if (TButton* found = FindButton(*inner, result)) return found;
    }
    return nullptr;
  }
  // Opens a dialog the active view offers by key or command.
  void OpenDialog(std::mt19937& r, std::string& d) {
    TMultiViewChild* view = Active();
    const short kind = view->Attr.kind;
    auto* target = dynamic_cast<ViewCommandTarget*>(view);
    const int which = Between(r, 0, 3);
    std::function<void()> open;
    if (which == 0 || !target) {
      // Typing in a view brings up the keyboard spirit box.
      const char typed[2] = {static_cast<char>(Between(r, 0, 1) ? '6' : 'A'), 0};
      d = std::string("keyboard box with ") + typed;
      open = [&, typed0 = typed[0]] {
        const char text[2] = {typed0, 0};
        drive::TypeText(KeyTarget(), text);
        AppSettle();
      };
    } else if (kind == VIEW_KIND_KLINE && which == 1) {
      d = "indicator parameters";
      open = [&] { target->RunViewCommand(kCmdIndicatorParams, 0); };
    } else if (kind == VIEW_KIND_KLINE && which == 2) {
      d = "period of N minutes";
      open = [&] { target->RunViewCommand(kCmdChangePeriod, 3); };
    } else if (kind == VIEW_KIND_REPORT) {
      d = "column editor";
      open = [&] { target->RunViewCommand(kCmdColumnEditor, 0); };
    } else {
      d = "indicator manager";
      if (kind != VIEW_KIND_KLINE) return;
      open = [&] { target->RunViewCommand(kCmdIndicatorManager, 0); };
    }
    d += " in " + KindName(kind) + ":";
    const bool came = InDialog(open, [&](TForm& dialog) { UseDialog(r, dialog, d); });
    if (!came) d += " none came up";
    AppSettle();
  }

  std::vector<drive::HandAction> Actions() {
    std::vector<drive::HandAction> actions = AllActions();
    // A menu a step opens by the way (a press on the menu bar while dragging
    // across the frame) is closed with Esc, as by a person who did not mean it.
    for (drive::HandAction& action : actions)
      action.act = [act = std::move(action.act)](std::mt19937& r, std::string& d) {
        drive::AnswerNextMenu({});
        act(r, d);
        if (drive::DropMenuAnswers() == 0) d += " (a menu it opened was closed)";
      };
    return actions;
  }
  std::vector<drive::HandAction> AllActions() {
    return {
        {"show a view", 2,
         [&](std::mt19937& r, std::string& d) { Show(kKinds[Between(r, 0, static_cast<int>(std::size(kKinds)) - 1)], d); }},
        {"key", 8,
         [&](std::mt19937& r, std::string& d) {
           const int vk = kKeys[Between(r, 0, static_cast<int>(std::size(kKeys)) - 1)];
           const unsigned mods = Between(r, 0, 4) == 0 ? drive::kShift : Between(r, 0, 6) == 0 ? drive::kControl : 0;
           d = std::to_string(vk) + (mods ? " with " + std::to_string(mods) : "") + " in " + KindName(Active()->Attr.kind);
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
           std::vector<POINT> path{{Span(r, 0, client.right - 1), Span(r, 0, client.bottom - 1)}};
           for (int n = Between(r, 1, 3); n > 0; --n)
             path.push_back({Between(r, -40, client.right + 40), Between(r, -40, client.bottom + 40)});
           const int step = Between(r, 1, 3), keyAt = Between(r, 0, 40);
           const int vk = kKeys[Between(r, 0, 3)];
           d = "from " + std::to_string(path[0].x) + "," + std::to_string(path[0].y) + " to " +
               std::to_string(path.back().x) + "," + std::to_string(path.back().y) + " by " + std::to_string(step) +
               ", key " + std::to_string(vk) + " at move " + std::to_string(keyAt) + " in " + KindName(Active()->Attr.kind);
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
           const POINT from{Span(r, pane.left + 60, pane.right - 80), Span(r, pane.top + 30, pane.bottom - 10)};
           const POINT to{Span(r, pane.left + 60, pane.right - 80), Span(r, pane.top + 30, pane.bottom - 10)};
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
        {"dialog", 2, [&](std::mt19937& r, std::string& d) { OpenDialog(r, d); }},
        {"drag across the frame", 2,
         [&](std::mt19937& r, std::string& d) {
           // Over the page's boundaries, the board, its splitter and whatever
           // else lies in the frame; released in the frame or outside it.
           const HWND w = frame->Handle();
           RECT client;
           GetClientRect(w, &client);
           std::vector<POINT> path{{Span(r, 0, client.right - 1), Span(r, 0, client.bottom - 1)}};
           for (int n = Between(r, 1, 2); n > 0; --n)
             path.push_back({Between(r, -30, client.right + 30), Between(r, -30, client.bottom + 30)});
           const HWND start = ChildAt(w, path[0]);
           const int step = Between(r, 1, 3);
           d = "from " + std::to_string(path[0].x) + "," + std::to_string(path[0].y) + " to " +
               std::to_string(path.back().x) + "," + std::to_string(path.back().y) + " by " + std::to_string(step);
           for (POINT& p : path) MapWindowPoints(w, start, &p, 1);
           drive::DragInSteps(start, path, step);
           AppSettle();
         }},
    };
  }

  std::string Check() {
    TMultiViewChild* view = Active();
    if (!view) return "no view is active";
    std::function<void()> repaint;
    if (auto* chart = dynamic_cast<TRendForm*>(view)) repaint = [chart] { chart->Redraw(false); };
    // The feed holds its quotes while the two pictures are taken: a price
    // that changes between them is no difference from a repaint.
    realtime->SetStalled(true);
    std::string wrong = drive::DifferenceFromRepaint(view->Handle(), repaint);
    realtime->SetStalled(false);
    if (!wrong.empty()) wrong = KindName(view->Attr.kind) + ": " + wrong;
    const std::string held = drive::InputNotAtRest();
    if (!held.empty()) wrong += (wrong.empty() ? "" : "; ") + ("held at rest: " + held);
    return wrong;
  }

  // The window of the frame under `p` (client coordinates of the frame).
  HWND ChildAt(HWND parent, POINT p) {
    POINT screen = p;
    ClientToScreen(parent, &screen);
    const HWND at = WindowFromPoint(screen);
    return at && (at == parent || IsChild(parent, at)) ? at : parent;
  }

  STKPTR instrument;
  std::set<int> held_;
};

// KX_HAND_STEPS runs seed 2 (or KX_HAND_SEED's) that many steps. The share
// for the whole suite, 80 steps within 75 s, is what a loaded machine runs in
// about a minute. Quotes stream in real time, so a replay takes the same
// steps but may meet other prices.
TEST_F(FrameHandTest, EveryViewShowsARepaintAndLeavesNoInputHeldAfterEveryStep) {
  const drive::HandRun run = drive::HandRunFromEnvironment(2, 80, 75);
  EXPECT_EQ(drive::RunHand(run, Actions(), [&] { return Check(); }), "");
  for (int vk : held_) drive::KeyUp(KeyTarget(), vk);
  AppSettle();
}

// Besides the long seed, which wanders between views as it draws them, each
// kind of view takes a short share of its own: the view is shown first and
// the hand stays in it, 8 steps of seed 100 + its place within 6 s a kind
// (KX_HAND_STEPS runs that many steps in each, KX_HAND_SEED replays a seed).
TEST_F(FrameHandTest, EachKindOfViewTakesAShareOfTheHand) {
  std::vector<drive::HandAction> actions = Actions();
  for (drive::HandAction& action : actions)
    if (std::string(action.name) == "show a view") action.weight = 0;
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    std::string shown;
    Show(kKinds[i], shown);
    ASSERT_EQ(Active()->Attr.kind, kKinds[i]) << KindName(kKinds[i]) << " did not come up";
    const drive::HandRun run = drive::HandRunFromEnvironment(100 + static_cast<unsigned>(i), 8, 6);
    EXPECT_EQ(drive::RunHand(run, actions, [&] { return Check(); }), "") << "in the " << KindName(kKinds[i]);
    for (int vk : held_) drive::KeyUp(KeyTarget(), vk);
    held_.clear();
    AppSettle();
  }
}

}  // namespace

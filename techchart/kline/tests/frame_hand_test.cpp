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
// no input state outlives its keys; every shown view agrees with itself by
// its own statement (shell/view/statement.h, ViewTruth: title and panel
// against the bars, the day and mode against their data, the cursor inside
// its data, a list's rows against its source); the active view shows what
// the user asked (the model: the kind shown, the instrument paged to, the
// day Entered, the mode and side view chosen; a step that asked nothing
// changes nothing of it); and a navigation key the view said could move it
// moved it. The truth's own share (FrameTruthHandTest) adds navigation keys
// alone, keys held to a view's end, Enter on a past day bar (sometimes after
// the cell's intraday chart showed a side view) and the side views, checked
// without pictures. A failure prints the seed and the steps; KX_HAND_TRUTH
// picks the sub-checks (TruthCheckOn).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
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
#include "marketdata/hotkey_table.h"
#include "platform/win/input/input_flags.h"
#include "platform/vcl/forms/screen.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/command.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "shell/view/statement.h"
#include "shell/view/tests/view_truth.h"
#include "techchart/install.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/kline/rules/chart_geometry.h"
#include "techchart/tools/line_tool_box.h"
#include "views/info/f10_view.h"
#include "views/install.h"
#include "views/quotelist/report.h"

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

std::optional<ViewStatement> StatementOf(TMultiViewChild* view) {
  auto* source = dynamic_cast<ViewStatementSource*>(view);
  if (!source) return std::nullopt;
  return source->StateWhatItShows();
}

std::optional<ViewMoveKey> MoveKeyOf(int vk) {
  switch (vk) {
    case VK_LEFT: return kMoveLeft;
    case VK_RIGHT: return kMoveRight;
    case VK_HOME: return kMoveHome;
    case VK_END: return kMoveEnd;
    case VK_UP: return kMoveUp;
    case VK_DOWN: return kMoveDown;
    case VK_PRIOR: return kMovePageUp;
    case VK_NEXT: return kMovePageDown;
    default: return std::nullopt;
  }
}

// The sub-checks of the truth and the model: "truth" (every shown view by
// its statement), "model" (the active view against what was asked), "moves"
// (a key that could move moved), and those that first met a fault each:
// "entered-after-mode" (Enter on a past day bar after the cell's intraday
// chart showed a side view or its ticks: the day asked shows),
// "paging-at-rest" (a paging step let go elsewhere), "intraday-cursor" (the
// intraday chart's keyboard minute or tick over no data, and the keys that
// bring it back), "list-selection" (the quote list's selected row against
// the contract it acts on) and "arrows-after-side-view" (MoveCheck). All run;
// KX_HAND_TRUTH names those to run when narrowing a failure ("none": none).
bool TruthCheckOn(const char* part) {
  const char* wanted = std::getenv("KX_HAND_TRUTH");
  const std::string list = wanted && *wanted ? wanted : "all";
  return list == "all" || list.find(part) != std::string::npos;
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
    Ask("the " + KindName(kind) + " shown on " + kxtest::InstrumentText(instrument)).kind = kind;
    asked_->instrument = instrument;
  }

  // The model of what the user asked: the step just taken asked this of the
  // active view.
  struct Asked {
    std::string what;
    std::optional<short> kind;
    std::optional<STKPTR> instrument;
    std::optional<PACKTIME> day;
    std::optional<int> mode;
    std::optional<int> side;
    // The sub-check that holds it (TruthCheckOn).
    const char* check = "model";
  };
  Asked& Ask(const std::string& what) {
    asked_ = Asked{what, {}, {}, {}, {}, {}, "model"};
    return *asked_;
  }
  // The step asks nothing of the active view's content: its kind, instrument,
  // mode, side view and day stay.
  void Keep(const std::string& why) {
    TMultiViewChild* view = Active();
    if (std::optional<ViewStatement> s = view ? StatementOf(view) : std::nullopt) kept_ = Kept{view, *s, why};
  }
  // The keys reach the window whose keys the view's statement speaks of: the
  // quote list's grid, or the view itself.
  bool KeysReach(TMultiViewChild* view, HWND target) {
    if (auto* list = dynamic_cast<TReport*>(view))
      return list->DrawGrid1 && list->DrawGrid1->HandleAllocated() && target == list->DrawGrid1->Handle();
    return target == view->Handle();
  }
  // The sub-check a key's move belongs to: an arrow key sent to the
  // intraday chart while one of its own controls (the tick report's grid
  // after F1 and Esc, the detail grid) is still its form's active control
  // ("arrows-after-side-view"); a key that should bring the intraday chart's
  // cursor back from over no data ("intraday-cursor").
  const char* MoveCheck(TMultiViewChild* view, ViewMoveKey key, const ViewStatement& before) {
    const bool arrow = key == kMoveLeft || key == kMoveRight || key == kMoveUp || key == kMoveDown;
    auto* trend = dynamic_cast<TRendForm*>(view);
    if (arrow && trend && trend->ActiveControl() && trend->ActiveControl() != trend) return "arrows-after-side-view";
    const ViewStatement::Cursor& c = before.cursor;
    if (trend && c.shown && (c.at < c.first || c.at > c.last)) return "intraday-cursor";
    return "moves";
  }
  // A chart's keys put the pointer on the cursor's point and the chart follows
  // the pointer there: over another window (one left on the screen by an
  // earlier test of the program) the pointer leaves the chart and the chart
  // lets its cross-hair go. Empty when the pointer is over the view; else
  // what it is over.
  std::string PointerElsewhere(TMultiViewChild* view) {
    if (!dynamic_cast<TDrawView*>(view)) return {};
    POINT at{};
    GetCursorPos(&at);
    const HWND over = WindowFromPoint(at);
    if (over == view->Handle() || IsChild(view->Handle(), over)) return {};
    char name[64] = "";
    char title[128] = "";
    if (over) {
      GetClassNameA(over, name, sizeof name);
      GetWindowTextA(over, title, sizeof title);
    }
    return over ? std::string("a window of class ") + name + " \"" + title + "\"" : std::string("no window");
  }
  // The control the view's own keys go to, and its window.
  TWinControl* KeyControl(TMultiViewChild* view) {
    if (auto* list = dynamic_cast<TReport*>(view); list && list->DrawGrid1) return list->DrawGrid1;
    return view;
  }
  HWND KeyWindow(TMultiViewChild* view) {
    if (auto* list = dynamic_cast<TReport*>(view); list && list->DrawGrid1) return list->DrawGrid1->Handle();
    return view->Handle();
  }
  // Before a key pressed alone into `target`: what it asks of the active view.
  void BeforeKey(int vk, unsigned mods, HWND target) {
    TMultiViewChild* view = Active();
    const std::optional<ViewMoveKey> move = MoveKeyOf(vk);
    // A key pressed alone, with no other held, in the view's own window; the
    // frame's hot keys are the frame's (HOME and END by default: 指标上翻 and
    // 指标下翻, once a test of the run loaded the table).
    if (mods != 0 || !move || !view || !held_.empty() || MatchHotKeyState(static_cast<UINT>(vk), 0, true)) return;
    if (!KeysReach(view, target)) return;
    const std::optional<ViewStatement> s = StatementOf(view);
    if (!s || !s->loaded) return;
    moved_ = Moved{view, *s, *move, MoveCheck(view, *move, *s)};
    const short kind = view->Attr.kind;
    const bool paging = *move == kMovePageUp || *move == kMovePageDown;
    if (paging && s->canMove[*move]) {
      const int delta = *move == kMovePageUp ? -1 : 1;
      std::optional<STKPTR> to;
      if (auto* chart = dynamic_cast<TDrawView*>(view)) to = chart->PagingNeighbour(delta);
      if (auto* f10 = dynamic_cast<TTextForm*>(view)) to = f10->Neighbour(delta);
      if (to) {
        Ask(std::string(kxtest::MoveKeyName(*move)) + " from " + kxtest::InstrumentText(view->Attr.instrument) +
            " to " + kxtest::InstrumentText(*to))
            .instrument = *to;
        asked_->kind = kind;
      }
    } else if (!paging && (kind == VIEW_KIND_KLINE || kind == VIEW_KIND_TREND || kind == VIEW_KIND_F10)) {
      Keep(std::string(kxtest::MoveKeyName(*move)) + " in the " + KindName(kind));
    }
  }

  // Enter on a past bar of a K-line of day bars: the cell shows the intraday
  // chart of that day. Half the time the cell's intraday chart showed a side
  // view first (the page remembers it).
  void EnterOnAPastDay(std::mt19937& r, std::string& d) {
    if (!dynamic_cast<TTechForm*>(Active())) return;
    if (Between(r, 0, 1)) {
      std::string shown;
      Show(VIEW_KIND_TREND, shown);
      auto* trend = dynamic_cast<TRendForm*>(Active());
      if (!trend) return;
      const int code = Between(r, 0, 1) ? 28 : 30;
      d = std::string("after the ") + (code == 28 ? "tick report" : "price-volume distribution") + ", ";
      trend->RunViewCommand(kCmdSubView, code);
      AppSettle();
      Show(VIEW_KIND_KLINE, shown);
    }
    asked_.reset();
    auto* chart = dynamic_cast<TTechForm*>(Active());
    if (!chart || !IsDailyPeriod(chart->Attr.period) || chart->timeCount < 2) {
      d += "no day bars";
      return;
    }
    const int back = Between(r, 1, 6);
    d += std::to_string(back) + " bars back";
    for (int i = 0; i < back; ++i) {
      drive::KeyPress(chart->Handle(), VK_LEFT);
      AppSettle();
    }
    if (Active() != chart || !chart->crossOn) return;
    // The bar under the pointer, as the chart's Enter finds it.
    POINT at{};
    GetCursorPos(&at);
    ScreenToClient(chart->Handle(), &at);
    const int slot = chart->SlotFromX(at.x);
    if (slot < 0 || slot >= static_cast<int>(chart->timeCount)) return;
    const PACKTIME day = chart->timeAxis[slot] & ~kPackTimeBits;
    const STKPTR shown = chart->Attr.instrument;
    // The cell's intraday chart last showed a side view or its ticks: the page remembers it.
    bool afterSide = false;
    for (int i = chart->History->GetCount() - 1; i >= 0; --i)
      if (const VIEW_ATTR_12& kept = chart->History->GetData()[i]; kept.kind == VIEW_KIND_TREND) {
        afterSide = (kept.viewFlags & 0xE) != 0;
        break;
      }
    d += ", the bar of " + kxtest::DayText(day);
    drive::KeyPress(chart->Handle(), VK_RETURN);
    AppSettle();
    Asked& asked = Ask("Enter on the day bar of " + kxtest::DayText(day));
    asked.kind = VIEW_KIND_TREND;
    asked.instrument = shown;
    asked.day = day;
    asked.mode = 0;
    asked.side = 0;
    if (afterSide) asked.check = "entered-after-mode";
  }

  // A navigation key alone in the view's own key window.
  void NavigationKey(std::mt19937& r, std::string& d) {
    static constexpr int keys[] = {VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT};
    TMultiViewChild* view = Active();
    const int vk = keys[Between(r, 0, static_cast<int>(std::size(keys)) - 1)];
    d = std::to_string(vk) + " in " + KindName(view->Attr.kind);
    // The keyboard in the view, as after a click into it.
    const HWND target = KeyWindow(view);
    if (GetFocus() != target) {
      KeyControl(view)->SetFocus();
      AppSettle();
    }
    BeforeKey(vk, 0, target);
    drive::KeyPress(target, vk);
    AppSettle();
  }
  // One navigation key pressed until the view says it can move no further
  // (the K-line's zoom, the intraday chart's days, a list's first tab...):
  // each press moves it.
  void KeyToTheEnd(std::mt19937& r, std::string& d) {
    static constexpr int keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
    TMultiViewChild* view = Active();
    const int vk = keys[Between(r, 0, static_cast<int>(std::size(keys)) - 1)];
    const ViewMoveKey key = *MoveKeyOf(vk);
    const HWND target = KeyWindow(view);
    if (GetFocus() != target) {
      KeyControl(view)->SetFocus();
      AppSettle();
    }
    int presses = 0;
    for (; presses < 40 && Active() == view && !MatchHotKeyState(static_cast<UINT>(vk), 0, true); ++presses) {
      const std::optional<ViewStatement> before = StatementOf(view);
      if (!before || !before->loaded || !before->canMove[key]) break;
      const char* check = MoveCheck(view, key, *before);
      drive::KeyPress(target, vk);
      AppSettle();
      std::optional<ViewStatement> after = Active() == view ? StatementOf(view) : std::nullopt;
      if (!after) break;
      std::string m = kxtest::MoveTruth(*before, *after, key);
      if (!m.empty()) {
        drive::PumpFor(100);
        AppSettle();
        after = Active() == view ? StatementOf(view) : std::nullopt;
        if (!after) break;
        m = kxtest::MoveTruth(*before, *after, key);
      }
      if (!m.empty() && TruthCheckOn(check)) {
        stepWrong_ = "in the " + KindName(view->Attr.kind) + ", press " + std::to_string(presses + 1) + ": " + m;
        break;
      }
    }
    d = std::string(kxtest::MoveKeyName(key)) + " " + std::to_string(presses) + " times in " + KindName(view->Attr.kind);
  }
  // The intraday chart's side view: the tick report or the price-volume distribution.
  void SideView(std::mt19937& r, std::string& d) {
    auto* trend = dynamic_cast<TRendForm*>(Active());
    if (!trend) return;
    const int code = Between(r, 0, 1) ? 28 : 30;
    d = code == 28 ? "the tick report" : "the price-volume distribution";
    trend->RunViewCommand(kCmdSubView, code);
    AppSettle();
    if (trend->TicksForbidden() || Active() != trend) return;
    Asked& asked = Ask(d);
    asked.kind = VIEW_KIND_TREND;
    asked.side = code == 28 ? 1 : 2;
    asked.instrument = trend->Attr.instrument;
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
    return EachStepFresh(AllActions());
  }
  // Each step starts with nothing asked, kept or moved; a menu it opens by
  // the way (a press on the menu bar while dragging across the frame) is
  // closed with Esc, as by a person who did not mean it.
  std::vector<drive::HandAction> EachStepFresh(std::vector<drive::HandAction> actions) {
    for (drive::HandAction& action : actions)
      action.act = [this, act = std::move(action.act)](std::mt19937& r, std::string& d) {
        stepWrong_.clear();
        asked_.reset();
        kept_.reset();
        moved_.reset();
        drive::AnswerNextMenu({});
        act(r, d);
        if (drive::DropMenuAnswers() == 0) d += " (a menu it opened was closed)";
      };
    return actions;
  }
  // The actions of the truth's own share: navigation keys alone, keys held
  // to a view's end, the user's requests (Enter on a past day bar, a side
  // view, the other mode, a page step), quotes streaming and a held key let
  // go elsewhere; the repaint and at-rest checks run after each too.
  std::vector<drive::HandAction> TruthActions() {
    std::vector<drive::HandAction> actions = AllActions();
    for (drive::HandAction& action : actions) {
      const std::string name = action.name;
      action.weight = name == "key" || name == "let a held key go" ? 2
                      : name == "hold a key" || name == "mode hot key" || name == "quotes stream" ? 1 : 0;
    }
    actions.push_back({"navigation key", 8, [&](std::mt19937& r, std::string& d) { NavigationKey(r, d); }});
    actions.push_back({"a key to the end", 1, [&](std::mt19937& r, std::string& d) { KeyToTheEnd(r, d); }});
    actions.push_back({"Enter on a past day", 2, [&](std::mt19937& r, std::string& d) { EnterOnAPastDay(r, d); }});
    actions.push_back({"side view", 1, [&](std::mt19937& r, std::string& d) { SideView(r, d); }});
    return EachStepFresh(std::move(actions));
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
           BeforeKey(vk, mods, KeyTarget());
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
           // The intraday chart between its minute trend and its ticks.
           auto* trend = dynamic_cast<TRendForm*>(Active());
           const std::optional<ViewStatement> before = trend ? StatementOf(trend) : std::nullopt;
           if (auto* target = dynamic_cast<ViewCommandTarget*>(Active()))
             target->RunViewCommand(kCmdToggleTickMode, 0);
           AppSettle();
           if (before && before->loaded && before->mode && before->side == 0 && !trend->TicksForbidden()) {
             Asked& asked = Ask(*before->mode ? "the minute trend" : "the ticks");
             asked.kind = VIEW_KIND_TREND;
             asked.mode = 1 - *before->mode;
             asked.instrument = trend->Attr.instrument;
           }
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
           Keep("an overlay");
           chart->AddOverlay(other, d == "relative", true);
           AppSettle();
         }},
        {"focus to another program and back", 1,
         [&](std::mt19937&, std::string&) {
           if (held_.empty()) Keep("the focus away and back");
           held_.clear();
           LetGo(0, 2);
         }},
        {"resize the frame", 1,
         [&](std::mt19937& r, std::string& d) {
           const int width = Between(r, 700, 1100), height = Between(r, 500, 800);
           d = std::to_string(width) + "x" + std::to_string(height);
           if (held_.empty()) Keep("a resize");
           frame->SetBounds(0, 0, width, height);
           AppSettle();
         }},
        {"quotes stream", 2,
         [&](std::mt19937&, std::string&) {
           if (held_.empty()) Keep("quotes streaming");
           drive::PumpFor(50);
         }},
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
    const std::string truth = Truth();
    if (!truth.empty()) wrong += (wrong.empty() ? "" : "; ") + truth;
    return wrong;
  }

  // The truth's share checks without pictures: input at rest, the views'
  // statements, the model and the keys (the repaint check, which waits for
  // the server's replies, runs in the shares above).
  std::string LightCheck() {
    std::string wrong;
    const std::string held = drive::InputNotAtRest();
    if (!held.empty()) wrong = "held at rest: " + held;
    const std::string truth = Truth();
    if (!truth.empty()) wrong += (wrong.empty() ? "" : "; ") + truth;
    return wrong;
  }

  // Every shown view by its own statement, the active one against the
  // model and the key that could move it.
  std::string Truth() {
    std::string wrong = stepWrong_;
    const auto add = [&](const std::string& text) { wrong += (wrong.empty() ? "" : "; ") + text; };
    const bool atRest = !platform::AnyInputHeld();
    if (TruthCheckOn("truth"))
      for (TMultiViewChild* view : frame->Page()->Views()) {
        if (!view->HandleAllocated() || !IsWindowVisible(view->Handle())) continue;
        std::optional<ViewStatement> s = StatementOf(view);
        // Each sub-check narrowed away leaves its part of the statement out.
        if (s && view->Attr.kind == VIEW_KIND_TREND && !TruthCheckOn("intraday-cursor")) s->cursor.shown = false;
        const bool rest = atRest && !(s && s->moving && !TruthCheckOn("paging-at-rest"));
        if (s && view->Attr.kind == VIEW_KIND_REPORT && !TruthCheckOn("list-selection")) s->selected.reset();
        const std::string t = s ? kxtest::ViewTruth(*s, rest) : std::string();
        if (!t.empty()) add(std::string(view == Active() ? "the active " : "a shown ") + KindName(view->Attr.kind) + ": " + t);
      }
    TMultiViewChild* view = Active();
    const std::optional<ViewStatement> s = view ? StatementOf(view) : std::nullopt;
    if (!s) return wrong;
    if (asked_ && TruthCheckOn(asked_->check)) {
      const Asked& a = *asked_;
      const std::string asked = "asked for " + a.what + ": ";
      if (a.kind && view->Attr.kind != *a.kind) {
        add(asked + "the " + KindName(view->Attr.kind) + " shows");
      } else {
        if (a.instrument && s->actsOn && !(*s->actsOn == *a.instrument))
          add(asked + "it shows " + kxtest::InstrumentText(*s->actsOn));
        if (a.side && s->side && *s->side != *a.side)
          add(asked + (*s->side == 1 ? "the tick report" : *s->side == 2 ? "the price-volume distribution" : "no side view") +
              " shows");
        if (a.mode && s->mode && *s->mode != *a.mode && !(a.side && s->side && *s->side != *a.side))
          add(asked + (*s->mode ? "the ticks show" : "the minute trend shows"));
        if (a.day && (!s->side || *s->side == 0) && (!s->day || CompareDate(*s->day, *a.day) != 0))
          add(asked + (s->day ? "it shows the day " + kxtest::DayText(*s->day) : std::string("it names no day")));
      }
    }
    if (kept_ && kept_->view != view && TruthCheckOn("model")) add(kept_->why + " put another view in the cell");
    if (kept_ && kept_->view == view && TruthCheckOn("model")) {
      const ViewStatement& k = kept_->statement;
      const std::string changed = kept_->why + " changed ";
      if (k.actsOn && s->actsOn && !(*k.actsOn == *s->actsOn))
        add(changed + "the instrument from " + kxtest::InstrumentText(*k.actsOn) + " to " + kxtest::InstrumentText(*s->actsOn));
      if (k.mode != s->mode) add(changed + "the mode");
      if (k.side != s->side) add(changed + "the side view");
    }
    if (moved_ && moved_->view == view && TruthCheckOn(moved_->check)) {
      std::string m = kxtest::MoveTruth(moved_->before, *s, moved_->key);
      // A move the machine was slow to show gets a second look.
      if (!m.empty()) {
        drive::PumpFor(100);
        AppSettle();
        if (Active() == view)
          if (const std::optional<ViewStatement> again = StatementOf(view))
            m = kxtest::MoveTruth(moved_->before, *again, moved_->key);
      }
      const std::string covered = m.empty() ? std::string() : PointerElsewhere(view);
      if (!covered.empty())
        std::fprintf(stderr, "the hand: %s in the %s: not held to it, the keys' pointer lies over %s\n",
                     kxtest::MoveKeyName(moved_->key), KindName(view->Attr.kind).c_str(), covered.c_str());
      else if (!m.empty())
        add("in the " + KindName(view->Attr.kind) + ": " + m);
    }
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
  std::optional<Asked> asked_;
  struct Kept {
    TMultiViewChild* view;
    ViewStatement statement;
    std::string why;
  };
  std::optional<Kept> kept_;
  struct Moved {
    TMultiViewChild* view;
    ViewStatement before;
    ViewMoveKey key;
    const char* check;
  };
  std::optional<Moved> moved_;
  // What a step found wrong while it was under way.
  std::string stepWrong_;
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

// The truth's own share: each kind of view shown first, the hand stays in it
// and mostly presses navigation keys alone and asks for things (Enter on a
// past day bar, a side view, the other mode, a page step), 40 steps of seed
// 200 + its place within 4 s a kind (KX_HAND_STEPS, KX_HAND_SEED as above),
// checked without pictures (LightCheck). Its own suite, so that CTest runs it
// beside the two above.
class FrameTruthHandTest : public FrameHandTest {};

TEST_F(FrameTruthHandTest, EveryKindOfViewShowsWhatWasAskedAndMovesWhereItSaysItCan) {
  const std::vector<drive::HandAction> actions = TruthActions();
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    std::string shown;
    Show(kKinds[i], shown);
    ASSERT_EQ(Active()->Attr.kind, kKinds[i]) << KindName(kKinds[i]) << " did not come up";
    const drive::HandRun run = drive::HandRunFromEnvironment(200 + static_cast<unsigned>(i), 40, 4);
    EXPECT_EQ(drive::RunHand(run, actions, [&] { return LightCheck(); }), "") << "in the " << KindName(kKinds[i]);
    for (int vk : held_) drive::KeyUp(KeyTarget(), vk);
    held_.clear();
    AppSettle();
  }
}

}  // namespace

/*
 * Checks DecideAppMessage as a plain step from a FilterInput to a FilterDecision, with no window
 * or message loop involved. A case builds its message with Key, adds state such as focus, a modal
 * dialog or the active view, and compares the decision field by field. The hotkey table is global:
 * the fixture loads it before each test, and Bind then overwrites single entries that the key
 * cases rely on. Where a loop reuses one input, it switches state flags in a fixed order, so each
 * expectation depends on the flags left by the one before.
 */
#include <gtest/gtest.h>

#include <string>

#include "marketdata/cache/data_paths.h"
#include "marketdata/hotkey_table.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/commands/keyboard_filter.h"
#include "shell/page/view_attr.h"

namespace {

// dir_ is a member, so the temporary folder exists before SetUp loads the table.
class Filter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Emptied before the load, so a folder name left in this global by other code is not in effect
    // while LoadHotKeys runs.
    gUserDir[0] = 0;
    LoadHotKeys();
  }
  // Codes count from 1 and the table from 0: Bind(58, "Q") writes entry 57. The code must be at
  // least 1.
  void Bind(int code, const char* key) {
    std::string text = key;
    ParseHotkeyText(gHotKeyTable[code - 1], text.data());
  }
  platform::ScopedTempDir dir_;
};

// Fields not set here keep the defaults of FilterInput, so a test spells out only the state that
// matters to it. The modifiers are bits and may be combined.
FilterInput Key(UINT message, WPARAM key, DWORD modifiers = 0) {
  FilterInput in;
  in.message = message;
  in.wParam = key;
  in.modifiers = modifiers;
  return in;
}

TEST_F(Filter, Keys) {
  Bind(58, "Q");    // a plain letter of the user's
  Bind(62, "F11");
  // Bound on purpose, yet the Shift+F9 case below expects a pass: having a binding is not enough
  // to make that key a command.
  Bind(81, "SHIFT+F9");
  struct Case {
    const char* what;
    FilterInput in;
    FilterAction action;
    // The code counted from 1, as given to Bind; the cases that pass expect 0.
    int command;
  } cases[] = {
      {"F9", Key(WM_KEYDOWN, VK_F9), FilterAction::kPass, 0},
      {"Shift+F9 bound", Key(WM_KEYDOWN, VK_F9, kKeyShift), FilterAction::kPass, 0},
      {"F5", Key(WM_KEYDOWN, VK_F5), FilterAction::kRunCommand, 36},
      {"F11 bound", Key(WM_KEYDOWN, VK_F11), FilterAction::kRunCommand, 62},
      {"letter outside an edit", Key(WM_KEYDOWN, 'Q'), FilterAction::kRunCommand, 58},
      {"Ctrl+S", Key(WM_KEYDOWN, 'S', kKeyCtrl), FilterAction::kRunCommand, 61},
      {"Shift+Ctrl+S", Key(WM_KEYDOWN, 'S', kKeyCtrl | kKeyShift), FilterAction::kRunCommand, 75},
      {"Ctrl+F4", Key(WM_KEYDOWN, VK_F4, kKeyCtrl), FilterAction::kRunCommand, 60},
      {"unbound letter", Key(WM_KEYDOWN, 'J'), FilterAction::kPass, 0},
      {"typed sequence digit", Key(WM_KEYDOWN, '6'), FilterAction::kPass, 0},
      {"Alt+F4", Key(WM_SYSKEYDOWN, VK_F4, kKeyAlt), FilterAction::kRunCommand, 76},
      {"Alt+F12", Key(WM_SYSKEYDOWN, VK_F12, kKeyAlt), FilterAction::kRunCommand, 69},
      {"Alt+F9", Key(WM_SYSKEYDOWN, VK_F9, kKeyAlt), FilterAction::kPass, 0},
  };
  // The reference is not const because the loop changes the input of the case itself.
  for (Case& c : cases) {
    FilterDecision d = DecideAppMessage(c.in);
    EXPECT_EQ(d.action, c.action) << c.what;
    EXPECT_EQ(d.command, c.command) << c.what;
    EXPECT_EQ(d.handled, c.action == FilterAction::kRunCommand) << c.what;
    // Modal state and a window of its own are tried one at a time; the first flag is cleared
    // before the second is set, so each must block the key alone.
    c.in.inModal = true;
    EXPECT_EQ(DecideAppMessage(c.in).action, FilterAction::kPass) << c.what << " while modal";
    c.in.inModal = false;
    c.in.otherWindow = true;
    EXPECT_EQ(DecideAppMessage(c.in).action, FilterAction::kPass) << c.what << " in a window of its own";
  }

  // Inside an edit only the function keys act; they close a visible wizard.
  FilterInput letter = Key(WM_KEYDOWN, 'Q');
  // The same Q ran command 58 in the table; the focused edit is the only difference.
  letter.editFocused = true;
  EXPECT_EQ(DecideAppMessage(letter).action, FilterAction::kPass);
  // A read-only text keeps its keys too (Home, End and the arrows move in it).
  letter.editReadOnly = true;
  EXPECT_EQ(DecideAppMessage(letter).action, FilterAction::kPass);
  FilterInput f5 = Key(WM_KEYDOWN, VK_F5);
  f5.editFocused = f5.wizardVisible = true;
  const FilterDecision d = DecideAppMessage(f5);
  EXPECT_EQ(d.command, 36);
  EXPECT_TRUE(d.closeWizard);
}

// Typing reaches the wizard as WM_CHAR, while the key-down of the digit 6 passes in the test
// above. Enter (13) and Escape (27) are swallowed without Ctrl unless an edit that accepts typing
// has the focus. Control characters such as 19 for Ctrl+S pass, and so does a space.
TEST_F(Filter, TypedCharactersOpenTheWizard) {
  struct Case {
    WPARAM c;
    DWORD modifiers;
    bool edit, wizard;
    FilterAction action;
    // Defaults to false, so only the last cases name it. It turns the 6 in a focused edit from a
    // pass into opening the wizard.
    bool readOnly = false;  // the edit takes no typing
  } cases[] = {
      {'6', 0, false, false, FilterAction::kOpenWizard},  {'a', 0, false, false, FilterAction::kOpenWizard},
      {'.', 0, false, false, FilterAction::kOpenWizard},  {0xB3, 0, false, false, FilterAction::kOpenWizard},
      {'6', 0, true, false, FilterAction::kPass},         {'6', 0, false, true, FilterAction::kPass},
      {13, 0, false, false, FilterAction::kSwallow},      {27, 0, false, false, FilterAction::kSwallow},
      {13, 0, false, true, FilterAction::kSwallow},       {' ', 0, false, false, FilterAction::kPass},
      {19, kKeyCtrl, false, false, FilterAction::kPass},  {1, kKeyCtrl, false, false, FilterAction::kPass},
      {13, kKeyCtrl, false, false, FilterAction::kPass},
      {'6', 0, true, false, FilterAction::kOpenWizard, true}, {'a', 0, true, false, FilterAction::kOpenWizard, true},
      {27, 0, true, false, FilterAction::kSwallow, true},     {' ', 0, true, false, FilterAction::kPass, true},
  };
  for (const Case& c : cases) {
    FilterInput in = Key(WM_CHAR, c.c, c.modifiers);
    in.editFocused = c.edit;
    in.editReadOnly = c.readOnly;
    in.wizardVisible = c.wizard;
    const FilterDecision d = DecideAppMessage(in);
    EXPECT_EQ(d.action, c.action) << c.c;
    // A swallowed character counts as handled too, although it opens nothing.
    EXPECT_EQ(d.handled, c.action != FilterAction::kPass) << c.c;
    // Under a modal dialog typing opens nothing, unless it is the instrument picker.
    in.inModal = true;
    // This holds for Enter and Escape as well: swallowed in the main window, they must reach a
    // modal dialog.
    EXPECT_EQ(DecideAppMessage(in).action, FilterAction::kPass) << c.c << " while modal";
    in.pickerShown = true;
    EXPECT_EQ(DecideAppMessage(in).action, c.action) << c.c << " under the picker";
    // The flags add up: inModal and pickerShown are still set here, so the picker outweighs both
    // the modal state and the separate window.
    in.otherWindow = true;
    EXPECT_EQ(DecideAppMessage(in).action, c.action) << c.c << " typed into the picker";
    // otherWindow stays set, so the pass expected next comes from that flag alone.
    in.pickerShown = in.inModal = false;
    EXPECT_EQ(DecideAppMessage(in).action, FilterAction::kPass) << c.c << " in a window of its own";
  }
}

TEST_F(Filter, WheelPagesChartsAndMovesListRows) {
  // The wheel distance is the signed high word of wParam. A step of -120 is stored as 0xFF88, so
  // reading it without the sign would turn a downward step into a large upward one.
  const WPARAM up = MAKEWPARAM(0, 120), down = MAKEWPARAM(0, static_cast<WORD>(-120));
  struct Case {
    int kind;
    WPARAM wheel;
    bool busy;
    // Either option bit makes a report page instead of moving by a row, VK_UP becoming VK_PRIOR.
    // Of the flags, 0x4 on the K-line view and 0x2 on the trend view stop the paging, while the
    // tick mode flag does not.
    DWORD flags, options;
    bool active;
    UINT key;  // 0: not handled
    // Compared only when a key is expected; for an unhandled wheel its value is left open.
    bool grid;
  } cases[] = {
      {VIEW_KIND_REPORT, up, false, 0, 0, true, VK_UP, true},
      {VIEW_KIND_REPORT, down, false, 0, 0, true, VK_DOWN, true},
      {VIEW_KIND_REPORT, up, false, 0, kOptionWheelPage, true, VK_PRIOR, true},
      {VIEW_KIND_REPORT, down, false, 0, kOptionWheelInstrument, true, VK_NEXT, true},
      {VIEW_KIND_KLINE, up, false, 0, 0, true, VK_PRIOR, false},
      {VIEW_KIND_TREND, down, false, 0, 0, true, VK_NEXT, false},
      {VIEW_KIND_KLINE, up, true, 0, 0, true, 0, false},
      {VIEW_KIND_KLINE, up, false, 0x4, 0, true, 0, false},
      {VIEW_KIND_TREND, up, false, 0x2, 0, true, 0, false},
      {VIEW_KIND_TREND, up, false, kViewFlagTickMode, 0, true, VK_PRIOR, false},
      {VIEW_KIND_NEWS, up, false, 0, 0, true, 0, false},
      {VIEW_KIND_REPORT, up, false, 0, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    FilterInput in = Key(WM_MOUSEWHEEL, c.wheel);
    in.activeKind = c.kind;
    in.chartBusy = c.busy;
    in.viewFlags = c.flags;
    in.displayOptions = c.options;
    in.frameActive = c.active;
    const FilterDecision d = DecideAppMessage(in);
    EXPECT_EQ(d.handled, c.key != 0) << c.kind;
    EXPECT_EQ(d.key, c.key) << c.kind;
    if (c.key) EXPECT_EQ(d.toGrid, c.grid) << c.kind;
  }
}

// frameStyle has three outcomes here: -1 for maximize, 1 for restore and 0 for close, which asks
// for no change.
TEST_F(Filter, SystemCommands) {
  FilterInput in = Key(WM_SYSCOMMAND, SC_SCREENSAVE);
  EXPECT_TRUE(DecideAppMessage(in).handled);
  in.wParam = SC_MAXIMIZE;
  in.fullScreen = true;
  FilterDecision d = DecideAppMessage(in);
  EXPECT_FALSE(d.handled);
  EXPECT_TRUE(d.leaveFullScreen);
  EXPECT_EQ(d.frameStyle, -1);
  // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself. The added 2 checks that they
  // are masked off before the comparison with SC_RESTORE.
  in.wParam = SC_RESTORE | 2;
  in.fullScreen = false;
  d = DecideAppMessage(in);
  EXPECT_FALSE(d.leaveFullScreen);
  EXPECT_EQ(d.frameStyle, 1);
  in.wParam = SC_CLOSE;
  in.fullScreen = true;
  d = DecideAppMessage(in);
  EXPECT_FALSE(d.handled || d.leaveFullScreen || d.frameStyle);
}

}  // namespace

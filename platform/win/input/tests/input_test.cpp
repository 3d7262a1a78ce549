/*
 * Drives keyboard, mouse, focus, capture, tracking and clipping through the test driver and checks
 * which window messages come out. The window procedures append the input messages they receive to
 * the shared gSeen, and tests read it back per window with Of and Chars. Driver calls queue input,
 * so a test normally calls Settle before it looks, and clears gSeen first when earlier messages
 * would spoil a count. Each test starts with two separate top-level windows, the first holding the
 * focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/host_focus.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/testing/input/pointer.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
// Shared by all windows whose procedure ends in Proc, in order of arrival. SetUp empties it, and
// tests empty it again between steps so that exact counts hold.
std::vector<Seen> gSeen;

// The key range also covers the character and system-key messages, and the mouse range covers the
// wheel. Everything else, such as painting, is left out so that it cannot disturb the order or the
// counts.
bool Recorded(UINT msg) {
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_ACTIVATE || msg == WM_CAPTURECHANGED ||
         msg == WM_MOUSELEAVE || msg == WM_MOUSEHOVER || msg == WM_SETCURSOR;
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Recorded before the default handling, so messages that DefWindowProcA sends in turn land after
  // the one that caused them.
  if (Recorded(msg)) gSeen.push_back({hwnd, msg, wParam, lParam});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The top 10 pixels act as a caption the user can drag the window by.
LRESULT CALLBACK CaptionProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCHITTEST) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // WM_NCHITTEST carries screen coordinates. For a window at (400, 200), a press at screen (405,
    // 205) becomes client y 5, which is below 10 and so counts as caption.
    ScreenToClient(hwnd, &p);
    if (p.y < 10) return HTCAPTION;
  }
  return Proc(hwnd, msg, wParam, lParam);
}

// A palette: clicks on it leave the active window alone.
LRESULT CALLBACK PaletteProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  return Proc(hwnd, msg, wParam, lParam);
}

// Flag bits in the lParam of a key message: extended key, Alt held, key already down before, and
// key going up. The last is shifted as unsigned because 1 << 31 does not fit a signed int.
constexpr LPARAM kExtended = 1 << 24;
constexpr LPARAM kAltContext = 1 << 29;
constexpr LPARAM kWasDown = 1 << 30;
constexpr LPARAM kReleased = static_cast<LPARAM>(1u << 31);

class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "KxInput";
    ASSERT_NE(RegisterClassA(&wc), 0);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = "KxInputDbl";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // The same structure is reused for each class, so the style must be reset here or the caption
    // and palette classes would ask for double clicks too.
    wc.style = 0;
    wc.lpfnWndProc = CaptionProc;
    wc.lpszClassName = "KxCaption";
    ASSERT_NE(RegisterClassA(&wc), 0);
    wc.lpfnWndProc = PaletteProc;
    wc.lpszClassName = "KxPalette";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  // The classes go with the suite, so that a repeat registers them afresh.
  static void TearDownTestSuite() {
    for (const char* name : {"KxInput", "KxInputDbl", "KxCaption", "KxPalette"})
      EXPECT_TRUE(UnregisterClassA(name, nullptr)) << name << ": windows of the class are left";
  }
  void SetUp() override {
    a_ = Make("KxInput", 100, 50);
    b_ = Make("KxInput", 300, 50);
    // The window created last may hold the activation, so the focus is put on a_ explicitly. The
    // messages of all this are pumped and dropped before the test body starts.
    SetFocus(a_);
    drv::PumpUntilIdle();
    gSeen.clear();
  }
  void TearDown() override {
    DestroyWindow(a_);
    DestroyWindow(b_);
    // Handles what the destruction left queued, so that it does not run into the next test.
    drv::PumpUntilIdle();
  }
  static HWND Make(const char* cls, int x, int y) {
    // WS_POPUP without a border puts client (0, 0) at the window's corner, so screen positions in
    // the tests are plain sums: client (5, 6) of a_ at (100, 50) is (105, 56). At 120 by 80, a_
    // ends at x 220 and does not touch b_ at 300.
    return CreateWindowExA(0, cls, "", WS_POPUP | WS_VISIBLE, x, y, 120, 80, nullptr, nullptr, nullptr, nullptr);
  }
  // Runs the loop until what is queued has been handled.
  static void Settle() { EXPECT_TRUE(drv::PumpUntilIdle()); }
  // Returns copies in order of arrival, so a result stays valid after gSeen is cleared or grows.
  static std::vector<Seen> Of(HWND hwnd, std::initializer_list<UINT> msgs) {
    std::vector<Seen> out;
    for (const Seen& s : gSeen)
      if (s.hwnd == hwnd && std::find(msgs.begin(), msgs.end(), s.msg) != msgs.end()) out.push_back(s);
    return out;
  }
  // Each character message adds one byte, so a double-byte character shows up as two bytes from
  // two messages. Control characters such as Ctrl+C's 0x03 are included.
  static std::string Chars(HWND hwnd) {
    std::string out;
    for (const Seen& s : Of(hwnd, {WM_CHAR, WM_SYSCHAR})) out += static_cast<char>(s.wParam);
    return out;
  }
  HWND a_ = nullptr;
  HWND b_ = nullptr;
};

TEST_F(InputTest, KeysArriveWithWindowsVirtualKeyCodes) {
  struct Case {
    int vk;
    bool extended;
  };
  // The extended flag tells keys that share a code with the number pad apart: the separate arrow
  // and navigation keys have it, as does the pad's divide key, while the main Return does not.
  const Case cases[] = {
      {'A', false},           {'7', false},          {VK_F1, false},        {VK_F12, false},
      {VK_F24, false},        {VK_NUMPAD0, false},   {VK_NUMPAD9, false},   {VK_MULTIPLY, false},
      {VK_ADD, false},        {VK_SUBTRACT, false},  {VK_DECIMAL, false},   {VK_DIVIDE, true},
      {VK_RETURN, false},     {VK_ESCAPE, false},    {VK_BACK, false},      {VK_TAB, false},
      {VK_SPACE, false},      {VK_PRIOR, true},      {VK_NEXT, true},       {VK_HOME, true},
      {VK_END, true},         {VK_INSERT, true},     {VK_DELETE, true},     {VK_LEFT, true},
      {VK_UP, true},          {VK_RIGHT, true},      {VK_DOWN, true},       {VK_OEM_1, false},
      {VK_OEM_PLUS, false},   {VK_OEM_COMMA, false}, {VK_OEM_MINUS, false}, {VK_OEM_PERIOD, false},
      {VK_OEM_2, false},      {VK_OEM_3, false},     {VK_OEM_4, false},     {VK_OEM_5, false},
      {VK_OEM_6, false},      {VK_OEM_7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    gSeen.clear();
    drv::KeyPress(a_, c.vk);
    Settle();
    auto keys = Of(a_, {WM_KEYDOWN, WM_KEYUP});
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].msg, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(c.vk));
    EXPECT_EQ(LOWORD(keys[0].lParam), 1);  // repeat count
    EXPECT_EQ((keys[0].lParam & kExtended) != 0, c.extended);
    EXPECT_EQ(keys[1].msg, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(c.vk));
    // A key-up always reports the key as down before and now released, so both bits must be set.
    EXPECT_TRUE(keys[1].lParam & kWasDown);
    EXPECT_TRUE(keys[1].lParam & kReleased);
  }
}

TEST_F(InputTest, TranslationMakesCharactersFromKeysAndModifiers) {
  struct Case {
    int vk;
    unsigned modifiers;
    UINT downMsg;
    std::string chars;
  };
  // Alt turns the key and its character into system messages, and F10 is a system key even without
  // Alt. Delete and F10 make no character at all. The number pad's 5 gives a digit only while Num
  // Lock is on.
  const Case cases[] = {
      {'Q', drv::kNoModifier, WM_KEYDOWN, "q"},  {'Q', drv::kShift, WM_KEYDOWN, "Q"},
      {'C', drv::kControl, WM_KEYDOWN, "\x03"},  {'F', drv::kAlt, WM_SYSKEYDOWN, "f"},
      {VK_OEM_1, drv::kShift, WM_KEYDOWN, ":"},  {'2', drv::kShift, WM_KEYDOWN, "@"},
      {VK_NUMPAD5, drv::kNoModifier, WM_KEYDOWN, "5"}, {VK_RETURN, drv::kNoModifier, WM_KEYDOWN, "\r"},
      {VK_DELETE, drv::kNoModifier, WM_KEYDOWN, ""},   {VK_F10, drv::kNoModifier, WM_SYSKEYDOWN, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    gSeen.clear();
    drv::KeyPress(a_, c.vk, c.modifiers);
    Settle();
    auto downs = Of(a_, {WM_KEYDOWN, WM_SYSKEYDOWN});
    // With a modifier, the modifier's own key-down comes first in the list, so the key under test
    // is looked up by its code and not by position.
    auto it = std::find_if(downs.begin(), downs.end(), [&](const Seen& s) { return s.wParam == static_cast<WPARAM>(c.vk); });
    ASSERT_NE(it, downs.end());
    EXPECT_EQ(it->msg, c.downMsg);
    // Only Alt sets the context bit. F10 arrives as WM_SYSKEYDOWN with the bit clear, which is why
    // the message and the bit are checked separately.
    EXPECT_EQ((it->lParam & kAltContext) != 0, c.modifiers == drv::kAlt);
    EXPECT_EQ(Chars(a_), c.chars);
  }
}

TEST_F(InputTest, TypedChineseArrivesAsTwoGbkBytesInOrder) {
  drv::TypeText(a_, "aZ1!中文");
  Settle();
  EXPECT_EQ(Chars(a_), "aZ1!中文");
  // Pins the literals to GBK: if they were compiled in another encoding, the comparison above
  // would be against the wrong bytes.
  EXPECT_EQ(std::string("中"), "\xD6\xD0");  // the lead byte comes first
}

TEST_F(InputTest, KeyStateTogglesAndRepeats) {
  // The low bit of a key state is the toggle. Num Lock has to read as on for the number pad to
  // type digits.
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 1);
  int caps = GetKeyState(VK_CAPITAL) & 1;
  drv::KeyPress(a_, VK_CAPITAL);
  Settle();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, caps ^ 1);
  drv::KeyPress(a_, 'Q');
  Settle();
  // Caps Lock was just flipped, so a start with it on now gives a lower-case letter, and a start
  // with it off an upper-case one. The test works from either state and puts it back.
  EXPECT_EQ(Chars(a_), caps ? "q" : "Q");
  drv::KeyPress(a_, VK_CAPITAL);
  Settle();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, caps);

  gSeen.clear();
  drv::KeyDown(a_, 'R');
  // The asynchronous state changes as soon as the key does, so it is read before the loop runs,
  // whereas GetKeyState is read after Settle. A held key sets the top bit, which makes the SHORT
  // negative.
  EXPECT_LT(GetAsyncKeyState('R'), 0);
  drv::KeyDown(a_, 'R');
  drv::KeyUp(a_, 'R');
  EXPECT_GE(GetAsyncKeyState('R'), 0);
  Settle();
  EXPECT_GE(GetKeyState('R'), 0);
  auto downs = Of(a_, {WM_KEYDOWN});
  // A second key-down with no key-up between is an auto-repeat: both arrive, and only the second
  // reports the key as already down.
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_FALSE(downs[0].lParam & kWasDown);
  EXPECT_TRUE(downs[1].lParam & kWasDown);
}

// Alt+Tab: the window manager takes the Alt key-up to another program's
// window. Coming back nothing is held, so typing reaches an edit and F-keys
// arrive as plain keys, not as Alt combinations.
TEST_F(InputTest, KeysHeldWhenTheFocusLeftAreUpWhenItReturns) {
  HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, a_, nullptr, nullptr, nullptr);
  SetFocus(edit);
  drv::KeyDown(a_, VK_MENU);
  drv::KeyDown(a_, VK_TAB);
  Settle();
  ASSERT_LT(GetKeyState(VK_MENU), 0);
  ASSERT_TRUE(drv::LeaveProgram());
  ASSERT_TRUE(drv::ReturnToProgram(a_));
  // Alt is checked both as the generic key and as the left one, since either code may be asked for
  // and they must agree.
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_GE(GetKeyState(VK_LMENU), 0);
  EXPECT_GE(GetAsyncKeyState(VK_TAB), 0);

  drv::TypeText(a_, "12");
  Settle();
  char text[16] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "12");

  SetFocus(a_);
  gSeen.clear();
  drv::KeyPress(a_, VK_F5);
  Settle();
  ASSERT_EQ(Of(a_, {WM_KEYDOWN}).size(), 1u);
  EXPECT_EQ(Of(a_, {WM_KEYDOWN})[0].wParam, static_cast<WPARAM>(VK_F5));
  // If Alt were still taken as held, F5 would come as WM_SYSKEYDOWN and not as WM_KEYDOWN.
  EXPECT_TRUE(Of(a_, {WM_SYSKEYDOWN}).empty());
  DestroyWindow(edit);
}

// A window switch of the window manager (Alt+F4 closing one of our windows,
// the focus moving to another of ours) keeps the Alt's key-up: the next key
// reports Alt up, and the state follows it, so typing types.
TEST_F(InputTest, AModifierReleasedWhereTheProgramDidNotSeeItIsUpAtTheNextKey) {
  drv::KeyDown(a_, VK_MENU);
  Settle();
  ASSERT_LT(GetKeyState(VK_MENU), 0);
  drv::KeyReleasedElsewhere(VK_MENU);
  gSeen.clear();
  drv::TypeText(a_, "c5");
  Settle();
  EXPECT_EQ(Chars(a_), "c5");
  // Two plain characters from two plain key-downs: a leftover Alt would have turned them into
  // system messages, and an extra key-down would mean a modifier was made up on the way.
  EXPECT_EQ(Of(a_, {WM_CHAR}).size(), 2u);
  EXPECT_EQ(Of(a_, {WM_KEYDOWN}).size(), 2u);
  EXPECT_TRUE(Of(a_, {WM_SYSKEYDOWN, WM_SYSCHAR}).empty());
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_GE(GetAsyncKeyState(VK_LMENU), 0);
}

// Keys typed ahead of the loop: each message sees the keys as they were when
// it was made, not as they are by the time it is handled.
std::vector<std::pair<UINT, bool>> gCtrlSeen;  // message, Ctrl down per GetKeyState

// Notes the Ctrl state at the moment each message is handled. Button-up is not recorded, so a
// click adds one entry.
LRESULT CALLBACK CtrlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_LBUTTONDOWN || msg == WM_USER)
    gCtrlSeen.push_back({msg, GetKeyState(VK_CONTROL) < 0});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(InputTest, KeyStateIsTheOneOfTheMessageBeingHandled) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CtrlProc;
  wc.lpszClassName = "KxCtrlState";
  RegisterClassA(&wc);
  HWND w = Make("KxCtrlState", 500, 300);
  SetFocus(w);
  Settle();
  gCtrlSeen.clear();
  // Ctrl down, C down, C up and Ctrl up are all queued before the loop runs. By then Ctrl is
  // physically up, so the C entries are right only if the state travels with the messages.
  drv::KeyPress(w, 'C', drv::kControl);
  drv::Click(w, 5, 5);
  // A posted Ctrl key-down is no key the user holds.
  PostMessageA(w, WM_KEYDOWN, VK_CONTROL, 0);
  PostMessageA(w, WM_USER, 0, 0);
  Settle();
  // Posted messages are taken from the queue before keyboard and mouse input, so the two posted
  // last are handled first.
  const std::vector<std::pair<UINT, bool>> expected = {
      {WM_KEYDOWN, false},  // the posted key-down: nothing is held
      {WM_USER, false},
      {WM_KEYDOWN, true},   // Ctrl
      {WM_KEYDOWN, true},   // C
      {WM_KEYUP, true},     // C
      {WM_KEYUP, false},    // Ctrl
      {WM_LBUTTONDOWN, false},
  };
  EXPECT_EQ(gCtrlSeen, expected);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  DestroyWindow(w);
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndFocusMessagesPair) {
  HWND child = CreateWindowExA(0, "KxInput", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a_, nullptr, nullptr, nullptr);
  gSeen.clear();
  EXPECT_EQ(SetFocus(child), a_);
  // WM_KILLFOCUS names the window that gains the focus and WM_SETFOCUS the one that loses it, so
  // the pair must point at each other.
  ASSERT_EQ(Of(a_, {WM_KILLFOCUS}).size(), 1u);
  EXPECT_EQ(Of(a_, {WM_KILLFOCUS})[0].wParam, reinterpret_cast<WPARAM>(child));
  ASSERT_EQ(Of(child, {WM_SETFOCUS}).size(), 1u);
  EXPECT_EQ(Of(child, {WM_SETFOCUS})[0].wParam, reinterpret_cast<WPARAM>(a_));
  EXPECT_EQ(GetFocus(), child);

  drv::KeyPress(a_, 'K');  // delivered to the top-level widget, handled by the focus window
  // keybd_event names no window, so only the focus decides who gets this key.
  keybd_event('J', 0, 0, 0);
  keybd_event('J', 0, KEYEVENTF_KEYUP, 0);
  Settle();
  EXPECT_EQ(Chars(child), "kj");
  EXPECT_TRUE(Chars(a_).empty());

  gSeen.clear();
  SetFocus(b_);  // another top-level window: activation moves too
  EXPECT_EQ(GetActiveWindow(), b_);
  ASSERT_FALSE(Of(a_, {WM_ACTIVATE}).empty());
  // The low word holds the activation state; the high word tells whether the window is minimized.
  // The gaining window reports WA_ACTIVE and not WA_CLICKACTIVE because no click was involved.
  EXPECT_EQ(LOWORD(Of(a_, {WM_ACTIVATE})[0].wParam), WA_INACTIVE);
  ASSERT_FALSE(Of(b_, {WM_ACTIVATE}).empty());
  EXPECT_EQ(LOWORD(Of(b_, {WM_ACTIVATE})[0].wParam), WA_ACTIVE);
  // The focus was on the child, so the child is told of the loss although its top-level parent is
  // the one deactivated.
  EXPECT_EQ(Of(child, {WM_KILLFOCUS}).size(), 1u);

  // The host still delivers keys to the window it last activated while the
  // new one comes up; they belong to the focus window all the same, as typing
  // ahead into a window that has just opened must not lose keys.
  gSeen.clear();
  drv::KeyPress(a_, 'U');
  Settle();
  EXPECT_EQ(Chars(b_), "u");
  EXPECT_TRUE(Chars(a_).empty());
  EXPECT_TRUE(Chars(child).empty());

  // Typed ahead: keys still waiting in the queue when the focus moves go to
  // the new focus window.
  gSeen.clear();
  SetFocus(child);
  drv::KeyPress(a_, 'C');
  SetFocus(b_);
  drv::KeyPress(a_, 'U');
  Settle();
  EXPECT_EQ(Chars(b_), "cu");
  EXPECT_TRUE(Chars(child).empty());
}

TEST_F(InputTest, ClicksCarryButtonsModifiersAndClientCoordinates) {
  drv::Click(a_, 12, 34);
  drv::Click(a_, 5, 6, drv::Button::kRight, drv::kShift);
  Settle();
  auto mouse = Of(a_, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP});
  ASSERT_EQ(mouse.size(), 4u);
  EXPECT_EQ(mouse[0].msg, static_cast<UINT>(WM_LBUTTONDOWN));
  // The key flags show the state after the event: a press includes its own button, and the release
  // below no longer does.
  EXPECT_EQ(mouse[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(GET_X_LPARAM(mouse[0].lParam), 12);
  EXPECT_EQ(GET_Y_LPARAM(mouse[0].lParam), 34);
  EXPECT_EQ(mouse[1].msg, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(mouse[1].wParam, 0u);
  EXPECT_EQ(mouse[2].msg, static_cast<UINT>(WM_RBUTTONDOWN));
  EXPECT_EQ(mouse[2].wParam, static_cast<WPARAM>(MK_RBUTTON | MK_SHIFT));
  EXPECT_EQ(mouse[3].msg, static_cast<UINT>(WM_RBUTTONUP));

  auto cursor = Of(a_, {WM_SETCURSOR});
  ASSERT_FALSE(cursor.empty());
  // The low word of WM_SETCURSOR is the hit-test result and the high word the mouse message that
  // caused it, here the first press.
  EXPECT_EQ(LOWORD(cursor[0].lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(cursor[0].lParam), WM_LBUTTONDOWN);
}

TEST_F(InputTest, SyntheticMouseEventsTakeTheSamePath) {
  SetCursorPos(120, 80);  // client (20, 30) of a_
  Settle();
  // Drops the move caused by placing the pointer, so that exactly the three events below are
  // counted.
  gSeen.clear();
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  // Without the absolute flag the move is relative: client x 20 becomes 25, and y stays 30.
  mouse_event(MOUSEEVENTF_MOVE, 5, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Settle();
  auto mouse = Of(a_, {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP});
  ASSERT_EQ(mouse.size(), 3u);
  struct Expected {
    UINT msg;
    WPARAM keys;
    int x;
  };
  const Expected expected[] = {{WM_LBUTTONDOWN, MK_LBUTTON, 20}, {WM_MOUSEMOVE, MK_LBUTTON, 25}, {WM_LBUTTONUP, 0, 25}};
  for (size_t i = 0; i < mouse.size(); ++i) {
    EXPECT_EQ(mouse[i].msg, expected[i].msg) << i;
    EXPECT_EQ(mouse[i].wParam, expected[i].keys) << i;
    EXPECT_EQ(GET_X_LPARAM(mouse[i].lParam), expected[i].x) << i;
    EXPECT_EQ(GET_Y_LPARAM(mouse[i].lParam), 30) << i;
  }
}

TEST_F(InputTest, ClickActivatesUnlessTheWindowDeclines) {
  struct Case {
    const char* cls;
    bool activates;
  };
  for (const Case& c : {Case{"KxInput", true}, Case{"KxPalette", false}}) {
    SCOPED_TRACE(c.cls);
    HWND w = Make(c.cls, 500, 300);
    // Creating the window may have activated it, so a_ is made active again; otherwise the click
    // would have nothing to change.
    SetActiveWindow(a_);
    gSeen.clear();
    drv::Click(w, 10, 10);
    Settle();
    EXPECT_EQ(GetActiveWindow(), c.activates ? w : a_);
    // MA_NOACTIVATE declines only the activation, so the click itself must still arrive in both
    // cases.
    EXPECT_EQ(Of(w, {WM_LBUTTONDOWN}).size(), 1u);
    DestroyWindow(w);
  }
}

TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
  struct Case {
    const char* cls;
    std::vector<UINT> expected;
  };
  const Case cases[] = {
      {"KxInputDbl", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {"KxInput", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    HWND w = Make(c.cls, 500, 300);
    gSeen.clear();
    drv::Click(w, 10, 10);
    // One pixel off still counts as the same place for a double click. With CS_DBLCLKS the second
    // press is replaced by WM_LBUTTONDBLCLK, not followed by it.
    drv::Click(w, 11, 10);
    Settle();
    std::vector<UINT> got;
    for (const Seen& s : Of(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK})) got.push_back(s.msg);
    EXPECT_EQ(got, c.expected);
    DestroyWindow(w);
  }
}

TEST_F(InputTest, WheelReportsNotchesInScreenCoordinates) {
  drv::Wheel(a_, 5, 6, 120);
  drv::Wheel(a_, 5, 6, -240);
  Settle();
  auto wheel = Of(a_, {WM_MOUSEWHEEL});
  ASSERT_EQ(wheel.size(), 2u);
  // One notch is 120, and the signed high word of wParam carries it, so -240 is two notches
  // towards the user.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), 120);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[1].wParam), -240);
  // Unlike the button messages, the wheel reports screen coordinates: 100 + 5 and 50 + 6.
  EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 105);
  EXPECT_EQ(GET_Y_LPARAM(wheel[0].lParam), 56);
}

TEST_F(InputTest, CaptureRedirectsTheMouse) {
  EXPECT_EQ(SetCapture(a_), nullptr);
  EXPECT_EQ(GetCapture(), a_);
  drv::MouseMove(b_, 1, 2);  // b_ is 200 pixels right of a_
  Settle();
  auto moves = Of(a_, {WM_MOUSEMOVE});
  ASSERT_EQ(moves.size(), 1u);
  // Client x 1 of b_ is screen 301, which is 201 from a_'s left edge at 100. Captured positions
  // may lie outside the window, whose width is only 120.
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 201);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 2);
  EXPECT_TRUE(Of(b_, {WM_MOUSEMOVE}).empty());
  ReleaseCapture();
  // WM_CAPTURECHANGED is sent during ReleaseCapture, so it is there without another Settle.
  EXPECT_EQ(Of(a_, {WM_CAPTURECHANGED}).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, DisabledWindowsTakeNoInput) {
  EnableWindow(a_, FALSE);
  // Disabling the window that has the focus takes the focus away, which leaves the key below
  // without a receiver.
  EXPECT_EQ(GetFocus(), nullptr);
  drv::Click(a_, 1, 1);
  drv::KeyPress(a_, 'X');
  Settle();
  EXPECT_TRUE(Of(a_, {WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR}).empty());
  EnableWindow(a_, TRUE);
}

TEST_F(InputTest, CaptionAnswerLetsTheUserDragTheWindow) {
  HWND w = Make("KxCaption", 400, 200);
  // Client y 5 lies in the strip that CaptionProc reports as caption, so the press is a non-client
  // one and starts a window move.
  drv::MouseDown(w, 5, 5);
  Settle();  // WM_NCLBUTTONDOWN reaches DefWindowProc
  drv::MouseMove(w, 35, 45);
  drv::MouseUp(w, 35, 45);
  Settle();
  RECT r;
  GetWindowRect(w, &r);
  // The pointer went from (5, 5) to (35, 45), 30 right and 40 down, so the corner moves from (400,
  // 200) to (430, 240).
  EXPECT_EQ(r.left, 430);
  EXPECT_EQ(r.top, 240);
  EXPECT_TRUE(Of(w, {WM_LBUTTONDOWN}).empty());
  DestroyWindow(w);
}

TEST_F(InputTest, TrackingReportsHoverAndLeaveOnce) {
  drv::MouseMove(a_, 3, 3);
  Settle();
  // Asks for both reports at once, with a hover time of 20 milliseconds to keep the wait short.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, a_, 20};
  ASSERT_TRUE(TrackMouseEvent(&track));
  drv::MouseMove(a_, 4, 3);
  ASSERT_TRUE(drv::PumpUntil([&] { return !Of(a_, {WM_MOUSEHOVER}).empty(); }, 2000));
  EXPECT_EQ(GET_X_LPARAM(Of(a_, {WM_MOUSEHOVER})[0].lParam), 4);
  // Out, in and out again: the first exit uses up the leave request, so the second must not
  // report. The hover is also reported only once per request.
  drv::MouseMove(b_, 3, 3);
  drv::MouseMove(a_, 3, 3);
  drv::MouseMove(b_, 3, 3);
  Settle();
  EXPECT_EQ(Of(a_, {WM_MOUSELEAVE}).size(), 1u);
  EXPECT_EQ(Of(a_, {WM_MOUSEHOVER}).size(), 1u);
}

TEST_F(InputTest, APopupMenuHoldsTheMouseLikeACapture) {
  drv::MouseMove(a_, 3, 3);
  Settle();
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a_, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  // The host takes the pointer from the window under it as the menu opens;
  // the window keeps its hover state (a menu bar its hot item) meanwhile.
  drv::AnswerNextMenu({}, [this] { drv::MouseLeaveProgram(a_); });
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 1, "x");
  POINT at{3, 3};
  ClientToScreen(a_, &at);
  // The call runs its own message loop and returns only after the menu has closed, so the answer
  // has to be set up beforehand.
  TrackPopupMenu(popup, TPM_RETURNCMD, at.x, at.y, 0, a_, nullptr);
  DestroyMenu(popup);
  Settle();
  EXPECT_TRUE(Of(a_, {WM_MOUSELEAVE}).empty());
  // Once the menu is gone, moving away leaves the window as usual.
  drv::MouseMove(b_, 3, 3);
  Settle();
  // The single leave shows that the request outlived the menu and was neither used up nor reported
  // late.
  EXPECT_EQ(Of(a_, {WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(InputTest, CursorPositionHonoursTheClip) {
  RECT clip{10, 20, 110, 220};
  ClipCursor(&clip);
  SetCursorPos(500, 5);
  POINT p;
  GetCursorPos(&p);
  // The right and bottom edges of a clip are exclusive: x 500 stops at 109, one short of 110,
  // while y 5 is raised to the top edge, 20.
  EXPECT_EQ(p.x, 109);
  EXPECT_EQ(p.y, 20);
  // A box given with its edges reversed confines as the same box put right;
  // an empty one holds the pointer on its corner.
  const struct {
    RECT clip;
    POINT expected;
  } boxes[] = {{{110, 220, 10, 20}, {109, 20}}, {{50, 60, 50, 60}, {50, 60}}};
  for (const auto& box : boxes) {
    ClipCursor(&box.clip);
    SetCursorPos(500, 5);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, box.expected.x);
    EXPECT_EQ(p.y, box.expected.y);
  }
  // Null lifts the clip. It would otherwise stay in force for the tests that follow, since it
  // belongs to no window.
  ClipCursor(nullptr);
  SetCursorPos(500, 5);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 500);
  EXPECT_EQ(p.y, 5);
  EXPECT_NE(LoadCursorA(nullptr, IDC_CROSS), nullptr);
  HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
  SetCursor(cross);
  EXPECT_EQ(GetCursor(), cross);
}

}  // namespace

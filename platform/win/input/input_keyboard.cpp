// Keyboard input: virtual-key codes, key state, key messages and their
// translation to WM_CHAR.
#include <array>
#include <deque>

#include "platform/win/desktop/desktop_client.h"
#include "platform/win/shell/drag_loop.h"
#include "platform/win/input/input.h"
#include <QTimer>

#include "platform/win/input/input_flags.h"
#include "platform/win/input/input_internal.h"
#include "platform/win/window/message_queue.h"
#include "platform/win/window/messages.h"
#include "platform/win/window/window_system.h"

namespace platform {
namespace {

struct KeyPair {
  int qt;
  int vk;
};

// Keys off the keypad; where two Qt keys share a virtual key the unshifted one
// comes first (QtKeyFromVirtualKey takes the first).
constexpr KeyPair kMainKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE},         {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},           {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Return, VK_RETURN},         {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},         {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Pause, VK_PAUSE},           {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Clear, VK_CLEAR},           {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},               {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},                 {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},             {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},         {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},       {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},            {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_NumLock, VK_NUMLOCK},       {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Menu, VK_APPS},             {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},          {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Help, VK_HELP},             {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Semicolon, VK_OEM_1},       {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},        {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},       {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},       {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},     {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},           {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},       {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},     {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},       {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},      {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Exclam, '1'},               {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},           {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},              {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},            {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},            {Qt::Key_ParenRight, '0'},
};

// Keys as they arrive from the keypad (with Num Lock on; with it off the
// keypad sends the navigation keys above).
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

// What the keys of the US layout type, without and with Shift.
struct LayoutKey {
  int vk;
  char plain;
  char shifted;
};
constexpr LayoutKey kLayout[] = {
    {VK_SPACE, ' ', ' '},        {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'},    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},      {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'},        {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},
    {VK_MULTIPLY, '*', '*'},     {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},       {VK_RETURN, '\r', '\r'},   {VK_BACK, '\b', '\b'},     {VK_TAB, '\t', '\t'},
    {VK_ESCAPE, '\x1b', '\x1b'},
};
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

constexpr BYTE kDownBit = 0x80;
constexpr BYTE kToggleBit = 0x01;

// lParam of key messages.
constexpr LPARAM kExtendedBit = 1 << 24;
constexpr LPARAM kContextBit = 1 << 29;
constexpr LPARAM kPreviousStateBit = 1 << 30;
constexpr LPARAM kTransitionBit = static_cast<LPARAM>(1u << 31);

KeyStateTable& KeyState() {
  static KeyStateTable state = [] {
    KeyStateTable s{};
    s[VK_NUMLOCK] = kToggleBit;  // keypad digits type digits unless told otherwise
    return s;
  }();
  return state;
}

// The state the last input message taken from the queue carried.
KeyStateTable& RetrievedKeyState() {
  static KeyStateTable state = KeyState();
  return state;
}

// What GetKeyState answers. While input waits in the queue, the state the
// last input message taken out carried; with none waiting, nothing has
// happened to the keys that the program has not seen, so the live state.
const KeyStateTable& MessageKeyState() { return InputWaiting() ? RetrievedKeyState() : KeyState(); }

bool Down(int vk) { return KeyState()[vk & 0xFF] & kDownBit; }

// Text of keys whose key event carried none, from the US layout.
std::string LayoutText(int vk) {
  bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL), alt = Down(VK_MENU);
  bool caps = KeyState()[VK_CAPITAL] & kToggleBit;
  if (ctrl && !alt) {
    if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(vk - 'A' + 1));
    if (vk == VK_OEM_4) return "\x1b";
    if (vk == VK_OEM_5) return "\x1c";
    if (vk == VK_OEM_6) return "\x1d";
    if (vk == VK_RETURN) return "\n";
    if (vk == VK_BACK) return "\x7f";
    return {};
  }
  if (vk >= 'A' && vk <= 'Z') return std::string(1, static_cast<char>(shift != caps ? vk : vk - 'A' + 'a'));
  if (vk >= '0' && vk <= '9') return std::string(1, shift ? kShiftedDigits[vk - '0'] : static_cast<char>(vk));
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return std::string(1, static_cast<char>('0' + vk - VK_NUMPAD0));
  for (const LayoutKey& k : kLayout)
    if (k.vk == vk) return std::string(1, shift ? k.shifted : k.plain);
  return {};
}

// Text recorded with each key-down message until TranslateMessage takes it.
struct PendingText {
  MSG key;
  std::string text;
};
constexpr size_t kPendingTextLimit = 64;

std::deque<PendingText>& PendingTexts() {
  static auto* texts = new std::deque<PendingText>;
  return *texts;
}

// Not by window: a queued key follows the focus.
bool SameKeyMessage(const MSG& a, const MSG& b) {
  return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam && a.time == b.time;
}

// Keys belong to the focus window whichever of our windows the host handed
// them to: the host's idea of the active window lags behind SetFocus, and a
// key typed while a new window comes up would otherwise go to the old one.
HWND KeyTarget(HWND host) {
  if (HWND focus = GetFocus()) return focus;
  return FindWindowRecord(host) ? host : nullptr;
}

void SetDown(int vk, bool down) {
  BYTE& s = KeyState()[vk & 0xFF];
  s = down ? (s | kDownBit) : (s & ~kDownBit);
}

}  // namespace

int VirtualKeyFromQt(int qtKey, bool keypad) {
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    for (const KeyPair& k : kKeypadKeys)
      if (k.qt == qtKey) return k.vk;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
  for (const KeyPair& k : kMainKeys)
    if (k.qt == qtKey) return k.vk;
  return 0;
}

int QtKeyFromVirtualKey(int vk, bool* keypad) {
  *keypad = false;
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + (vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    *keypad = true;
    return Qt::Key_0 + (vk - VK_NUMPAD0);
  }
  for (const KeyPair& k : kKeypadKeys) {
    if (k.vk == vk && vk != VK_RETURN) {
      *keypad = true;
      return k.qt;
    }
  }
  for (const KeyPair& k : kMainKeys)
    if (k.vk == vk) return k.qt;
  return 0;
}

bool IsExtendedKey(int vk, bool keypad) {
  if (keypad) return vk == VK_RETURN || vk == VK_DIVIDE;
  switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_NUMLOCK: case VK_SNAPSHOT:
    case VK_DIVIDE: case VK_LWIN: case VK_RWIN: case VK_APPS: case VK_RCONTROL: case VK_RMENU:
      return true;
  }
  return false;
}

void SetKeyDown(int vk, bool down) { SetDown(vk, down); }

const KeyStateTable& LiveKeyState() { return KeyState(); }

void KeyStateRetrieved(const KeyStateTable& state) { RetrievedKeyState() = state; }

namespace {

struct Modifier {
  Qt::KeyboardModifier host;
  int vk, left, right;
};
constexpr Modifier kModifiers[] = {{Qt::ShiftModifier, VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                                   {Qt::ControlModifier, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                                   {Qt::AltModifier, VK_MENU, VK_LMENU, VK_RMENU}};

}  // namespace

void FollowHostModifiers(Qt::KeyboardModifiers held) {
  for (const Modifier& m : kModifiers) {
    const bool host = held & m.host;
    if (host == Down(m.vk)) continue;
    SetDown(m.vk, host);
    if (host) {
      SetDown(m.left, true);
    } else {
      SetDown(m.left, false);
      SetDown(m.right, false);
    }
  }
}

void SyncKeysWithHost(Qt::KeyboardModifiers held) {
  const KeyStateTable before = KeyState();
  for (int vk = 0; vk < 256; ++vk) {
    // The mouse buttons: left, right, middle and the two side buttons.
    bool mouseButton = vk == VK_LBUTTON || vk == VK_RBUTTON || (vk >= VK_MBUTTON && vk <= VK_MBUTTON + 2);
    if (!mouseButton) SetDown(vk, false);
  }
  for (const Modifier& m : kModifiers) {
    if (!(held & m.host)) continue;
    SetDown(m.vk, true);
    // The side that was down stays down; a key pressed elsewhere counts as the left one.
    bool right = (before[m.right] & kDownBit) && !(before[m.left] & kDownBit);
    SetDown(right ? m.right : m.left, true);
  }
  if (!InputWaiting()) RetrievedKeyState() = KeyState();
  // Once the events before it are handled, the input states these key-ups
  // would have ended end.
  QTimer::singleShot(0, [] { EndInputFlagsAtRest(); });
}

void KeyInput(HWND host, int vk, bool down, bool extended, const std::string& text) {
  vk &= 0xFF;
  bool wasDown = Down(vk);
  SetDown(vk, down);
  if (vk == VK_SHIFT) SetDown(VK_LSHIFT, down);
  if (vk == VK_CONTROL) SetDown(VK_LCONTROL, down);
  if (vk == VK_MENU) SetDown(VK_LMENU, down);
  if (down && !wasDown && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL))
    KeyState()[vk] ^= kToggleBit;
  if (DragLoopTakesKey(vk, down)) return;

  HWND target = KeyTarget(host);
  if (!target || InputBlocked(target)) return;
  bool alt = Down(VK_MENU) || (vk == VK_MENU && !down);
  bool sys = (alt && !Down(VK_CONTROL)) || vk == VK_F10;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lParam = 1;
  if (extended) lParam |= kExtendedBit;
  if (alt && !Down(VK_CONTROL)) lParam |= kContextBit;
  if (!down || wasDown) lParam |= kPreviousStateBit;
  if (!down) lParam |= kTransitionBit;
  MSG key = QueueInputMessage(target, msg, static_cast<WPARAM>(vk), lParam);
  if (!down) return;
  std::string typed = (text.empty() || Down(VK_CONTROL)) ? LayoutText(vk) : text;
  if (typed.empty()) return;
  auto& pending = PendingTexts();
  pending.push_back(PendingText{key, typed});
  if (pending.size() > kPendingTextLimit) pending.pop_front();
}

void TextInput(HWND host, const std::string& gbk) {
  HWND target = KeyTarget(host);
  if (!target || InputBlocked(target)) return;
  for (char c : gbk) QueueInputMessage(target, WM_CHAR, static_cast<BYTE>(c), 1);
}

}  // namespace platform

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
    return msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
  }
  std::string text;
  bool found = false;
  auto& pending = platform::PendingTexts();
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (platform::SameKeyMessage(it->key, *msg)) {
      text = it->text;
      pending.erase(it);
      found = true;
      break;
    }
  }
  if (!found) text = platform::LayoutText(static_cast<int>(msg->wParam));
  UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  for (char c : text) PostMessageA(msg->hwnd, charMsg, static_cast<BYTE>(c), msg->lParam);
  return TRUE;
}

SHORT GetKeyState(int vk) {
  BYTE s = platform::MessageKeyState()[vk & 0xFF];
  return static_cast<SHORT>(((s & platform::kDownBit) ? 0x8000 : 0) | (s & platform::kToggleBit));
}

SHORT GetAsyncKeyState(int vk) {
  return static_cast<SHORT>((platform::KeyState()[vk & 0xFF] & platform::kDownBit) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state256) {
  if (!state256) return FALSE;
  const platform::KeyStateTable& table = platform::MessageKeyState();
  std::copy(table.begin(), table.end(), state256);
  return TRUE;
}

void keybd_event(BYTE vk, BYTE, DWORD flags, ULONG_PTR) {
  if (platform::desktop::RouteKey(vk, flags)) return;
  HWND host = GetActiveWindow();
  platform::KeyInput(host, vk, !(flags & KEYEVENTF_KEYUP), (flags & KEYEVENTF_EXTENDEDKEY) != 0, std::string());
}

// The predefined "Edit" window class: a one-line edit field drawn with GDI on
// its own window. The text is the window text; this file keeps the caret, the
// selection, the margins and the font beside it.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/shell/common_controls.h"
#include "platform/win/window/system_classes.h"
#include "platform/win/winapi.h"

namespace {

// Implements a single-line text field as a window procedure plus helpers. The window itself holds
// the text, and a heap-allocated state record per window holds what the text alone cannot tell:
// caret, selection, scroll, margins, font and limit. Typed, pasted and deleted text all ends in
// one replace-the-selection step, which stores the new text, collapses the selection and then
// scrolls and repaints. Offsets are in bytes, so movement goes through boundary helpers that step
// over double-byte characters. Helpers reread the window text when they need it, so the text must
// be stored before the caret is measured.
constexpr char kEditClass[] = "Edit";
constexpr int kDefaultMargin = 1;
constexpr int kDefaultLimit = 30000;
// One below the largest int, so a text of this length plus its terminating NUL can still be
// counted in an int.
constexpr int kLargestLimit = 0x7FFFFFFE;
constexpr BYTE kBackspace = 0x08, kCtrlC = 0x03, kCtrlV = 0x16, kCtrlX = 0x18;

// One record per window, allocated on WM_NCCREATE and freed on WM_NCDESTROY. Caret and anchor may
// stand in either order; equal values mean there is no selection. The font is only borrowed:
// nothing here deletes it.
struct EditState {
  HFONT font = nullptr;
  int leftMargin = kDefaultMargin;
  int rightMargin = kDefaultMargin;
  int caret = 0;   // byte offset
  int anchor = 0;  // the other end of the selection
  int scroll = 0;  // pixels of text hidden at the left
  int limit = kDefaultLimit;
  // Zero means no character is half typed.
  BYTE pendingLead = 0;  // the first byte of a double-byte character being typed
};

// The lead-byte range of GBK. A trail byte can fall in the same range, so this is meaningful only
// for a byte known to start a character.
bool IsLeadByte(BYTE b) { return b >= 0x81 && b <= 0xFE; }

// The pointer lives in the window's extra bytes at index 0. It is null before WM_NCCREATE and
// again once WM_NCDESTROY has cleared it.
EditState* StateOf(HWND hwnd) { return reinterpret_cast<EditState*>(GetWindowLongPtrA(hwnd, 0)); }

std::string TextOf(HWND hwnd) {
  // One byte more than the length, because GetWindowTextA writes a terminating NUL; the resize
  // below cuts it off again.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  int n = GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

// Stores the text without going through the (possibly replaced) window procedure.
void StoreText(HWND hwnd, const std::string& text) {
  // Sending WM_SETTEXT instead would reach this class's own handler, which resets caret, selection
  // and scroll in the middle of an edit.
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Character boundaries: the offset of the character before / after `at`.
int PrevBoundary(const std::string& s, int at) {
  // Scans from the start because a trail byte can look like a lead byte or an ASCII letter, so
  // stepping back is ambiguous. For the bytes B0 A1 41, at 3 gives 2 and at 2 gives 0. At 0 the
  // result stays 0.
  int i = 0, last = 0;
  while (i < at) {
    last = i;
    i += IsLeadByte(static_cast<BYTE>(s[static_cast<size_t>(i)])) && i + 1 < static_cast<int>(s.size()) ? 2 : 1;
  }
  return last;
}

// `at` must already be a boundary. A lead byte that is last in the string counts as one byte, so
// the result never passes the end.
int NextBoundary(const std::string& s, int at) {
  int n = static_cast<int>(s.size());
  if (at >= n) return n;
  return std::min(n, at + (IsLeadByte(static_cast<BYTE>(s[static_cast<size_t>(at)])) && at + 1 < n ? 2 : 1));
}

// The boundary at or before `at`.
int Snap(const std::string& s, int at) {
  // Out-of-range offsets are clamped first. For the bytes B0 A1, offset 1 falls inside the
  // character and yields 0, while offset 2 stays 2.
  at = std::clamp(at, 0, static_cast<int>(s.size()));
  int i = 0;
  while (i < at) {
    int next = NextBoundary(s, i);
    if (next > at) break;
    i = next;
  }
  return i;
}

// Holds a window DC with the field's font selected for as long as the object lives, so measured
// widths match the painted text. Without a DC the measurements come back as 0.
class MeasureDC {
 public:
  MeasureDC(HWND hwnd, HFONT font) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
    if (dc_ && font) SelectObject(dc_, font);
  }
  ~MeasureDC() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  int Width(const std::string& s, int bytes) const {
    SIZE size{0, 0};
    if (dc_ && bytes > 0) GetTextExtentPoint32A(dc_, s.data(), bytes, &size);
    return size.cx;
  }
  int Height() const {
    TEXTMETRICA tm{};
    if (dc_) GetTextMetricsA(dc_, &tm);
    return tm.tmHeight;
  }

 private:
  HWND hwnd_;
  HDC dc_;
};

// Put the two ends in order, since selecting leftwards leaves the caret before the anchor.
int SelStart(const EditState& st) { return std::min(st.caret, st.anchor); }
int SelEnd(const EditState& st) { return std::max(st.caret, st.anchor); }

// Keeps the caret inside the visible part of the field.
void ScrollToCaret(HWND hwnd, EditState* st) {
  std::string text = TextOf(hwnd);
  RECT client;
  GetClientRect(hwnd, &client);
  // At least 1, so a field narrower than its margins still gives a usable width.
  int room = std::max(1, static_cast<int>(client.right) - st->leftMargin - st->rightMargin);
  MeasureDC m(hwnd, st->font);
  int x = m.Width(text, st->caret);
  if (x < st->scroll) st->scroll = x;
  // Leaves the one-pixel caret in the last visible column. With room 98 and the caret at 150,
  // scroll becomes 53 and the caret is drawn 97 pixels into the visible part.
  if (x - st->scroll > room - 1) st->scroll = x - room + 1;
  st->scroll = std::max(st->scroll, 0);
}

void Changed(HWND hwnd, EditState* st) {
  ScrollToCaret(hwnd, st);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The common path for every edit: inserting is replacing an empty selection, deleting is replacing
// with an empty string. Callers check ES_READONLY themselves before coming here.
void ReplaceSelection(HWND hwnd, EditState* st, const std::string& insert) {
  std::string text = TextOf(hwnd);
  int start = SelStart(*st), end = SelEnd(*st);
  // The selected bytes are about to go, so they count as free space. With limit 10, 9 bytes of
  // text and 3 selected, room is 4. It can be negative when the text was set longer than the
  // limit, hence the max below.
  int room = st->limit - (static_cast<int>(text.size()) - (end - start));
  std::string fitted = insert.substr(0, static_cast<size_t>(std::max(room, 0)));
  fitted = fitted.substr(0, static_cast<size_t>(Snap(fitted, static_cast<int>(fitted.size()))));
  if (fitted.size() < insert.size()) MessageBeep(0);
  // Nothing to insert and nothing to remove, for example Backspace at the start of the text.
  if (fitted.empty() && start == end) return;
  text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), fitted);
  StoreText(hwnd, text);
  // Must come after the text is stored and before Changed, which measures the stored text up to
  // the new caret.
  st->caret = st->anchor = start + static_cast<int>(fitted.size());
  Changed(hwnd, st);
}

void CopySelection(HWND hwnd, const EditState& st) {
  int start = SelStart(st), end = SelEnd(st);
  // An empty selection returns before the clipboard is opened, so its contents survive.
  if (start == end || !OpenClipboard(hwnd)) return;
  std::string part = TextOf(hwnd).substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  EmptyClipboard();
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, part.size() + 1)) {
    std::memcpy(GlobalLock(block), part.c_str(), part.size() + 1);
    GlobalUnlock(block);
    // The block now belongs to the clipboard and is not freed here.
    SetClipboardData(CF_TEXT, block);
  }
  CloseClipboard();
}

void Paste(HWND hwnd, EditState* st) {
  if (!OpenClipboard(hwnd)) return;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    const char* p = static_cast<const char*>(GlobalLock(data));
    // The text is copied out before CloseClipboard because the handle is valid only until then.
    // The block size bounds the search for the NUL.
    if (p) text.assign(p, strnlen(p, GlobalSize(data)));
    GlobalUnlock(data);
  }
  CloseClipboard();
  // One line: the text up to the first line break.
  text = text.substr(0, text.find_first_of("\r\n"));
  bool digitsOnly = (GetWindowLongA(hwnd, GWL_STYLE) & ES_NUMBER) != 0;
  // A numeric field refuses the whole paste rather than filtering it: "12a" inserts nothing.
  if (digitsOnly && text.find_first_not_of("0123456789") != std::string::npos) {
    MessageBeep(0);
    return;
  }
  ReplaceSelection(hwnd, st, text);
}

void TypeChar(HWND hwnd, EditState* st, BYTE c) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  // Handled before the read-only test, so text can still be copied from a read-only field.
  if (c == kCtrlC) return CopySelection(hwnd, *st);
  if (style & ES_READONLY) return;
  if (c == kCtrlV) return Paste(hwnd, st);
  if (c == kCtrlX) {
    CopySelection(hwnd, *st);
    return ReplaceSelection(hwnd, st, std::string());
  }
  if (c == kBackspace) {
    st->pendingLead = 0;
    // With no selection, Backspace selects the character before the caret and then deletes it like
    // any other selection.
    if (st->caret == st->anchor) st->anchor = PrevBoundary(TextOf(hwnd), st->caret);
    return ReplaceSelection(hwnd, st, std::string());
  }
  if (c < ' ') return;
  // Both bytes of a double-byte character go in together, so the text never holds just the first
  // one while the second WM_CHAR is awaited.
  if (st->pendingLead) {
    std::string pair{static_cast<char>(st->pendingLead), static_cast<char>(c)};
    st->pendingLead = 0;
    return ReplaceSelection(hwnd, st, pair);
  }
  if ((style & ES_NUMBER) && (c < '0' || c > '9')) {
    MessageBeep(0);
    return;
  }
  if (IsLeadByte(c)) {
    st->pendingLead = c;
    return;
  }
  ReplaceSelection(hwnd, st, std::string(1, static_cast<char>(c)));
}

void KeyDown(HWND hwnd, EditState* st, WORD key) {
  bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  bool readOnly = (GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY) != 0;
  std::string text = TextOf(hwnd);
  int caret = st->caret;
  switch (key) {
    case VK_LEFT:
      // Without Shift, an arrow key first collapses an existing selection to its near end instead
      // of moving by a character.
      caret = (!shift && st->caret != st->anchor) ? SelStart(*st) : PrevBoundary(text, st->caret);
      break;
    case VK_RIGHT:
      caret = (!shift && st->caret != st->anchor) ? SelEnd(*st) : NextBoundary(text, st->caret);
      break;
    case VK_HOME:
      caret = 0;
      break;
    case VK_END:
      caret = static_cast<int>(text.size());
      break;
    case VK_DELETE:
      if (readOnly) return;
      // Shift+Delete cuts. Copying comes before the anchor moves, otherwise a bare caret would
      // copy the character after it.
      if (shift) CopySelection(hwnd, *st);
      if (st->caret == st->anchor) st->anchor = NextBoundary(text, st->caret);
      return ReplaceSelection(hwnd, st, std::string());
    case VK_INSERT:
      if (control)
        CopySelection(hwnd, *st);
      else if (shift && !readOnly)
        Paste(hwnd, st);
      return;
    default:
      return;
  }
  st->caret = caret;
  // With Shift the anchor stays put, so the selection grows or shrinks with the caret.
  if (!shift) st->anchor = caret;
  Changed(hwnd, st);
}

int OffsetAt(HWND hwnd, const EditState& st, int x) {
  std::string text = TextOf(hwnd);
  MeasureDC m(hwnd, st.font);
  // Turns a client x into a distance from the start of the text, the scrolled-off part included.
  int target = x - st.leftMargin + st.scroll;
  int at = 0;
  while (at < static_cast<int>(text.size())) {
    int next = NextBoundary(text, at);
    int left = m.Width(text, at), right = m.Width(text, next);
    // The nearer edge wins. For a character spanning 10 to 18 the middle is 14: target 13 puts the
    // caret before it, 14 after it.
    if (target < (left + right + 1) / 2) break;
    at = next;
  }
  return at;
}

void Paint(HWND hwnd, const EditState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  bool enabled = IsWindowEnabled(hwnd) != FALSE;
  HBRUSH background = enabled ? GetSysColorBrush(COLOR_WINDOW) : GetSysColorBrush(COLOR_BTNFACE);
  COLORREF textColor = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  SetTextColor(dc, textColor);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  if (enabled && !(style & ES_READONLY)) {
    // The parent may choose the colours, as for any edit control.
    if (HWND parent = GetParent(hwnd)) {
      // Sent after the default colours are set, so text colours the parent sets on the DC take
      // effect. A null answer keeps the default brush.
      auto chosen = reinterpret_cast<HBRUSH>(
          SendMessageA(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
      if (chosen) background = chosen;
    }
  }
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, background);
  if (st.font) SelectObject(dc, st.font);
  SetBkMode(dc, TRANSPARENT);
  std::string text = TextOf(hwnd);
  RECT clip{st.leftMargin, 0, client.right - st.rightMargin, client.bottom};
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  // Where the text's first byte would be drawn; it lies left of the margin once the field has
  // scrolled, and the clip region hides that part.
  int x0 = st.leftMargin - st.scroll;
  TextOutA(dc, x0, 0, text.c_str(), static_cast<int>(text.size()));
  bool focused = GetFocus() == hwnd;
  SIZE cell{0, 0};
  GetTextExtentPoint32A(dc, "0", 1, &cell);
  auto widthTo = [&](int bytes) {
    SIZE s{0, 0};
    if (bytes > 0) GetTextExtentPoint32A(dc, text.data(), bytes, &s);
    return static_cast<int>(s.cx);
  };
  // The selected part is drawn again over the plain text in highlight colours. Without focus
  // neither selection nor caret is shown, though both are kept.
  if (focused && st.caret != st.anchor) {
    int start = SelStart(st), end = SelEnd(st);
    RECT sel{x0 + widthTo(start), 0, x0 + widthTo(end), cell.cy};
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOutA(dc, sel.left, 0, text.data() + start, end - start);
  }
  if (focused) {
    RECT caret{x0 + widthTo(st.caret), 0, x0 + widthTo(st.caret) + 1, cell.cy};
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditState* st = StateOf(hwnd);
  if (msg == WM_NCCREATE) {
    st = new EditState;
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(st));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      // The slot is cleared before the delete, so a later message finds null and takes the default
      // path instead of using freed memory.
      SetWindowLongPtrA(hwnd, 0, 0);
      delete st;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      // Old offsets could lie past the end of the new text, so all of them return to the start.
      st->caret = st->anchor = st->scroll = 0;
      st->pendingLead = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case EM_SETMARGINS:
      if (wParam & EC_LEFTMARGIN) st->leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? kDefaultMargin : LOWORD(lParam);
      if (wParam & EC_RIGHTMARGIN) st->rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? kDefaultMargin : HIWORD(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_GETMARGINS:
      return MAKELONG(static_cast<WORD>(st->leftMargin), static_cast<WORD>(st->rightMargin));
    case EM_GETLINECOUNT:
      return 1;
    case EM_LIMITTEXT:
      // The minimum is taken as WPARAM, before narrowing, so a huge value cannot turn into a
      // negative int. Text already in the field is not shortened.
      st->limit = wParam == 0 ? kLargestLimit : static_cast<int>(std::min<WPARAM>(wParam, kLargestLimit));
      return 0;
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart(*st));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd(*st));
      // The return value has only 16 bits for each end; offsets above 65535 need the pointer
      // arguments.
      return MAKELONG(static_cast<WORD>(SelStart(*st)), static_cast<WORD>(SelEnd(*st)));
    }
    case EM_SETSEL: {
      std::string text = TextOf(hwnd);
      int n = static_cast<int>(text.size());
      auto start = static_cast<int>(static_cast<LONG>(wParam)), end = static_cast<int>(static_cast<LONG>(lParam));
      if (start < 0) {
        st->anchor = st->caret;
      } else {
        st->anchor = Snap(text, start);
        // Start 0 with end -1 selects everything: the anchor goes to 0 and the caret to the end of
        // the text.
        st->caret = end < 0 ? n : Snap(text, end);
      }
      Changed(hwnd, st);
      return 0;
    }
    case WM_CHAR:
      TypeChar(hwnd, st, static_cast<BYTE>(wParam));
      return 0;
    case WM_KEYDOWN:
      KeyDown(hwnd, st, static_cast<WORD>(wParam));
      return 0;
    case WM_COPY:
      CopySelection(hwnd, *st);
      return 0;
    case WM_CUT:
    case WM_CLEAR:
      if (GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY) return 0;
      if (msg == WM_CUT) CopySelection(hwnd, *st);
      ReplaceSelection(hwnd, st, std::string());
      return 0;
    case WM_PASTE:
      if (!(GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY)) Paste(hwnd, st);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      st->caret = OffsetAt(hwnd, *st, GET_X_LPARAM(lParam));
      if (!(wParam & MK_SHIFT)) st->anchor = st->caret;
      // Capture keeps mouse moves coming when the pointer leaves the field, so a drag can go on
      // selecting and scrolling.
      SetCapture(hwnd);
      Changed(hwnd, st);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd && (wParam & MK_LBUTTON)) {
        st->caret = OffsetAt(hwnd, *st, GET_X_LPARAM(lParam));
        Changed(hwnd, st);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so a separate erase would only add flicker.
      return 1;
    case WM_PAINT:
      Paint(hwnd, *st);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

namespace platform {

void RegisterEditClass() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EditWindowProc;
  // Reserves the extra bytes in which StateOf finds the record; without them there would be
  // nowhere to store the pointer.
  wc.cbWndExtra = sizeof(EditState*);
  wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  wc.lpszClassName = kEditClass;
  RegisterClassA(&wc);
}

}  // namespace platform

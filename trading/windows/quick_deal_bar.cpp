/*
 * Draws the quick-order bar and turns its mouse input into order messages. Mouse moves set hot_
 * through HitTest, and a click acts on hot_ instead of its own coordinates, so the part that is
 * lit is the part that is used. A button posts its cell and lots to the window two levels up,
 * while a spinner half rewrites the lots in the cell's edit. The constructor fixes the horizontal
 * layout, and OnSize changes just the top and bottom of the rectangles. WM_CREATE makes the edits,
 * and WM_DESTROY frees them and the font.
 */
#include "trading/windows/quick_deal_bar.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kSkinIni[] = ".\\skin\\default\\skin.ini";
// The offsets below count from a cell's left edge. Cell 2 starts at 234: button 234-283, frame
// 284-324, spinner 324-336, then a gap of 15 before cell 3 at 351.
constexpr int kCellStride = 117;
constexpr int kButtonWidth = 49;
constexpr int kFrameLeft = 50;
constexpr int kFrameRight = 90;
constexpr int kSpinnerRight = 102;
constexpr int kLotsTextSize = 32;
constexpr char kLotsTooLarge[] = "下单手数超出范围。  ";

// Side then kind of each cell's picture, and their colours.
constexpr const char* kSideText[kQuickDealBarCells] = {"买", "卖", "买", "卖", "买", "卖"};
// Even cells buy and odd cells sell; the kinds go in pairs. The cell number is what the order
// message carries, so the order of these tables must match what the receiver expects.
constexpr const char* kKindText[kQuickDealBarCells] = {"开仓", "开仓", "平今", "平今", "平仓", "平仓"};
constexpr COLORREF kBuyColor = RGB(255, 0, 0);
constexpr COLORREF kSellColor = RGB(0, 0, 255);
constexpr COLORREF kKindColor[kQuickDealBarCells] = {RGB(255, 128, 0), RGB(255, 128, 0), RGB(128, 0, 128),
                                                  RGB(128, 0, 128), RGB(0, 128, 0), RGB(0, 128, 0)};

// The tick of the box, as offsets from (c, y0).
constexpr POINT kTick[] = {{24, 3}, {23, 4}, {24, 4}, {18, 5}, {22, 5}, {23, 5}, {24, 5}, {18, 6}, {19, 6},
                           {21, 6}, {22, 6}, {23, 6}, {18, 7}, {19, 7}, {20, 7}, {21, 7}, {22, 7}, {19, 8},
                           {20, 8}, {21, 8}, {20, 9}};

// The file holds a decimal COLORREF, with red in the lowest byte, so 255 is pure red. A missing
// file or key gives the fallback.
COLORREF SkinColor(const char* key, COLORREF fallback) {
  return static_cast<COLORREF>(GetPrivateProfileIntA("Color", key, static_cast<INT>(fallback), kSkinIni));
}

// Right and bottom are outside, so the column where a frame ends and its spinner begins belongs to
// the spinner alone.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// The lots text as a number: leading digits, 0 without any; -1 beyond the
// i32 range.
long long ReadLots(HWND edit) {
  char text[kLotsTextSize] = {};
  GetWindowTextA(edit, text, sizeof text);
  // strtoll reports overflow through errno but never clears it, so an old ERANGE would spoil a
  // good number. 3000000000 fits long long, yet gives -1 because it is above INT32_MAX.
  errno = 0;
  const long long value = std::strtoll(text, nullptr, 10);
  if (errno == ERANGE || value > INT32_MAX || value < 0) return -1;
  return value;
}

}  // namespace

EQuickDeal::EQuickDeal(UINT message, HANDLE, int imageWidth, int imageHeight)
    : message_(message), imageWidth_(imageWidth), imageHeight_(imageHeight) {
  ctrlBorder_ = SkinColor("CtrlBorder", 0);
  hotBackground_ = SkinColor("HotBackground", 13041111);
  background_ = SkinColor("Background", 15652557);
  border_ = SkinColor("Border", 11899007);
  buttonFace_ = SkinColor("ButtonFace", 16181990);
  // A starting height for the edits made in WM_CREATE; OnSize replaces it.
  constexpr int kBarBottom = 20;
  for (int i = 0; i < kQuickDealBarCells; ++i) {
    const int x = kCellStride * i;
    buttons_[i] = RECT{x, 0, x + kButtonWidth, kBarBottom};
    frames_[i] = RECT{x + kFrameLeft, 0, x + kFrameRight, kBarBottom};
    spinners_[i] = RECT{x + kFrameRight, 0, x + kSpinnerRight, kBarBottom};
  }
  // Made before the window, because WM_CREATE hands it to the edits. The positive 15 is a cell
  // height, unlike the negative character height in DrawPicture.
  font_ = CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Tahoma");
}

// Has to happen here: once this destructor has ended, the virtual WindowProc no longer reaches
// this class, and its WM_DESTROY clean-up would not run.
EQuickDeal::~EQuickDeal() { Destroy(); }

void EQuickDeal::Resize(int width, int height) {
  if (!Handle()) return;
  MoveWindow(Handle(), 0, 0, width, height, TRUE);
  // Sets the layout even when MoveWindow finds the size unchanged and sends no WM_SIZE.
  OnSize(height);
}

void EQuickDeal::OnSize(int height) {
  for (int i = 0; i < kQuickDealBarCells; ++i) {
    for (RECT* r : {&buttons_[i], &frames_[i], &spinners_[i]}) {
      r->top = 1;
      r->bottom = height - 1;
    }
    if (edits_[i]) {
      // Leaves the frame's one-pixel line visible: at height 22 the frame covers rows 1 to 20 and
      // the edit rows 2 to 19.
      SetWindowPos(edits_[i], nullptr, frames_[i].left + 1, 2, frames_[i].right - frames_[i].left - 2, height - 4,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(edits_[i], SW_SHOW);
    }
  }
}

int EQuickDeal::HitTest(int x, int y) const {
  for (int i = 0; i < kQuickDealBarCells; ++i) {
    if (Inside(buttons_[i], x, y)) return i * 3;
    // The middle row counts as the upper half: with top 1 and bottom 21, y 11 gives part 1 and y
    // 12 part 2. The lower half of cell 2 is 2 * 3 + 2 = 8.
    if (Inside(spinners_[i], x, y))
      return i * 3 + (y <= (spinners_[i].top + spinners_[i].bottom) / 2 ? 1 : 2);
  }
  return -1;
}

void EQuickDeal::InvalidatePart(int part) {
  // Takes -1, so OnMouseMove can pass the old and the new part untested.
  if (part < 0) return;
  const RECT& r = part % 3 == 0 ? buttons_[part / 3] : spinners_[part / 3];
  InvalidateRect(Handle(), &r, FALSE);
}

void EQuickDeal::OnMouseMove(int x, int y) {
  // Windows sends WM_MOUSELEAVE once per request, so it is asked for again after each leave.
  // Without it the last hot part would stay lit.
  if (!tracking_) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), HOVER_DEFAULT};
    _TrackMouseEvent(&track);
    tracking_ = 1;
  }
  const int part = HitTest(x, y);
  if (part == hot_) return;
  InvalidatePart(hot_);
  InvalidatePart(part);
  hot_ = part;
  UpdateWindow(Handle());
}

void EQuickDeal::OnLButtonDown(bool doubleClick) {
  // Nothing is hot over the gaps or the confirm box, which is only painted, so clicks there do
  // nothing.
  if (hot_ < 0) return;
  const int cell = hot_ / 3;
  const int part = hot_ % 3;
  const long long lots = ReadLots(edits_[cell]);
  if (part == 0) {
    // The first click of a double click has posted the order already.
    if (doubleClick) return;
    if (lots < 0) {
      MessageBoxA(GetParent(GetParent(Handle())), kLotsTooLarge, "提示", MB_TOPMOST | MB_ICONINFORMATION);
      return;
    }
    // Posted, not sent, so this click is finished before the receiver acts on it. An empty edit
    // posts 0 lots.
    PostMessageA(GetParent(GetParent(Handle())), message_, static_cast<WPARAM>(cell), static_cast<LPARAM>(lots));
    return;
  }
  if (lots < 0) return;
  long long next = lots;
  // The limit holds for stepping up only: a typed 20000 stays at 20000 on the upper half, goes to
  // 19999 on the lower, and is posted as typed by the button.
  if (part == 1 && next < kQuickDealMaxLots) ++next;
  if (part == 2 && next > 0) --next;
  char text[kLotsTextSize];
  std::snprintf(text, sizeof text, "%lld", next);
  SetWindowTextA(edits_[cell], text);
}

LRESULT EQuickDeal::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      for (int i = 0; i < kQuickDealBarCells; ++i) {
        const RECT& f = frames_[i];
        // ES_NUMBER stops other characters from being typed but not from being pasted; ReadLots
        // then takes the leading digits.
        edits_[i] = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_NUMBER, f.left + 1,
                                    f.top + 1, f.right - f.left - 2, f.bottom - f.top - 2, Handle(),
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(i + 1)), nullptr, nullptr);
        SendMessageA(edits_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        SendMessageA(edits_[i], EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 1));
      }
      break;
    case WM_DESTROY:
      // The edits go before the font they draw with. Clearing the handles makes OnSize skip them
      // afterwards.
      for (HWND& edit : edits_) {
        if (edit) DestroyWindow(edit);
        edit = nullptr;
      }
      if (font_) DeleteObject(font_);
      font_ = nullptr;
      break;
    case WM_SIZE:
      OnSize(HIWORD(lParam));
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      OnPaint(dc);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Says the background is done; OnPaint fills the whole bar itself, and erasing first would
      // flicker.
      return 1;
    case WM_MOUSEMOVE:
      // The coordinates are signed 16-bit values; without the casts a negative one would become a
      // large positive one.
      OnMouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_MOUSELEAVE:
      if (tracking_) {
        tracking_ = 0;
        if (hot_ >= 0) {
          InvalidatePart(hot_);
          hot_ = -1;
          UpdateWindow(Handle());
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
    // The second of two quick clicks can arrive as a double click, and must still step a spinner.
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(msg == WM_LBUTTONDBLCLK);
      break;
  }
  return DefWindowProcA(Handle(), msg, wParam, lParam);
}

void EQuickDeal::DrawPicture(HDC dc, int cell, const RECT& button) {
  // Centres the given picture size, not the measured text: with a width of 36, cell 0 starts at (0
  // + 49 - 36) / 2 = 6.
  const int x = (button.left + button.right - imageWidth_) / 2;
  const int y = (button.top + button.bottom - imageHeight_) / 2;
  HFONT picture = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "SimSun");
  HGDIOBJ old = SelectObject(dc, picture);
  SetBkMode(dc, TRANSPARENT);
  SIZE side{};
  // The lengths are bytes, two for each Chinese character. The width of the side text tells where
  // the kind text starts.
  GetTextExtentPoint32A(dc, kSideText[cell], 2, &side);
  SetTextColor(dc, cell % 2 == 0 ? kBuyColor : kSellColor);
  TextOutA(dc, x, y, kSideText[cell], 2);
  SetTextColor(dc, kKindColor[cell]);
  TextOutA(dc, x + side.cx, y, kKindText[cell], 4);
  SelectObject(dc, old);
  DeleteObject(picture);
}

void EQuickDeal::OnPaint(HDC dc) {
  const int width = ClientWidth();
  const int height = ClientHeight();
  // One row taller at both ends, so the frame's top and bottom lines fall outside the window and
  // just its left and right lines show.
  const RECT whole{0, -1, width, height + 1};
  Fill(dc, whole, background_);
  Frame(dc, whole, border_);
  for (const RECT& f : frames_) Frame(dc, f, border_);
  HPEN pen = CreatePen(PS_SOLID, 1, border_);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (const RECT& s : spinners_) {
    MoveToEx(dc, s.left, s.top, nullptr);
    LineTo(dc, s.right, s.top);
    LineTo(dc, s.right, s.bottom - 1);
    // LineTo leaves out its end point, so the target lies one pixel further left to have s.left
    // drawn.
    LineTo(dc, s.left - 1, s.bottom - 1);
    const int m = (s.top + s.bottom) / 2;
    MoveToEx(dc, s.left, m, nullptr);
    LineTo(dc, s.right, m);
  }
  for (int i = 0; i < kQuickDealBarCells; ++i) {
    const bool hotButton = hot_ == i * 3;
    HBRUSH face = CreateSolidBrush(hotButton ? hotBackground_ : buttonFace_);
    HPEN outline = CreatePen(PS_SOLID, 1, hotButton ? ctrlBorder_ : border_);
    HGDIOBJ oldBrush = SelectObject(dc, face);
    HGDIOBJ previous = SelectObject(dc, outline);
    const RECT& b = buttons_[i];
    RoundRect(dc, b.left, b.top, b.right, b.bottom, 5, 5);
    SelectObject(dc, previous);
    SelectObject(dc, oldBrush);
    DeleteObject(outline);
    DeleteObject(face);
    const RECT& s = spinners_[i];
    const int m = (s.top + s.bottom) / 2;
    if (hot_ == i * 3 + 1) Fill(dc, RECT{s.left, s.top + 1, s.right, m}, hotBackground_);
    if (hot_ == i * 3 + 2) Fill(dc, RECT{s.left, m + 1, s.right, s.bottom - 1}, hotBackground_);
    DrawPicture(dc, i, b);
    const int x = (s.left + s.right) / 2;
    // Each arrow is a one-pixel tip with a three-pixel base: for top 1 and bottom 21 the tips are
    // at 6 and 16, the bases at 7 and 15.
    const int up = s.top + (s.bottom - s.top) / 4;
    const int down = s.bottom - (s.bottom - s.top) / 4;
    SetPixel(dc, x, up, ctrlBorder_);
    SetPixel(dc, x, down, ctrlBorder_);
    for (int dx = -1; dx <= 1; ++dx) {
      SetPixel(dc, x + dx, up + 1, ctrlBorder_);
      SetPixel(dc, x + dx, down - 1, ctrlBorder_);
    }
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  // The box and its text hang on the last spinner's right edge, 5 * 117 + 102 = 687, so the box
  // starts at x 702.
  const int c = spinners_[kQuickDealBarCells - 1].right;
  const int y0 = (height - 13) / 2;
  const RECT box{c + 15, y0, c + 28, y0 + 13};
  Fill(dc, box, background_);
  Frame(dc, box, border_);
  for (const POINT& p : kTick) SetPixel(dc, c + p.x, y0 + p.y, border_);
  HGDIOBJ oldFont = SelectObject(dc, font_);
  static constexpr char kConfirmText[] = "委托需确认";
  SIZE size{};
  GetTextExtentPoint32A(dc, kConfirmText, sizeof kConfirmText - 1, &size);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, border_);
  TextOutA(dc, c + 32, (height - size.cy) / 2, kConfirmText, sizeof kConfirmText - 1);
  SelectObject(dc, oldFont);
}

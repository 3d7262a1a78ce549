/*
 * Keeps a finished picture of the button strip in an off-screen bitmap and copies it to the window
 * on WM_PAINT. Changes to the commands, the colours or the hot button show only after Redraw has
 * drawn the bitmap again; Refresh does that and repaints the window. Mouse moves set the hot
 * button, and a press activates the owner and posts the command's message to the page, with the
 * owner's pointer in lParam.
 */
#include "shell/page/mv_cmd_box.h"

#include <algorithm>
#include <vector>

#include "shell/page/multi_view_child.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/messages.h"

namespace {

// Each glyph is a few polylines; a line is drawn up to just before its end point.
using GlyphLine = std::vector<POINT>;
// Indexed by command number, so the order must follow the kCmd constants.
const std::vector<GlyphLine> kGlyphs[] = {
    {{{4, 3}, {11, 10}}, {{5, 3}, {12, 10}}, {{4, 9}, {11, 2}}, {{5, 9}, {12, 2}}},
    {{{3, 2}, {13, 2}}, {{3, 3}, {13, 3}}, {{3, 4}, {3, 10}, {12, 10}, {12, 3}}},
    {{{6, 2}, {13, 2}},
     {{6, 3}, {13, 3}},
     {{6, 4}, {6, 6}},
     {{12, 4}, {12, 8}},
     {{12, 7}, {8, 7}},
     {{3, 6}, {10, 6}},
     {{3, 7}, {10, 7}},
     {{3, 8}, {3, 11}, {9, 11}, {9, 7}}},
    {{{4, 6}, {14, 6}}, {{4, 7}, {14, 7}}},
    {{{8, 2}, {8, 12}}, {{9, 2}, {9, 12}}},
    {{{2, 6}, {6, 2}, {6, 4}, {13, 4}, {13, 8}, {6, 8}, {6, 10}, {2, 6}}},
    {{{13, 6}, {9, 2}, {9, 4}, {2, 4}, {2, 8}, {9, 8}, {9, 10}, {13, 6}}},
};
constexpr int kGlyphCount = sizeof kGlyphs / sizeof kGlyphs[0];
constexpr int kCornerMargin = 3;

}  // namespace

UINT CommandMessage(int command) {
  switch (command) {
    case kCmdClose: return WM_PAGE_CLOSE_VIEW;
    case kCmdMaximize: return WM_PAGE_MAXIMIZE_VIEW;
    case kCmdRestore: return WM_PAGE_RESTORE_VIEW;
    case kCmdSplitH: return WM_PAGE_SPLIT_H;
    case kCmdSplitV: return WM_PAGE_SPLIT_V;
    case kCmdPrevItem: return WM_PAGE_PREV_ITEM;
    case kCmdNextItem: return WM_PAGE_NEXT_ITEM;
    default: return 0;
  }
}

TMVCmdBox::TMVCmdBox(TMultiViewChild* owner, const int* commands, int count) : owner_(owner) {
  count_ = std::clamp(count, 0, kMaxCmdButtons);
  std::copy(commands, commands + count_, commands_);
  HDC screen = ::GetDC(nullptr);
  bufferDc_ = CreateCompatibleDC(screen);
  // Compatible with the screen, since a bitmap made from the new memory DC would be monochrome.
  // With no buttons Width() is -1, hence the minimum of 1.
  buffer_ = CreateCompatibleBitmap(screen, std::max(Width(), 1), kCmdBoxHeight);
  ::ReleaseDC(nullptr, screen);
  oldBitmap_ = SelectObject(bufferDc_, buffer_);
  // Drawn before the window exists, so that its first paint finds a picture.
  Redraw();
  const int right = owner->ClientWidth();
  // For a client width of 400 and 3 buttons, x is 400 - 51 - 3 = 346 and the strip ends at 396.
  Create(0, WS_CHILD | WS_VISIBLE, right - count_ * kCmdButtonPitch - kCornerMargin, kCornerMargin, Width(),
         kCmdBoxHeight, owner->Handle());
}

TMVCmdBox::~TMVCmdBox() {
  // The window goes first, as its painting reads the buffer; the bitmap must be out of the DC
  // before it can be deleted.
  Destroy();
  SelectObject(bufferDc_, oldBitmap_);
  DeleteObject(buffer_);
  DeleteDC(bufferDc_);
}

void TMVCmdBox::MoveTo(int x, int y) {
  SetWindowPos(Handle(), HWND_TOP, x, y, Width(), kCmdBoxHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TMVCmdBox::SetCommand(int button, int command) {
  if (button >= 0 && button < count_) commands_[button] = command;
}

void TMVCmdBox::Refresh() {
  Redraw();
  RedrawWindow();
}

void TMVCmdBox::Redraw() {
  RECT all{0, 0, Width(), kCmdBoxHeight};
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(bufferDc_, &all, fill);
  DeleteObject(fill);
  for (int i = 0; i < count_; ++i) {
    const COLORREF color = i == hot_ ? hotColor : normalColor;
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldPen = SelectObject(bufferDc_, pen);
    DrawGlyph(bufferDc_, i, commands_[i]);
    SelectObject(bufferDc_, oldPen);
    DeleteObject(pen);
    HBRUSH frame = CreateSolidBrush(color);
    // Button 2 spans x 34 to 49; the pixel at 50 stays background as the gap.
    RECT r{kCmdButtonPitch * i, 0, kCmdButtonPitch * i + kCmdButtonWidth, kCmdBoxHeight};
    FrameRect(bufferDc_, &r, frame);
    DeleteObject(frame);
  }
}

void TMVCmdBox::DrawGlyph(HDC dc, int button, int command) {
  if (command < 0 || command >= kGlyphCount) return;
  const int dx = kCmdButtonPitch * button;
  for (const GlyphLine& line : kGlyphs[command]) {
    MoveToEx(dc, line[0].x + dx, line[0].y, nullptr);
    for (size_t i = 1; i < line.size(); ++i) LineTo(dc, line[i].x + dx, line[i].y);
  }
}

void TMVCmdBox::Paint(HDC dc) { BitBlt(dc, 0, 0, Width(), kCmdBoxHeight, bufferDc_, 0, 0, SRCCOPY); }

void TMVCmdBox::PostCommand(int button) {
  // Command gives -1 for a button out of range, which becomes message 0 and posts nothing.
  const UINT message = CommandMessage(Command(button));
  if (message && owner_->Page) PostMessageA(owner_->Page->Handle(), message, 0, reinterpret_cast<LPARAM>(owner_));
}

LRESULT TMVCmdBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  const int button = static_cast<short>(LOWORD(lParam)) / kCmdButtonPitch;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      Paint(dc);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      // A leave request is spent once WM_MOUSELEAVE arrives, so it is made again on the first move
      // after that.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      if (button != hot_) {
        hot_ = button;
        Refresh();
      }
      break;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair can arrive as a double click and counts as a press too.
    case WM_LBUTTONDBLCLK:
      owner_->Activate();
      PostCommand(button);
      break;
    case WM_MOUSELEAVE:
      tracking_ = false;
      hot_ = -1;
      Refresh();
      break;
    default:
      break;
  }
  return EWnd::WindowProc(msg, wParam, lParam);
}

/*
 * Measures, places and paints a tooltip of one or more lines. Show has CalcSize store the text and
 * work out the window size, then moves and shows the window; Paint later draws from the stored
 * text, line mode and line height. Measuring and painting split the text with the same
 * ForEachLine, so their lines agree.
 */
#include "foundation/windows/etooltip.h"

#include <cstring>

namespace {

constexpr char kLineBreak[] = "\r\n";
constexpr int kLineBreakBytes = 2;

// The bytes of `text` that fit in `limit` without cutting a double-byte
// character in two.
int FittingBytes(const char* text, int limit) {
  // With a limit of 3 and two double-byte characters, the first step reaches 2 and the second
  // would reach 4, so the result is 2.
  int end = 0;
  while (end < limit && text[end] != '\0') {
    // A lead byte right before the terminator counts as a single byte, so the step never jumps
    // over the NUL.
    const bool lead = static_cast<unsigned char>(text[end]) >= 0x81 && text[end + 1] != '\0';
    const int step = lead ? 2 : 1;
    if (end + step > limit) break;
    end += step;
  }
  return end;
}

// Calls line(start, length) for each line of a multi-line text: every part
// that ends in "\r\n", then the rest when it is not empty.
template <typename LineFn>
void ForEachLine(const char* text, LineFn line) {
  // "a\r\n\r\nb" gives "a", an empty line and "b".
  const char* start = text;
  for (const char* br; (br = std::strstr(start, kLineBreak)) != nullptr; start = br + kLineBreakBytes) {
    line(start, static_cast<int>(br - start));
  }
  if (*start != '\0') line(start, static_cast<int>(std::strlen(start)));
}

}  // namespace

EToolTip::EToolTip(HWND parent)
    : font_(CreateFontA(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体")) {
  Create(0, WS_CHILD, 0, 0, 0, 0, parent);
}

EToolTip::~EToolTip() {
  // The window is destroyed later, in EWnd's destructor, when its messages no longer reach Paint,
  // so the deleted font is not drawn with.
  if (font_) DeleteObject(font_);
}

SIZE EToolTip::CalcSize(const char* text) {
  SIZE size{0, 0};
  if (!text || text[0] == '\0') return size;
  // Judged before the text is cut. If the only break is cut off, ForEachLine still yields the rest
  // as one line.
  multiLine_ = std::strstr(text, kLineBreak) != nullptr;
  const int bytes = FittingBytes(text, kMaxTextBytes);
  std::memcpy(text_, text, static_cast<size_t>(bytes));
  text_[bytes] = '\0';

  if (!multiLine_) {
    GetTextExtent(&size, text_, nullptr, font_);
    lineHeight_ = size.cy;
  } else {
    HDC dc = GetDC();
    HGDIOBJ previous = font_ ? SelectObject(dc, font_) : nullptr;
    ForEachLine(text_, [&](const char* line, int length) {
      SIZE extent{0, 0};
      if (length > 0) {
        GetTextExtentPoint32A(dc, line, length, &extent);
      } else {
        GetTextExtentPoint32A(dc, " ", 1, &extent);
      }
      if (extent.cx > size.cx) size.cx = extent.cx;
      size.cy += extent.cy;
      // The last line's height serves for all, as every line is measured in the same font.
      lineHeight_ = extent.cy;
    });
    if (previous) SelectObject(dc, previous);
    ReleaseDC(dc);
  }
  // A line of 60 x 12 gives a window of 65 x 17; drawn at offset 3, it leaves 2 pixels at the
  // right and bottom.
  size.cx += kMargin;
  size.cy += kMargin;
  return size;
}

int EToolTip::Show(POINT point, const char* text, HWND parent) {
  if (!text || text[0] == '\0') {
    Hide();
    return 1;
  }
  // The parent changes before the move, because SetWindowPos takes the point relative to the
  // current parent.
  if (parent && parent != GetParent(Handle())) SetParent(Handle(), parent);
  const SIZE size = CalcSize(text);
  // A new text of the same size would not cause a repaint by itself.
  InvalidateRect(Handle(), nullptr, TRUE);
  SetWindowPos(Handle(), HWND_TOP, point.x, point.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return 1;
}

void EToolTip::Hide() { ShowWindow(Handle(), SW_HIDE); }

LRESULT EToolTip::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      Paint(dc);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_SETFOCUS:
      // wParam is the window that just lost the focus; it gets it back.
      SetFocus(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MOUSEMOVE:
      Hide();
      break;
    default:
      break;
  }
  return EWnd::WindowProc(msg, wParam, lParam);
}

void EToolTip::Paint(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  const RECT box{0, 0, ClientWidth(), ClientHeight()};
  HBRUSH back = CreateSolidBrush(kBackColor);
  FillRect(dc, &box, back);
  DeleteObject(back);
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  HGDIOBJ previous = font_ ? SelectObject(dc, font_) : nullptr;
  if (!multiLine_) {
    TextOutA(dc, kTextOffset, kTextOffset, text_, static_cast<int>(std::strlen(text_)));
  } else {
    int y = kTextOffset;
    ForEachLine(text_, [&](const char* line, int length) {
      TextOutA(dc, kTextOffset, y, line, length);
      y += lineHeight_;
    });
  }
  if (previous) SelectObject(dc, previous);
}

// Composition of the window from the off-screen bitmap, and what follows the
// mouse: the cross-hair and the boundary guide and rubber band by inversion,
// the value and date tags removed by copying the bitmap back.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charts/series/series_instrument.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/time_zones.h"
#include "techchart/kline/form/tech_form.h"

namespace {

// Builds the window's picture from the rendered chart bitmap and adds what moves with the mouse.
// Compose and ComposeAreas copy the chart into a second bitmap, draw lines, tags, cross-hair and
// zoom band over it and then copy the result to the window, so half-drawn states do not show.
// Between compositions the cross-hair and bands are removed by drawing them again at the same
// place, and the tags by restoring the rectangles remembered when they were drawn. The positions
// must therefore not change between a draw and its removal.
constexpr int kColorBackground = 0;    // COLOR01
constexpr int kColorSelectedAxis = 14;  // COLOR15
constexpr int kColorCrossHair = 15;     // COLOR16
constexpr int kFontTags = 9;            // FONT10
constexpr COLORREF kTagBlue = RGB(0, 97, 255);
constexpr COLORREF kTagWhite = RGB(255, 255, 255);
constexpr int kDarkLuma = 127;

bool HasArea(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

void CopyArea(HDC to, HDC from, const RECT& r) {
  BitBlt(to, r.left, r.top, r.right - r.left, r.bottom - r.top, from, r.left, r.top, SRCCOPY);
}

// XOR makes a second identical call restore the pixels. LineTo leaves out the end point: a line
// from x 10 to 20 covers 10 to 19, which DrawZoomBand relies on at its corners.
void XorLine(HDC dc, COLORREF color, int x0, int y0, int x1, int y1) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  const int rop = SetROP2(dc, R2_XORPEN);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SetROP2(dc, rop);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

// The tag colours over a background: dark gives a blue box with white frame
// and text, light a white box with blue frame and text.
bool IsDarkBackground(COLORREF c) {
  // The weights favour green: pure red gives about 76 and counts as dark, pure green about 150 and
  // counts as light.
  return 0.114 * GetBValue(c) + 0.587 * GetGValue(c) + 0.299 * GetRValue(c) <= kDarkLuma;
}

// The bitmap is kept between calls and replaced only when the size changes. It spans from the
// window's origin to chartRect's right and bottom, so window coordinates work in it unchanged.
// Callers must select it out of their DC again, because a bitmap still selected cannot be deleted
// on the next resize.
HBITMAP TTechForm::ComposeBitmap(HDC target) {
  const int width = chartRect.right, height = chartRect.bottom;
  if (width <= 0 || height <= 0) return nullptr;
  if (!composeBitmap || composeSize.cx != width || composeSize.cy != height) {
    if (composeBitmap) DeleteObject(composeBitmap);
    composeBitmap = CreateCompatibleBitmap(target, width, height);
    composeSize = SIZE{width, height};
  }
  return composeBitmap;
}

void TTechForm::Compose(HDC target, bool hoverHandles) {
  if (!chartDib.GetBitmap()) return;
  if (RenderFlags & kRenderPending) {
    // The flag is cleared before rendering, so a request raised while RenderChart runs stays set
    // for the next Compose.
    RenderFlags &= ~kRenderPending;
    RenderChart();
  }
  if (!ComposeBitmap(target)) return;
  HDC memory = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(memory, composeBitmap);
  CopyArea(memory, chartDib.GetDC(), chartRect);
  DrawComposeOverlays(memory, hoverHandles);
  CopyArea(target, memory, chartRect);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void TTechForm::ComposeAreas(HDC target, const std::vector<RECT>& areas) {
  if (!chartDib.GetBitmap() || areas.empty() || !ComposeBitmap(target)) return;
  HDC memory = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(memory, composeBitmap);
  // The region starts empty and grows by one rectangle per area, so separate areas stay separate
  // instead of merging into one bounding box.
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& area : areas) {
    CopyArea(memory, chartDib.GetDC(), area);
    HRGN piece = CreateRectRgnIndirect(&area);
    CombineRgn(clip, clip, piece, RGN_OR);
    DeleteObject(piece);
  }
  // What lies over the bitmap is drawn whole but lands only in the areas:
  // elsewhere the window keeps what it shows.
  SelectClipRgn(memory, clip);
  // SelectClipRgn works with a copy of the region, so the handle can go before the drawing starts.
  DeleteObject(clip);
  DrawComposeOverlays(memory, true);
  SelectClipRgn(memory, nullptr);
  for (const RECT& area : areas) CopyArea(target, memory, area);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void TTechForm::DrawComposeOverlays(HDC memory, bool hoverHandles) {
  // Pane 0 gets no selection frame, even when it is the selected one.
  if (selectedPane > 0 && selectedPane < paneCount) {
    const AxisOffsets a = Axis();
    const RECT& p = paneRect[selectedPane];
    RECT frame = a.right ? RECT{p.right - axisWidth + 1, p.top + 1, p.right - 1, p.bottom}
                         : RECT{p.left, p.top + 1, p.left + axisWidth, p.bottom};
    if (a.width && HasArea(frame)) {
      HBRUSH brush = CreateSolidBrush(ChartColor(kColorSelectedAxis));
      FrameRect(memory, &frame, brush);
      DeleteObject(brush);
    }
  }
  DrawLines(memory, hoverHandles);
  // The chart copy has already wiped the old tags, so their rectangles are forgotten here.
  // DrawCursorTags then records the new ones for the next erase.
  valueTagRect = dateTagRect = RECT{};
  DrawCursorTags(false, memory);
  DrawCrossHair(memory);
  DrawZoomBand(memory);
  DrawDateProjection(memory);
  DrawLoadProgress(memory);
}

// True composes straight away and shows the handles of a hovered line; false only invalidates, and
// the later Paint composes without them.
void TTechForm::Refresh(bool redraw) {
  if (!redraw) {
    Invalidate();
    return;
  }
  if (!HandleAllocated() || !chartDib.GetBitmap()) return;
  HDC dc = GetDC(Handle());
  Compose(dc, true);
  ReleaseDC(Handle(), dc);
}

void TTechForm::Paint() {
  if (!chartDib.GetBitmap()) {
    TDrawView::Paint();
    return;
  }
  Compose(Canvas()->Handle(), false);
}

// A null dc means the window itself, and only a DC obtained here is released. To take the
// cross-hair off, call this with crossOn and crossPt still as they were when it was drawn; after a
// move the old lines would stay and new ones appear.
void TTechForm::DrawCrossHair(HDC dc) {
  if (!crossOn || !IsInPlot(crossPt.x, crossPt.y)) return;
  HDC own = dc ? nullptr : GetDC(Handle());
  if (own) dc = own;
  const AxisOffsets a = Axis();
  // One pen for both lines: the cross-hair is drawn twice on every cursor step.
  HPEN pen = CreatePen(PS_SOLID, 1, ChartColor(kColorCrossHair));
  HGDIOBJ old = SelectObject(dc, pen);
  const int rop = SetROP2(dc, R2_XORPEN);
  MoveToEx(dc, chartRect.left + a.left, crossPt.y, nullptr);
  LineTo(dc, chartRect.right - a.right, crossPt.y);
  MoveToEx(dc, crossPt.x, chartRect.top + kHeaderBand, nullptr);
  LineTo(dc, crossPt.x, chartRect.bottom - kTimeBand);
  SetROP2(dc, rop);
  SelectObject(dc, old);
  DeleteObject(pen);
  if (own) ReleaseDC(Handle(), own);
}

void TTechForm::DrawSplitGuide(HDC dc) {
  if (!splitDrag || crossPt.x < 0 || crossPt.y < 0) return;
  // Without a dc the guide goes into the chart bitmap, not onto the window as with the cross-hair.
  // It stays there for later compositions until a second call at the same height inverts it back.
  HDC target = dc ? dc : chartDib.GetDC();
  if (!target) return;
  const AxisOffsets a = Axis();
  XorLine(target, ChartColor(kColorCrossHair), chartRect.left + a.left, crossPt.y, chartRect.right - a.right, crossPt.y);
}

void TTechForm::DrawZoomBand(HDC dc) {
  // In a band without width or height the opposite sides would fall on the same pixels and cancel
  // each other.
  if (!zoomBand || zoomRect.left == zoomRect.right || zoomRect.top == zoomRect.bottom) return;
  HDC own = dc ? nullptr : GetDC(Handle());
  if (own) dc = own;
  const RECT& z = zoomRect;
  // Each side starts where the previous one ended, and a line's end point is not drawn. Every
  // corner is thus inverted once; inverted twice, it would vanish.
  XorLine(dc, kTagWhite, z.left, z.top, z.right, z.top);
  XorLine(dc, kTagWhite, z.right, z.top, z.right, z.bottom);
  XorLine(dc, kTagWhite, z.right, z.bottom, z.left, z.bottom);
  XorLine(dc, kTagWhite, z.left, z.bottom, z.left, z.top);
  if (own) ReleaseDC(Handle(), own);
}

// Erasing restores the remembered rectangles and clears them, so a second erase does nothing.
// Drawing overwrites those rectangles, so visible tags have to be erased before new ones are drawn
// directly on the window.
void TTechForm::DrawCursorTags(bool erase, HDC dc) {
  // Tags drawn before the bars went (another instrument, a reload) are still
  // taken off; only new ones need bars.
  if (timeCount == 0 && !erase) return;
  HDC own = dc ? nullptr : GetDC(Handle());
  if (own) dc = own;
  if (erase) {
    // The bitmap holds no drawing lines: the value tag's area is built again
    // with them on the side, so a line crossing it keeps its piece.
    if (HasArea(valueTagRect)) {
      HDC memory = ComposeBitmap(dc) ? CreateCompatibleDC(dc) : nullptr;
      if (memory) {
        HGDIOBJ old = SelectObject(memory, composeBitmap);
        CopyArea(memory, chartDib.GetDC(), valueTagRect);
        DrawLines(memory, false);
        CopyArea(dc, memory, valueTagRect);
        SelectObject(memory, old);
        DeleteDC(memory);
      } else {
        // Without a compose bitmap the chart alone is copied back; the tag still goes, but pieces
        // of drawing lines under it are missing until the next composition.
        CopyArea(dc, chartDib.GetDC(), valueTagRect);
      }
    }
    if (HasArea(dateTagRect)) CopyArea(dc, chartDib.GetDC(), dateTagRect);
    valueTagRect = dateTagRect = RECT{};
    if (own) ReleaseDC(Handle(), own);
    return;
  }
  if (!IsInPlot(crossPt.x, crossPt.y)) {
    if (own) ReleaseDC(Handle(), own);
    return;
  }
  const bool dark = IsDarkBackground(ChartColor(kColorBackground));
  const COLORREF fill = dark ? kTagBlue : kTagWhite;
  const COLORREF ink = dark ? kTagWhite : kTagBlue;
  HFONT font = SharedChartFont(kFontTags);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, ink);
  HBRUSH fillBrush = CreateSolidBrush(fill);
  HBRUSH frameBrush = CreateSolidBrush(ink);
  const auto box = [&](const RECT& r, const char* text) {
    FillRect(dc, &r, fillBrush);
    FrameRect(dc, &r, frameBrush);
    TextOutA(dc, r.left + 2, r.top + 2, text, static_cast<int>(std::strlen(text)));
  };
  const AxisOffsets a = Axis();
  const STKNAME* name = GetInstrument(Attr.instrument);
  char text[64];
  SIZE size{};
  const int pane = PaneAtY(crossPt.y);
  if (pane >= 0) {
    FormatFixed(text, sizeof text, ValueAtY(pane, crossPt.y), name ? name->decimals : 2);
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    const RECT& p = paneRect[pane];
    int left = p.right - a.right - size.cx - 4;
    // The tag stays clear of the vertical line. With the right edge at 1000, a text 56 wide and
    // the cross at 950, left would be 940, so the tag moves to the left edge. Its bottom is
    // crossPt.y, which FillRect leaves out, so the horizontal line is not covered either.
    if (left <= crossPt.x) left = p.left + a.left;
    valueTagRect = RECT{left, crossPt.y - size.cy - 4, left + size.cx + 4, crossPt.y};
    box(valueTagRect, text);
  }
  int slot = cursorBar;
  // With no cursor bar the date follows the slot under the mouse, as long as the mouse is in the
  // plot.
  if (slot == -1 && IsInPlot(mousePt.x, mousePt.y)) slot = Window().SlotAtX(mousePt.x);
  if (slot >= 0 && slot < static_cast<int>(timeCount)) {
    PACKTIME t = timeAxis[slot];
    const int period = Attr.period;
    // These periods show month, day and time, moved to the market's zone when the instrument is
    // known. The others show the full date with its weekday and are not shifted.
    if ((period >= 1 && period <= 7) || period == 13 || period == 14) {
      if (name) ShiftToZoneTime(gTimeZones, name->market, name->cls, t);
      std::snprintf(text, sizeof text, "%02u-%02u %02u:%02u", PackMonth(t), PackDay(t), PackHour(t), PackMinute(t));
    } else {
      static const char* const kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
      std::snprintf(text, sizeof text, "%u-%02u-%02u(%s)", PackYear(t), PackMonth(t), PackDay(t),
                    kWeekdays[std::clamp(DayOfWeek(t), 0, 6)]);
    }
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    int left = crossPt.x;
    const int limit = chartRect.right - a.right - 4 - size.cx;
    // Near the right edge the tag stops at the limit instead of following the cross-hair past the
    // axis.
    if (left > limit) left = limit;
    dateTagRect = RECT{left, chartRect.bottom - kTimeBand, left + size.cx + 4, chartRect.bottom - kTimeBand + size.cy + 4};
    box(dateTagRect, text);
  }
  // The brushes were made here and are deleted; the font comes from SharedChartFont and is only
  // selected out again.
  DeleteObject(fillBrush);
  DeleteObject(frameBrush);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  if (own) ReleaseDC(Handle(), own);
}

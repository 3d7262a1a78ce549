/*
 * Paints one panel of the ranking grid and passes its mouse input to the owning view. The owner
 * fills Entries, sets Selection and writes the font and row metrics into a layout that all panels
 * share; Paint only reads them. The panels also share one off-screen bitmap in that layout, which
 * WM_SIZE enlarges and each Paint overwrites completely, so a panel must have been sized before it
 * can draw. A click travels to the owner, which changes the selection and redraws the panels
 * concerned.
 */
#include "views/ranking/inte_sort_child.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/files/gbk_text.h"
#include "marketdata/instruments/markets.h"
#include "views/quotelist/quote_cell.h"
#include "shell/page/mv_cmd_box.h"
#include "views/ranking/inte_sort.h"

namespace {

constexpr int kPanelBack = 17;   // COLOR17
constexpr int kSelectionFrame = 26;
constexpr int kNumberText = 48;
constexpr COLORREF kInverse = 0xFFFFFF;
// Replaces a text that does not fit, because a number cut short would read as another value.
constexpr char kNoRoom[] = "*";
// The panel's frame line and a pixel of air: a name must not reach it.
constexpr int kNameInset = 2;

// Flat and missing are tested first; an entry with none of the price flags is a fall, as FillPanel
// sets no flag for it.
int PriceColorKey(DWORD flags) {
  if (flags & kPriceFlat) return kKeyFlat;
  if (flags & kPriceMissing) return kNumberText;
  return flags & kPriceUp ? kKeyRise : kKeyFall;
}

int ValueColorKey(DWORD flags) {
  if (flags & kValueFlat) return kKeyFlat;
  if (flags & kValueNeutral) return kNumberText;
  return flags & kValueUp ? kKeyRise : kKeyFall;
}

constexpr int kMaxDecimals = 9;

// Right-aligned in [left, right) of the band.
void DrawRight(HDC dc, const char* text, int left, int right, int top, int bottom) {
  RECT r{left, top, right, bottom};
  DrawTextA(dc, text, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// `text` into `out`, or "*" when it is wider than `room`.
void Fit(HDC dc, const char* text, int room, char* out, size_t size) {
  // The extent depends on the font selected into the device context, so the layout font must be
  // selected before this is called.
  SIZE extent{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
  std::snprintf(out, size, "%s", extent.cx > room ? kNoRoom : text);
}

// The instrument's own decimal places, as the quote list shows its prices.
int DecimalsOf(const STKPTR& instrument) {
  // An instrument that is not in the market tables gets 2 decimals.
  const TMarketData* market = MarketAt(instrument.market);
  if (!market || !market->names || instrument.index >= market->capacity) return 2;
  return std::min<int>(market->names[instrument.index].decimals, kMaxDecimals);
}

}  // namespace

void RankingRowTexts(HDC dc, const ISCI& entry, int decimals, const char* valueFormat, int nameRoom, int priceRoom,
                     int valueRoom, ISROWTEXTS& out) {
  char text[sizeof out.price];
  char name[kEntryNameSize];
  (void)CopyWholeText(name, entry.name, sizeof entry.name);
  Fit(dc, name, nameRoom, out.name, sizeof out.name);
  // With 3 decimals a price of 12.3456 becomes "12.346". The clamp keeps the length of the
  // fraction bounded for callers that pass their own count.
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, kMaxDecimals), entry.price);
  Fit(dc, text, priceRoom, out.price, sizeof out.price);
  // The format comes from the panel table and must consume exactly one floating-point argument.
  std::snprintf(text, sizeof text, valueFormat, entry.value);
  Fit(dc, text, valueRoom, out.value, sizeof out.value);
}

InteSortChild::InteSortChild(TInteSort* owner, HWND parent, const char* title, int number, ISLAYOUT* layout)
    : Entries(kEntryGrowBy), Number(number), owner_(owner), layout_(layout) {
  (void)CopyWholeText(Title, title, strnlen(title, sizeof Title));
  // The window starts with no size; the owner's FormResize gives it its place, and the WM_SIZE
  // that follows prepares the bitmap.
  Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent);
}

InteSortChild::~InteSortChild() { Destroy(); }

// The bitmap only grows, each side on its own, so that it suits the largest panel so far: 300 x
// 200 asked for 250 x 260 becomes 300 x 260.
void InteSortChild::GrowBuffer(int width, int height) {
  const int oldWidth = LOWORD(layout_->bufferSize);
  const int oldHeight = HIWORD(layout_->bufferSize);
  if (layout_->buffer && width <= oldWidth && height <= oldHeight) return;
  const int w = std::max(width, oldWidth);
  const int h = std::max(height, oldHeight);
  // The window's device context gives the bitmap the screen's colour format; a fresh memory
  // context would yield a monochrome one.
  HDC dc = GetDC();
  HBITMAP bigger = CreateCompatibleBitmap(dc, std::max(w, 1), std::max(h, 1));
  ReleaseDC(dc);
  // On failure the old bitmap and its recorded size stay in use.
  if (!bigger) return;
  if (layout_->buffer) DeleteObject(layout_->buffer);
  layout_->buffer = bigger;
  layout_->bufferSize = MAKELONG(w, h);
}

LRESULT InteSortChild::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      GrowBuffer(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      Paint(dc);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // The cast keeps the sign of the coordinate, which can be negative while the mouse is
      // captured.
      owner_->PanelClicked(this, static_cast<short>(HIWORD(lParam)));
      break;
    case WM_LBUTTONDBLCLK:
      // The first click of the pair has already selected the row, so Enter opens the chart for it.
      PostMessageA(owner_->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      break;
    default:
      break;
  }
  return EWnd::WindowProc(msg, wParam, lParam);
}

// The space right of the names is split 19 to 29 between price and value. With a name column of
// 100 and a width of 340, the price ends at 100 + 240 * 19 / 48 = 195 and the value has 145.
int InteSortChild::PriceRight(int width) const {
  return layout_->nameWidth + (width - layout_->nameWidth) * 19 / 48;
}

bool InteSortChild::RowTexts(HDC dc, int row, ISROWTEXTS& out) const {
  ISCI entry{};
  if (!Entries.GetAt(row, entry)) return false;
  const int W = ClientWidth();
  const int nameWidth = layout_->nameWidth;
  RankingRowTexts(dc, entry, DecimalsOf(entry.instrument), kRankingPanelTable[Number].valueFormat,
                  nameWidth - kNameInset, PriceRight(W) - nameWidth, (W - nameWidth) * 29 / 48, out);
  return true;
}

void InteSortChild::Paint(HDC screen) {
  const int W = ClientWidth();
  const int H = ClientHeight();
  if (W <= 0 || H <= 0 || !layout_->buffer) return;
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ oldBitmap = SelectObject(dc, layout_->buffer);
  HGDIOBJ oldFont = layout_->font ? SelectObject(dc, layout_->font) : nullptr;
  const COLORREF back = ListColor(kPanelBack);
  // Inverting each colour bit keeps frame and title distinct from the background: black gives
  // white.
  const COLORREF inverse = back ^ kInverse;
  const int r = std::max(layout_->rowHeight, 1);

  RECT all{0, 0, W, H};
  HBRUSH fill = CreateSolidBrush(back);
  FillRect(dc, &all, fill);
  DeleteObject(fill);
  HBRUSH frame = CreateSolidBrush(inverse);
  FrameRect(dc, &all, frame);
  DeleteObject(frame);
  HPEN pen = CreatePen(PS_SOLID, 1, inverse);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, 0, r, nullptr);
  LineTo(dc, W, r);
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, inverse);
  RECT title{0, 1, W, r};
  DrawTextA(dc, Title, -1, &title, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);

  const int nameWidth = layout_->nameWidth;
  const int priceRight = PriceRight(W);
  for (int i = 0; i < layout_->rowsPerPanel && i < Entries.GetCount(); ++i) {
    ISCI entry{};
    ISROWTEXTS texts{};
    if (!Entries.GetAt(i, entry) || !RowTexts(dc, i, texts)) break;
    // Row 0 starts below the title line and its rule: with r = 20 it covers 22 to 42. The
    // selection frame further down uses the same top and must move with it.
    const int top = r * (i + 1) + 2;
    const int bottom = r * (i + 2) + 2;
    SetTextColor(dc, ListColor(kKeyName));
    DrawRight(dc, texts.name, 0, nameWidth, top, bottom);
    SetTextColor(dc, ListColor(PriceColorKey(entry.flags)));
    DrawRight(dc, texts.price, nameWidth, priceRight, top, bottom);
    SetTextColor(dc, ListColor(ValueColorKey(entry.flags)));
    DrawRight(dc, texts.value, priceRight, W - 4, top, bottom);
  }
  if (Selection != -1) {
    RECT selected{2, r * (Selection + 1) + 2, W - 2, r * (Selection + 2) + 1};
    HBRUSH brush = CreateSolidBrush(ListColor(kSelectionFrame));
    FrameRect(dc, &selected, brush);
    DeleteObject(brush);
  }
  // The finished picture reaches the screen in one copy, so no half-drawn state shows.
  BitBlt(screen, 0, 0, W, H, dc, 0, 0, SRCCOPY);
  // The shared font and bitmap must be released here: a bitmap can be selected into only one
  // device context at a time, and the next panel needs it.
  if (oldFont) SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  // Panel 2 is the top right one; the command box is redrawn after it has painted.
  if (Number == 2 && owner_->CmdBox) owner_->CmdBox->Redraw();
}

#include "views/ranking/inte_sort_child.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "views/quotelist/quote_cell.h"
#include "shell/page/mv_cmd_box.h"
#include "views/ranking/inte_sort.h"

namespace {

constexpr int kPanelBack = 17;   // COLOR17
constexpr int kSelectionFrame = 26;
constexpr int kNumberText = 48;
constexpr COLORREF kInverse = 0xFFFFFF;
constexpr char kNoRoom[] = "*";
// The panel's frame line and a pixel of air.
constexpr int kNameInset = 2;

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

// Right-aligned in [left, right) of the band; "*" when wider than `room`.
void DrawRight(HDC dc, const char* text, int left, int right, int top, int bottom, int room) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  const char* shown = size.cx > room ? kNoRoom : text;
  RECT r{left, top, right, bottom};
  DrawTextA(dc, shown, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// A name right-aligned in its column; one wider than the column (the column is
// measured on four Chinese characters, and a code's digits are wider than half
// of one) starts at the panel's inner edge instead, whole, rather than losing
// its first character under the panel's frame.
void DrawName(HDC dc, const char* name, int nameWidth, int top, int bottom) {
  SIZE size{};
  const int length = static_cast<int>(std::strlen(name));
  GetTextExtentPoint32A(dc, length ? name : " ", length ? length : 1, &size);
  if (size.cx <= nameWidth - kNameInset) {
    RECT r{0, top, nameWidth, bottom};
    DrawTextA(dc, name, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return;
  }
  RECT r{kNameInset, top, kNameInset + size.cx, bottom};
  DrawTextA(dc, name, -1, &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

InteSortChild::InteSortChild(TInteSort* owner, HWND parent, const char* title, int number, ISLAYOUT* layout)
    : Entries(kEntryGrowBy), Number(number), owner_(owner), layout_(layout) {
  std::memset(Title, 0, sizeof Title);
  std::memcpy(Title, title, strnlen(title, sizeof Title - 1));
  Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent);
}

InteSortChild::~InteSortChild() { Destroy(); }

void InteSortChild::GrowBuffer(int width, int height) {
  const int oldWidth = LOWORD(layout_->bufferSize);
  const int oldHeight = HIWORD(layout_->bufferSize);
  if (layout_->buffer && width <= oldWidth && height <= oldHeight) return;
  const int w = std::max(width, oldWidth);
  const int h = std::max(height, oldHeight);
  HDC dc = GetDC();
  HBITMAP bigger = CreateCompatibleBitmap(dc, std::max(w, 1), std::max(h, 1));
  ReleaseDC(dc);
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
      owner_->PanelClicked(this, static_cast<short>(HIWORD(lParam)));
      break;
    case WM_LBUTTONDBLCLK:
      PostMessageA(owner_->Handle(), WM_KEYDOWN, VK_RETURN, 0);
      break;
    default:
      break;
  }
  return EWnd::WindowProc(msg, wParam, lParam);
}

void InteSortChild::Paint(HDC screen) {
  const int W = ClientWidth();
  const int H = ClientHeight();
  if (W <= 0 || H <= 0 || !layout_->buffer) return;
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ oldBitmap = SelectObject(dc, layout_->buffer);
  HGDIOBJ oldFont = layout_->font ? SelectObject(dc, layout_->font) : nullptr;
  const COLORREF back = ListColor(kPanelBack);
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
  const int priceRight = nameWidth + (W - nameWidth) * 19 / 48;
  const int valueRoom = (W - nameWidth) * 29 / 48;
  const char* valueFormat = kRankingPanelTable[Number].valueFormat;
  for (int i = 0; i < layout_->rowsPerPanel && i < Entries.GetCount(); ++i) {
    ISCI entry{};
    if (!Entries.GetAt(i, entry)) break;
    const int top = r * (i + 1) + 2;
    const int bottom = r * (i + 2) + 2;
    char text[48];
    SetTextColor(dc, ListColor(kKeyName));
    DrawName(dc, entry.name, nameWidth, top, bottom);
    std::snprintf(text, sizeof text, "%.2f", entry.price);
    SetTextColor(dc, ListColor(PriceColorKey(entry.flags)));
    DrawRight(dc, text, nameWidth, priceRight, top, bottom, priceRight - nameWidth);
    std::snprintf(text, sizeof text, valueFormat, entry.value);
    SetTextColor(dc, ListColor(ValueColorKey(entry.flags)));
    DrawRight(dc, text, priceRight, W - 4, top, bottom, valueRoom);
  }
  if (Selection != -1) {
    RECT selected{2, r * (Selection + 1) + 2, W - 2, r * (Selection + 2) + 1};
    HBRUSH brush = CreateSolidBrush(ListColor(kSelectionFrame));
    FrameRect(dc, &selected, brush);
    DeleteObject(brush);
  }
  BitBlt(screen, 0, 0, W, H, dc, 0, 0, SRCCOPY);
  if (oldFont) SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  if (Number == 2 && owner_->CmdBox) owner_->CmdBox->Redraw();
}

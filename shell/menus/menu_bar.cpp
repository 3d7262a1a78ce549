/*
 * Draws and runs a skinned menu bar that also serves as the frame's title strip. Layout measures
 * one rectangle for each visible menu item, CountShown decides how many fit, and painting and hit
 * testing work on those. A press on an item opens a native popup numbered by
 * BuildPopupFromMenuItem, and RunMenuItemById walks the same tree to find the chosen item.
 * Rebuilds of the menu that arrive meanwhile are held back until the command has run. Rectangle
 * indexes leave out hidden items, so ItemAtPoint turns them into menu indexes.
 */
#include "shell/menus/menu_bar.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "foundation/drawing/antialias_helper.h"
#include "foundation/files/gbk_text.h"
#include "platform/vcl/forms/menus.h"

namespace {

constexpr char kSkinIni[] = ".\\skin\\default\\skin.ini";
constexpr int kFirstItemX = 20;   // the icon area lies left of it
constexpr int kItemPadding = 16;
constexpr int kItemMargin = 2;    // above and below every item
constexpr int kButtonMargin = 2;  // right of the close button
constexpr int kMaxItemCaption = 255;
constexpr int kMaxPopupCaption = 127;

HBITMAP LoadSkinBitmap(const char* file) {
  char path[MAX_PATH];
  snprintf(path, sizeof path, ".\\skin\\default\\%s", file);
  return static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// A missing bitmap measures 0 by 0, so a skin lacking one simply takes no room for it.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  if (!bitmap) return;
  const SIZE size = BitmapSize(bitmap);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

void ReadText(const char* section, const char* key, const char* fallback, char* out, int size) {
  GetPrivateProfileStringA(section, key, fallback, out, size, kSkinIni);
}

// At most `most` bytes of text, by whole characters.
std::string Clipped(const AnsiString& text, int most) {
  // Cutting by whole characters keeps a double-byte character from being split at the limit.
  const std::string_view whole(text.c_str());
  return std::string(whole.substr(0, WholeCharactersLength(whole, static_cast<size_t>(most))));
}

bool IsMaximized(HWND frame) { return frame && IsZoomed(frame); }

}  // namespace

EMenuBar::EMenuBar(TMainMenu* menu) : menu_(menu) {
  leftTop_ = LoadSkinBitmap("lefttop.bmp");
  rightTop_ = LoadSkinBitmap("righttop.bmp");
  minimize_ = LoadSkinBitmap("minnormal.bmp");
  maximize_ = LoadSkinBitmap("maxnormal.bmp");
  restore_ = LoadSkinBitmap("restorenormal.bmp");
  close_ = LoadSkinBitmap("closenormal.bmp");
  menuText_ = GetPrivateProfileIntA("Color", "MenuText", 0, kSkinIni);
  border_ = GetPrivateProfileIntA("Color", "CtrlBorder", 0, kSkinIni);
  // 13041111 is 0xC6FDD7, a light green as a COLORREF; the 255 for the caption below is pure red,
  // as red is the lowest byte.
  hotBackground_ = GetPrivateProfileIntA("Color", "HotBackground", 13041111, kSkinIni);
  captionColor_ = GetPrivateProfileIntA("Color", "CaptionText", 255, kSkinIni);
  ReadText("Font", "Name", "宋体", fontName_, sizeof fontName_);
  fontSize_ = GetPrivateProfileIntA("Font", "Size", 12, kSkinIni);
  ReadText("CaptionFont", "Name", "隶书", captionFontName_, sizeof captionFontName_);
  captionFontSize_ = GetPrivateProfileIntA("CaptionFont", "Size", 14, kSkinIni);
  captionStyle_ = GetPrivateProfileIntA("CaptionFont", "Style", 0, kSkinIni);
}

EMenuBar::~EMenuBar() {
  *alive_ = false;
  // The flag cleared before this is shared with OpenItem, which may still be on the stack when a
  // menu command destroys the bar.
  Destroy();
  for (HBITMAP bitmap : {leftTop_, rightTop_, minimize_, maximize_, restore_, close_})
    if (bitmap) DeleteObject(bitmap);
  if (backDc_) {
    // GDI does not delete a bitmap that is selected into a DC, so the DC's first bitmap goes back
    // in before the buffer is freed.
    SelectObject(backDc_, backOld_);
    DeleteObject(back_);
    DeleteDC(backDc_);
  }
}

void EMenuBar::SetCaption(const char* text) {
  snprintf(caption_, sizeof caption_, "%s", text ? text : "");
  const int length = static_cast<int>(strlen(caption_));
  // The copy may have cut a double-byte character in half. Walking from the start, a byte of 0x81
  // or more takes the next one with it; if none follows, it is a lone half and is dropped.
  for (int i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(caption_[i]) < 0x81) continue;
    if (i + 1 >= length) caption_[i] = 0;
    ++i;
  }
  if (Handle()) RedrawWindow();
}

int EMenuBar::SkinHeight() const { return BitmapSize(leftTop_).cy; }

int EMenuBar::ButtonWidth() const { return BitmapSize(minimize_).cx; }
int EMenuBar::RightTopWidth() const { return BitmapSize(rightTop_).cx; }

// Climbs to the top of the parent chain, since the bar sits in a panel and moving, closing and
// zooming concern the outermost window.
HWND EMenuBar::Frame() const {
  HWND hwnd = Handle();
  while (hwnd && GetParent(hwnd)) hwnd = GetParent(hwnd);
  return hwnd;
}

// Counts the items that end left of the right-top bitmap. Rectangles run left to right, so the
// count is also the index of the first one not shown. With a width of 800 and a bitmap of 120, an
// item ending at 679 is shown and one ending at 680 is not.
void EMenuBar::CountShown(int width) {
  const int limit = width - RightTopWidth();
  shown_ = 0;
  for (int i = 0; i < rects_.GetCount(); ++i)
    if (rects_.GetData()[i].right < limit) ++shown_;
}

// Call again whenever items, captions or visibility change: painting pairs rectangles with visible
// items by position alone.
void EMenuBar::Layout() {
  // The old index may mean another item, or none, once the rectangles are rebuilt.
  hot_ = -1;
  rects_.RemoveAll();
  TMenuItem* items = menu_ ? menu_->Items() : nullptr;
  if (!items) {
    shown_ = 0;
    return;
  }
  HDC screen = ::GetDC(nullptr);
  // The same font as in Paint, so the measured widths fit the drawn text.
  HFONT font = CreateFontA(fontSize_, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, fontName_);
  HGDIOBJ old = SelectObject(screen, font);
  int x = kFirstItemX;
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    if (!item->Visible()) continue;
    const std::string text = Clipped(item->ShownCaption(), kMaxItemCaption);
    SIZE size{};
    GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &size);
    // Each item starts where the one before it ends: a text 40 wide at x 20 gives 20 to 76, and
    // the next begins at 76.
    const RECT r{x, kItemMargin, x + size.cx + kItemPadding, ClientHeight() - kItemMargin};
    rects_.Add(r);
    x = r.right;
  }
  SelectObject(screen, old);
  DeleteObject(font);
  ::ReleaseDC(nullptr, screen);
  CountShown(ClientWidth());
}

// Resizing leaves the horizontal places alone; only the height and the number of items that fit
// change.
void EMenuBar::OnSize(int width, int height) {
  for (int i = 0; i < rects_.GetCount(); ++i) {
    rects_.GetData()[i].top = kItemMargin;
    rects_.GetData()[i].bottom = height - kItemMargin;
  }
  CountShown(width);
}

int EMenuBar::HitTest(int x, int y) const {
  for (int i = 0; i < shown_; ++i) {
    const RECT& r = rects_.GetData()[i];
    // Right and bottom edges are excluded, so a point on a shared border belongs to one item only.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

// Returns the index in the whole menu, hidden items included. With the second of three items
// hidden, the second rectangle gives 2.
int EMenuBar::ItemAtPoint(int x, int y) const {
  const int shown = HitTest(x, y);
  if (shown < 0 || !menu_) return -1;
  TMenuItem* items = menu_->Items();
  for (int i = 0, visible = 0; i < items->Count(); ++i) {
    if (!items->Items(i)->Visible()) continue;
    if (visible++ == shown) return i;
  }
  return -1;
}

void EMenuBar::DrawBackground(int width, int height) {
  // The buffer only grows, so shrinking the window and widening it again allocates nothing.
  if (width > backWidth_ || height > backHeight_) {
    HDC screen = ::GetDC(nullptr);
    if (!backDc_) backDc_ = CreateCompatibleDC(screen);
    backWidth_ = std::max(width, backWidth_);
    backHeight_ = std::max(height, backHeight_);
    HBITMAP bigger = CreateCompatibleBitmap(screen, backWidth_, backHeight_);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(backDc_, bigger);
    // The first time, the DC hands back its own original bitmap, which is kept for the destructor.
    // Later it hands back the former buffer, which can be deleted now that it is no longer
    // selected.
    if (back_) DeleteObject(back_);
    else backOld_ = previous;
    back_ = bigger;
  }
  ++backgroundDraws_;
  RECT all{0, 0, width, height};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(backDc_, &all, white);
  DeleteObject(white);
  const SIZE left = BitmapSize(leftTop_);
  const SIZE right = BitmapSize(rightTop_);
  DrawBitmap(backDc_, leftTop_, 0, 0);
  DrawBitmap(backDc_, rightTop_, width - right.cx, 0);
  // Without both end bitmaps there are no colours to blend between, and the middle stays white.
  if (!leftTop_ || !rightTop_) return;
  const int x0 = left.cx - 1;          // the left bitmap's last column
  const int x1 = width - right.cx;     // the right bitmap's first column
  const int gap = x1 - x0 - 1;
  if (gap <= 0) return;
  // Fills the space between the end bitmaps row by row, fading from the left one's last column to
  // the right one's first. For x0 99 and x1 700 the gap is 600 pixels: t is 0 at x 100 and 1 at x
  // 699.
  for (int y = 0; y < left.cy; ++y) {
    const COLORREF a = GetPixel(backDc_, x0, y);
    // Below a shorter right bitmap the row keeps the left colour throughout.
    const COLORREF b = y < right.cy ? GetPixel(backDc_, x1, y) : a;
    for (int x = x0 + 1; x < x1; ++x) {
      // A gap of one pixel would divide by zero, so it takes the left colour.
      const double t = gap > 1 ? static_cast<double>(x - x0 - 1) / (gap - 1) : 0.0;
      auto blend = [t](int from, int to) { return from + static_cast<int>(t * (to - from)); };
      SetPixelV(backDc_, x, y,
                RGB(blend(GetRValue(a), GetRValue(b)), blend(GetGValue(a), GetGValue(b)),
                    blend(GetBValue(a), GetBValue(b))));
    }
  }
}

void EMenuBar::Paint(HDC dc) {
  const int w = ClientWidth();
  const int h = ClientHeight();
  if (w <= 0 || h <= 0) return;
  // The blended background is costly to draw pixel by pixel, so it is redone only when the size
  // changes; other paints copy the buffer.
  if (w != drawnWidth_ || h != drawnHeight_) {
    DrawBackground(w, h);
    drawnWidth_ = w;
    drawnHeight_ = h;
  }
  BitBlt(dc, 0, 0, w, h, backDc_, 0, 0, SRCCOPY);

  const SIZE button = BitmapSize(minimize_);
  const int W = button.cx;
  const int y = (h - button.cy) / 2;
  // The buttons are placed from the right edge. With a width of 800 and buttons of 30 they start
  // at 708, 738 and 768; OnButtonDown uses the same borders and has to change with them.
  DrawBitmap(dc, minimize_, w - 3 * W - kButtonMargin, y);
  DrawBitmap(dc, IsMaximized(Frame()) ? restore_ : maximize_, w - 2 * W - kButtonMargin, y);
  DrawBitmap(dc, close_, w - W - kButtonMargin, y);

  SetBkMode(dc, TRANSPARENT);
  HFONT font = CreateFontA(fontSize_, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, fontName_);
  HGDIOBJ oldFont = SelectObject(dc, font);
  TMenuItem* items = menu_ ? menu_->Items() : nullptr;
  // Two counters run here: i over all menu items, visible over the rectangles, which exist for
  // visible items only.
  for (int i = 0, visible = 0; items && i < items->Count() && visible < shown_; ++i) {
    TMenuItem* item = items->Items(i);
    if (!item->Visible()) continue;
    RECT r = rects_.GetData()[visible];
    if (visible == hot_) {
      HBRUSH fill = CreateSolidBrush(hotBackground_);
      HPEN pen = CreatePen(PS_SOLID, 1, border_);
      HGDIOBJ oldBrush = SelectObject(dc, fill);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      RoundRect(dc, r.left, r.top, r.right, r.bottom, 5, 5);
      // Pen and brush are taken out of the DC before they are deleted, as GDI requires.
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(pen);
      DeleteObject(fill);
      SetTextColor(dc, border_);
    } else {
      SetTextColor(dc, menuText_);
    }
    const std::string text = Clipped(item->ShownCaption(), kMaxItemCaption);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ++visible;
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);

  if (!caption_[0]) return;
  // Style is a set of bits: 1 bold, 2 italic, 3 both.
  HFONT captionFont = CreateFontA(captionFontSize_, 0, 0, 0, (captionStyle_ & 1) ? FW_BOLD : FW_NORMAL,
                                  (captionStyle_ & 2) ? 1 : 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS,
                                  captionFontName_);
  oldFont = SelectObject(dc, captionFont);
  SIZE size{};
  const int length = static_cast<int>(strlen(caption_));
  GetTextExtentPoint32A(dc, caption_, length, &size);
  // The caption is centred between the last shown item and the right-top bitmap, and left out when
  // it does not fit. Between 300 and 680 a text 100 wide starts at 440.
  const int from = shown_ > 0 ? rects_.GetData()[shown_ - 1].right : kFirstItemX;
  const int to = w - RightTopWidth();
  if (size.cx <= to - from) {
    SetTextColor(dc, captionColor_);
    TextOutSmooth(dc, from + (to - from - size.cx) / 2, (h - size.cy) / 2, caption_, length);
  }
  SelectObject(dc, oldFont);
  DeleteObject(captionFont);
}

void EMenuBar::OnMouseMove(int x, int y, WPARAM keys) {
  // Windows reports the mouse leaving once per request, so WM_MOUSELEAVE clears tracking_ and the
  // next move asks again.
  if (!tracking_) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, Handle(), 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
  }
  const int item = HitTest(x, y);
  if (item != hot_) {
    // Only the item left and the item entered are repainted; hot_ changes before UpdateWindow
    // because Paint reads it.
    if (hot_ >= 0) InvalidateRect(Handle(), &rects_.GetData()[hot_], FALSE);
    if (item >= 0) InvalidateRect(Handle(), &rects_.GetData()[item], FALSE);
    hot_ = item;
    UpdateWindow(Handle());
  }
  HWND frame = Frame();
  // Drags the frame while the press that began on empty bar space holds the capture. The bar moves
  // along with the frame, so the offset is from the press point: pressed at x 100 and now at 110,
  // the frame moves 10 to the right and the pointer is over 100 again. A maximised frame stays
  // put.
  if ((keys & MK_LBUTTON) && GetCapture() == Handle() && !IsMaximized(frame)) {
    RECT r;
    GetWindowRect(frame, &r);
    SetWindowPos(frame, nullptr, r.left + x - dragX_, r.top + y - dragY_, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Takes a rectangle index below shown_, as HitTest returns it.
void EMenuBar::OpenItem(int shown) {
  const RECT r = rects_.GetData()[shown];
  const int index = ItemAtPoint(r.left, r.top);
  if (index < 0) return;
  TMenuItem* item = menu_->Items()->Items(index);
  hot_ = shown;
  RedrawWindow();
  // The item's own click runs before the popup is built, so a handler can still set checks or fill
  // the submenu.
  if (item->OnClick) item->OnClick(item);
  HMENU popup = CreatePopupMenu();
  BuildPopupFromMenuItem(popup, item, 1);
  // From here until ReleaseRebuilds, HoldRebuild queues rebuilds, so the items the popup was
  // numbered from are not replaced under it.
  ++holding_;
  POINT at{r.left, r.bottom};
  ClientToScreen(Handle(), &at);
  // Tells WM_KILLFOCUS not to end keyboard mode while the popup is up.
  popupOpen_ = true;
  // Returns the chosen id instead of posting a command; 0 means nothing was chosen, which is why
  // numbering starts at 1.
  const int chosen = TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                    at.y, 0, Handle(), nullptr);
  popupOpen_ = false;
  DestroyMenu(popup);
  // From the keyboard, a popup left without a choice goes back to the bar.
  if (chosen && keyboard_) LeaveKeyboard(true);
  hot_ = keyboard_ ? shown : -1;
  if (Handle()) RedrawWindow();
  // The command may destroy this bar. The local copy keeps the flag readable afterwards, and no
  // member is touched unless it is still true.
  const std::shared_ptr<bool> alive = alive_;
  if (chosen) RunMenuItemById(item, chosen, 1);
  if (*alive) ReleaseRebuilds();
}

// False means no popup is being served and the caller should rebuild at once; true means the
// rebuild was taken over and will run later.
bool EMenuBar::HoldRebuild(std::function<void()> rebuild) {
  if (holding_ == 0) return false;
  heldRebuilds_.push_back(std::move(rebuild));
  return true;
}

void EMenuBar::ReleaseRebuilds() {
  // Nested popups each count once, and only the last to finish runs the queue.
  if (--holding_ > 0) return;
  std::vector<std::function<void()>> held;
  // Swapped out first, so a rebuild that queues another does not change the list being walked.
  held.swap(heldRebuilds_);
  for (const auto& rebuild : held) rebuild();
}

void EMenuBar::OnButtonDown(int x, int y) {
  const int w = ClientWidth();
  const int W = ButtonWidth();
  HWND frame = Frame();
  // Left of the buttons a press either opens an item or starts a drag, remembering the point it
  // began at.
  if (x < w - 3 * W - kButtonMargin) {
    const int item = HitTest(x, y);
    if (item < 0) {
      SetCapture(Handle());
      dragX_ = x;
      dragY_ = y;
    } else {
      OpenItem(item);
    }
    return;
  }
  // Close is the default, so it also covers the margin at the right edge.
  WPARAM command = SC_CLOSE;
  if (x < w - 2 * W - kButtonMargin) command = SC_MINIMIZE;
  else if (x < w - W - kButtonMargin) command = IsMaximized(frame) ? SC_RESTORE : SC_MAXIMIZE;
  // Posted, not sent: this handler returns before the frame acts, which matters for closing, where
  // the bar goes too.
  PostMessageA(frame, WM_SYSCOMMAND, command, 0);
}

void EMenuBar::OnDoubleClick(int x, int y) {
  HWND frame = Frame();
  // A double click on the icon area closes the window, as on a system menu icon; on empty space
  // further right it toggles between maximised and restored.
  if (x > 0 && x < kFirstItemX && y > 0 && y < ClientHeight()) {
    PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  if (x >= ClientWidth() - 3 * ButtonWidth() - kButtonMargin || HitTest(x, y) >= 0) return;
  PostMessageA(frame, WM_SYSCOMMAND, IsMaximized(frame) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

LRESULT EMenuBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Coordinates are signed: while the mouse is captured it can be left of or above the bar.
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  switch (msg) {
    case WM_SIZE:
      OnSize(LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      Paint(dc);
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Paint covers the whole client area, so erasing first would only flicker.
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(x, y, wParam);
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      if (hot_ >= 0) {
        InvalidateRect(Handle(), &rects_.GetData()[hot_], FALSE);
        hot_ = -1;
        UpdateWindow(Handle());
      }
      return 0;
    case WM_LBUTTONDOWN:
      // A press ends keyboard mode before it opens or drags anything.
      if (keyboard_) LeaveKeyboard(false);
      OnButtonDown(x, y);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
      // Keys the bar does not use go on to the default handling.
      if (KeyboardKey(msg, wParam)) return 0;
      break;
    case WM_KILLFOCUS:
      if (keyboard_ && !popupOpen_) LeaveKeyboard(false);
      break;
    case WM_LBUTTONUP:
      if (GetCapture() == Handle()) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(x, y);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return 0;
    default:
      break;
  }
  return EWnd::WindowProc(msg, wParam, lParam);
}

// Numbers the visible items, separators included, and returns the next free id. A submenu's items
// are numbered before the item that opens it: for A, B with B1 and B2, then C, starting at 1, the
// ids are A 1, B1 2, B2 3, B 4, C 5.
int BuildPopupFromMenuItem(HMENU popup, TMenuItem* item, int firstId) {
  int id = firstId;
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    if (!child->Visible()) continue;
    HMENU submenu = nullptr;
    if (child->Count() > 0) {
      // Gives the child's handler its chance to update the submenu before that is read.
      if (child->OnClick) child->OnClick(child);
      submenu = CreatePopupMenu();
      id = BuildPopupFromMenuItem(submenu, child, id);
    }
    std::string text = Clipped(child->ShownCaption(), kMaxPopupCaption);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_STRING | (submenu ? MIIM_SUBMENU : 0);
    info.fType = child->IsLine() ? MFT_SEPARATOR : (child->RadioItem() ? MFT_RADIOCHECK : MFT_STRING);
    info.fState = (child->Checked() ? MFS_CHECKED : 0) | (child->Default() ? MFS_DEFAULT : 0) |
                  (child->Enabled() ? 0 : MFS_GRAYED);
    info.wID = id++;
    info.hSubMenu = submenu;
    info.dwItemData = static_cast<ULONG_PTR>(child->Tag);
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size());
    InsertMenuItemA(popup, GetMenuItemCount(popup), TRUE, &info);
  }
  return id;
}

namespace {

// Walks as BuildPopupFromMenuItem numbers; true once the item ran.
bool RunNumbered(TMenuItem* item, int wanted, int& id) {
  // Has to skip and count exactly as the numbering did, and the tree must not have changed since,
  // or another item would run. An item without a handler still counts as found.
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    if (!child->Visible()) continue;
    if (child->Count() > 0 && RunNumbered(child, wanted, id)) return true;
    if (id++ == wanted) {
      if (child->OnClick) child->OnClick(child);
      return true;
    }
  }
  return false;
}

}  // namespace

// Returns 0 when the id was found and 1 when it was not; firstId must be the one the popup was
// built with.
int RunMenuItemById(TMenuItem* item, int id, int firstId) {
  int next = firstId;
  return RunNumbered(item, id, next) ? 0 : 1;
}

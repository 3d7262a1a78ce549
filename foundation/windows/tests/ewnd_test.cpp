/*
 * Checks how a window object and its window are tied together, from creation to the window's last
 * message. A recording subclass notes the messages that reach the object, and the tests compare
 * them with the shared map from handles to objects and with the pointer to the object being
 * created. Both are global, so the count in the map is right only if earlier tests left no window
 * bound. The last test covers measuring text with a chosen font.
 */
#include "foundation/windows/ewnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records every message it sees, and the stored client size at each WM_SIZE.
class RecordingWnd : public EWnd {
 public:
  // The window is destroyed here, while the object is still a RecordingWnd. In the base
  // destructor, virtual calls would no longer reach this class, and the last messages would go
  // unrecorded.
  ~RecordingWnd() override {
    Destroy();
    if (destroyed_) *destroyed_ = true;
  }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    messages.push_back(msg);
    if (msg == WM_SIZE) {
      sizeParams.push_back(lParam);
      // Read before the base handler runs, so a match with lParam shows that the size was stored
      // before the message was passed on.
      storedAtSize.push_back(SIZE{ClientWidth(), ClientHeight()});
    }
    return EWnd::WindowProc(msg, wParam, lParam);
  }

  bool Saw(UINT msg) const {
    for (UINT seen : messages) {
      if (seen == msg) return true;
    }
    return false;
  }

  std::vector<UINT> messages;
  std::vector<LPARAM> sizeParams;
  std::vector<SIZE> storedAtSize;
  bool* destroyed_ = nullptr;
};

// Gives null for a handle that is not in the map, so a test can compare bound and unbound windows
// alike.
EWnd* Bound(HWND hwnd) {
  EWnd* object = nullptr;
  return gWndMap.Lookup(hwnd, object) ? object : nullptr;
}

TEST(EWndTest, BindsFromCreateAndUnbindsAtNcDestroy) {
  RecordingWnd wnd;
  ASSERT_EQ(wnd.Create(0, WS_OVERLAPPED, 10, 10, 80, 40, nullptr), 1);
  // Kept in a local because the object's own handle is null once the window is destroyed, and the
  // checks after that still need it.
  HWND hwnd = wnd.Handle();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(Bound(hwnd), &wnd);
  EXPECT_EQ(gWndCreating, nullptr);
  // WM_NCCREATE, WM_NCCALCSIZE and the like come before the binding.
  ASSERT_FALSE(wnd.messages.empty());
  EXPECT_EQ(wnd.messages.front(), static_cast<UINT>(WM_CREATE));
  EXPECT_FALSE(wnd.Saw(WM_NCCREATE));

  DestroyWindow(hwnd);
  EXPECT_TRUE(wnd.Saw(WM_DESTROY));
  EXPECT_EQ(wnd.messages.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(wnd.Handle(), nullptr);
  EXPECT_EQ(Bound(hwnd), nullptr);
  EXPECT_FALSE(IsWindow(hwnd));

  // An object whose window is gone may be given a new one.
  ASSERT_EQ(wnd.Create(0, WS_OVERLAPPED, 0, 0, 20, 20, nullptr), 1);
  EXPECT_EQ(Bound(wnd.Handle()), &wnd);
}

TEST(EWndTest, SizeIsStoredBeforeTheObjectSeesIt) {
  RecordingWnd parent;
  ASSERT_EQ(parent.Create(0, WS_OVERLAPPED, 0, 0, 300, 200, nullptr), 1);
  RecordingWnd child;
  ASSERT_EQ(child.Create(0, WS_CHILD | WS_VISIBLE, 5, 5, 50, 30, parent.Handle()), 1);
  MoveWindow(child.Handle(), 5, 5, 123, 45, TRUE);

  ASSERT_FALSE(child.sizeParams.empty());
  for (size_t i = 0; i < child.sizeParams.size(); ++i) {
    // WM_SIZE carries the client width in the low word and the height in the high word. The child
    // has no border, so moving it to 123 by 45 gives exactly those client sizes.
    EXPECT_EQ(child.storedAtSize[i].cx, LOWORD(child.sizeParams[i]));
    EXPECT_EQ(child.storedAtSize[i].cy, HIWORD(child.sizeParams[i]));
  }
  EXPECT_EQ(child.ClientWidth(), 123);
  EXPECT_EQ(child.ClientHeight(), 45);
}

TEST(EWndTest, LastWindowGoneFreesTheMapAndTheNextRebuildsIt) {
  {
    RecordingWnd first;
    RecordingWnd second;
    ASSERT_EQ(first.Create(0, WS_OVERLAPPED, 0, 0, 10, 10, nullptr), 1);
    ASSERT_EQ(second.Create(0, WS_OVERLAPPED, 0, 0, 10, 10, nullptr), 1);
    EXPECT_EQ(gWndMap.GetCount(), 2);
  }
  // Both objects left scope at the brace above, and their windows with them. The map must then be
  // empty and its hash table released, not just cleared.
  EXPECT_EQ(gWndMap.GetCount(), 0);
  EXPECT_FALSE(gWndMap.HasHashTable());

  RecordingWnd next;
  ASSERT_EQ(next.Create(0, WS_OVERLAPPED, 0, 0, 10, 10, nullptr), 1);
  EXPECT_TRUE(gWndMap.HasHashTable());
  EXPECT_EQ(gWndMap.GetHashSize(), 131u);
}

TEST(EWndTest, ObjectAndWindowLifetimes) {
  // Deleting the object destroys its window.
  bool destroyed = false;
  auto* owned = new RecordingWnd;
  ASSERT_EQ(owned->Create(0, WS_OVERLAPPED, 0, 0, 10, 10, nullptr), 1);
  HWND ownedWindow = owned->Handle();
  delete owned;
  EXPECT_FALSE(IsWindow(ownedWindow));
  EXPECT_EQ(Bound(ownedWindow), nullptr);

  // A self-deleting object goes with its window.
  auto* selfDeleting = new RecordingWnd;
  // The flag lives outside the object, because the object cannot be asked once it has deleted
  // itself.
  selfDeleting->destroyed_ = &destroyed;
  selfDeleting->SetSelfDelete(true);
  ASSERT_EQ(selfDeleting->Create(0, WS_OVERLAPPED, 0, 0, 10, 10, nullptr), 1);
  // The only release of this object: a `delete` after it would free it twice.
  DestroyWindow(selfDeleting->Handle());
  EXPECT_TRUE(destroyed);
}

TEST(EWndTest, CreateFailureLeavesTheObjectUnbound) {
  RecordingWnd orphan;
  // A child window needs a parent.
  EXPECT_EQ(orphan.Create(0, WS_CHILD, 0, 0, 10, 10, nullptr), 0);
  EXPECT_EQ(orphan.Handle(), nullptr);
  // A pointer left here would still name `orphan` after it is destroyed, and the next window
  // created could be tied to it.
  EXPECT_EQ(gWndCreating, nullptr);
}

TEST(EWndTest, TextExtentRestoresTheSelectedFont) {
  RecordingWnd wnd;
  ASSERT_EQ(wnd.Create(0, WS_OVERLAPPED, 0, 0, 100, 50, nullptr), 1);
  HFONT small = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
  HFONT large = CreateFontA(30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
  HDC dc = wnd.GetDC();
  HGDIOBJ original = SelectObject(dc, small);

  SIZE withLarge;
  SIZE withOwn;
  ASSERT_TRUE(wnd.GetTextExtent(&withLarge, "Kestrix", dc, large));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), small);
  // Without a font argument the text is measured with the font selected in the DC, here the
  // 12-high one. The result is smaller only if the call before put that font back.
  ASSERT_TRUE(wnd.GetTextExtent(&withOwn, "Kestrix", dc, nullptr));
  EXPECT_GT(withLarge.cy, withOwn.cy);

  // The original font goes back before the DC is released and the fonts are deleted, since a font
  // must not be deleted while it is selected.
  SelectObject(dc, original);
  wnd.ReleaseDC(dc);
  SIZE none;
  // A null text is refused with false, and `none` is not read afterwards.
  EXPECT_FALSE(wnd.GetTextExtent(&none, nullptr, nullptr, nullptr));
  DeleteObject(small);
  DeleteObject(large);
}

}  // namespace

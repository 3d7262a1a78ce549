/*
 * Exercises the window calls of the Win32 API from creation to destruction, with geometry,
 * visibility, window data, text, classes and painting in between. RecordingProc logs to gSeen the
 * messages listed in gWatched, so a test sets gWatched just before the calls it wants to observe
 * and then compares the log through Messages. The fixture registers one class for the suite and
 * clears the log before each test. Tests destroy their top-level window, which takes its children
 * along, because the class can't be unregistered at the end while windows of it remain. Painting
 * is checked by reading pixels back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/win/winapi.h"

namespace {

using platform::testing::GrabWindow;
using platform::testing::PumpUntil;

struct Seen {
  HWND hwnd;
  UINT msg;
};
std::vector<Seen> gSeen;
std::vector<UINT> gWatched;
void* gCreateParam;
bool gFailCreate;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Logging happens on arrival, before any handling. A message sent from inside the handling of
  // another is therefore logged after the outer one, and a creation that is refused below is still
  // recorded.
  if (std::find(gWatched.begin(), gWatched.end(), msg) != gWatched.end()) gSeen.push_back({hwnd, msg});
  if (msg == WM_NCCREATE || msg == WM_CREATE) {
    gCreateParam = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams;
    // Returning -1 from WM_CREATE makes CreateWindowExA destroy the window and return null.
    // WM_NCCREATE is let through, so the window gets far enough to receive its destroy messages.
    if (msg == WM_CREATE && gFailCreate) return -1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* const kClass = "KxWindowTest";

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    // Sixteen bytes hold two pointer-sized values of a 64-bit build, at offsets 0 and 8; offset 16
    // is the first one outside.
    wc.cbWndExtra = 16;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  // The class goes with the suite, so that a repeat registers it afresh.
  static void TearDownTestSuite() { EXPECT_TRUE(UnregisterClassA(kClass, nullptr)) << "windows of the class are left"; }
  void SetUp() override {
    gSeen.clear();
    gWatched.clear();
    gFailCreate = false;
  }
  HWND Top(int x = 10, int y = 20, int w = 300, int h = 200, DWORD style = WS_POPUP) {
    return CreateWindowExA(0, kClass, "top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  }
  // For a child window the menu argument carries the control id, which GetDlgItem and GetDlgCtrlID
  // work with, hence the cast from an integer.
  HWND Child(HWND parent, int x, int y, int w, int h, int id = 0) {
    return CreateWindowExA(0, kClass, "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  // A null hwnd selects the messages of all windows, which is the way to read the log when
  // creation failed and there is no handle to ask for.
  std::vector<UINT> Messages(HWND hwnd) const {
    std::vector<UINT> out;
    for (const Seen& s : gSeen)
      if (!hwnd || s.hwnd == hwnd) out.push_back(s.msg);
    return out;
  }
};

TEST_F(WindowTest, CreationSendsMessagesInOrderAndPassesTheParameter) {
  gWatched = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW};
  // The address serves as a recognisable value for the creation parameter; its contents are not
  // read.
  int param = 0;
  HWND top = CreateWindowExA(0, kClass, "t", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr, nullptr, &param);
  ASSERT_TRUE(top);
  EXPECT_EQ(gCreateParam, &param);
  // WM_SHOWWINDOW is watched but must be missing here, since the window is created without
  // WS_VISIBLE. The child below has that style and gets the message although its parent is hidden,
  // but it gets no WM_GETMINMAXINFO.
  EXPECT_EQ(Messages(top), (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  HWND child = Child(top, 1, 2, 30, 20);
  EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  DestroyWindow(top);
}

TEST_F(WindowTest, DestroyGoesParentFirstThenChildrenFirst) {
  HWND top = Top();
  HWND a = Child(top, 0, 0, 10, 10);
  HWND a1 = Child(a, 0, 0, 5, 5);
  HWND b = Child(top, 20, 0, 10, 10);
  // Set after the windows are made, so the log starts with the destruction.
  gWatched = {WM_DESTROY, WM_NCDESTROY};
  ASSERT_TRUE(DestroyWindow(top));
  // WM_DESTROY runs through the whole tree from parent to child, siblings in creation order,
  // before the first WM_NCDESTROY is sent. That second pass goes the other way, children before
  // their parent, so top is both the first and the last entry.
  std::vector<std::pair<HWND, UINT>> expected = {{top, WM_DESTROY},  {a, WM_DESTROY},    {a1, WM_DESTROY},
                                                 {b, WM_DESTROY},    {a1, WM_NCDESTROY}, {a, WM_NCDESTROY},
                                                 {b, WM_NCDESTROY},  {top, WM_NCDESTROY}};
  ASSERT_EQ(gSeen.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(gSeen[i].hwnd, expected[i].first) << i;
    EXPECT_EQ(gSeen[i].msg, expected[i].second) << i;
  }
  for (HWND h : {top, a, a1, b}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(WindowTest, CreateFailsWhenWmCreateRefuses) {
  gFailCreate = true;
  gWatched = {WM_DESTROY, WM_NCDESTROY};
  EXPECT_EQ(Top(), nullptr);
  EXPECT_EQ(Messages(nullptr), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // A WS_CHILD window needs a parent, so a null one makes creation fail even for a registered
  // class.
  EXPECT_EQ(CreateWindowExA(0, kClass, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, GeometryAndCoordinateMapping) {
  HWND top = Top(10, 20, 300, 200);
  HWND child = Child(top, 5, 6, 50, 40);
  RECT r;
  ASSERT_TRUE(GetClientRect(top, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 300, 200}));
  ASSERT_TRUE(GetWindowRect(child, &r));
  // A child's position counts from the parent's client area, and a plain popup has no frame to
  // shift it: 10 + 5 = 15 and 20 + 6 = 26, then 50 and 40 are added for the right and bottom
  // edges.
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{15, 26, 65, 66}));
  // The point goes from child to screen as 1 + 15 = 16 and 2 + 26 = 28, then from screen to the
  // top window as 16 - 10 = 6 and 28 - 20 = 8.
  POINT p{1, 2};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 16);
  EXPECT_EQ(p.y, 28);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 8);
  POINT q{0, 0};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 5);
  EXPECT_EQ(q.y, 6);

  gWatched = {WM_SIZE, WM_MOVE};
  ASSERT_TRUE(MoveWindow(child, 7, 8, 60, 30, TRUE));
  // Both messages are due because position and size change together, and WM_SIZE comes first.
  EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_SIZE, WM_MOVE}));
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 30);
  gSeen.clear();
  // SWP_NOSIZE makes the zero width and height ignored, so the child keeps its 60x30 and gets no
  // WM_SIZE.
  SetWindowPos(child, nullptr, 9, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_MOVE}));
  DestroyWindow(top);
}

TEST_F(WindowTest, TreeZOrderAndVisibility) {
  HWND top = Top();
  HWND first = Child(top, 0, 0, 10, 10, 101);
  HWND second = Child(top, 0, 0, 10, 10, 102);
  // GW_CHILD returns the topmost child. A new child goes below its existing siblings, so the one
  // created first is on top until BringWindowToTop raises the other.
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetParent(second), top);
  EXPECT_EQ(GetDlgItem(top, 102), second);
  EXPECT_EQ(GetDlgCtrlID(first), 101);
  BringWindowToTop(second);
  EXPECT_EQ(GetWindow(top, GW_CHILD), second);

  EXPECT_FALSE(IsWindowVisible(first));  // the parent is hidden
  ShowWindow(top, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(first));
  ShowWindow(first, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(first));

  // A child can't own a window: the ownership passes to its top-level ancestor, so the owner is
  // top rather than first, and destroying top destroys this popup too.
  HWND owned = CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 10, 10, first, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(owned));
}

// A window not shown yet is off the screen when its parent shows, however it
// came under that parent: a click at its place reaches the parent, until
// ShowWindow puts it there.
TEST_F(WindowTest, AChildNotShownStaysOffTheScreenWithItsParentShown) {
  enum class Made { kChild, kBorderedChild, kTopLevelReparented, kShownThenHidden };
  const struct {
    const char* name;
    Made made;
  } kCases[] = {
      {"child", Made::kChild},
      {"bordered child", Made::kBorderedChild},
      {"top-level window made a child", Made::kTopLevelReparented},
      {"child shown and hidden before its parent shows", Made::kShownThenHidden},
  };
  gWatched = {WM_LBUTTONDOWN};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    gSeen.clear();
    HWND top = Top(0, 0, 200, 100);
    HWND child = nullptr;
    switch (c.made) {
      case Made::kChild:
        child = CreateWindowExA(0, kClass, "", WS_CHILD, 20, 20, 60, 40, top, nullptr, nullptr, nullptr);
        break;
      case Made::kBorderedChild:
        child = CreateWindowExA(0, kClass, "", WS_CHILD | WS_BORDER, 20, 20, 60, 40, top, nullptr, nullptr, nullptr);
        break;
      case Made::kTopLevelReparented:
        child = Top(20, 20, 60, 40);
        // SetParent leaves the styles alone, so this window is still a WS_POPUP under its new
        // parent. The MoveWindow that follows gives its place in the parent's client coordinates.
        SetParent(child, top);
        MoveWindow(child, 20, 20, 60, 40, FALSE);
        break;
      case Made::kShownThenHidden:
        // Child creates with WS_VISIBLE, so this case needs the explicit hide, which comes while
        // the parent is still hidden.
        child = Child(top, 20, 20, 60, 40);
        ShowWindow(child, SW_HIDE);
        break;
    }
    ASSERT_NE(child, nullptr);
    ShowWindow(top, SW_SHOWNA);
    // The child covers 20,20 to 80,60 of the parent, so a click at 50,40 falls within it, and
    // whichever window gets the button message shows whether the child is in the way.
    platform::testing::Click(top, 50, 40);
    ASSERT_TRUE(PumpUntil([&] { return !gSeen.empty(); }, 2000));
    EXPECT_EQ(gSeen.front().hwnd, top);

    gSeen.clear();
    ShowWindow(child, SW_SHOWNA);
    // The same click must now reach the child, which proves that the point was over it in the
    // first round as well.
    platform::testing::Click(top, 50, 40);
    ASSERT_TRUE(PumpUntil([&] { return !gSeen.empty(); }, 2000));
    EXPECT_EQ(gSeen.front().hwnd, child);
    DestroyWindow(top);
  }
}

TEST_F(WindowTest, WindowLongsAndSubclassing) {
  HWND top = Top();
  SetWindowLongPtrA(top, GWLP_USERDATA, 0x1234);
  EXPECT_EQ(GetWindowLongPtrA(top, GWLP_USERDATA), 0x1234);
  // This fills the second half of the extra bytes, while the 32-bit write below goes to offset 0,
  // so the two don't overlap.
  SetWindowLongPtrA(top, 8, static_cast<LONG_PTR>(0x1122334455667788LL));
  EXPECT_EQ(GetWindowLongPtrA(top, 8), static_cast<LONG_PTR>(0x1122334455667788LL));
  SetWindowLongA(top, 0, 77);
  EXPECT_EQ(GetWindowLongA(top, 0), 77);
  // Zero could also be a stored value, so the last error is what tells a refused offset from an
  // empty one.
  EXPECT_EQ(GetWindowLongPtrA(top, 16), 0);  // past the extra bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(top, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));

  // The replacement procedure must be a lambda without captures to convert to a WNDPROC, so what
  // it uses has to be static. Statics outlive the test, hence the reset of the counter for a
  // repeated run.
  static WNDPROC original;
  static int subclassed;
  subclassed = 0;
  original = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) ++subclassed;
        return CallWindowProcA(original, h, m, w, l);
      })));
  EXPECT_EQ(original, &RecordingProc);
  gWatched = {WM_USER};
  SendMessageA(top, WM_USER, 0, 0);
  EXPECT_EQ(subclassed, 1);
  // The log is written by RecordingProc, so this entry shows that CallWindowProcA passed the
  // message on to the original procedure.
  EXPECT_EQ(Messages(top), std::vector<UINT>{WM_USER});
  DestroyWindow(top);
}

TEST_F(WindowTest, GbkTextAndFindWindow) {
  HWND top = Top();
  const char* title = "行情 K线";
  ASSERT_TRUE(SetWindowTextA(top, title));
  char buffer[64];
  // Lengths are counted in bytes, as strlen does, and leave out the terminator.
  EXPECT_EQ(GetWindowTextA(top, buffer, sizeof buffer), static_cast<int>(strlen(title)));
  EXPECT_STREQ(buffer, title);
  EXPECT_EQ(GetWindowTextLengthA(top), static_cast<int>(strlen(title)));
  // Three bytes leave room for two of text and the terminator, so the title is cut and 2 is
  // returned.
  char small[3];
  EXPECT_EQ(GetWindowTextA(top, small, sizeof small), 2);
  EXPECT_EQ(std::string(small), std::string(title, 2));
  EXPECT_EQ(FindWindowA(kClass, title), top);
  EXPECT_EQ(FindWindowA(nullptr, title), top);
  EXPECT_EQ(FindWindowA("kxwindowtest", title), top);  // class names ignore case
  EXPECT_EQ(FindWindowA(kClass, "other"), nullptr);
  DestroyWindow(top);
  EXPECT_EQ(FindWindowA(nullptr, title), nullptr);
}

TEST_F(WindowTest, ClassRegistrationRules) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = kClass;
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND top = Top();
  // A class with a living window can't be unregistered. The refusal leaves it registered, which
  // the rest of the suite relies on.
  EXPECT_FALSE(UnregisterClassA(kClass, nullptr));
  DestroyWindow(top);
  wc.lpszClassName = "KxShortLived";
  ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  // A class atom can stand in for the name: its value is passed as the pointer itself, with the
  // upper bits zero.
  HWND byAtom = CreateWindowExA(0, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(atom)), "", WS_POPUP, 0, 0, 1, 1,
                                nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(byAtom, nullptr);
  DestroyWindow(byAtom);
  EXPECT_TRUE(UnregisterClassA("KxShortLived", nullptr));
}

TEST_F(WindowTest, PaintingErasesThenPaintsTheUpdateRegion) {
  // Shared with the window procedure below, which can't capture locals; order is cleared because
  // it keeps its contents over a repeated run.
  static RECT painted;
  static std::vector<UINT> order;
  order.clear();
  WNDCLASSA wc{};
  wc.lpszClassName = "KxPaintTest";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_ERASEBKGND) order.push_back(m);
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);  // erases first
      // Recorded after BeginPaint, so an erase sent from within it comes first in the log,
      // although WM_PAINT was the message that arrived first.
      order.push_back(m);
      painted = ps.rcPaint;
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      RECT all{0, 0, 100, 100};
      FillRect(ps.hdc, &all, red);  // clipped to the update region
      DeleteObject(red);
      EndPaint(h, &ps);
      return 0;
    }
    return DefWindowProcA(h, m, w, l);
  };
  RegisterClassA(&wc);
  HWND top = CreateWindowExA(0, "KxPaintTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([] { return !order.empty() && order.back() == WM_PAINT; }, 2000));
  EXPECT_EQ(order, (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
  EXPECT_EQ(painted.right, 40);

  // Clear to white through a window DC, then repaint one rectangle.
  HDC dc = GetDC(top);
  RECT all{0, 0, 40, 30};
  // Drawing through a window DC leaves the update region alone, so the next paint covers just the
  // rectangle invalidated below.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(top, dc);
  EXPECT_EQ(GrabWindow(top).Pixel(5, 5), RGB(255, 255, 255));
  order.clear();
  RECT part{10, 10, 20, 15};
  // FALSE asks for no erasing, so WM_PAINT stands alone in the log. UpdateWindow then sends it
  // directly, without any pumping.
  InvalidateRect(top, &part, FALSE);
  UpdateWindow(top);
  EXPECT_EQ(order, std::vector<UINT>{WM_PAINT});
  EXPECT_EQ((std::vector<LONG>{painted.left, painted.top, painted.right, painted.bottom}),
            (std::vector<LONG>{10, 10, 20, 15}));
  auto image = GrabWindow(top);
  // Right and bottom edges are exclusive: with 10,10,20,15 the last red pixel is 19,14, and 20,14
  // keeps the white. The procedure fills 100x100, so the white pixels show that the clipping
  // works.
  EXPECT_EQ(image.Pixel(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(image.Pixel(19, 14), RGB(255, 0, 0));
  EXPECT_EQ(image.Pixel(20, 14), RGB(255, 255, 255));
  EXPECT_EQ(image.Pixel(9, 10), RGB(255, 255, 255));

  // Validated: nothing more to paint.
  order.clear();
  InvalidateRect(top, nullptr, TRUE);
  // Validating the whole window cancels the pending paint together with the erase requested by
  // TRUE, so pumping must bring neither.
  ValidateRect(top, nullptr);
  EXPECT_TRUE(platform::testing::PumpUntilIdle());
  EXPECT_TRUE(order.empty());
  DestroyWindow(top);
}

TEST_F(WindowTest, BorderedChildGetsAFramePaintedBeforeItsClientArea) {
  HWND top = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  gWatched = {WM_PAINT, WM_NCPAINT, WM_ERASEBKGND};
  HWND child = CreateWindowExA(WS_EX_CLIENTEDGE, kClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 40, top,
                               nullptr, nullptr, nullptr);
  RECT r;
  GetClientRect(child, &r);
  // The frame takes 3 pixels a side, 1 for WS_BORDER and 2 for WS_EX_CLIENTEDGE, so 50x40 leaves
  // 44x34 and the client origin moves from 10 to 13.
  EXPECT_EQ((std::vector<LONG>{r.right, r.bottom}), (std::vector<LONG>{44, 34}));
  GetWindowRect(child, &r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 10, 60, 50}));
  POINT origin{0, 0};
  ClientToScreen(child, &origin);
  EXPECT_EQ(origin.x, 13);
  // Hit testing takes screen coordinates. Point 11,11 is pixel 1,1 of the child and lies in the
  // 3-pixel frame; 30,30 is pixel 20,20, well inside the client area.
  EXPECT_EQ(SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(11, 11)), HTBORDER);
  EXPECT_EQ(SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(30, 30)), HTCLIENT);

  ASSERT_TRUE(PumpUntil([&] { return !Messages(child).empty() && Messages(child).back() == WM_ERASEBKGND; }, 2000));
  // WM_PAINT comes first because the frame and erase messages are sent while the default procedure
  // handles it.
  EXPECT_EQ(Messages(child), (std::vector<UINT>{WM_PAINT, WM_NCPAINT, WM_ERASEBKGND}));
  // A window DC has its origin at the window's outer corner, so it reaches the frame that a client
  // DC leaves out.
  HDC dc = GetWindowDC(child);
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_WINDOWFRAME));   // WS_BORDER
  EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_BTNSHADOW));     // the client edge, outer ring
  EXPECT_EQ(GetPixel(dc, 2, 2), GetSysColor(COLOR_3DDKSHADOW));    // and inner ring
  // The far side of the outer ring: in a 50x40 window the border is at 49 and 39, and the ring
  // lies one pixel further in.
  EXPECT_EQ(GetPixel(dc, 48, 38), GetSysColor(COLOR_BTNHIGHLIGHT));
  ReleaseDC(child, dc);

  MoveWindow(child, 0, 0, 80, 60, TRUE);
  GetClientRect(child, &r);
  EXPECT_EQ((std::vector<LONG>{r.right, r.bottom}), (std::vector<LONG>{74, 54}));
  DestroyWindow(top);
}

// A frame resized around a client area of no pixels is painted all the same,
// and one of no pixels itself asks for no paint that never ends.
TEST_F(WindowTest, BorderedChildSqueezedToNoClientAreaPaintsItsFrameAndSettles) {
  HWND top = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  HWND child = CreateWindowExA(WS_EX_CLIENTEDGE, kClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 50, 40, top,
                               nullptr, nullptr, nullptr);
  ASSERT_TRUE(platform::testing::PumpUntilPainted(top));
  struct Case {
    int width, height;
    bool framed;  // a frame of pixels to show its border
  };
  // A width of 6 is used up by the two 3-pixel sides, leaving no client area but a visible frame.
  // With a width or height of 0 there is no pixel to read, so the pump alone is the check. The
  // cases run on one child, so the later ones also show that the frame returns after a size of
  // nothing.
  for (const Case& c : {Case{6, 40, true}, Case{0, 40, false}, Case{6, 30, true}, Case{50, 0, false}, Case{50, 40, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MoveWindow(child, 10, 10, c.width, c.height, TRUE);
    ASSERT_TRUE(platform::testing::PumpUntilPainted(top)) << "the frame keeps asking to be painted";
    if (!c.framed) continue;
    HDC dc = GetWindowDC(child);
    // The bottom-left and top-right corners between them touch all four sides of the border.
    EXPECT_EQ(GetPixel(dc, 0, c.height - 1), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(dc, c.width - 1, 0), GetSysColor(COLOR_WINDOWFRAME));
    ReleaseDC(child, dc);
  }
  DestroyWindow(top);
}

TEST_F(WindowTest, DcLeftOpenPastDestructionIsClosedWithTheWindow) {
  HWND top = Top();
  HDC dc = GetDC(top);
  ASSERT_TRUE(dc);
  DestroyWindow(top);
  // Destroying the window has already closed the DC, so there is nothing left to release and the
  // result is 0.
  EXPECT_EQ(ReleaseDC(top, dc), 0);
  RECT r{0, 0, 5, 5};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));  // a stale DC draws nothing
}

TEST_F(WindowTest, SystemMetricsDescribeTheScreen) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  // The work area may be narrower than the screen, as a docked taskbar takes its share, so this is
  // an upper bound rather than an equality.
  EXPECT_LE(work.right - work.left, GetSystemMetrics(SM_CXSCREEN));
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ(desk.right - desk.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_TRUE(IsWindow(GetDesktopWindow()));
  EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
}

}  // namespace

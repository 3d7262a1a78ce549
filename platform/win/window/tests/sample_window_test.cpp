// A small window class written only against winapi.h, the way the program's
// own windows are: it paints, takes clicks and typed text, ticks on a timer,
// asks before closing, and runs in a Win32-style message loop.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/input/driver.h"
#include "platform/win/winapi.h"

namespace {

// One object stands behind one window. The window holds a plain pointer to it, so the object must
// stay in place and outlive the window. Messages only change the fields and ask for a repaint;
// Paint then draws everything from them.
class TickerPanel {
 public:
  static constexpr UINT_PTR kTickTimer = 1;
  static constexpr COLORREF kBackground = RGB(0, 0, 0);
  static constexpr COLORREF kMarker = RGB(255, 0, 0);
  static constexpr int kMarkerSize = 6;

  // No background brush is set, so clearing the window is left to Paint. Registration fails while
  // the class name is still taken, which is why the test unregisters it at the end.
  static bool Register() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hCursor = LoadCursorA(nullptr, IDC_CROSS);
    wc.lpszClassName = "KxTickerPanel";
    return RegisterClassA(&wc) != 0;
  }

  HWND Create(int x, int y, int width, int height) {
    return CreateWindowExA(0, "KxTickerPanel", "行情", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                           nullptr, this);
  }

  int ticks() const { return ticks_; }
  int paints() const { return paints_; }
  const std::string& typed() const { return typed_; }

 private:
  // WM_NCCREATE carries the pointer that Create passed as its last argument. Storing it before the
  // lookup below lets Handle see that message and the later ones, WM_CREATE among them.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
      auto* self = static_cast<TickerPanel*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TickerPanel*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // A message that comes before WM_NCCREATE finds no object yet and gets the default handling.
    return self ? self->Handle(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_CREATE:
        SetTimer(hwnd, kTickTimer, 15, nullptr);
        return 0;
      case WM_SIZE:
        width_ = LOWORD(lParam);
        height_ = HIWORD(lParam);
        return 0;
      case WM_TIMER:
        ++ticks_;
        return 0;
      case WM_LBUTTONDOWN:
        // The signed macros keep a negative coordinate negative, where LOWORD would turn it into a
        // large positive one.
        marker_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_CHAR:
        // Each WM_CHAR adds one byte, so a character of several bytes is complete only after
        // several messages.
        typed_ += static_cast<char>(wParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && MessageBoxA(hwnd, "关闭行情面板？", "确认", MB_YESNO | MB_ICONQUESTION) == IDYES)
          DestroyWindow(hwnd);
        return 0;
      case WM_PAINT:
        Paint(hwnd);
        return 0;
      case WM_DESTROY:
        // The timer is stopped while the window handle is still valid. The quit code 0 then ends
        // the test's message loop.
        KillTimer(hwnd, kTickTimer);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint also clears the update region; without it WM_PAINT would keep coming back.
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all{0, 0, width_, height_};
    HBRUSH background = CreateSolidBrush(kBackground);
    FillRect(dc, &all, background);
    DeleteObject(background);
    // The marker starts at -1, which means no click yet, so nothing is drawn for it.
    if (marker_.x >= 0) {
      HBRUSH red = CreateSolidBrush(kMarker);
      RECT box{marker_.x, marker_.y, marker_.x + kMarkerSize, marker_.y + kMarkerSize};
      FillRect(dc, &box, red);
      DeleteObject(red);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    TextOutA(dc, 4, 4, typed_.c_str(), static_cast<int>(typed_.size()));
    EndPaint(hwnd, &ps);
    ++paints_;
  }

  int width_ = 0;
  int height_ = 0;
  int ticks_ = 0;
  int paints_ = 0;
  POINT marker_{-1, -1};
  std::string typed_;
};

TEST(SampleWindow, PaintsTakesInputTicksAndAsksBeforeClosing) {
  namespace drv = platform::testing;
  ASSERT_TRUE(TickerPanel::Register());
  TickerPanel panel;
  HWND hwnd = panel.Create(40, 40, 160, 90);
  ASSERT_TRUE(hwnd);
  // Waiting for both a paint and three ticks shows that the timer keeps firing and that painting
  // does not starve it.
  ASSERT_TRUE(drv::PumpUntil([&] { return panel.paints() > 0 && panel.ticks() >= 3; }, 3000));

  drv::Click(hwnd, 100, 60);
  drv::TypeText(hwnd, "IF行情");
  // The text arrives byte by byte, so the test waits for the whole string before it looks at the
  // pixels.
  ASSERT_TRUE(drv::PumpUntil([&] { return panel.typed() == "IF行情"; }, 3000));
  ASSERT_TRUE(drv::PumpUntilPainted(hwnd));
  auto image = drv::GrabWindow(hwnd);
  EXPECT_EQ(image.Pixel(100, 60), TickerPanel::kMarker);
  EXPECT_EQ(image.Pixel(105, 65), TickerPanel::kMarker);
  // FillRect leaves out the right and bottom edges. A click at (100, 60) with size 6 fills x 100
  // to 105 and y 60 to 65, so 105 is red and 106 is background.
  EXPECT_EQ(image.Pixel(106, 60), TickerPanel::kBackground);
  EXPECT_EQ(image.Pixel(150, 10), TickerPanel::kBackground);
  int inked = 0;
  for (int y = 4; y < 24; ++y)
    for (int x = 4; x < 80; ++x) inked += image.Pixel(x, y) != TickerPanel::kBackground;
  EXPECT_GT(inked, 20);  // the typed text shows
  drv::SaveWindowPng(hwnd, (::testing::TempDir() + "ticker_panel.png").c_str());

  std::string asked;
  // The responder answers the question asked on Escape, and must be set before the key is pressed.
  // It keeps the text so that the test can compare it later.
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    asked = text;
    return IDYES;
  });
  drv::KeyPress(hwnd, VK_ESCAPE);
  // The program's own loop; a thread timer bounds it.
  UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); });
  MSG msg;
  // GetMessageA returns 0 at WM_QUIT and leaves the quit code in msg.wParam. Closing the panel
  // gives 0; the guard gives 99 after five seconds, so a panel that stays open fails the test
  // instead of hanging it.
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, guard);
  drv::ExpectNoMessageBox();
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(asked, "关闭行情面板？");
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(UnregisterClassA("KxTickerPanel", nullptr)) << "so that a repeat registers it afresh";
}

}  // namespace

/*
 * Checks that a copy of the screen shows top-level and child windows in their places and stacking
 * order. FilledClass registers window classes that paint one solid colour, Make creates windows of
 * them, and Capture copies the screen into memory for lookups by pixel. The test waits for
 * painting to finish before it captures, and destroys its windows before the classes are
 * unregistered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

HWND Make(const char* className, DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
  return CreateWindowExA(0, className, nullptr, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

// A window class filled with one colour, registered for as long as the test
// runs, so that a repeat registers it afresh.
class FilledClass {
 public:
  FilledClass(const char* name, COLORREF colour) : name_(name), brush_(CreateSolidBrush(colour)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    // DefWindowProcA erases the window with this brush, which is the only painting these windows
    // get.
    wc.hbrBackground = brush_;
    wc.lpszClassName = name;
    EXPECT_NE(RegisterClassA(&wc), 0) << name;
  }
  // A class cannot be unregistered while a window of it exists, so the windows have to be
  // destroyed before this object goes out of scope.
  ~FilledClass() {
    EXPECT_TRUE(UnregisterClassA(name_, nullptr)) << name_ << ": windows of the class are left";
    DeleteObject(brush_);
  }
  // A copy would unregister the class and delete the brush a second time.
  FilledClass(const FilledClass&) = delete;
  FilledClass& operator=(const FilledClass&) = delete;

 private:
  const char* name_;
  HBRUSH brush_;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// The screen as the capture dialog takes it: a bitmap blitted from GetDC(NULL)
// and read back as 24-bit bottom-up rows.
struct Capture {
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  std::vector<BYTE> rows;
  int stride = 0;
  Capture() {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_TRUE(BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY));
    // GetDIBits requires that the bitmap is not selected into a device context.
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height asks for bottom-up rows, which At relies on.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are padded to a multiple of four bytes: a width of 1366 needs 4098 bytes and gets 4100.
    stride = (width * 24 + 31) / 32 * 4;
    rows.resize(static_cast<size_t>(stride) * height);
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, height, rows.data(), &info, DIB_RGB_COLORS), height);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  COLORREF At(int x, int y) const {
    // Row 0 of the picture is the last one in memory, and each pixel is stored as blue, green,
    // red.
    const BYTE* p = rows.data() + static_cast<size_t>(height - 1 - y) * stride + x * 3;
    return RGB(p[2], p[1], p[0]);
  }
};

TEST(ScreenCapture, ShowsTheVisibleWindowsAtTheirPlacesInZOrder) {
  FilledClass redClass("KxCapRed", kRed), greenClass("KxCapGreen", kGreen), blueClass("KxCapBlue", kBlue),
      yellowClass("KxCapYellow", kYellow);
  // Red covers columns 100 to 159 and rows 80 to 119, blue 140 to 199 and 100 to 139. They overlap
  // from 140, 100 to 159, 119.
  HWND red = Make("KxCapRed", WS_OVERLAPPED | WS_VISIBLE, 100, 80, 60, 40);
  HWND child = Make("KxCapGreen", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, red);
  HWND blue = Make("KxCapBlue", WS_OVERLAPPED | WS_VISIBLE, 140, 100, 60, 40);
  HWND hidden = Make("KxCapYellow", WS_OVERLAPPED, 300, 300, 50, 50);
  // An empty update region means the window has been painted; capturing sooner could miss its
  // colour.
  ASSERT_TRUE(drv::PumpUntil([&] { return !GetUpdateRect(red, nullptr, FALSE) && !GetUpdateRect(blue, nullptr, FALSE); },
                             5000));
  // At does no range check, so the screen has to reach below the lowest sample, at row 320.
  ASSERT_GT(GetSystemMetrics(SM_CYSCREEN), 340);

  Capture shot;
  COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  struct Case {
    const char* what;
    int x, y;
    COLORREF colour;
  } cases[] = {
      {"the red window's corner", 100, 80, kRed},
      {"its last pixel", 139, 99, kRed},
      {"its child", 106, 86, kGreen},
      {"the later window above the red one", 140, 100, kBlue},
      {"the blue window's last pixel", 199, 139, kBlue},
      {"the desktop left of the red window", 99, 80, desktop},
      {"the desktop past the blue window", 200, 140, desktop},
      {"where the hidden window would be", 320, 320, desktop},
  };
  for (const Case& c : cases) EXPECT_EQ(shot.At(c.x, c.y), c.colour) << c.what;

  // Bringing the red window up shows it over the blue one.
  BringWindowToTop(red);
  // This point lies in the overlap, so its colour tells which window is on top. A new Capture is
  // needed because the first one is a fixed copy.
  EXPECT_EQ(Capture().At(150, 110), kRed);
  DestroyWindow(child);
  DestroyWindow(red);
  DestroyWindow(blue);
  DestroyWindow(hidden);
}

}  // namespace

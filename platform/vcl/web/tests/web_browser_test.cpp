#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/testing/driver.h"
#include "platform/testing/temp_dir.h"
#include "platform/vcl/forms/form.h"
#include "platform/vcl/web/web_browser.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

// Engine start-up and page loads are slow on a loaded machine.
constexpr int kPatienceMs = 60000;
constexpr COLORREF kPageColour = RGB(0x00, 0xA0, 0xFF);

COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return c;
}

TEST(WebBrowser, ShowsALocalPageAndTheEnginesErrorPageForAMissingOne) {
  platform::ScopedTempDir dir;
  std::ofstream(dir.path() + "/strip.html")
      << "<html><body style='margin:0;background:#00a0ff'>"
         "<div style='position:absolute;left:100px;top:60px;width:40px;height:30px;background:#000'></div>"
         "</body></html>";
  TForm form(nullptr);
  form.SetBounds(40, 30, 320, 200);
  auto* browser = new TCppWebBrowser(&form);
  browser->SetParent(&form);
  browser->SetAlign(alClient);
  browser->Navigate(AnsiString(("file://" + dir.path() + "/strip.html").c_str()));
  form.Show();
  ASSERT_TRUE(drv::PumpUntil([&] { return !browser->Busy(); }, kPatienceMs));

  POINT origin{0, 0};
  ClientToScreen(browser->Handle(), &origin);
  ASSERT_TRUE(drv::PumpUntil([&] { return ScreenPixel(origin.x + 10, origin.y + 10) == kPageColour; }, kPatienceMs))
      << std::hex << ScreenPixel(origin.x + 10, origin.y + 10);
  EXPECT_EQ(ScreenPixel(origin.x + 110, origin.y + 70), RGB(0, 0, 0));
  EXPECT_EQ(ScreenPixel(origin.x + 150, origin.y + 70), kPageColour);

  browser->Navigate(AnsiString(("file://" + dir.path() + "/missing.html").c_str()));
  ASSERT_TRUE(drv::PumpUntil([&] { return !browser->Busy(); }, kPatienceMs));
  EXPECT_TRUE(drv::PumpUntil([&] { return ScreenPixel(origin.x + 10, origin.y + 10) != kPageColour; }, kPatienceMs));
}

}  // namespace

/*
 * Tests the browser control inside a real form, judging it by screen pixels, recorded addresses
 * and key events, and checks the navigation rule on its own with a table. The tests with a page
 * write it to a temporary directory and call Navigate before Show, so the address waits for the
 * window. They then pump until Busy is false and wait for a known colour on screen, since a
 * finished load need not be painted yet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/process/desktop_handlers.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/forms/form.h"
#include "platform/vcl/web/navigation_rule.h"
#include "platform/vcl/web/web_browser.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

// Engine start-up and page loads are slow on a loaded machine.
constexpr int kPatienceMs = 60000;
// The #00a0ff of the test pages; seeing it on screen shows that the page has been painted.
constexpr COLORREF kPageColour = RGB(0x00, 0xA0, 0xFF);

// Takes screen coordinates, so callers add the control's origin to a point in the page.
COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return c;
}

TEST(WebBrowser, ShowsALocalPageAndTheEnginesErrorPageForAMissingOne) {
  platform::ScopedTempDir dir;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // engine reads it.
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
  // Busy is true from Navigate on, even before the view exists, so this does not pass before the
  // load. It is false at once when the engine module cannot be loaded; the pixel check below then
  // fails.
  ASSERT_TRUE(drv::PumpUntil([&] { return !browser->Busy(); }, kPatienceMs));

  POINT origin{0, 0};
  ClientToScreen(browser->Handle(), &origin);
  ASSERT_TRUE(drv::PumpUntil([&] { return ScreenPixel(origin.x + 10, origin.y + 10) == kPageColour; }, kPatienceMs))
      << std::hex << ScreenPixel(origin.x + 10, origin.y + 10);
  // The black box covers x 100 to 139 and y 60 to 89 of the page. The first point lies inside it,
  // the second 10 pixels past its right edge, which shows that the page is drawn unscaled and in
  // place.
  EXPECT_EQ(ScreenPixel(origin.x + 110, origin.y + 70), RGB(0, 0, 0));
  EXPECT_EQ(ScreenPixel(origin.x + 150, origin.y + 70), kPageColour);

  // The view exists by now, so this address goes straight to the engine.
  browser->Navigate(AnsiString(("file://" + dir.path() + "/missing.html").c_str()));
  ASSERT_TRUE(drv::PumpUntil([&] { return !browser->Busy(); }, kPatienceMs));
  // The error page is recognised only by the old colour leaving this pixel; its content is not
  // checked.
  EXPECT_TRUE(drv::PumpUntil([&] { return ScreenPixel(origin.x + 10, origin.y + 10) != kPageColour; }, kPatienceMs));
}

TEST(WebBrowser, NavigationsLoadOnlyTheEnginesSchemesAndFollowedLinksOnlyWebAndMail) {
  using platform::web::NavigationAction;
  using platform::web::NavigationKind;
  struct Case {
    const char* scheme;
    NavigationAction clicked;
    NavigationAction other;
  };
  const Case cases[] = {
      {"http", NavigationAction::kLoad, NavigationAction::kLoad},
      {"https", NavigationAction::kLoad, NavigationAction::kLoad},
      {"mailto", NavigationAction::kToMailClient, NavigationAction::kRefuse},
      {"file", NavigationAction::kRefuse, NavigationAction::kLoad},
      {"about", NavigationAction::kRefuse, NavigationAction::kLoad},
      {"data", NavigationAction::kRefuse, NavigationAction::kLoad},
      {"ftp", NavigationAction::kRefuse, NavigationAction::kRefuse},
      {"ssh", NavigationAction::kRefuse, NavigationAction::kRefuse},
      {"x-scheme-handler", NavigationAction::kRefuse, NavigationAction::kRefuse},
  };
  // A failed EXPECT does not end the loop, so the scheme is printed to tell which row failed.
  for (const Case& c : cases) {
    EXPECT_EQ(NavigationActionOf(c.scheme, NavigationKind::kLinkClicked), c.clicked) << c.scheme;
    EXPECT_EQ(NavigationActionOf(c.scheme, NavigationKind::kOther), c.other) << c.scheme;
  }
}

TEST(WebBrowser, LinksInAPageReachTheDesktopOnlyAsPlainMailAddresses) {
  std::vector<std::string> opened;
  // A followed mail link ends in a shell open, which is recorded here.
  platform::SetShellOpenResponder([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  // The responder refers to the local list above, so it must go before that list does, also when
  // an ASSERT returns early.
  struct RemoveResponder {
    ~RemoveResponder() { platform::SetShellOpenResponder(nullptr); }
  } removeResponder;
  // Where the engine would hand them by Qt's default.
  drv::DesktopHandlerRecorder desktop({"mailto", "ssh", "kxtest"});
  platform::ScopedTempDir dir;
  // The third link has an attach field, which must be missing from the address recorded at the
  // end, while its subject stays.
  const char* links[] = {"ssh://quotes.invalid/", "kxtest:run",
                         "mailto:desk@quotes.invalid?subject=hi&attach=/etc/passwd"};
  std::ofstream page(dir.path() + "/links.html");
  page << "<html><body style='margin:0'>";
  // The links start at y 0, 50 and 100 and are 40 high, so clicks at y 20, 70 and 120 hit the
  // middle of each.
  for (int i = 0; i < 3; ++i)
    page << "<a href='" << links[i] << "' style='position:absolute;display:block;left:0;top:" << i * 50
         << "px;width:200px;height:40px;background:#00a0ff'>link</a>";
  page << "</body></html>";
  // This stream lives until the end of the test, so it is closed by hand to get its buffered text
  // into the file before the load.
  page.close();
  TForm form(nullptr);
  form.SetBounds(40, 30, 320, 200);
  auto* browser = new TCppWebBrowser(&form);
  browser->SetParent(&form);
  browser->SetAlign(alClient);
  browser->Navigate(AnsiString(("file://" + dir.path() + "/links.html").c_str()));
  form.Show();
  ASSERT_TRUE(drv::PumpUntil([&] { return !browser->Busy(); }, kPatienceMs));
  POINT origin{0, 0};
  ClientToScreen(browser->Handle(), &origin);
  // Only the links have this colour here; y 120 lies in the last one.
  ASSERT_TRUE(drv::PumpUntil([&] { return ScreenPixel(origin.x + 100, origin.y + 120) == kPageColour; }, kPatienceMs));

  // The refused links first: once the mail address has arrived, they have been dealt with too.
  for (int i = 0; i < 3; ++i) drv::Click(browser->Handle(), 100, 20 + i * 50);
  // An address that reaches the desktop also ends the wait, so a wrong delivery fails in the
  // checks below instead of running into the timeout.
  ASSERT_TRUE(drv::PumpUntil([&] { return !opened.empty() || !desktop.addresses().empty(); }, kPatienceMs));
  drv::PumpUntilIdle();
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:desk@quotes.invalid?subject=hi"});
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(desktop.addresses().empty()) << desktop.addresses().front();
}

// Esc pressed while the page has the keyboard reaches the window around it
// (here the form's key preview), as in every other window.
TEST(WebBrowser, EscInThePageReachesTheWindow) {
  platform::ScopedTempDir dir;
  std::ofstream(dir.path() + "/plain.html") << "<html><body style='margin:0;background:#00a0ff'></body></html>";
  TForm form(nullptr);
  form.SetBounds(40, 30, 320, 200);
  form.KeyPreview = true;
  std::vector<WORD> keys;
  form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  auto* browser = new TCppWebBrowser(&form);
  browser->SetParent(&form);
  browser->SetAlign(alClient);
  browser->Navigate(AnsiString(("file://" + dir.path() + "/plain.html").c_str()));
  form.Show();
  ASSERT_TRUE(drv::PumpUntil([&] { return !browser->Busy(); }, kPatienceMs));
  POINT origin{0, 0};
  ClientToScreen(browser->Handle(), &origin);
  ASSERT_TRUE(drv::PumpUntil([&] { return ScreenPixel(origin.x + 10, origin.y + 10) == kPageColour; }, kPatienceMs));
  // The click gives the page the keyboard, without which Esc would not have to pass through it.
  drv::Click(browser->Handle(), 20, 20);
  drv::PumpUntilIdle();
  ASSERT_TRUE(drv::KeyPressInWidgetAt(browser->Handle(), 20, 20, VK_ESCAPE));
  // Looks for Esc anywhere among the recorded keys, so others do not disturb the result.
  EXPECT_TRUE(drv::PumpUntil([&] { return std::find(keys.begin(), keys.end(), VK_ESCAPE) != keys.end(); }, kPatienceMs));
}

}  // namespace

// The user-information and about boxes: their texts from the settings and
// the login, the banner, and the links handed to the browser.
#include <gtest/gtest.h>

#include "shell/dialogs/about_box.h"
#include "shell/dialogs/right_box.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"

namespace {

using namespace shelltest;

using AboutBoxesTest = DialogTest;

// Each row writes its own settings, fills a box and compares seven labels. The telephone splits at
// its first # alone, so a#b#c gives a and b#c.
TEST_F(AboutBoxesTest, UserInfoTexts) {
  EXPECT_TRUE(WritePrivateProfileStringA("Server", "dsAddr", "10.1.2.3", ".\\server.ini"));
  const struct {
    const char* telephone;  // null: no USERSETTING.INI
    int connected;
    // Year since 2000, month and day as one number: 91231 is 9, 12, 31 and 100101 is 10, 01, 01.
    int expiry;
    std::vector<std::string> texts;  // Label1, 3, 5, 10, 9, 7, 8
    bool enabled;
  } cases[] = {
      {nullptr, 0, 91231, {"Kestrix 期货行情分析系统", "Zetocorp", "服务热线: 000-000-0000", "", "未登录", "－", "－"}, false},
      {"a#b", 3, 91231, {"Title", "Firm", "a", "b", "10.1.2.3", "trader", "2009年12月31日"}, true},
      {"a#b#c", 1, 100101, {"Title", "Firm", "a", "b#c", "10.1.2.3", "trader", "2010年01月01日"}, true},
      {"plain", 0, 91231, {"Title", "Firm", "plain", "", "未登录", "－", "－"}, false},
  };
  // Deleting the file first keeps one row's settings out of the next and lets the null row show
  // the built-in texts.
  for (const auto& c : cases) {
    (void)DeleteFileA(kCfgUserSettingIni);  // may be absent
    if (c.telephone) {
      EXPECT_TRUE(WritePrivateProfileStringA("UserInfo", "name", "Title", kCfgUserSettingIni));
      EXPECT_TRUE(WritePrivateProfileStringA("UserInfo", "company", "Firm", kCfgUserSettingIni));
      EXPECT_TRUE(WritePrivateProfileStringA("UserInfo", "telephone", c.telephone, kCfgUserSettingIni));
    }
    TAboutBox box(nullptr);
    box.connected = c.connected;
    box.expiry = c.expiry;
    strcpy(box.userName, "trader");
    // The texts depend on connected, expiry and userName, so those are set first.
    box.FillTexts();
    std::vector<std::string> texts;
    for (TLabel* label : {box.Label1, box.Label3, box.Label5, box.Label10, box.Label9, box.Label7, box.Label8})
      texts.push_back(label->Caption().c_str());
    EXPECT_EQ(texts, c.texts) << c.telephone;
    for (TLabel* label : {box.Label7, box.Label8, box.Label9}) EXPECT_EQ(label->Enabled(), c.enabled);
  }
}

TEST_F(AboutBoxesTest, UserInfoPaintsItsTitleBand) {
  TAboutBox box(nullptr);
  box.FillTexts();
  box.Show();
  ASSERT_TRUE(drive::PumpUntilPainted(box.Handle()));
  const drive::WindowImage image = drive::GrabWindow(box.Handle());
  // Both pixels sit 2 from the right edge, away from the stretch where the title is looked for
  // below.
  EXPECT_EQ(image.Pixel(box.ClientWidth() - 2, 2), RGB(255, 255, 255));
  EXPECT_EQ(image.Pixel(box.ClientWidth() - 2, 52), RGB(172, 168, 153));
  int titled = 0;  // the title is painted although its label is hidden
  // Counts the pixels that are not white along one row through the title's letters; a single one
  // is enough.
  for (int x = 16; x < 200; ++x) titled += image.Pixel(x, 26) != RGB(255, 255, 255);
  EXPECT_GT(titled, 0);
}

TEST_F(AboutBoxesTest, AboutShowsVersionAndBanner) {
  {
    // The scope destroys this box before the logo file is written. The banner is chosen once, in
    // the constructor, so seeing the file takes a second box.
    Trighrbox box(nullptr);
    EXPECT_EQ(box.Label10->Caption(), "2.0.123");
    EXPECT_EQ(box.Image1->Picture()->Width(), 418);
    // The banner's text starts at 24, 18, so pixel 2, 2 shows the plain fill.
    EXPECT_EQ(box.Image1->Picture()->Bitmap()->Canvas()->Pixels(2, 2), static_cast<TColor>(RGB(24, 64, 128)));
  }
  TBitmap logo;
  logo.SetSize(40, 30);
  logo.Canvas()->Brush()->SetColor(clRed);
  logo.Canvas()->FillRect(TRect(0, 0, 40, 30));
  ASSERT_TRUE(logo.SaveToFile(kLogoFile));
  Trighrbox box(nullptr);
  EXPECT_EQ(box.Image1->Picture()->Width(), 40);
  EXPECT_EQ(box.Image1->Picture()->Bitmap()->Canvas()->Pixels(2, 2), clRed);
}

TEST_F(AboutBoxesTest, LinksOpenInTheBrowser) {
  std::vector<std::string> opened;
  bool starts = true;
  // Holds starts by reference, so changing it later changes the answer to the next open.
  platform::SetShellOpenResponder([&](const std::string& target) {
    opened.push_back(target);
    return starts;
  });
  Trighrbox box(nullptr);
  box.Show();
  ASSERT_TRUE(drive::PumpUntilPainted(box.Handle()));
  for (TLabel* link : {box.Label10, box.Label8}) {
    // 3 and 5 pixels in from the corner lands inside the 16-pixel-high label.
    drive::Click(box.Handle(), link->Left() + 3, link->Top() + 5);
    ASSERT_TRUE(drive::PumpUntilIdle());
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.kestrix.example/helponline/updatelog.htm#v20000123",
                                              "http://www.kestrix.example"}));
  EXPECT_TRUE(boxes.empty());
  // From here on the open fails, and the click must end in one error box.
  starts = false;
  box.Label8Click();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"无法启动浏览器。  "});
  EXPECT_EQ(boxes[0].caption, "错误");
  // The responder refers to locals of this test, so it is removed before they go out of scope.
  platform::SetShellOpenResponder({});
}

}  // namespace

/*
 * Checks a tooltip window against a real host window: the size it computes for a text, where it
 * appears, when it hides, and what it paints. The fixture makes the host first, because the
 * tooltip is built from its handle, and a font meant to match the tooltip's own. Sizes are
 * compared with lines measured separately through the host, so the tests hold no fixed pixel sizes
 * for text. Positions are compared in the host's client coordinates.
 */
#include "foundation/windows/etooltip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"

namespace {

class Host : public EWnd {};

class EToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host_.Create(0, WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr), 1);
    tip_ = new EToolTip(host_.Handle());
    ASSERT_NE(tip_->Handle(), nullptr);
    font_ = CreateFontA(EToolTip::kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the tooltip goes while its host object
    // still exists. If SetUp stopped early the pointer is still null, and deleting it does
    // nothing.
    delete tip_;
    DeleteObject(font_);
  }

  // The size of lines measured one by one with the tooltip's font, an empty
  // line as a blank, plus the margin.
  SIZE Expected(const std::vector<std::string>& lines) {
    // The widest line gives the width, the sum of the lines gives the height, and the margin is
    // added once to each. Lines of 40x16 and 60x16 give 60 by 32 before the margin.
    SIZE total{0, 0};
    for (const std::string& line : lines) {
      SIZE extent;
      host_.GetTextExtent(&extent, line.empty() ? " " : line.c_str(), nullptr, font_);
      total.cx = std::max(total.cx, extent.cx);
      total.cy += extent.cy;
    }
    return SIZE{total.cx + EToolTip::kMargin, total.cy + EToolTip::kMargin};
  }

  RECT PlaceInHost() {
    RECT rect;
    GetWindowRect(tip_->Handle(), &rect);
    // GetWindowRect answers in screen coordinates. The rectangle is converted as two points, its
    // corners, to compare with the point given to Show.
    MapWindowPoints(nullptr, host_.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  Host host_;
  EToolTip* tip_ = nullptr;
  HFONT font_ = nullptr;
};

TEST_F(EToolTipTest, SizeIsTheMeasuredLinesPlusTheMargin) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A break between two others makes a blank line that counts in the height, while a break at the
  // very end adds no line.
  const Case cases[] = {
      {"最新价 3456", {"最新价 3456"}},
      {"最新价 3456\r\n成交量", {"最新价 3456", "成交量"}},
      {"买入\r\n\r\n卖出价格", {"买入", "", "卖出价格"}},
      {"持仓量\r\n", {"持仓量"}},
  };
  for (const Case& c : cases) {
    const SIZE size = tip_->CalcSize(c.text);
    const SIZE expected = Expected(c.lines);
    EXPECT_EQ(size.cx, expected.cx) << c.text;
    EXPECT_EQ(size.cy, expected.cy) << c.text;
  }
  // Empty text has no size at all: not even the margin is added.
  const SIZE empty = tip_->CalcSize("");
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, 0);
}

TEST_F(EToolTipTest, LongTextIsCutAtTheLimitWithoutSplittingACharacter) {
  const std::string limit(EToolTip::kMaxTextBytes, 'a');
  const SIZE cut = tip_->CalcSize(std::string(2000, 'a').c_str());
  const SIZE whole = tip_->CalcSize(limit.c_str());
  EXPECT_EQ(cut.cx, whole.cx);

  // A double-byte character across the limit is left out entirely.
  const std::string shorter(EToolTip::kMaxTextBytes - 1, 'a');
  // With a limit of N bytes, `shorter` fills N - 1 and leaves room for only the first byte of the
  // next character. The width must therefore equal that of `shorter` alone.
  const SIZE straddling = tip_->CalcSize((shorter + "价格").c_str());
  const SIZE before = tip_->CalcSize(shorter.c_str());
  EXPECT_EQ(straddling.cx, before.cx);
}

TEST_F(EToolTipTest, ShowPlacesHidesAndMoves) {
  EXPECT_EQ(tip_->Show(POINT{30, 40}, "涨跌 +12", nullptr), 1);
  EXPECT_TRUE(IsWindowVisible(tip_->Handle()));
  const SIZE size = tip_->CalcSize("涨跌 +12");
  const RECT place = PlaceInHost();
  EXPECT_EQ(place.left, 30);
  EXPECT_EQ(place.top, 40);
  EXPECT_EQ(place.right - place.left, size.cx);
  EXPECT_EQ(place.bottom - place.top, size.cy);

  // Showing an empty text hides the tooltip, yet still returns 1.
  EXPECT_EQ(tip_->Show(POINT{30, 40}, "", nullptr), 1);
  EXPECT_FALSE(IsWindowVisible(tip_->Handle()));

  Host other;
  ASSERT_EQ(other.Create(0, WS_CHILD | WS_VISIBLE, 100, 100, 200, 100, host_.Handle()), 1);
  tip_->Show(POINT{5, 6}, "提示", other.Handle());
  EXPECT_EQ(GetParent(tip_->Handle()), other.Handle());
  tip_->Hide();
  // `other` goes out of scope before TearDown deletes the tooltip. Windows destroys child windows
  // with their parent, so the tooltip is moved back under the host first.
  SetParent(tip_->Handle(), host_.Handle());
}

TEST_F(EToolTipTest, MouseOverHidesAndFocusGoesBack) {
  Host field;
  ASSERT_EQ(field.Create(0, WS_CHILD | WS_VISIBLE, 200, 200, 50, 20, host_.Handle()), 1);
  tip_->Show(POINT{10, 10}, "提示", nullptr);
  // The field takes the focus first, so that it is the window losing it to the tooltip and the one
  // to get it back.
  SetFocus(field.Handle());
  SetFocus(tip_->Handle());
  EXPECT_EQ(GetFocus(), field.Handle());

  platform::testing::MouseMove(tip_->Handle(), 3, 3);
  // Messages are pumped until the tooltip hides or the time runs out; the check after it decides
  // the outcome.
  platform::testing::PumpUntil([&] { return !IsWindowVisible(tip_->Handle()); }, 2000);
  EXPECT_FALSE(IsWindowVisible(tip_->Handle()));
}

TEST_F(EToolTipTest, PaintsAFramedBoxWithTheTextInset) {
  tip_->Show(POINT{10, 10}, "成交 88\r\n量", nullptr);
  // Forces the pending paint now, so that the grabbed image shows the finished box.
  UpdateWindow(tip_->Handle());
  const platform::testing::WindowImage image = platform::testing::GrabWindow(tip_->Handle());
  ASSERT_GT(image.width, 2 * EToolTip::kTextOffset);
  EXPECT_EQ(image.Pixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(image.Pixel(image.width - 1, image.height - 1), RGB(0, 0, 0));
  EXPECT_EQ(image.Pixel(1, 1), EToolTip::kBackColor);

  // Text pixels lie inside the inset, and there are some on both lines.
  int left = image.width;
  int top = image.height;
  // Stays 0 when no text is painted, which fails the last check; `left` and `top` would pass with
  // their starting values.
  int bottom = 0;
  for (int y = 1; y < image.height - 1; ++y) {
    for (int x = 1; x < image.width - 1; ++x) {
      if (image.Pixel(x, y) == EToolTip::kBackColor) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_GE(left, EToolTip::kTextOffset);
  EXPECT_GE(top, EToolTip::kTextOffset);
  // Taking the margin off leaves the height of one line. With an offset of 4 and a line of 16,
  // some text must lie below row 20, which only the second line can reach.
  EXPECT_GT(bottom, EToolTip::kTextOffset + Expected({"成交 88"}).cy - EToolTip::kMargin);
}

}  // namespace

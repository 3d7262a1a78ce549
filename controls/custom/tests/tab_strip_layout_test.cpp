// The layout of the slanted tab strip, with title widths given.
#include "controls/custom/tab_strip_layout.h"

#include <gtest/gtest.h>

namespace {

// The default strip: 188 x 24, buttons 12 wide.
constexpr int kLeft = 12, kRight = 176, kHeight = 24;

TabStripLayout Strip(std::vector<int> widths, int slope = 4, int first = 0) {
  TabStripLayout l;
  l.widths = std::move(widths);
  l.slope = slope;
  l.firstVisible = first;
  l.Layout(kLeft, kRight, kHeight);
  return l;
}

TEST(TabStripLayout, TabsAreTitlePlusFourSlopesPlusEightWideAndTheLastIsCutOff) {
  struct Case {
    int slope;
    int right0, right1, right2, visibleEnd;
  } cases[] = {{4, 80, 144, 172, 3}, {0, 60, 108, 156, 4}};
  for (const Case& c : cases) {
    TabStripLayout l = Strip({40, 40, 40, 40}, c.slope);
    EXPECT_EQ(l.TabRect(0).left, kLeft + c.slope);
    EXPECT_EQ(l.TabRect(0).right, c.right0);
    EXPECT_EQ(l.TabRect(1).left, c.right0);
    EXPECT_EQ(l.TabRect(1).right, c.right1);
    EXPECT_EQ(l.TabRect(2).right, c.right2);
    EXPECT_EQ(l.visibleEnd, c.visibleEnd);
  }
  TabStripLayout fits = Strip({40, 40});
  EXPECT_EQ(fits.visibleEnd, 2);
  EXPECT_FALSE(fits.LastCutOff(5));
}

TEST(TabStripLayout, TheTabBeforeTheFirstIsASliverAtTheLeft) {
  TabStripLayout l = Strip({40, 40, 40}, 4, 1);
  EXPECT_TRUE(l.IsSliver(0));
  EXPECT_EQ(l.TabRect(0).left, kLeft);
  EXPECT_EQ(l.TabRect(0).right, kLeft + 4);
  EXPECT_EQ(l.TabRect(1).left, kLeft + 4);
  EXPECT_EQ(l.TabAt(13, 5), 0);
  EXPECT_EQ(l.TabAt(20, 5), 1);
}

TEST(TabStripLayout, ScrollTestsUseNineOrFiveSlopes) {
  // The last laid-out tab starts at 144; its title of 20 ends at 164.
  TabStripLayout l = Strip({40, 40, 20, 40});
  ASSERT_EQ(l.visibleEnd, 3);
  EXPECT_EQ(l.TabRect(2).left, 144);
  EXPECT_TRUE(l.LastCutOff(9));   // 164 + 36 > 176
  EXPECT_FALSE(l.LastCutOff(2));  // 164 + 8 <= 176
  EXPECT_FALSE(Strip({}).LastCutOff(9));
  EXPECT_EQ(Strip({}).TabAt(50, 5), -1);
  // The strip does not scroll past its last title.
  EXPECT_FALSE(Strip({300}).LastCutOff(9));
}

TEST(TabStripLayout, OnlyLaidOutTabsAreHit) {
  TabStripLayout l = Strip({40, 40});
  EXPECT_EQ(l.TabAt(100, 5), 1);
  EXPECT_EQ(l.TabAt(160, 5), -1);  // right of the last tab
  EXPECT_EQ(l.TabAt(100, 24), -1);
  l.widths.pop_back();  // rectangles of a removed title are stale
  l.Layout(kLeft, kRight, kHeight);
  EXPECT_EQ(l.TabAt(100, 5), -1);
}

TEST(TabStripLayout, BringingATabIntoViewCountsItsPadding) {
  TabStripLayout l = Strip({40, 40, 40, 40});
  l.BringIntoView(3);
  EXPECT_EQ(l.firstVisible, 2);
  l.Layout(kLeft, kRight, kHeight);
  EXPECT_EQ(l.visibleEnd, 4);
  EXPECT_LE(l.TabRect(3).right, kRight - 4);
  EXPECT_FALSE(l.LastCutOff(5));
  l.BringIntoView(0);
  EXPECT_EQ(l.firstVisible, 0);
  // A tab too wide for the strip becomes the first visible one.
  TabStripLayout wide = Strip({40, 400});
  wide.BringIntoView(1);
  EXPECT_EQ(wide.firstVisible, 1);
}

}  // namespace

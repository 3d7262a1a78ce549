// The chart menu's and tool bar's family: which view is told or replaced,
// what it is handed, and the mode an intraday chart ends in.
#include <gtest/gtest.h>

#include "marketdata/cache/data_paths.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/frame/handlers/chart_family.h"
#include "shell/page/messages.h"
#include "shell/commands/tests/command_fakes.h"

namespace {

using kxtest::FakeFrame;
using kxtest::FakePage;
using kxtest::FakeView;

// Gives each test an empty page and a frame of its own. context_ is built from page_ and frame_,
// and members are initialised in declaration order, so it must stay below both.
class ChartFamilyTest : public ::testing::Test {
 protected:
  // Empties the global user folder path, so a value set by another test cannot carry over.
  void SetUp() override { gUserDir[0] = 0; }
  CommandView* Show(ChartFamily member) { return ShowInChartFamily(context_, member); }
  platform::ScopedTempDir dir_;
  FakePage page_;
  FakeFrame frame_;
  CommandContext context_{page_, frame_};
};

TEST_F(ChartFamilyTest, EachMemberRunsOnlyFromItsKindsOfView) {
  struct Case {
    ChartFamily member;
    int active;
    bool runs;
  };
  const Case cases[] = {
      {ChartFamily::kKLineButton, VIEW_KIND_TREND, true},   {ChartFamily::kKLineButton, VIEW_KIND_REPORT, true},
      {ChartFamily::kKLineButton, VIEW_KIND_F10, true},     {ChartFamily::kKLineButton, VIEW_KIND_KLINE, false},
      {ChartFamily::kKLineButton, VIEW_KIND_NEWS, false},   {ChartFamily::kKLineItem, VIEW_KIND_NEWS, true},
      {ChartFamily::kKLineItem, VIEW_KIND_KLINE, false},    {ChartFamily::kTrendButton, VIEW_KIND_NOTES, true},
      {ChartFamily::kTickItem, VIEW_KIND_RANKING, true},    {ChartFamily::kMinuteItem, VIEW_KIND_KLINE, true},
  };
  // Each row gets a fresh page holding one view, so the replacement count starts at zero. With no
  // second view there to be told, a member that runs has to replace the active one: a non-null
  // result and exactly one replacement go together.
  for (const Case& c : cases) {
    FakePage page;
    FakeFrame frame;
    CommandContext context{page, frame};
    page.Add(c.active);
    EXPECT_EQ(ShowInChartFamily(context, c.member) != nullptr, c.runs) << static_cast<int>(c.member) << " " << c.active;
    EXPECT_EQ(page.replaced.size(), c.runs ? 1u : 0u) << static_cast<int>(c.member) << " " << c.active;
  }
  // The rows used pages of their own; the fixture's page_ still has no view.
  EXPECT_EQ(Show(ChartFamily::kTickItem), nullptr) << "no active view";
}

// Three calls share one page, and their effects add up: the first two tell the linked K-line chart
// and replace nothing, which is why the third can expect exactly one replacement. Adding a call in
// between would shift these counts.
TEST_F(ChartFamilyTest, ALinkedChartIsToldButNotActivatedAndItsMaximisedPageFollows) {
  FakeView* list = page_.Add(VIEW_KIND_REPORT);
  list->attr.currentBlock = 7;
  list->rows = {STKPTR(0, 1, 4), STKPTR(0, 1, 9)};
  list->gridRow = 2;
  FakeView* chart = page_.Add(VIEW_KIND_KLINE);
  FakeView* unlinked = page_.Add(VIEW_KIND_TREND, false);
  page_.maximised = list;

  EXPECT_EQ(Show(ChartFamily::kKLineButton), chart);
  ASSERT_EQ(chart->notices.size(), 1u);
  EXPECT_EQ(chart->notices[0].code, 1);
  // 7 is the list's current block, carried over in the notice.
  EXPECT_EQ(chart->notices[0].a, 7);
  EXPECT_TRUE(chart->notices[0].withRecord) << "the button hands the record with the list's rows";
  EXPECT_EQ(chart->activations, 0);
  ASSERT_EQ(page_.posts.size(), 1u);
  EXPECT_EQ(page_.posts[0].message, WM_PAGE_MAXIMIZE_VIEW);

  page_.active = unlinked;
  EXPECT_EQ(Show(ChartFamily::kKLineItem), chart);
  // The chart's notices accumulate, so the newest one is at the back.
  EXPECT_FALSE(chart->notices.back().withRecord) << "the menu item hands no record";

  page_.active = list;
  // The returned pointer is still the list's; the new kind shows only in the record noted in
  // page_.replaced, which keeps the list's block 7.
  EXPECT_EQ(Show(ChartFamily::kMinuteItem), list) << "an unlinked intraday chart is not used: the list gives way";
  ASSERT_EQ(page_.replaced.size(), 1u);
  EXPECT_EQ(page_.replaced[0].attr.kind, VIEW_KIND_TREND);
  EXPECT_EQ(page_.replaced[0].attr.currentBlock, 7);
  EXPECT_EQ(page_.replaced[0].navigation, nullptr);
}

TEST_F(ChartFamilyTest, IntradayChartsEndInTheModeOfTheirMember) {
  struct Case {
    ChartFamily member;
    bool tickBefore, tickFirst;
    bool tickAfter;
  };
  // The tick item ends in tick mode and the minute item out of it, whatever the chart was in
  // before. The trend button follows the frame's tickFirst instead: a chart in tick mode with
  // tickFirst off ends out of it.
  const Case cases[] = {
      {ChartFamily::kTickItem, false, false, true},    {ChartFamily::kTickItem, true, false, true},
      {ChartFamily::kMinuteItem, true, true, false},   {ChartFamily::kMinuteItem, false, true, false},
      {ChartFamily::kTrendButton, false, true, true},  {ChartFamily::kTrendButton, true, false, false},
      {ChartFamily::kTrendButton, true, true, true},
  };
  for (const Case& c : cases) {
    FakePage page;
    FakeFrame frame;
    frame.tickFirst = c.tickFirst;
    CommandContext context{page, frame};
    FakeView* chart = page.Add(VIEW_KIND_TREND);
    chart->attr.viewFlags = c.tickBefore ? kViewFlagTickMode : 0;
    EXPECT_EQ(ShowInChartFamily(context, c.member), chart);
    EXPECT_EQ(chart->attr.TickMode(), c.tickAfter)
        << static_cast<int>(c.member) << " tick " << c.tickBefore << " first " << c.tickFirst;
    // The active view is already an intraday chart, so its mode changes in place.
    EXPECT_TRUE(page.replaced.empty());
  }
}

}  // namespace

/*
 * Runs numeric commands through ExecuteCommand against a fake page and frame, then checks what
 * these recorded. A test adds views to the page, the first of which becomes active, sets their
 * attributes or the frame's answers, and runs a code. The outcome shows up as commands and notices
 * on a view, as posts and replacement records on the page, or as handlers and messages on the
 * frame. Replacing the active view overwrites the same FakeView object, so a pointer taken earlier
 * also sees what the new view is told.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "marketdata/bars/cycle_order.h"
#include "marketdata/cache/data_paths.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/commands/executor.h"
#include "shell/page/messages.h"
#include "shell/commands/tests/command_fakes.h"

namespace {

using kxtest::FakeFrame;
using kxtest::FakePage;
using kxtest::FakeView;

// The context is built from the page and the frame and therefore declared after them, as members
// are constructed in declaration order.
class Executor : public ::testing::Test {
 protected:
  void SetUp() override { gUserDir[0] = 0; }
  bool Run(int code) { return ExecuteCommand(context_, code); }
  // Cycling stops at the periods given, the order being the period codes.
  void CycleAt(std::initializer_list<int> periods) {
    // The tables are global and keep their values between calls, so every code is switched off
    // before the given ones are switched on. An empty list leaves nothing to cycle through.
    for (int i = 0; i < kPeriodCodes; ++i) {
      gCycleCodes[i] = static_cast<BYTE>(i);
      gCycleShown[i] = 0;
    }
    for (int p : periods) gCycleShown[p] = 1;
  }
  platform::ScopedTempDir dir_;
  FakePage page_;
  FakeFrame frame_;
  CommandContext context_{page_, frame_};
};

TEST_F(Executor, CodesOutsideTheTableDoNothing) {
  FakeView* list = page_.Add(VIEW_KIND_REPORT);
  // Cut to a byte, 257 and -255 would become 1 and 338 would become 82, so these catch a code that
  // is narrowed before its range check.
  for (int code : {0, 83, 127, 128, 255, 257, 258, 338, -1, -255}) {
    EXPECT_FALSE(Run(code)) << code;
  }
  EXPECT_TRUE(list->commands.empty());
  EXPECT_TRUE(list->posts.empty());
  EXPECT_TRUE(page_.posts.empty());
  EXPECT_TRUE(page_.replaced.empty());
  EXPECT_TRUE(frame_.handlers.empty());
  // A valid code on the same context proves that the empty lists above come from the refusal and
  // not from a dead context.
  EXPECT_TRUE(Run(62));
  EXPECT_EQ(frame_.handlers.size(), 1u);
}

// With a trend chart active, the command only leaves tick mode. From a quote list it works on the
// view's history and posts a request to the page instead.
TEST_F(Executor, MinuteTrendCommand) {
  FakeView* chart = page_.Add(VIEW_KIND_TREND);
  Run(82);
  EXPECT_TRUE(chart->commands.empty()) << "a chart in minute mode stays";
  chart->attr.viewFlags = kViewFlagTickMode;
  Run(82);
  EXPECT_FALSE(chart->attr.TickMode());

  page_.active = page_.Add(VIEW_KIND_REPORT);
  VIEW_ATTR_12 older, newer, kline;
  older.kind = newer.kind = VIEW_KIND_TREND;
  kline.kind = VIEW_KIND_KLINE;
  older.viewFlags = newer.viewFlags = kViewFlagTickMode;
  page_.active->history.Add(older);
  page_.active->history.Add(newer);
  // The candle chart is the latest record, so the search has to pass over it to reach the newest
  // trend record. Only that one, at index 1, loses its tick flag; the older one keeps it.
  page_.active->history.Add(kline);
  Run(82);
  EXPECT_EQ(page_.active->history.GetData()[0].viewFlags, kViewFlagTickMode);
  EXPECT_EQ(page_.active->history.GetData()[1].viewFlags, 0u);
  ASSERT_EQ(page_.posts.size(), 1u);
  EXPECT_EQ(page_.posts[0].message, WM_PAGE_SHOW_MINUTE);
  EXPECT_EQ(page_.posts[0].view, page_.active);
}

// Both codes reach the same handler, and the frame is given no direction with it.
TEST_F(Executor, PageSteppingBothWaysIsOneHandler) {
  page_.Add(VIEW_KIND_REPORT);
  Run(61);
  Run(75);
  EXPECT_EQ(frame_.handlers, (std::vector<FrameHandler>{FrameHandler::kPageStep, FrameHandler::kPageStep}));
}

// With 1, 5 and 8 enabled, codes 42 and 43 step forward and 74 steps back, wrapping at the ends: 5
// goes to 8 or 1, and 8 goes on to 1. A tick chart counts as period 0, so stepping back from it
// wraps to 8.
TEST_F(Executor, PeriodCycling) {
  CycleAt({1, 5, 8});
  struct Case {
    int kind;
    bool tick;
    int period;
    int code;
    int shown;
  } cases[] = {
      {VIEW_KIND_TREND, false, 0, 42, 1}, {VIEW_KIND_TREND, false, 0, 74, 1},  // minute mode: first enabled
      {VIEW_KIND_TREND, true, 0, 42, 1},  {VIEW_KIND_TREND, true, 0, 74, 8},   // tick: from period 0
      {VIEW_KIND_KLINE, false, 5, 43, 8}, {VIEW_KIND_KLINE, false, 5, 74, 1},
      {VIEW_KIND_KLINE, false, 8, 42, 1},
  };
  for (const Case& c : cases) {
    // A fresh page per case keeps the active view and the recorded commands of one case out of the
    // next.
    FakePage page;
    CommandContext context{page, frame_};
    FakeView* view = page.Add(c.kind);
    view->attr.viewFlags = c.tick ? kViewFlagTickMode : 0;
    view->attr.period = static_cast<BYTE>(c.period);
    ExecuteCommand(context, c.code);
    // The period may arrive as a command to the view or inside a replacement record; either is
    // accepted, and -1 means that neither came.
    int shown = -1;
    for (const auto& command : view->commands)
      if (command.first == kCmdChangePeriod) shown = static_cast<int>(command.second);
    if (shown < 0 && !page.replaced.empty()) shown = page.replaced.back().attr.period;
    EXPECT_EQ(shown, c.shown) << "kind " << c.kind << " tick " << c.tick << " period " << c.period << " code "
                              << c.code;
  }

  // With no period enabled the user gets a message and then the period order handler. The frame
  // also served the cases above, so the exact counts show that none of those ended here.
  CycleAt({});
  page_.Add(VIEW_KIND_KLINE);
  Run(42);
  ASSERT_EQ(frame_.messages.size(), 1u);
  EXPECT_EQ(frame_.messages[0].first, kNoCycleOrderText);
  EXPECT_EQ(frame_.handlers, (std::vector<FrameHandler>{FrameHandler::kPeriodOrder}));
}

// The chart opens with some other period, and the asked one follows as the last command. Both
// reach `list`, since the replacement reuses that object.
TEST_F(Executor, NMinutesFromAQuoteListOpensTheChartThenAsks) {
  for (int code : {14, 15}) {
    FakePage page;
    CommandContext context{page, frame_};
    FakeView* list = page.Add(VIEW_KIND_REPORT);
    list->rows = {STKPTR(0, 0, 3), STKPTR(0, 0, 4)};
    // Grid row 2 becomes navigation position 1, the second of the two instruments.
    list->gridRow = 2;
    ExecuteCommand(context, code);
    ASSERT_EQ(page.replaced.size(), 1u);
    const int asked = code == 14 ? 3 : 12;
    EXPECT_NE(page.replaced[0].attr.period, asked);
    ASSERT_TRUE(page.replaced[0].navigation);
    EXPECT_EQ(page.replaced[0].navigation->instruments.size(), 2u);
    EXPECT_EQ(page.replaced[0].attr.NavigationPosition(), 1);
    ASSERT_FALSE(list->commands.empty());
    EXPECT_EQ(list->commands.back(), std::make_pair(static_cast<int>(kCmdChangePeriod), static_cast<LPARAM>(asked)));
  }
}

TEST_F(Executor, TickFirstRule) {
  // A found trend chart follows the option both ways.
  frame_.tickFirst = true;
  // The candle chart is added first and is therefore active, yet the command finds and activates
  // the existing trend chart instead of replacing anything.
  FakeView* kline = page_.Add(VIEW_KIND_KLINE);
  FakeView* trend = page_.Add(VIEW_KIND_TREND);
  Run(36);
  EXPECT_TRUE(trend->attr.TickMode());
  EXPECT_EQ(trend->activations, 1);
  ASSERT_EQ(trend->notices.size(), 1u);
  EXPECT_TRUE(trend->notices[0].withRecord);
  (void)kline;

  // A new one is only switched back to the minute trend.
  FakePage page;
  CommandContext context{page, frame_};
  page.Add(VIEW_KIND_REPORT);
  frame_.tickers[0] = 7;
  frame_.tickFirst = false;
  ExecuteCommand(context, 32);
  ASSERT_EQ(page.replaced.size(), 1u);
  EXPECT_EQ(page.replaced[0].attr.instrument.index, 7);
  EXPECT_EQ(page.linkedShows.size(), 1u);
  // Tick mode is set and the commands are cleared so that a switch back to minutes by the next
  // code would leave a trace.
  page.active->attr.viewFlags = kViewFlagTickMode;
  page.active->commands.clear();
  frame_.tickers[1] = -1;
  ExecuteCommand(context, 34);
  EXPECT_TRUE(page.active->commands.empty()) << "no ticker in market 1: nothing";
}

// Refusal means no replacement and no notice. Asking the view for its selected instrument is still
// allowed, as that changes nothing.
TEST_F(Executor, ViewsThatRefuseCommands) {
  struct Case {
    int kind;
    int code;
  } cases[] = {{VIEW_KIND_NEWS, 36}, {VIEW_KIND_NOTES, 36}, {VIEW_KIND_RANKING, 36}, {VIEW_KIND_F10, 46},
               {VIEW_KIND_RANKING, 46}, {VIEW_KIND_REPORT, 67}, {VIEW_KIND_TREND, 63}};
  for (const Case& c : cases) {
    FakePage page;
    CommandContext context{page, frame_};
    FakeView* view = page.Add(c.kind);
    ExecuteCommand(context, c.code);
    EXPECT_TRUE(page.replaced.empty()) << c.kind << " " << c.code;
    EXPECT_TRUE(view->notices.empty());
    for (const auto& command : view->commands)
      EXPECT_EQ(command.first, kCmdSelectedInstrument) << c.kind << " " << c.code;
  }

  // The same view and code were refused above for want of a selection; with one set, the F10 view
  // opens on that instrument.
  FakeView* ranking = page_.Add(VIEW_KIND_RANKING);
  ranking->selected = std::make_unique<STKPTR>(0, 0, 9);
  Run(46);
  ASSERT_EQ(page_.replaced.size(), 1u);
  EXPECT_EQ(page_.replaced[0].attr.kind, VIEW_KIND_F10);
  EXPECT_EQ(page_.replaced[0].attr.instrument.index, 9);
}

TEST_F(Executor, BlockTabs) {
  FakeView* list = page_.Add(VIEW_KIND_REPORT);
  // The tab list is full, with ids counting up from 100, so block 120 already has tab 20 and only
  // needs selecting.
  list->attr.blockTabCount = kMaxBlockTabs;
  for (int i = 0; i < kMaxBlockTabs; ++i) list->attr.blockIds[i] = static_cast<WORD>(100 + i);

  ShowBlockInQuoteList(context_, 120);
  EXPECT_EQ(list->commands, (std::vector<std::pair<int, LPARAM>>{{kCmdSelectBlockTab, 20}}));

  list->commands.clear();
  // Block 500 has no tab and there is no room for one. The order matters: tab 0 is selected, the
  // last tab is dropped, the new one is appended in its place and then selected. The other ids
  // stay where they were.
  ShowBlockInQuoteList(context_, 500);
  ASSERT_EQ(list->commands.size(), 4u);
  EXPECT_EQ(list->commands[0], std::make_pair(static_cast<int>(kCmdSelectBlockTab), LPARAM{0}));
  EXPECT_EQ(list->commands[1].first, kCmdDropLastBlockTab);
  EXPECT_EQ(list->commands[2].first, kCmdAppendBlockTab);
  // The new tab is the one shown.
  EXPECT_EQ(list->commands[3], std::make_pair(static_cast<int>(kCmdSelectBlockTab), LPARAM{kMaxBlockTabs - 1}));
  EXPECT_EQ(list->attr.blockTabCount, static_cast<DWORD>(kMaxBlockTabs));
  EXPECT_EQ(list->attr.blockIds[kMaxBlockTabs - 2], 100 + kMaxBlockTabs - 2);
  EXPECT_EQ(list->attr.blockIds[kMaxBlockTabs - 1], 500);

  // A trailing "市场" is cut off, but not when it is the whole name, which would leave an empty tab.
  struct Case {
    const char* name;
    const char* tab;
  } cases[] = {{"上海期货市场", "上海期货"}, {"LME市场", "LME"}, {"市场", "市场"}, {"铜", "铜"}, {"大连商品", "大连商品"}};
  for (const Case& c : cases) {
    char tab[kBlockNameSize];
    BlockTabText(c.name, tab);
    EXPECT_STREQ(tab, c.tab);
  }
}

// Without a quote list on the page, the active chart is replaced by one. The block travels in the
// record itself, as the current block and as the last tab, instead of through tab commands.
TEST_F(Executor, NewQuoteListTakesTheBlockIntoItsRecord) {
  page_.Add(VIEW_KIND_KLINE);
  ShowBlockInQuoteList(context_, 33);
  ASSERT_EQ(page_.replaced.size(), 1u);
  const VIEW_ATTR_12& attr = page_.replaced[0].attr;
  EXPECT_EQ(attr.kind, VIEW_KIND_REPORT);
  EXPECT_EQ(attr.currentBlock, 33u);
  ASSERT_GE(attr.blockTabCount, 1u);
  EXPECT_LE(attr.blockTabCount, static_cast<DWORD>(kMaxRecordBlocks));
  EXPECT_EQ(attr.blockIds[attr.blockTabCount - 1], 33);
}

}  // namespace

// The quote list in the running frame against the test server: the default
// page's cell, live flashes, paging, Enter, rankings, tabs, hiding, column
// moves and saved pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "feed/link/normal_clnt.h"
#include "feed/replies/reply_sinks.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/custom_messages.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/longest_names.h"
#include "shell/view/tests/view_truth.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/testing/process/other_program.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/entry/user_files.h"
#include "feed/requests/request_queue.h"
#include "formula/store/index_manager.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/save.h"
#include "shell/view/open_view_request.h"
#include "shell/view/paging_flag.h"
#include "shell/view/registry.h"
#include "shell/view/tests/probe_view.h"
#include "shell/view/defaults.h"
#include "shell/entry/block_catalogue.h"
#include "shell/commands/executor.h"
#include "shell/menus/tests/frame_menu_bar_driver.h"
#include "shell/frame/window/service_standins.h"
#include "views/info/sys_msg_dlg.h"
#include "views/install.h"
#include "views/blocks/edt_blk.h"
#include "views/quotelist/column_schemes.h"
#include "views/quotelist/column_titles.h"
#include "views/quotelist/flash.h"
#include "views/quotelist/hidden_codes.h"
#include "views/quotelist/quote_cell.h"
#include "views/quotelist/report.h"
#include "views/quotelist/row_paging.h"

namespace {

namespace drive = platform::testing;
constexpr int kBoundMs = 20000;
// A moving feed's rate, which a sanitized client on a loaded machine keeps up
// with: one that falls behind drains its socket without end.
constexpr uint32_t kQuotesPerSecond = 50;

// A feed whose quotes give each instrument's day as it stands at one moment
// that never moves on (Monday 2026-12-14, 10:00 Beijing time, in the day
// session): quotes keep coming with real prices and volumes, but none of them,
// and no ordering or most active contract, changes between what a test reads
// and what it checks. Each quote repeats the one before, so that a few a
// second bring every shown row its values without keeping the message loop
// from ever going idle.
testserver::RealtimeOptions StillMarket() {
  testserver::RealtimeOptions options;
  options.quotesPerSecond = 20;
  options.runsToday = true;
  options.clock = [] {
    using namespace std::chrono;
    return static_cast<time_t>((sys_days{year{2026} / 12 / 14} + hours{2}).time_since_epoch().count());
  };
  return options;
}

class ReportFrameTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    InstallViews();
    RegisterViewKind(VIEW_KIND_KLINE, kxtest::ProbeView::Make);
    RegisterViewKind(VIEW_KIND_TREND, kxtest::ProbeView::Make);
    // The schemes are read once a run: a frame of an earlier test of this
    // process may have read them before this test wrote its own.
    ResetColumnTables();
    // Quotes of a market that stands still: what a test reads of prices,
    // volumes and orderings holds until it checks. A test that needs prices
    // to move asks for a moving feed before it starts the frame.
    ASSERT_NO_FATAL_FAILURE(RestartFeed(StillMarket()));
  }
  void TearDown() override {
    FrameServerTest::TearDown();
    for (int kind : {VIEW_KIND_REPORT, VIEW_KIND_KLINE, VIEW_KIND_TREND}) RegisterViewKind(kind, nullptr);
    ResetColumnTables();
  }
  static void TypeInto(TEdit* edit, const char* text) {
    edit->SetFocus();
    edit->SelectAll();
    drive::TypeText(edit->Handle(), text);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  static void LogIn(TClientRight& dialog) {
    TypeInto(dialog.Edit1, "trader");
    TypeInto(dialog.Edit2, "secret");
    drive::Click(dialog.Button1->Handle(), 5, 5);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // The frame shown at its own size, or `width` x `height` when given.
  // focusList: the list's grid is given the keyboard at the end, as a click on it does.
  TReport* Start(int width = 0, int height = 0, bool focusList = true) {
    CreateFrame(LogIn);
    if (width > 0 && height > 0) frame->SetBounds(0, 0, width, height);
    frame->Show();
    drive::PumpUntil([&] { return FirstViewLoaded(); },
                     kBoundMs);
    EXPECT_TRUE(drive::PumpUntilIdle());
    for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
    TReport* list = frame->Page() && !frame->Page()->Views().empty()
                        ? dynamic_cast<TReport*>(frame->Page()->Views().front())
                        : nullptr;
    // The server's system messages open their window after the login and it takes the focus: keys go to the list
    // once the user has clicked it, after that window is up.
    EXPECT_TRUE(drive::PumpUntil([] { return CurrentSysMsgWindow() != nullptr; }, kBoundMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
    if (list && focusList) list->DrawGrid1->SetFocus();
    return list;
  }
  // A list beside `one` showing what it shows, loaded; null when it did not load.
  TReport* SecondList(TReport* one) {
    ViewRecord record;
    record.attr = one->Attr;
    auto* two = dynamic_cast<TReport*>(frame->Page()->AddView(*one->Cell(), record, 0.5f, kSplitRight));
    if (!two) return nullptr;
    frame->Page()->LayoutAll();
    return drive::PumpUntil([&] { return two->Loaded; }, kBoundMs) ? two : nullptr;
  }
  // Closes the frame as the user does, saying yes to its question, and logs
  // in again: a new run, which reads the schemes and the last page afresh.
  // A page the user changed is saved under "报价" as the user names it in the
  // save dialog, which otherwise waits for them.
  TReport* Restart() {
    platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT type) {
      boxes.push_back({text, caption, type});
      return IDYES;
    });
    const auto chooser = gChoosePageName;
    gChoosePageName = [](PageNameChoice& choice) {
      std::snprintf(choice.page.name, sizeof choice.page.name, "%s", "报价");
      return true;
    };
    frame->Close();
    gChoosePageName = chooser;
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_FALSE(frame->Visible());
    delete frame;
    frame = nullptr;
    MSG quit;
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    Application->MainForm = nullptr;
    gIndexManager.Clear();
    gReqQueue.ResetRequestQueue();
    RemoveRequestClient();
    ResetColumnTables();
    platform::SetMessageBoxResponder([this](const char* text, const char* caption, UINT type) {
      boxes.push_back({text, caption, type});
      return IDOK;
    });
    boxes.clear();
    return Start();
  }
  // The test installation has no theme: colours of our own, every one
  // distinct, dark backgrounds and light texts, so that cells and shots can
  // be read.
  static void UseTestPalette(TReport& list) {
    for (int i = 0; i < kThemeColors; ++i) gColorTable[i] = RGB(150 + i, 255 - i, 100 + 2 * i);
    for (int key : {kKeyOddRow, kKeyEvenRow, kKeyHeaderBack, kKeySelectedBack, kKeyInvertedBack})
      gColorTable[key - 1] = RGB(key, 10 + key / 2, 40);
    list.ApplyColors();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  static void Shot(HWND hwnd, const char* name) {
    if (const char* folder = std::getenv("KX_SHOT_DIR"))
      drive::SaveWindowShotPng(hwnd, (std::string(folder) + "/" + name).c_str());
  }
  // The rectangle of the field's cell in grid row `row`; empty when none.
  static TRect CellOf(TReport& list, int field, int row) {
    for (int c = 0; c < list.DrawGrid1->ColCount(); ++c)
      if (list.Attr.columnIds[c] == field) return list.DrawGrid1->CellRect(c, row);
    return TRect();
  }
};

TEST_F(ReportFrameTest, TheDefaultCellIsALiveListWhosePricesFlash) {
  ASSERT_NO_FATAL_FAILURE(RestartFeed(kQuotesPerSecond));
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
  EXPECT_GT(list->RowCount, 0);
  EXPECT_GT(list->TabCount, 0);
  EXPECT_EQ(list->Tabs->Tabs()->Count(), list->TabCount);
  // The feed goes on past the burst that follows a subscription (a second's
  // worth at most), and a change in a shown row flashes its last price.
  const uint64_t sent = realtime->QuotesSent();
  ASSERT_TRUE(drive::PumpUntil([&] { return realtime->QuotesSent() > sent + 3 * kQuotesPerSecond; }, kBoundMs));
  for (int i = 0; i < list->RowCount; ++i) list->Rows[i].flashValue = 0;
  int flashing = 0;
  ASSERT_TRUE(drive::PumpUntil([&] {
    for (int r = list->DrawGrid1->TopRow(); r <= list->RowCount && r < list->DrawGrid1->TopRow() + 10; ++r)
      if (list->IsCellFlashing(6, r)) return (flashing = r) > 0;
    return false;
  }, kBoundMs));
  // The flash clock stands, and the feed stops: a later quote of the row
  // would flash other fields or start the flash again while it is looked at.
  list->Timer1->SetEnabled(false);
  const auto flashed = list->Rows[flashing - 1].flashValue;
  realtime->Stop();
  EXPECT_TRUE(drive::PumpUntilIdle());
  UseTestPalette(*list);
  const TRect cell = CellOf(*list, 6, flashing);
  ASSERT_GT(cell.Right, cell.Left);
  // Drawn now: the inverted cell's background.
  list->Rows[flashing - 1].flashValue = flashed;
  list->Rows[flashing - 1].flashTick = list->FlashClock;
  list->RepaintRow(flashing, false);
  EXPECT_TRUE(drive::PumpUntilIdle());
  const COLORREF inverted = gColorTable[kKeyInvertedBack - 1];
  Shot(frame->Handle(), "quote-list.png");
  // A pixel of the cell clear of its right-aligned text.
  auto edge = [&] {
    HDC dc = GetDC(list->DrawGrid1->Handle());
    const COLORREF pixel = GetPixel(dc, cell.Left + 2, cell.Top + 2);
    ReleaseDC(list->DrawGrid1->Handle(), dc);
    return pixel;
  };
  EXPECT_EQ(edge(), inverted);
  // Sixteen ticks later the flash is over and the cell plain.
  for (int i = 0; i < kFlashTicks; ++i) list->Timer1Timer();
  EXPECT_FALSE(list->IsCellFlashing(6, flashing));
  list->RepaintRow(flashing, false);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_NE(edge(), inverted);
}

// Rows that a larger window brings into view are asked of the server and
// receive its pushed quotes, like the rows shown from the start.
TEST_F(ReportFrameTest, RowsAResizeBringsIntoViewReceivePushedQuotes) {
  ASSERT_NO_FATAL_FAILURE(RestartFeed(kQuotesPerSecond));
  TReport* list = Start(1024, 720);
  ASSERT_NE(list, nullptr);
  const int top = list->DrawGrid1->TopRow();
  const int before = list->DrawGrid1->VisibleRowCount();
  auto pushed = [&](int gridRow) {
    const STKITEM& row = list->Rows[gridRow - 1];
    const testserver::SubscriptionKey key{row.market, row.index};
    const std::vector<testserver::Subscription> all = realtime->Subscriptions();
    return !all.empty() && std::find(all.back().keys.begin(), all.back().keys.end(), key) != all.back().keys.end();
  };
  ASSERT_TRUE(drive::PumpUntil([&] { return pushed(top); }, kBoundMs));
  frame->SetBounds(0, 0, 1580, 980);
  EXPECT_TRUE(drive::PumpUntilIdle());
  const int after = list->DrawGrid1->VisibleRowCount();
  // Rows shown now and not before; the block must be long enough to fill them.
  const int first = top + before + 1;
  const int last = std::min(top + after - 1, list->RowCount);
  ASSERT_GT(last, first) << before << " rows before, " << after << " after, of " << list->RowCount;
  auto all = [&](auto holds) {
    for (int r = first; r <= last; ++r)
      if (!holds(r)) return false;
    return true;
  };
  ASSERT_TRUE(drive::PumpUntil([&] { return all(pushed); }, kBoundMs));
  // And what the server pushes for them reaches their quotes.
  auto quote = [&](int r) { return gMarkets[list->Rows[r - 1].market]->quotes[list->Rows[r - 1].index]; };
  std::vector<STKREAL> was;
  for (int r = first; r <= last; ++r) was.push_back(quote(r));
  EXPECT_TRUE(drive::PumpUntil([&] {
    return all([&](int r) { return quote(r).volume != was[r - first].volume || quote(r).last != was[r - first].last; });
  }, kBoundMs));
}

// Shift+F10 and the Menu key open the list's menu below its current row.
TEST_F(ReportFrameTest, TheKeyboardOpensTheListsMenuBelowTheCurrentRow) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  for (const unsigned modifiers : {drive::kShift, drive::kNoModifier}) {
    drive::AnswerNextMenu({});
    const int answered = drive::MenusAnswered();
    drive::KeyPress(list->DrawGrid1->Handle(), modifiers ? VK_F10 : VK_APPS, modifiers);
    ASSERT_TRUE(drive::PumpUntil([&] { return drive::MenusAnswered() > answered; }, kBoundMs)) << modifiers;
    const TRect row = list->DrawGrid1->CellRect(0, list->DrawGrid1->Row());
    const TPoint below = list->DrawGrid1->ClientToScreen(TPoint{row.Left, row.Bottom});
    const std::vector<drive::ShownMenu> shown = drive::LastMenusShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].origin.x, below.x);
    EXPECT_EQ(shown[0].origin.y, below.y);
    const bool columns = std::any_of(shown[0].items.begin(), shown[0].items.end(),
                                     [](const drive::ShownMenuItem& item) { return item.caption == "编辑栏目(&E)"; });
    EXPECT_TRUE(columns) << "the list's own menu";
  }
}

// Once the system messages that come up after the login are closed, the
// arrows move the list's row: the list's form hands the keyboard to its grid.
TEST_F(ReportFrameTest, AfterTheLoginsMessagesAreClosedTheArrowsMoveTheListsRow) {
  TReport* list = Start(0, 0, false);
  ASSERT_NE(list, nullptr);
  TSysMsgDlg* messages = CurrentSysMsgWindow();
  ASSERT_NE(messages, nullptr);
  messages->Close();
  ASSERT_TRUE(drive::PumpUntil([] { return CurrentSysMsgWindow() == nullptr || !CurrentSysMsgWindow()->Visible(); },
                               kBoundMs));
  SetActiveWindow(frame->Handle());
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(GetFocus(), list->DrawGrid1->Handle());
  const int row = list->DrawGrid1->Row();
  drive::KeyPress(GetFocus(), VK_DOWN);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(list->DrawGrid1->Row(), row + 1);
}

// The refresh tick asks the server for fast changes; their cells show the
// values as soon as the answer is in.
TEST_F(ReportFrameTest, FastChangeCellsShowTheValuesOnceTheyArrive) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  int column = -1;
  for (int c = 0; c < list->DrawGrid1->ColCount(); ++c)
    if (list->Attr.columnIds[c] == kFastChangeField) column = c;
  ASSERT_GE(column, 0);
  list->DrawGrid1->SetLeftCol(std::max(list->DrawGrid1->FixedCols(), column - 2));
  EXPECT_TRUE(drive::PumpUntilIdle());
  const int row = list->DrawGrid1->TopRow();
  const TRect cell = list->DrawGrid1->CellRect(column, row);
  ASSERT_GT(cell.Right, cell.Left);
  const STKITEM& shown = list->Rows[row - 1];
  UseTestPalette(*list);
  gMarkets[shown.market]->quotes[shown.index].fastChange = 0;
  list->RepaintRow(row, false);
  EXPECT_TRUE(drive::PumpUntilIdle());
  auto picture = [&] {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(list->DrawGrid1->Handle());
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(list->DrawGrid1->Handle(), dc);
    return pixels;
  };
  const std::vector<COLORREF> before = picture();
  list->Notify(8, 0, 2, 0);
  EXPECT_TRUE(drive::PumpUntil([&] { return gMarkets[shown.market]->quotes[shown.index].fastChange != 0; }, kBoundMs));
  const std::vector<COLORREF> shown1 = picture();
  EXPECT_NE(shown1, before);
  // Drawn with the answer itself, not at some later paint or quote.
  gMarkets[shown.market]->quotes[shown.index].fastChange = -37.5f;
  gReplySinks.repaintFastChange(list->RequestTag);
  EXPECT_NE(picture(), shown1);
}

TEST_F(ReportFrameTest, EnterHandsTheFrameAChartOfEveryRowInOrder) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->RowCount, 2);
  list->DrawGrid1->SetRow(3);
  std::vector<STKPTR> rows;
  for (int i = 0; i < list->RowCount; ++i) rows.push_back(STKPTR(list->Rows[i].market, 0, list->Rows[i].index));
  drive::KeyPress(list->DrawGrid1->Handle(), VK_RETURN);
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page()->Views().front() != list; }, kBoundMs));
  TMultiViewChild* chart = frame->Page()->Views().front();
  // The default settings: the intraday chart first, in ticks.
  EXPECT_EQ(chart->Attr.kind, VIEW_KIND_TREND);
  EXPECT_TRUE(chart->Attr.TickMode());
  EXPECT_EQ(chart->Attr.instrument, rows[2]);
  ASSERT_NE(chart->Navigation, nullptr);
  EXPECT_EQ(chart->Navigation->instruments, rows);
  EXPECT_EQ(chart->Attr.NavigationPosition(), 2);
}

// The grid's own keys (Ctrl+End, Ctrl+Home; Home and End alone are the
// frame's hot keys) move the selected row; the contract the list acts on
// moves with it, so Enter opens the chart of the row shown selected.
TEST_F(ReportFrameTest, TheGridsOwnKeysMoveTheContractWithTheRow) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->RowCount, 2);
  const struct {
    int vk;
    unsigned modifiers;
    bool last;
  } cases[] = {{VK_END, drive::kControl, true}, {VK_HOME, drive::kControl, false}, {VK_END, drive::kControl, true}};
  STKPTR shown;
  for (const auto& c : cases) {
    list->DrawGrid1->SetRow(2);
    const int wanted = c.last ? list->RowCount : 1;
    const STKITEM& row = list->Rows[wanted - 1];
    shown = STKPTR(row.market, row.cls, row.index);
    drive::KeyPress(list->DrawGrid1->Handle(), c.vk, c.modifiers);
    ASSERT_TRUE(drive::PumpUntilIdle());
    ASSERT_EQ(list->DrawGrid1->Row(), wanted) << "key " << c.vk << " with modifiers " << c.modifiers;
    EXPECT_EQ(list->Attr.instrument, shown)
        << kxtest::InstrumentText(shown) << " is selected after key " << c.vk << " with modifiers " << c.modifiers
        << ", the list acts on " << kxtest::InstrumentText(list->Attr.instrument);
  }
  drive::KeyPress(list->DrawGrid1->Handle(), VK_RETURN);
  ASSERT_TRUE(drive::PumpUntil([&] { return frame->Page()->Views().front() != list; }, kBoundMs));
  EXPECT_EQ(frame->Page()->Views().front()->Attr.instrument, shown);
}

// A scheme's ids past the quote fields, however large, are empty "---"
// columns, never the field of their low byte.
TEST_F(ReportFrameTest, ColumnIdsPastTheFieldsAreEmptyColumns) {
  const UserFile settings(kUserSettingIni);
  for (int k = 1; k <= kSchemeCount; ++k) {
    const std::string section = "TableDef" + std::to_string(k);
    EXPECT_TRUE(WritePrivateProfileStringA(section.c_str(), "Count", "6", settings.path));
    EXPECT_TRUE(WritePrivateProfileStringA(section.c_str(), "Id", "9,265,10003,-1,39,1", settings.path));
  }
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Attr.columnCount, 6u);
  ASSERT_GT(list->RowCount, 0);
  const STKITEM& row = list->Rows[0];
  const QuoteCellInput input{STKPTR(row.market, row.cls, row.index).Packed(), 1, 0, false};
  const struct {
    const char* title;
    bool empty;
  } columns[] = {{"代码", false}, {"", true}, {"", true}, {"", true}, {"", true}, {"名称", false}};
  for (int j = 0; j < 6; ++j) {
    const int field = list->Attr.columnIds[j];
    EXPECT_STREQ(HeaderColumnTitle(field, list->CurrentBlock), columns[j].title) << j;
    EXPECT_EQ(std::string(QuoteCellOf(field, input).text) == "---", columns[j].empty) << j;
  }
}

TEST_F(ReportFrameTest, PagingKeysWrapRoundKeepingTheRowsPlace) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  const int visible = list->DrawGrid1->VisibleRowCount();
  ASSERT_GT(list->RowCount, visible) << "the block must fill more than a page";
  HWND grid = list->DrawGrid1->Handle();
  list->DrawGrid1->SetTopRow(1);
  list->DrawGrid1->SetRow(3);
  drive::KeyPress(grid, VK_UP);
  drive::KeyPress(grid, VK_UP);
  drive::KeyPress(grid, VK_UP);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(list->DrawGrid1->Row(), list->RowCount) << "Up on the first row selects the last";
  drive::KeyPress(grid, VK_DOWN);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(list->DrawGrid1->Row(), 1);
  list->DrawGrid1->SetRow(3);
  drive::KeyPress(grid, VK_PRIOR);
  EXPECT_TRUE(drive::PumpUntilIdle());
  const int lastTop = list->DrawGrid1->RowCount() - visible;
  EXPECT_EQ(list->DrawGrid1->TopRow(), lastTop) << "Page Up on the first page shows the last";
  EXPECT_EQ(list->DrawGrid1->Row(), lastTop + 2);
  drive::KeyPress(grid, VK_NEXT);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(list->DrawGrid1->TopRow(), 1);
  EXPECT_EQ(list->DrawGrid1->Row(), 3);
  EXPECT_FALSE(gPagingFlag);
}

// With "滚动至下一品种" set, Page Down in a user block of the futures market
// jumps to the next commodity's most active contract, as in the market's own
// block.
TEST_F(ReportFrameTest, PageDownInAFuturesUserBlockJumpsByCommodity) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  BLOCKINFO* block = gBlockGroup->AllocBlock();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(gMarkets[0]->description.type, 2);
  block->origin = kBlockUser;
  block->market = 0;
  SetBlockName(*block, "Mine", kBlockNameSize - 1);
  for (int i = 0; i < gMarkets[0]->count; ++i)
    AddBlockMember(*block, 0, gMarkets[0]->names[i].cls, static_cast<WORD>(i));
  ASSERT_TRUE(list->AppendBlockTab(block->blockId));
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(list->CurrentBlock, block);
  ASSERT_GT(list->RowCount, list->DrawGrid1->VisibleRowCount());
  list->Attr.displayOptions |= kOptionWheelInstrument;
  list->Attr.sortColumn = 0;
  list->DrawGrid1->SetTopRow(1);
  list->DrawGrid1->SetRow(1);
  // The next commodity's contracts, shown and so quoted; once each holds its
  // quote their weights stand, as the market does.
  const CommodityJump next = JumpCommodity(list->Rows.get(), list->RowCount, 0, true);
  ASSERT_LT(next.last + 1, list->DrawGrid1->VisibleRowCount());
  ASSERT_TRUE(drive::PumpUntil([&] {
    for (int i = next.first; i <= next.last; ++i) {
      const WORD index = list->Rows[i].index;
      if (gMarkets[0]->quotes[index].volume != realtime->StateOf(0, index).volume) return false;
    }
    return true;
  }, kBoundMs));
  const int target = JumpCommodity(list->Rows.get(), list->RowCount, 0, true).target + 1;
  ASSERT_GT(target, 1);
  drive::KeyPress(list->DrawGrid1->Handle(), VK_NEXT);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(list->DrawGrid1->Row(), target);
}

// Left and Right browse the tabs; End loads the browsed one, any other key
// returns to the active tab.
TEST_F(ReportFrameTest, EndLoadsTheBrowsedTabAndOtherKeysReturnToTheActiveOne) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->TabCount, 3);
  HWND grid = list->DrawGrid1->Handle();
  const int active = list->ActiveTab;
  ASSERT_LT(active + 1, list->TabCount);
  drive::KeyPress(grid, VK_RIGHT);
  drive::KeyPress(grid, VK_HOME);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(list->Tabs->TabIndex(), active);
  EXPECT_EQ(list->ActiveTab, active);
  drive::KeyPress(grid, VK_RIGHT);
  drive::KeyPress(grid, VK_END);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(list->ActiveTab, active + 1);
  EXPECT_EQ(list->Tabs->TabIndex(), active + 1);
  EXPECT_EQ(list->CurrentBlock->blockId, list->TabIds[active + 1]);
}

}  // namespace

namespace {

// Sorted by 最新, a category block's rows follow the last prices the server's
// feed pushes, as the server's ranking of its own quotes gives them.
TEST_F(ReportFrameTest, ACategoryBlockIsRankedByThePricesTheFeedPushes) {
  // The fixture's market stands still: the quotes stay as ranked.
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->RowCount, 2);
  ASSERT_LE(list->CurrentBlock->origin, kBlockClass);
  const BLOCKINFO& block = *list->CurrentBlock;
  auto price = [&](const STKITEM& row) {
    return static_cast<double>(realtime->StateOf(row.market, row.index).last) / gMarkets[row.market]->names[row.index].priceDivisor;
  };
  std::vector<double> expected;
  for (int i = 0; i < block.memberCount; ++i) {
    const STKNAME& name = gMarkets[block.members[i].market]->names[block.members[i].instrument];
    expected.push_back(static_cast<double>(realtime->StateOf(block.members[i].market, block.members[i].instrument).last) /
                       name.priceDivisor);
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(static_cast<int>(expected.size()), list->RowCount);
  ASSERT_TRUE(drive::PumpUntil([&] { return gMarkets[list->Rows[0].market]->quotes[list->Rows[0].index].last != 0; }, kBoundMs));
  list->Direction = false;
  list->Attr.sortColumn = 6;
  ++list->RequestCounter;
  list->SortRows();
  ASSERT_TRUE(drive::PumpUntil([&] { return price(list->Rows[0]) == expected[0]; }, kBoundMs));
  for (int i = 0; i < list->RowCount; ++i) {
    const STKITEM& row = list->Rows[i];
    EXPECT_EQ(price(row), expected[i]) << i;
    // What the list shows is what the feed pushed.
    const DWORD shown = gMarkets[row.market]->quotes[row.index].last;
    if (shown) EXPECT_EQ(shown, realtime->StateOf(row.market, row.index).last) << i;
  }
}

// The zoom buttons and the next colour scheme lay the same columns out
// again: the list stays sorted by the column the user chose, and a ranking
// still in flight is read for that column.
TEST_F(ReportFrameTest, ZoomAndColourSchemeKeepTheSortColumn) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->RowCount, 2);
  // The server ranks by its own last prices.
  auto price = [&](const STKITEM& row) {
    return static_cast<double>(realtime->StateOf(row.market, row.index).last) /
           gMarkets[row.market]->names[row.index].priceDivisor;
  };
  auto rankedDown = [&] {
    for (int i = 1; i < list->RowCount; ++i)
      if (price(list->Rows[i - 1]) < price(list->Rows[i])) return false;
    return true;
  };
  ASSERT_FALSE(rankedDown()) << "the block's own order must differ from the ranking";
  SendMessageA(list->Handle(), WM_REPORT_SORT, 6, 0);  // 最新, largest first
  frame->ToolButton("ToolButton6")->Click();            // before the answer arrives
  EXPECT_EQ(list->Attr.sortColumn, 6u);
  EXPECT_TRUE(drive::PumpUntil(rankedDown, kBoundMs));
  for (const char* button : {"ToolButton7", "ToolButton15"}) {
    frame->ToolButton(button)->Click();
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(list->Attr.sortColumn, 6u) << button;
    EXPECT_TRUE(rankedDown()) << button;
  }
}

// Where the request client leaves the ranking answer numbered `number`.
std::string AnswerFile(int number) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  return temp + std::to_string(number) + ".tmp";
}

TEST_F(ReportFrameTest, AnAnswerToAnOlderRequestIsDeletedUnread) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  const std::string answer = AnswerFile(4321);
  const char* path = answer.c_str();
  const STKITEM first = list->Rows[0];
  std::string records;
  for (int i = 0; i < list->RowCount; ++i) {
    const float price = static_cast<float>(i);
    records += std::string{static_cast<char>(list->Rows[i].market), 0, 0};
    records.append(reinterpret_cast<const char*>(&price), 4);
    records += '\0';
  }
  kxtest::WriteBytes(path, records.data(), static_cast<int>(records.size()));
  list->Attr.sortColumn = 6;
  const int asked = list->RequestCounter;
  list->TabsChange(list->Tabs->TabIndex());  // the user switched tabs meanwhile
  SendMessageA(list->Handle(), WM_SORT_DATA_READY, 4321, asked);
  EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(list->Rows[0].index, first.index);
}

// A quote list's ranking answers and sort order are this program's to give:
// another program's notices neither read nor delete the answer file, nor
// re-sort the list; the program's own notice reads it and deletes it.
TEST_F(ReportFrameTest, AnotherProgramsRankingNoticesChangeNothing) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  const std::string answer = AnswerFile(4322);
  const char* path = answer.c_str();
  kxtest::WriteBytes(path, "x", 1);
  const DWORD column = list->Attr.sortColumn;
  const int counter = list->RequestCounter;
  drive::OtherProgram other;
  ASSERT_NE(other.Ready(kBoundMs), nullptr);
  const HWND h = list->Handle();
  for (bool send : {false, true}) {
    EXPECT_TRUE(other.PassHandled(
        {{h, WM_SORT_DATA_READY, 4322, counter}, {h, WM_REPORT_SORT, column == 6 ? 7u : 6u, 0}}, send, kBoundMs));
    EXPECT_NE(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES) << send;
    EXPECT_EQ(list->Attr.sortColumn, column) << send;
    EXPECT_EQ(list->RequestCounter, counter) << send;
  }
  SendMessageA(h, WM_SORT_DATA_READY, 4322, counter);
  EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ReportFrameTest, ADeletedSoleTabGivesWayToTheFirstSystemBlock) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  while (list->TabCount > 1) list->N3Click();
  const BLOCKINFO* first = gBlockGroup->FindBlockByName(SystemBlockNames().front().c_str());
  ASSERT_NE(first, nullptr);
  const int shown = list->TabIds[0];
  list->CloseBlock(shown);
  ASSERT_EQ(list->TabCount, 1);
  EXPECT_EQ(list->TabIds[0], first->blockId);
  EXPECT_EQ(list->Attr.blockTabCount, 1u);
  EXPECT_EQ(list->CurrentBlock, first);
  EXPECT_EQ(list->Tabs->Tabs()->Count(), 1);
}

// A category block asked for by its command (1+Enter and the like) on a
// list without a tab of it gets a tab, and the list shows that block.
TEST_F(ReportFrameTest, ACategoryCommandShowsItsBlockInANewTab) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  for (int code : {16, 19}) {
    const int id = CategoryBlockId(code == 16 ? 0 : 1, 1);
    const BLOCKINFO* block = gBlockGroup->FindBlockById(id);
    ASSERT_NE(block, nullptr) << code;
    ASSERT_TRUE(std::find(list->TabIds, list->TabIds + list->TabCount, id) == list->TabIds + list->TabCount);
    frame->ExecuteCommand(code);
    EXPECT_TRUE(drive::PumpUntilIdle());
    ASSERT_EQ(list->TabIds[list->TabCount - 1], id) << code;
    EXPECT_EQ(list->Tabs->TabIndex(), list->TabCount - 1) << code;
    EXPECT_EQ(list->CurrentBlock, block) << code;
    EXPECT_EQ(list->Attr.currentBlock, static_cast<DWORD>(id)) << code;
  }
}

// "报价网格(&G)" draws or drops the grid lines of the lists already open.
TEST_F(ReportFrameTest, TheGridItemReachesTheOpenList) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  const bool before = list->GridLines;
  for (bool expected : {!before, before}) {
    ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"系统", "报价网格(&G)"}));
    ASSERT_TRUE(drive::PumpUntil([&] { return frame->MenuItem("N51")->Checked() == expected; }, kBoundMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(list->GridLines, expected);
  }
}

// Ctrl+Z on a list asks for the user block to add the row to, in the chooser
// titled for that; Cancel adds nothing.
std::vector<std::string> gChooserCaptions;
void CALLBACK CancelChooser(HWND, UINT, UINT_PTR, DWORD) {
  auto* chooser = dynamic_cast<TEdtBlk*>(Screen->ActiveForm());
  if (!chooser || chooser->ModalResult != mrNone) return;
  gChooserCaptions.push_back(chooser->Caption().c_str());
  chooser->ModalResult = mrCancel;
}

TEST_F(ReportFrameTest, CtrlZAsksForTheUserBlockToAddTo) {
  LoadHotKeys();
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  gChooserCaptions.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, CancelChooser);
  drive::KeyPress(list->DrawGrid1->Handle(), 'Z', drive::kControl);
  // Through the application, whose message hook turns hot keys into commands.
  EXPECT_TRUE(drive::PumpUntil([] {
    Application->ProcessMessages();
    return !gChooserCaptions.empty();
  }, kBoundMs));
  KillTimer(nullptr, timer);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(gChooserCaptions, std::vector<std::string>{"加入自选板块"});
}

// A user block of the first `members` instruments of market 0, in the user's
// set as the block dialog's 新建 puts it; null when the table is full.
BLOCKINFO* MakeUserBlock(const std::string& name, int members) {
  BLOCKINFO* block = gBlockGroup->AllocBlock();
  BLOCKSET* set = gBlockGroup->FindLastUserBlockSet();
  if (!block || !set) return nullptr;
  block->origin = kBlockUser;
  block->market = 0;
  SetBlockName(*block, name.c_str(), kBlockNameSize - 1);
  for (int i = 0; i < members; ++i) AddBlockMember(*block, 0, gMarkets[0]->names[i].cls, static_cast<WORD>(i));
  block->setId = set->setId;
  block->key = set->blockCount;
  set->blockIds[set->blockCount++] = block->blockId;
  return block;
}

// User blocks named at the longest the block dialog takes, each way aligned,
// where block names are shown: the frame's 板块 menu shows each in a tab of
// the list, and the list's 加入自选 menu adds its row to each.
TEST_F(ReportFrameTest, TheLongestBlockNamesAreShownWhereBlocksAreListed) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  std::vector<BLOCKINFO*> blocks;
  for (const auto& name : drive::LongestNames(kBlockNameSize - 1)) {
    blocks.push_back(MakeUserBlock(name.kept, 0));
    ASSERT_NE(blocks.back(), nullptr);
  }
  frame->BuildCustomBlockMenu();
  for (BLOCKINFO* block : blocks) {
    const std::string name = block->name;
    ASSERT_TRUE(shelltest::ChooseFromFrameMenuBar(*frame, {"板块", "自选板块", name})) << name;
    ASSERT_TRUE(drive::PumpUntil([&] { return list->CurrentBlock == block; }, kBoundMs)) << name;
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(std::string(list->Tabs->Tabs()->Strings(list->Tabs->TabIndex()).c_str()), name);
    EXPECT_TRUE(drive::PumpUntilPainted(list->Handle()));
  }
  // Back to the first tab, whose rows are instruments none of the blocks holds.
  list->Tabs->SetTabIndex(0);
  list->TabsChange(0);
  ASSERT_GT(list->RowCount, 0);
  for (BLOCKINFO* block : blocks) {
    const std::string name = block->name;
    const int members = block->memberCount;
    drive::AnswerNextMenu({list->A1->Caption().c_str(), name});
    const int answered = drive::MenusAnswered();
    drive::KeyPress(list->DrawGrid1->Handle(), VK_APPS);
    ASSERT_TRUE(drive::PumpUntil([&] { return drive::MenusAnswered() > answered; }, kBoundMs)) << name;
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(block->memberCount, members + 1) << name;
  }
}

// Delete in one list of a user block takes the row out of every list that
// shows the block.
TEST_F(ReportFrameTest, AnInstrumentDeletedFromAUserBlockLeavesEveryListOfIt) {
  TReport* one = Start();
  ASSERT_NE(one, nullptr);
  BLOCKINFO* block = MakeUserBlock("Mine", 5);
  ASSERT_NE(block, nullptr);
  TReport* two = SecondList(one);
  ASSERT_NE(two, nullptr);
  for (TReport* list : {one, two}) ASSERT_TRUE(list->AppendBlockTab(block->blockId));
  ASSERT_EQ(two->CurrentBlock, block);
  ASSERT_EQ(two->RowCount, 5);
  HWND grid = one->DrawGrid1->Handle();
  one->DrawGrid1->SetFocus();
  for (int i = 0; i < 2; ++i) drive::KeyPress(grid, VK_DOWN);
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(one->DrawGrid1->Row(), 3);
  const WORD deleted = one->Rows[2].index;
  drive::KeyPress(grid, VK_DELETE);
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(block->memberCount, 4);
  for (TReport* list : {one, two}) {
    EXPECT_EQ(list->RowCount, 4);
    for (int i = 0; i < list->RowCount; ++i) EXPECT_NE(list->Rows[i].index, deleted) << i;
  }
  EXPECT_EQ(one->DrawGrid1->Row(), 2);
  // The blocks file holds the block without it: read again, as a new run
  // or a new name table reads it, the block and both lists of it show the
  // other four.
  gBlockGroup->RebuildBlocks();
  block = gBlockGroup->FindBlockByName("Mine");
  ASSERT_NE(block, nullptr);
  std::vector<WORD> kept;
  for (int i = 0; i < block->memberCount; ++i) kept.push_back(block->members[i].instrument);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept.size(), 4u);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), deleted), 0);
  for (TReport* list : {one, two}) {
    list->TabsChange(list->Tabs->TabIndex());
    ASSERT_EQ(list->CurrentBlock, block);
    std::vector<WORD> shown;
    for (int i = 0; i < list->RowCount; ++i) shown.push_back(list->Rows[i].index);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, kept);
  }
}

// "加入预警" is for the selected row's instrument: a list without rows offers
// none, not the instrument it showed before.
TEST_F(ReportFrameTest, AnAlarmIsAddedOnlyForARowOfTheList) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  std::vector<STKPTR> asked;
  struct Restore {
    decltype(gRunAddAlarm) saved = gRunAddAlarm;
    ~Restore() { gRunAddAlarm = saved; }
  } restore;
  gRunAddAlarm = [&](TComponent*, STKPTR instrument) { asked.push_back(instrument); };
  auto chooseAlarm = [&] {
    drive::AnswerNextMenu({list->N8->Caption().c_str()});
    const int answered = drive::MenusAnswered();
    drive::KeyPress(list->DrawGrid1->Handle(), VK_APPS);
    EXPECT_TRUE(drive::PumpUntil([&] { return drive::MenusAnswered() > answered; }, kBoundMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
  };
  chooseAlarm();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], list->Attr.instrument);
  BLOCKINFO* block = gBlockGroup->AllocBlock();
  ASSERT_NE(block, nullptr);
  block->origin = kBlockUser;
  SetBlockName(*block, "Empty", kBlockNameSize - 1);
  ASSERT_TRUE(list->AppendBlockTab(block->blockId));
  ASSERT_EQ(list->RowCount, 0);
  chooseAlarm();
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ReportFrameTest, HidingReachesEveryListOfTheBlockAndShowingAllBringsThemBack) {
  TReport* one = Start();
  ASSERT_NE(one, nullptr);
  TMultiViewMain* page = frame->Page();
  ViewRecord record;
  record.attr = one->Attr;
  auto* two = dynamic_cast<TReport*>(page->AddView(*one->Cell(), record, 0.5f, kSplitRight));
  ASSERT_NE(two, nullptr);
  page->LayoutAll();
  ASSERT_TRUE(drive::PumpUntil([&] { return two->Loaded; }, kBoundMs));
  ASSERT_EQ(two->CurrentBlock, one->CurrentBlock);
  const int rows = one->RowCount;
  one->DrawGrid1->SetRow(2);
  const WORD hidden = one->Rows[1].index;
  ASSERT_NE(RowCode(one->Rows[1]), nullptr);
  const std::string code = RowCode(one->Rows[1]);
  one->H1Click();
  EXPECT_EQ(one->RowCount, rows - 1);
  // The other list of the block drops the row at once.
  EXPECT_EQ(two->RowCount, rows - 1);
  for (int i = 0; i < two->RowCount; ++i) EXPECT_NE(two->Rows[i].index, hidden);
  two->TabsChange(two->Tabs->TabIndex());
  EXPECT_EQ(two->RowCount, rows - 1);
  for (int i = 0; i < two->RowCount; ++i) EXPECT_NE(two->Rows[i].index, hidden);
  // The file holds the code, and both lists of the page come back without
  // the row after a restart.
  const std::string blockName = one->CurrentBlock->name;
  EXPECT_TRUE(HiddenListHolds(ReadHiddenCodes(blockName.c_str()), code.c_str()));
  ASSERT_NE(Restart(), nullptr);
  page = frame->Page();
  ASSERT_EQ(page->Views().size(), 2u);
  one = dynamic_cast<TReport*>(page->Views()[0]);
  two = dynamic_cast<TReport*>(page->Views()[1]);
  ASSERT_TRUE(one && two);
  for (TReport* list : {one, two}) {
    ASSERT_TRUE(drive::PumpUntil([&] { return list->Loaded; }, kBoundMs));
    EXPECT_EQ(list->RowCount, rows - 1);
    for (int i = 0; i < list->RowCount; ++i) EXPECT_NE(list->Rows[i].index, hidden);
  }
  two->W1Click();
  EXPECT_FALSE(HiddenListHolds(ReadHiddenCodes(blockName.c_str()), code.c_str()));
  EXPECT_EQ(one->RowCount, rows) << "showing all in one list shows all in the other";
  one->TabsChange(one->Tabs->TabIndex());
  EXPECT_EQ(one->RowCount, rows);
  EXPECT_EQ(two->RowCount, rows);

  // A column moved in one list is the scheme's, and the other lays it out so.
  const BYTE moved = one->Attr.columnIds[0];
  one->DrawGrid1ColumnMoved(0, 2);
  EXPECT_EQ(one->Attr.columnIds[2], moved);
  two->LayoutColumns();
  EXPECT_EQ(two->Attr.columnIds[2], moved);
}

// Two lists of one block share its column scheme: a column dragged in
// either is moved where the user put it in both at once, and both keep the
// order the user made across a tab change and, as the scheme file holds it,
// across a restart.
TEST_F(ReportFrameTest, AColumnMovedInOneListOfASchemeIsWhereTheUserPutItInEvery) {
  TReport* one = Start();
  ASSERT_NE(one, nullptr);
  TReport* two = SecondList(one);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(two->CurrentBlock, one->CurrentBlock);
  const auto titles = [](const TReport* list) {
    std::vector<std::string> out;
    const int scheme = SchemeForBlock(list->CurrentBlock);
    for (DWORD j = 0; j < list->Attr.columnCount && j < kMaxColumns; ++j)
      out.emplace_back(SchemeColumnTitle(list->Attr.columnIds[j], scheme));
    return out;
  };
  const auto moved = [](std::vector<std::string> v, int from, int to) {
    const std::string m = v[from];
    v.erase(v.begin() + from);
    v.insert(v.begin() + to, m);
    return v;
  };
  std::vector<std::string> expected = titles(one);
  ASSERT_GE(expected.size(), 4u);
  ASSERT_EQ(titles(two), expected);
  // The first column to the third place in the first list, then the one
  // that now leads to the third place in the second.
  for (TReport* list : {one, two}) {
    list->DrawGrid1ColumnMoved(0, 2);
    expected = moved(expected, 0, 2);
    EXPECT_EQ(titles(one), expected);
    EXPECT_EQ(titles(two), expected);
  }
  for (TReport* list : {one, two}) list->TabsChange(list->Tabs->TabIndex());
  EXPECT_EQ(titles(one), expected);
  EXPECT_EQ(titles(two), expected);
  // The scheme the shut-down writes holds that order, and a new run reads
  // it: both lists of the page come back with it.
  const int scheme = SchemeForBlock(one->CurrentBlock);
  std::vector<std::string> kept;
  for (size_t j = 0; j < expected.size(); ++j)
    kept.emplace_back(SchemeColumnTitle(SchemeField(scheme, static_cast<int>(j)), scheme));
  EXPECT_EQ(kept, expected);
  ASSERT_NE(Restart(), nullptr);
  ASSERT_EQ(frame->Page()->Views().size(), 2u);
  for (TMultiViewChild* view : frame->Page()->Views()) {
    auto* list = dynamic_cast<TReport*>(view);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(drive::PumpUntil([&] { return list->Loaded; }, kBoundMs));
    EXPECT_EQ(titles(list), expected);
  }
}

// A hide the user folder cannot take is told as the list's other unsaved
// settings are; the row still leaves this list. Showing all when the file
// lists nothing (it cannot be read) loses nothing and says nothing.
TEST_F(ReportFrameTest, AHideTheFileCannotTakeIsTold) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  const std::string hideFile = UserFile("HideCode.ini").path;
  const std::string folder = hideFile.substr(0, hideFile.rfind('\\')), away = folder + ".away";
  const struct Case {
    const char* what;
    bool wholeFolder;  // else a folder stands where the file goes
  } cases[] = {{"a folder in place of the file", false}, {"a file in place of the user folder", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.wholeFolder) {
      ASSERT_TRUE(MoveFileA(folder.c_str(), away.c_str()));
      kxtest::WriteBytes(folder, "x", 1);
    } else {
      (void)DeleteFileA(hideFile.c_str());  // may be absent
      ASSERT_TRUE(CreateDirectoryA(hideFile.c_str(), nullptr));
      kxtest::WriteBytes(hideFile + "\\x", "x", 1);
    }
    const int rows = list->RowCount;
    list->DrawGrid1->SetRow(2);
    boxes.clear();
    list->H1Click();
    EXPECT_EQ(list->RowCount, rows - 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "隐藏品种文件无法写入，隐藏的品种没有保存。  ");
    EXPECT_EQ(boxes[0].caption, "错误");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    list->W1Click();
    EXPECT_EQ(list->RowCount, rows);
    EXPECT_EQ(boxes.size(), 1u);
    if (c.wholeFolder) {
      ASSERT_TRUE(DeleteFileA(folder.c_str()));
      ASSERT_TRUE(MoveFileA(away.c_str(), folder.c_str()));
    } else {
      ASSERT_TRUE(DeleteFileA((hideFile + "\\x").c_str()));
      ASSERT_TRUE(RemoveDirectoryA(hideFile.c_str()));
    }
  }
}

TEST_F(ReportFrameTest, PrintsAPictureOfTheListAndRefusesAnEmptyView) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  const std::string pdf = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/quote-list.pdf";
  platform::SetPrintDialogResponder([&](const std::vector<std::string>&, platform::PrintChoice* choice) {
    choice->file = pdf;
    return true;
  });
  list->Print();
  EXPECT_TRUE(boxes.empty());
  std::FILE* file = std::fopen(pdf.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::fseek(file, 0, SEEK_END);
  EXPECT_GT(std::ftell(file), 1000);
  std::fclose(file);
  std::remove(pdf.c_str());

  list->SetBounds(0, 0, 0, 0);
  list->Print();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, kCannotPrint);
  platform::SetPrintDialogResponder({});
}

bool NameTheNewPage(PageNameChoice& choice) {
  std::snprintf(choice.page.name, sizeof choice.page.name, "%s", "报价");
  return true;
}

TEST_F(ReportFrameTest, ASavedPageReopensWithItsListAndTheMovedColumnAfterARestart) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  const auto chooser = gChoosePageName;
  gChoosePageName = NameTheNewPage;
  ASSERT_EQ(frame->Page()->SavePage(kSavePageAs), SavePageResult::kSaved);
  gChoosePageName = chooser;

  // A second tab of another market's block, shown, sorted by code, a row
  // chosen, and a column moved into the scheme.
  int other = -1;
  for (int market = 0; market < gMarketCount && other < 0; ++market) {
    const BLOCKINFO* block = gBlockGroup->FindBlockById(market);
    if (block && block->inUse && block->memberCount > 3 && block != list->CurrentBlock) other = market;
  }
  ASSERT_GE(other, 0);
  ASSERT_TRUE(list->AppendBlockTab(other));
  ASSERT_EQ(list->CurrentBlock->blockId, other);
  list->Attr.sortColumn = 9;
  ++list->RequestCounter;
  list->SortRows();
  list->DrawGrid1->SetRow(2);
  drive::KeyPress(list->DrawGrid1->Handle(), VK_DOWN);
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(list->DrawGrid1->Row(), 3);
  const STKITEM chosen = list->Rows[2];
  ASSERT_EQ(list->Attr.instrument.index, chosen.index);
  const std::vector<WORD> tabs(list->TabIds, list->TabIds + list->TabCount);
  std::vector<WORD> order;
  for (int i = 0; i < list->RowCount; ++i) order.push_back(list->Rows[i].index);
  const int scheme = SchemeForBlock(list->CurrentBlock);
  const BYTE moved = list->Attr.columnIds[0];
  list->DrawGrid1ColumnMoved(0, 2);
  ASSERT_EQ(list->Attr.columnIds[2], moved);

  list = Restart();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(std::vector<WORD>(list->TabIds, list->TabIds + list->TabCount), tabs);
  ASSERT_NE(list->CurrentBlock, nullptr);
  EXPECT_EQ(list->CurrentBlock->blockId, other);
  EXPECT_EQ(list->Attr.sortColumn, 9u);
  std::vector<WORD> reopened;
  for (int i = 0; i < list->RowCount; ++i) reopened.push_back(list->Rows[i].index);
  EXPECT_EQ(reopened, order);
  const int row = list->DrawGrid1->Row();
  ASSERT_GE(row, 1);
  EXPECT_EQ(list->Rows[row - 1].index, chosen.index);
  // The scheme was written at shut-down and read again by the new run.
  ASSERT_NE(ColumnTables(), nullptr);
  EXPECT_EQ(ColumnTables()->id[scheme][2], moved);
  EXPECT_EQ(list->Attr.columnIds[2], moved);
}

TEST(PrintedPicture, TurnedPixelsStayInsideThePicture) {
  struct {
    int x, y;
    bool turned;
    POINT to;
  } cases[] = {{0, 0, false, {0, 0}}, {9, 4, false, {9, 4}}, {0, 0, true, {4, 0}}, {9, 4, true, {0, 9}}};
  for (const auto& c : cases) {
    const POINT to = PrintedPixel(c.x, c.y, 5, c.turned);  // a 10 x 5 view
    EXPECT_EQ(to.x, c.to.x) << c.x << "," << c.y;
    EXPECT_EQ(to.y, c.to.y) << c.x << "," << c.y;
  }
}

}  // namespace

// Every name of the default list shows whole: a cell draws "***" unless its
// column is 6 pixels wider than the text, and the contract names' digits are
// not all as wide as "8".
TEST_F(ReportFrameTest, EveryNameOfTheListFitsItsColumn) {
  TReport* list = Start();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->RowCount, 0);
  int nameColumn = -1;
  for (int c = 0; c < list->DrawGrid1->ColCount(); ++c)
    if (list->Attr.columnIds[c] == 1) nameColumn = c;
  ASSERT_GE(nameColumn, 0);
  constexpr int kFitMargin = 6;
  HDC dc = list->DrawGrid1->Canvas()->Handle();
  HGDIOBJ old = SelectObject(dc, list->Fonts[0]);
  for (int r = 0; r < list->RowCount; ++r) {
    const STKNAME& name = gMarkets[list->Rows[r].market]->names[list->Rows[r].index];
    SIZE size{};
    GetTextExtentPoint32A(dc, name.name, static_cast<int>(strnlen(name.name, sizeof name.name)), &size);
    EXPECT_LE(size.cx + kFitMargin, list->DrawGrid1->ColWidths(nameColumn)) << name.code;
  }
  SelectObject(dc, old);
}

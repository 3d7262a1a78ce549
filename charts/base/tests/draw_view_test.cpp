// The chart base in a page: the panel rule, the quote items and depth rows,
// the detail grid with the big-order filter, broker mode over the broker
// list, instrument drops, adding to a user block and the paging buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charts/base/instrument_drop.h"
#include "charts/base/tests/chart_fixture.h"
#include "feed/requests/request_queue.h"
#include "foundation/files/dbf_table.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/custom_messages.h"
#include "platform/testing/input/menu_driver.h"
#include "platform/testing/process/other_program.h"
#include "platform/vcl/forms/menus.h"
#include "shell/entry/block_catalogue.h"
#include "shell/page/messages.h"
#include "shell/page/mv_cmd_box.h"

namespace {

namespace drive = platform::testing;
using kxtest::kForex;
using kxtest::kFutures;

// The fixture's SetUp fills the colour table by index, so the tests can tell one entry from
// another by its colour.
class DrawViewTest : public kxtest::ChartFixture {
 protected:
  // A chart in tick mode: the intraday chart then holds the full tick series.
  TDrawView* OpenTickChart(STKPTR s) {
    TDrawView* view = OpenChart(s);
    // A null view is passed through, and the ASSERT_NE in the calling test reports it.
    if (view) view->RunViewCommand(kCmdToggleTickMode, 0);
    return view;
  }
};

// The menu item holds the user's wish and the panel's visibility the outcome: a narrow view hides
// the panel without unchecking N5, so the panel returns when there is room again.
TEST_F(DrawViewTest, ANarrowViewHidesThePanelAndKeepsItsMenuItemChecked) {
  TDrawView* view = OpenChart(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Attr.kind, VIEW_KIND_TREND);
  ASSERT_TRUE(view->Panel1->Visible());
  const int panel = view->PanelWidth();
  // What the host loses to everything around the view. Adding it to a wanted width gives the view
  // exactly that client width, which the loop asserts before it judges the panel.
  const int frame = host->ClientWidth() - view->ClientWidth();
  struct Step {
    int width;
    bool shown;
  };
  // The first two steps sit on either side of the limit: 100 pixels beside the panel are too few,
  // 101 are enough. The last two hide it and bring it back once more.
  for (const Step& s : {Step{panel + 100, false}, Step{panel + 101, true}, Step{panel, false}, Step{800, true}}) {
    host->SetBounds(0, 0, s.width + frame, 500);
    page->FitToParent();
    page->LayoutAll();
    Settle();
    ASSERT_EQ(view->ClientWidth(), s.width);
    EXPECT_EQ(view->Panel1->Visible(), s.shown) << s.width << " px, panel " << panel;
    EXPECT_TRUE(view->N5->Checked());
  }
  // Unlike a resize, a click changes the wish itself, so the check mark goes together with the
  // panel.
  view->N5Click();
  EXPECT_FALSE(view->Panel1->Visible());
  EXPECT_FALSE(view->N5->Checked());
}

// The quote is filled in stages and never reset, so each check relies on the values set before it.
TEST_F(DrawViewTest, QuoteItemsFormatAgainstThePreviousClose) {
  const STKPTR s(kFutures, 0, 1);
  STKREAL& q = Quote(s);
  TDrawView* view = OpenChart(s);
  ASSERT_NE(view, nullptr);
  // The colour is an index into gColorTable, not a COLORREF.
  struct Case {
    int type;
    const char* text;
    int colour;
  };
  const auto check = [&](const std::vector<Case>& cases, const char* when) {
    for (const Case& c : cases) {
      char text[48];
      COLORREF colour;
      view->FormatQuoteItem(c.type, text, sizeof text, colour);
      EXPECT_STREQ(text, c.text) << when << ", type " << c.type;
      EXPECT_EQ(colour, gColorTable[c.colour]) << when << ", type " << c.type;
    }
  };
  // Without any price there is nothing to compare with, so dashes appear in the level colour.
  check({{0, "---", kColorPriceLevel}, {2, "---", kColorPriceLevel}, {4, "---", kColorPriceLevel}},
        "nothing quoted");
  q.prevClose = 1000;
  // With no trade yet the previous close stands in for the last price, which makes the change
  // 0.00% and not dashes.
  check({{0, "1000", kColorPriceLevel}, {4, "0.00%", kColorPriceLevel}}, "only a previous close");
  q.last = 1010;
  q.open = 990;
  q.volume = 1234;
  q.amount = 5600;  // open interest of a futures market
  q.bids[0] = {1009, 7};
  q.asks[0] = {1011, 3};
  // The expected texts follow from the numbers above: 1010 - 1000 = 10, which is 1.00% of 1000.
  // With 7 lots bid and 3 asked the difference is 4, and 4 of 10 lots is +40.00%. Type 17 shows
  // dashes because just the first bid level is filled.
  check({{0, "1010", kColorPriceUp},
         {2, "10", kColorPriceUp},
         {3, "1000", kColorPriceLevel},
         {4, "1.00%", kColorPriceUp},
         {5, "990", kColorPriceDown},
         {6, "1234", 32},
         {10, "5600", 32},
         {14, "+40.00%", kColorPriceUp},
         {15, "4", kColorPriceUp},
         {16, "1009", kColorPriceUp},
         {21, "7", 32},
         {26, "1011", kColorPriceUp},
         {31, "3", 32},
         {17, "---", kColorPriceLevel}},
        "trading");
  // Lots between bid and ask, split as halves: 外盘 and 内盘 still add up to the day's 2379 lots.
  CDataAgent* minutes = DataAgentAt(view->TrendAgentMinutes);
  ASSERT_NE(minutes, nullptr);
  minutes->buyVolume = 1188.5f;
  minutes->sellVolume = 1190.5f;
  // Rounding each half up by itself would show 1189 and 1191, one lot more than the day's total,
  // so one side has to give way.
  check({{12, "1189", kColorPriceUp}, {13, "1190", kColorPriceDown}}, "half lots");
}

// PaintQuotePanel is called directly because it brings PanelHeight up to date; the test compares
// heights and needs no pixel of the panel.
TEST_F(DrawViewTest, DeeperLevelsAddFourRowsASide) {
  const STKPTR s(kFutures, 0, 0);
  Quote(s).prevClose = Quote(s).last = 1000;
  TDrawView* view = OpenChart(s);
  ASSERT_NE(view, nullptr);
  view->PaintQuotePanel();
  const int shallow = view->PanelHeight;
  ASSERT_GT(shallow, 0);
  // Index 3 is the fourth level. One bid there is enough to lengthen the panel on both sides,
  // although no ask is set that deep.
  Quote(s).bids[3] = {996, 2};
  view->PaintQuotePanel();
  const int deep = view->PanelHeight;
  EXPECT_GT(deep, shallow);
  // The row height is not known here, but four rows on each of two sides must add a multiple of 8
  // pixels.
  EXPECT_EQ((deep - shallow) % 8, 0) << "eight more rows of one height";
  // The deeper rows are not kept once shown: the panel shrinks again when the level empties.
  Quote(s).bids[3] = {};
  view->PaintQuotePanel();
  EXPECT_EQ(view->PanelHeight, shallow);
}

// Covers the mapping from grid rows back to tick indexes, which has to hold when ticks are
// filtered out and when the order is reversed.
TEST_F(DrawViewTest, TheBigOrderFilterListsTicksOfAtLeastTheThreshold) {
  TDrawView* view = OpenTickChart(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  ASSERT_GE(view->TrendAgentTicks, 0);
  // The third value of each tick is its volume: 9.5, 10, 3 and 12. A threshold of 10 keeps indexes
  // 1 and 3, so equality counts and 9.5 is not rounded up.
  SetTicks(*view, {{0, 1000, 9.5f, 100, 0, {}}, {0, 1001, 10, 110, 1, {}}, {0, 1002, 3, 110, 2, {}}, {0, 1003, 12, 98, 0, {}}});
  // Four ticks and the header row.
  EXPECT_EQ(view->StringGrid1->RowCount(), 5);
  EXPECT_EQ(view->StringGrid1->ColCount(), kTickColumnsFutures);
  EXPECT_EQ(view->StringGrid1->Row(), 4) << "the newest row is selected";
  view->BigOrderThreshold = 10;
  // Setting the threshold does not refill the grid by itself, so each change here is followed by a
  // fill.
  view->FillDetailGrid(true);
  ASSERT_EQ(view->StringGrid1->RowCount(), 3);
  EXPECT_EQ(view->TickOfRow(1), 1);
  EXPECT_EQ(view->TickOfRow(2), 3);
  view->Attr.displayOptions |= kOptionTicksBottomUp;
  view->FillDetailGrid(true);
  EXPECT_EQ(view->TickOfRow(1), 3) << "newest first";
  // The selection follows the newest tick, which is now directly below the header.
  EXPECT_EQ(view->StringGrid1->Row(), 1);
}

TEST_F(DrawViewTest, TheTickGridKeepsItsHeaderRowWithoutListedTicks) {
  TDrawView* view = OpenTickChart(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  ASSERT_GE(view->TrendAgentTicks, 0);
  // Counts the pixels of a header cell that differ from colour 0, which the fixture sets to black.
  // The forced repaint before the grab keeps an older picture from being counted.
  const auto headerInk = [&] {
    view->StringGrid1->Invalidate();
    view->StringGrid1->Update();
    EXPECT_TRUE(drive::PumpUntilIdle());
    const drive::WindowImage image = drive::GrabWindow(view->StringGrid1->Handle());
    const TRect row = view->StringGrid1->CellRect(1, 0);
    int ink = 0;
    for (int y = row.Top; y < row.Bottom; ++y)
      for (int x = row.Left; x < row.Right; ++x) ink += image.Pixel(x, y) != gColorTable[0];
    return ink;
  };
  struct Case {
    const char* what;
    std::vector<TICKREC> ticks;
    int threshold;
  };
  // Volumes 2 and 3, both under the threshold of 10 in the last case, so ticks exist there but
  // none is listed.
  const std::vector<TICKREC> small{{0, 1000, 2, 100, 0, {}}, {0, 1001, 3, 101, 1, {}}};
  for (const Case& c : {Case{"ticks listed", small, 0}, Case{"no ticks yet", {}, 0},
                        Case{"no tick reaches the threshold", small, 10}}) {
    // Set before SetTicks, because SetTicks ends by filling the grid and that fill has to see the
    // new threshold.
    view->BigOrderThreshold = c.threshold;
    SetTicks(*view, c.ticks);
    EXPECT_GT(headerInk(), 0) << c.what << ": 价格 over the price column";
  }
}

// Goes through a missing file, an unreadable one and a good one in turn; the first two must each
// show their own message and leave the mode off.
TEST_F(DrawViewTest, BrokerModeNeedsAReadableBrokerList) {
  const STKPTR s(kForex, 0, 0);
  BYTE* record = gMarkets[kForex]->exInfos[0].bytes;
  // The buy and sell counts come first, then entries of three bytes: a kind (0 for a seat, 1 for a
  // marker) and a number, low byte first. 0x39, 0x30 is 0x3039, or 12345.
  const BYTE queue[] = {2, 0, 1, 0, 0, 0x39, 0x30, 1, 3, 0};  // two buys, one sell; seat 12345, marker 3
  std::memcpy(record, queue, sizeof queue);
  // The sell entries start 120 bytes after the first buy entry, however few buys there are.
  record[4 + 120] = 0;
  record[4 + 121] = 0x64;  // sell seat 100
  TDrawView* view = OpenChart(s);
  ASSERT_NE(view, nullptr);
  view->PopupMenu1Popup();
  EXPECT_TRUE(view->showbroker->Visible());
  view->showbrokerClick();
  EXPECT_FALSE(view->BrokerMode);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "经纪商序号文件丢失，无法显示经纪队列。  ");
  EXPECT_EQ(boxes[0].caption, "警告");
  kxtest::WriteBytes(kBrokerListFile, "not a table", 11);
  view->showbrokerClick();
  EXPECT_FALSE(view->BrokerMode);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "经纪商序号文件格式错误，无法显示经纪队列。  ");
  // Seat 12345 is not listed itself; it lies between 12000 and 20000 and is expected to get the
  // name of the lower one, South. Seat 100 matches North exactly.
  const std::string table = kxtest::BrokerList({{100, "North"}, {12000, "South"}, {20000, "West"}});
  kxtest::WriteBytes(kBrokerListFile, table.data(), table.size());
  view->showbrokerClick();
  ASSERT_TRUE(view->BrokerMode);
  EXPECT_EQ(std::string(view->showbroker->Caption().c_str()), "显示成交明细(&B)");
  EXPECT_EQ(view->StringGrid1->RowCount(), kBrokerRows);
  char name[64];
  // The first argument is the side, 0 for buys and 1 for sells, and the second the grid row, with
  // row 1 as the first entry.
  EXPECT_TRUE(view->LookupBrokerName(0, 1, name, sizeof name));
  EXPECT_STREQ(name, "South");
  EXPECT_FALSE(view->LookupBrokerName(0, 2, name, sizeof name)) << "a level marker has no name";
  EXPECT_TRUE(view->LookupBrokerName(1, 1, name, sizeof name));
  EXPECT_STREQ(name, "North");
  EXPECT_FALSE(view->LookupBrokerName(1, 2, name, sizeof name)) << "beyond the sell count";
  // The same menu item switches back, and its caption again names the mode that the next click
  // would bring.
  view->showbrokerClick();
  EXPECT_FALSE(view->BrokerMode);
  EXPECT_EQ(std::string(view->showbroker->Caption().c_str()), "显示经纪队列(&B)");
}

// A broker name longer than the tip's 63 bytes, of characters whose second
// bytes are "|", "\\" and "@", shows in the tip cut at its last whole
// character, whatever the field's width.
TEST_F(DrawViewTest, ALongBrokerNameShowsWholeCharactersInTheTip) {
  // The space after \x5C also ends the escape, which would otherwise take in the A as a further
  // hex digit. These 6 bytes and 37 pairs make 80.
  std::string longName = "\x96\x7C\x81\x5C A";  // leads at even offsets up to 62 from here on
  while (longName.size() < 80) longName += "\xB2\x40";
  // The field is 90 bytes wide so that the table does not cut the 80-byte name first. The second
  // name ends in a lone lead byte, as a narrower field would leave it.
  const std::string table = kxtest::BrokerList({{100, longName}, {12000, "\xB1\xB1\xBE\xA9\xB2"}, {20000, "West"}}, 90);
  kxtest::WriteBytes(kBrokerListFile, table.data(), table.size());
  BYTE* record = gMarkets[kForex]->exInfos[0].bytes;
  const BYTE queue[] = {1, 0, 1, 0, 0, 0x39, 0x30};  // one buy at seat 12345
  std::memcpy(record, queue, sizeof queue);
  record[4 + 120] = 0;
  record[4 + 121] = 0x64;  // sell seat 100
  TDrawView* view = OpenChart(STKPTR(kForex, 0, 0));
  ASSERT_NE(view, nullptr);
  view->showbrokerClick();
  ASSERT_TRUE(view->BrokerMode);
  struct Case {
    int side;
    std::string shown;
  };
  // A 64-byte buffer holds 63 bytes, and the 63rd would be the first half of a pair, so 62 are
  // expected. The other name loses its unpaired fifth byte.
  for (const Case& c : {Case{1, longName.substr(0, 62)}, Case{0, "\xB1\xB1\xBE\xA9"}}) {
    const TRect cell = view->StringGrid1->CellRect(c.side, 1);
    // Column 0 holds the buys and column 1 the sells, so the side serves as the column; the
    // pointer rests on the first entry's row.
    drive::MouseMove(view->StringGrid1->Handle(), cell.Left + 8, cell.Top + cell.Height() / 2);
    ASSERT_TRUE(drive::PumpUntilIdle());
    char name[64];
    ASSERT_TRUE(view->LookupBrokerName(c.side, 1, name, sizeof name)) << c.side;
    EXPECT_EQ(std::string(name), c.shown) << c.side;
  }
}

// The detail grid's menu, chosen from by mouse and by key, runs the choice
// and is gone: no menu stays on the screen with the caption it had.
TEST_F(DrawViewTest, TheDetailGridsMenuClosesOnTheChoice) {
  const std::string table = kxtest::BrokerList({{100, "North"}});
  kxtest::WriteBytes(kBrokerListFile, table.data(), table.size());
  TDrawView* view = OpenChart(STKPTR(kForex, 0, 0));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->StringGrid1->Visible());
  struct Case {
    const char* how;
    bool byKey;
    bool broker;  // the mode after the choice
    const char* caption;
  };
  // The cases build on each other: each choice toggles the mode that the previous one left.
  for (const Case c : {Case{"by mouse", false, true, "显示成交明细(&B)"}, Case{"by key", true, false, "显示经纪队列(&B)"},
                       Case{"by key again", true, true, "显示成交明细(&B)"}}) {
    SCOPED_TRACE(c.how);
    const int before = drive::MenusAnswered();
    // The caption names the mode to switch to, so the item to look for depends on the present
    // mode.
    const std::string item = view->BrokerMode ? "显示成交明细(&B)" : "显示经纪队列(&B)";
    if (c.byKey) {
      // Down to the item, then Enter.
      drive::AnswerNextMenu({}, [item] {
        // The limit of 40 steps turns a missing item into a failed expectation instead of an
        // endless loop.
        for (int i = 0; i < 40 && drive::ActiveMenuItem() != item; ++i) drive::KeyInOpenMenu(VK_DOWN);
        EXPECT_EQ(drive::ActiveMenuItem(), item);
        drive::KeyInOpenMenu(VK_RETURN);
      });
    } else {
      drive::AnswerNextMenu({item});
    }
    // The answer has to be prepared before this click, since an open menu runs its own message
    // loop until something is chosen.
    drive::Click(view->StringGrid1->Handle(), 20, 30, drive::Button::kRight);
    ASSERT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(drive::MenusAnswered() - before, 1) << "one menu";
    EXPECT_EQ(drive::DropMenuAnswers(), 0);
    EXPECT_EQ(view->BrokerMode, c.broker);
    EXPECT_EQ(std::string(view->showbroker->Caption().c_str()), c.caption);
  }
}

// Quotes of a forex instrument ask for its broker queue only in broker mode,
// and only once until the record arrives; one asked for another instrument
// does not hold back the next.
TEST_F(DrawViewTest, BrokerModeAsksForTheQueueOnceUntilItArrives) {
  const STKPTR first(kForex, 0, 0), second(kForex, 0, 1);
  const std::string table = kxtest::BrokerList({{100, "North"}});
  kxtest::WriteBytes(kBrokerListFile, table.data(), table.size());
  TDrawView* view = OpenChart(first);
  ASSERT_NE(view, nullptr);
  // Emptied after the chart is open, so that the requests made on opening are not counted.
  gReqQueue.ResetRequestQueue();  // no link: every request waits, countable
  // Returns how many requests the given number of quote notices adds. The instrument is read from
  // the view on each call, so the lambda follows the later change of instrument.
  const auto asked = [&](int quotes) {
    const int before = gReqQueue.WaitingCount();
    for (int i = 0; i < quotes; ++i) view->Notify(0, view->Attr.instrument.Packed(), 1, 0);
    return gReqQueue.WaitingCount() - before;
  };
  EXPECT_EQ(asked(5), 0) << "not in broker mode";
  int before = gReqQueue.WaitingCount();
  view->showbrokerClick();
  ASSERT_TRUE(view->BrokerMode);
  // Switching the mode on asks for the queue itself, without waiting for a quote.
  EXPECT_EQ(gReqQueue.WaitingCount() - before, 1);
  EXPECT_EQ(asked(5), 0) << "the request from the click is outstanding";
  // Stands for the arrival of the record and ends the outstanding request, so the next five quotes
  // may ask again, once between them.
  view->RepaintInfoPanel();  // the record came
  EXPECT_EQ(asked(5), 1);
  // The view shows another instrument while that request is out: the
  // record of the first no longer holds back the second's.
  view->Attr.instrument = second;
  // Five quotes give one request here as well: the new instrument is asked for, and then held back
  // by its own request.
  EXPECT_EQ(asked(5), 1);
  // The queue is global, so the waiting requests would otherwise reach later tests.
  gReqQueue.ResetRequestQueue();
}

// The cases run on one view, so a rejected file is recognised by the chart keeping the instrument
// of the last good one, m01.
TEST_F(DrawViewTest, ADropNamesAnInstrumentOfAnyMarketAndItsFileGoes) {
  TDrawView* view = OpenChart(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  struct Case {
    std::string bytes;
    STKPTR expected;
  };
  // The lengths are given because the strings contain zero bytes: forex, 0, GBPUSD, 0 is 5 + 1 + 6
  // + 1 = 13.
  const Case cases[] = {
      {std::string("forex\0GBPUSD\0", 13), STKPTR(kForex, 0, 1)},
      {std::string("dce\0m01\0", 8), STKPTR(kFutures, 0, 1)},
      {std::string("dce\0y01", 7), STKPTR(kFutures, 0, 1)},       // no second terminator
      {std::string("nowhere\0a01\0", 12), STKPTR(kFutures, 0, 1)},  // unknown market
      {std::string(64, 'x'), STKPTR(kFutures, 0, 1)},
  };
  // Starts well above WriteDropFile's own counter, which begins at 1, so the two kinds of file do
  // not share a name.
  UINT number = 1000;
  for (const Case& c : cases) {
    char file[MAX_PATH];
    DropFileName(++number, file, sizeof file);
    kxtest::WriteBytes(file, c.bytes.data(), c.bytes.size());
    PostMessageA(view->Handle(), WM_INSTRUMENT_DROP, number, 0);
    Settle();
    EXPECT_EQ(view->Attr.instrument, c.expected) << c.bytes.size() << " bytes";
    // Holds for the rejected files too, as ReadDropFile deletes before it examines the bytes.
    EXPECT_EQ(GetFileAttributesA(file), INVALID_FILE_ATTRIBUTES) << "the hand-off file is deleted";
  }
  UINT written = 0;
  // Closes the circle with a file made by the writer itself: y01 is the third futures code, index
  // 2.
  ASSERT_TRUE(WriteDropFile("dce,y01", written));
  PostMessageA(view->Handle(), WM_INSTRUMENT_DROP, written, 0);
  Settle();
  EXPECT_EQ(view->Attr.instrument, STKPTR(kFutures, 0, 2));
  EXPECT_FALSE(WriteDropFile("no comma", written));
}

// The hand-off file of a drop is this program's: another program naming one
// neither moves the chart nor deletes the file; the program's own notice does.
TEST_F(DrawViewTest, AnotherProgramsDropNoticeLeavesTheChartAndTheFile) {
  // Bounds each wait for the other program, so that a hang there fails the test.
  constexpr int kBoundMs = 20000;
  TDrawView* view = OpenChart(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  UINT number = 0;
  ASSERT_TRUE(WriteDropFile("dce,y01", number));
  char file[MAX_PATH];
  DropFileName(number, file, sizeof file);
  drive::OtherProgram other;
  ASSERT_NE(other.Ready(kBoundMs), nullptr);
  // Both ways of delivering the message are tried, and neither may use up the file, since the last
  // step still needs it.
  for (bool send : {false, true}) {
    EXPECT_TRUE(other.PassHandled({{view->Handle(), WM_INSTRUMENT_DROP, number, 0}}, send, kBoundMs));
    EXPECT_EQ(view->Attr.instrument, STKPTR(kFutures, 0, 0)) << send;
    EXPECT_NE(GetFileAttributesA(file), INVALID_FILE_ATTRIBUTES) << send;
  }
  // The same number from this process is accepted, which shows that the earlier notices were
  // refused for their origin and not for a bad file.
  PostMessageA(view->Handle(), WM_INSTRUMENT_DROP, number, 0);
  Settle();
  EXPECT_EQ(view->Attr.instrument, STKPTR(kFutures, 0, 2));
  EXPECT_EQ(GetFileAttributesA(file), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DrawViewTest, AddingToAUserBlockSkipsMembersAndFullBlocks) {
  // The group has to exist before the chart opens, since the menu and the command both look for
  // its blocks.
  gBlockGroup = new TBlockGroup;
  BLOCKINFO* empty = gBlockGroup->AllocBlock();
  BLOCKINFO* holding = gBlockGroup->AllocBlock();
  BLOCKINFO* full = gBlockGroup->AllocBlock();
  // Full with lines kept for instruments not known in this run: one more
  // member would make a file that no later run reads whole.
  BLOCKINFO* fullOfKeptLines = gBlockGroup->AllocBlock();
  ASSERT_TRUE(empty && holding && full && fullOfKeptLines);
  const STKPTR s(kFutures, 0, 2);
  ASSERT_TRUE(AddBlockMember(*holding, s.market, s.cls, s.index));
  // The filler members belong to market 9, which the fixture does not have, so none of them can
  // pass for the instrument being added.
  for (int i = 0; full->memberCount < kMaxBlockMembers; ++i) full->members[full->memberCount++] = {9, 0, 0, 0};
  // Runs until the block refuses another line; the assertion after it confirms that this happened
  // at the limit.
  while (KeepUnresolvedMember(*fullOfKeptLines, "NYMEX CL01")) {
  }
  ASSERT_EQ(fullOfKeptLines->unresolvedCount, kMaxBlockMembers);
  TDrawView* view = OpenChart(s);
  ASSERT_NE(view, nullptr);
  view->PopupMenu1Popup();
  EXPECT_GE(view->AddBk->Count(), 3);
  for (BLOCKINFO* block : {empty, holding, full, fullOfKeptLines})
    view->RunViewCommand(kCmdAddToBlock, block->blockId);
  // The command stores the instrument's index, 2, in the empty block. The block that already held
  // it gets no duplicate, and the last one stays without members because its kept lines count
  // towards the limit.
  EXPECT_EQ(empty->memberCount, 1);
  EXPECT_EQ(empty->members[0].instrument, 2);
  EXPECT_EQ(holding->memberCount, 1);
  EXPECT_EQ(full->memberCount, kMaxBlockMembers);
  EXPECT_EQ(fullOfKeptLines->memberCount, 0);
  delete gBlockGroup;
  // Later tests would otherwise find a pointer to the deleted group.
  gBlockGroup = nullptr;
}

TEST_F(DrawViewTest, ThePagingButtonsStepThroughTheListWithWrapAround) {
  // Filled before OpenChart, which copies this handle into the record the view is created from.
  navigation = std::make_shared<NavigationList>();
  // The list crosses markets, so a step has to change the market as well as the index.
  navigation->instruments = {STKPTR(kFutures, 0, 0), STKPTR(kForex, 0, 1), STKPTR(kFutures, 0, 2)};
  TDrawView* view = OpenChart(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->PagingBox, nullptr);
  EXPECT_EQ(view->PagingBox->Command(0), 5);
  EXPECT_EQ(view->PagingBox->Command(1), 6);
  struct Step {
    UINT message;
    STKPTR expected;
  };
  // Three steps forward go through positions 1 and 2 and wrap to 0; one step back from there wraps
  // to 2.
  for (const Step& s : {Step{WM_PAGE_NEXT_ITEM, STKPTR(kForex, 0, 1)}, Step{WM_PAGE_NEXT_ITEM, STKPTR(kFutures, 0, 2)},
                        Step{WM_PAGE_NEXT_ITEM, STKPTR(kFutures, 0, 0)}, Step{WM_PAGE_PREV_ITEM, STKPTR(kFutures, 0, 2)}}) {
    // The message goes to the page, and its LPARAM tells which view is to step.
    PostMessageA(page->Handle(), s.message, 0, reinterpret_cast<LPARAM>(view));
    Settle();
    EXPECT_EQ(view->Attr.instrument, s.expected);
  }
}

TEST_F(DrawViewTest, TheFramesCommandsReachTheChart) {
  TDrawView* view = OpenChart(STKPTR(kFutures, 0, 0));
  ASSERT_NE(view, nullptr);
  // The cast starts from the base class, so the interface must be reachable from a plain
  // TMultiViewChild pointer and not just from the chart's own type.
  auto* target = dynamic_cast<ViewCommandTarget*>(static_cast<TMultiViewChild*>(view));
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->RunViewCommand(kCmdBusy, 0), 0);
  // The chart reports busy from BeginPaging until EndPaging and not outside that span.
  view->BeginPaging();
  EXPECT_EQ(target->RunViewCommand(kCmdBusy, 0), 1);
  view->EndPaging();
  // OpenChart leaves the panel shown, so this toggle hides it.
  EXPECT_EQ(target->RunViewCommand(kCmdInfoWindow, 0), 1);
  EXPECT_FALSE(view->Panel1->Visible());
  MVCDATA_12 cell;
  view->StoreCellState(cell);
  // The hidden panel must also be recorded in the cell's stored state, not just on the screen.
  EXPECT_EQ(cell.infoVisible, 0);
  EXPECT_EQ(target->RunViewCommand(kCmdOverlay, 0), 0);
}

}  // namespace

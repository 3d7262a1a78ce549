// The quote board: how a price splits into its two parts, and the board in
// the running frame: shown by its menu item and tool button, its rows and
// columns for a block, columns refused or dropped for the frame's width, a
// colour scheme applied, a change of its block shown at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "marketdata/blocks/block_group.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "platform/testing/pictures/window_shot.h"
#include "platform/vcl/lists/grid.h"
#include "shell/frame/window/messages.h"
#include "shell/entry/block_catalogue.h"
#include "views/blocks/edt_blk.h"
#include "views/board/quote_board.h"
#include "views/info/tests/info_frame_fixture.h"

namespace {

namespace drive = platform::testing;

TEST(BoardCell, PricesSplitIntoLeadingPartAndLastDigits) {
  struct Case {
    const char* text;
    int decimals;
    const char* lead;
    const char* tail;
  } cases[] = {{"9.5", 1, "", "9.5"},     {"123.5", 1, "12", "3.5"}, {"1234.56", 2, "1234.", "56"},
               {"0.00", 2, "0.", "00"},   {"5", 0, "", "5"},         {"3125", 0, "31", "25"}};
  for (const Case& c : cases) {
    char lead[kBoardTextSize], tail[kBoardTextSize];
    SplitPrice(c.text, c.decimals, lead, tail);
    EXPECT_STREQ(lead, c.lead) << c.text;
    EXPECT_STREQ(tail, c.tail) << c.text;
  }
}

class BoardFrameTest : public kxtest::InfoFrameTest {
 protected:
  TQuoteBoard& Board() { return dynamic_cast<TQuoteBoard&>(frame->Board()); }
  // A user block of the first `count` instruments of market 0.
  int MakeBlock(int count) {
    BLOCKINFO* block = gBlockGroup->AllocBlock();
    if (!block) return -1;
    const TMarketData* market = MarketAt(0);
    for (int i = 0; market && i < count && i < market->count; ++i)
      AddBlockMember(*block, 0, market->names[i].cls, static_cast<WORD>(i));
    return block->blockId;
  }
  // The frame's height set so that the board's grid is `height` high.
  void SetBoardHeight(int height) {
    frame->SetHeight(frame->Height() + height - Board().DrawGrid1->Height());
    drive::PumpUntilIdle();
  }
};

TEST_F(BoardFrameTest, TheMenuItemShowsFiveMembersOnTwoColumns) {
  TQuoteBoard& board = Board();
  EXPECT_FALSE(board.DrawGrid1->Visible());
  board.blockId = MakeBlock(5);
  board.columns = 2;
  frame->Q1->Click();
  drive::PumpUntilIdle();
  EXPECT_TRUE(frame->Q1->Checked());
  EXPECT_TRUE(frame->QuoteBoardButton->Down());
  ASSERT_TRUE(board.DrawGrid1->Visible());
  EXPECT_TRUE(board.Splitter1->Visible());
  EXPECT_GT(board.CellWidth(), 0);
  EXPECT_EQ(board.DrawGrid1->Width(), 2 * board.CellWidth());
  EXPECT_EQ(board.DrawGrid1->ColCount(), 2);
  EXPECT_EQ(board.DrawGrid1->RowCount(), 3);
  EXPECT_EQ(board.MemberAt(0, 2), 4);
  EXPECT_EQ(board.MemberAt(1, 2), -1);  // below the last member

  // Room for two rows only: four members are shown.
  SetBoardHeight(board.DrawGrid1->DefaultRowHeight() * 5 / 2);
  board.Arrange(true);
  EXPECT_EQ(board.DrawGrid1->RowCount(), 2);
  EXPECT_EQ(board.CellCount(), 4);

  SetBoardHeight(board.DrawGrid1->DefaultRowHeight() * 4);
  // The test tree has no colour schemes: the defaults, for a picture one can read.
  ASSERT_TRUE(WriteThemeDefaults());
  frame->ApplyColorScheme(0);
  board.Arrange(true);
  EXPECT_TRUE(drive::PumpUntilPainted(board.DrawGrid1->Handle()));
  if (const char* folder = std::getenv("KX_SHOT_DIR"))
    drive::SaveWindowShotPng(board.DrawGrid1->Handle(), (std::string(folder) + "/quote_board.png").c_str());

  // The tool button toggles it back off, and the item with it.
  frame->QuoteBoardButton->Click();
  drive::PumpUntilIdle();
  EXPECT_FALSE(board.DrawGrid1->Visible());
  EXPECT_FALSE(frame->Q1->Checked());
}

TEST_F(BoardFrameTest, ColumnsFollowTheFrameWidthAndTheScheme) {
  TQuoteBoard& board = Board();
  board.blockId = MakeBlock(9);
  board.columns = 1;
  frame->ShowQuoteBoard(true);
  const int cell = board.CellWidth();
  ASSERT_GT(cell, 0);
  // Three columns need 3 cells to be less than the frame's width - 30.
  frame->SetWidth(3 * cell + 30);
  drive::PumpUntilIdle();
  board.N110Click(3);
  EXPECT_NE(board.columns, 3);
  frame->SetWidth(3 * cell + 400);
  drive::PumpUntilIdle();
  board.N110Click(3);
  EXPECT_EQ(board.columns, 3);
  EXPECT_EQ(board.DrawGrid1->Width(), 3 * cell);
  // A frame narrower than the board and 150 pixels keeps the columns that fit.
  frame->SetWidth(2 * cell + 150);
  drive::PumpUntilIdle();
  EXPECT_EQ(board.columns, 2);

  frame->ApplyColorScheme(1);
  EXPECT_EQ(static_cast<COLORREF>(board.DrawGrid1->Color()), gColorTable[16]);
}

// Cells that a taller frame brings in are asked of the real-time server.
TEST_F(BoardFrameTest, CellsATallerFrameBringsInAreSubscribed) {
  TQuoteBoard& board = Board();
  // Members no view of the page asks for, so that only the board can.
  EArray<STKMS> shown(kMaxKeysPerList);
  for (TMultiViewChild* view : frame->Page()->Views()) view->CollectSubscriptions(shown);
  BLOCKINFO* block = gBlockGroup->AllocBlock();
  ASSERT_NE(block, nullptr);
  const TMarketData* market = MarketAt(0);
  ASSERT_NE(market, nullptr);
  for (int i = market->count - 1; i >= 0 && block->memberCount < 8; --i) {
    const STKMS key{0, static_cast<WORD>(i)};
    bool taken = false;
    for (int k = 0; k < shown.GetCount(); ++k) taken |= shown.GetData()[k] == key;
    if (!taken) AddBlockMember(*block, 0, market->names[i].cls, static_cast<WORD>(i));
  }
  ASSERT_EQ(block->memberCount, 8);
  board.blockId = block->blockId;
  board.columns = 1;
  const auto subscribed = [&](int member) {
    const testserver::SubscriptionKey key{0, block->members[member].instrument};
    const std::vector<testserver::Subscription> all = realtime->Subscriptions();
    return !all.empty() && std::find(all.back().keys.begin(), all.back().keys.end(), key) != all.back().keys.end();
  };
  frame->ShowQuoteBoard(true);
  SetBoardHeight(board.DrawGrid1->DefaultRowHeight() * 5 / 2);
  ASSERT_EQ(board.CellCount(), 2);
  ASSERT_TRUE(drive::PumpUntil([&] { return subscribed(1); }, kxtest::kBoundMs));
  SetBoardHeight(board.DrawGrid1->DefaultRowHeight() * 6);
  ASSERT_EQ(board.CellCount(), 6);
  EXPECT_TRUE(drive::PumpUntil([&] { return subscribed(2) && subscribed(3) && subscribed(4) && subscribed(5); },
                               kxtest::kBoundMs));
}

// The modal chooser is answered from a timer while its loop runs.
std::function<void(TEdtBlk&)>* gChooserAnswer = nullptr;
std::string gChooserCaption;

void CALLBACK AnswerChooser(HWND, UINT, UINT_PTR, DWORD) {
  TEdtBlk* chooser = nullptr;
  for (int i = 0; i < Screen->FormCount() && !chooser; ++i) chooser = dynamic_cast<TEdtBlk*>(Screen->Forms(i));
  if (!chooser || !gChooserAnswer) return;
  gChooserCaption = chooser->Caption().c_str();
  (*gChooserAnswer)(*chooser);
  gChooserAnswer = nullptr;
}

TEST_F(BoardFrameTest, ItsBlockIsChosenAmongTheUserBlocks) {
  TQuoteBoard& board = Board();
  board.blockId = MakeBlock(2);
  const int other = MakeBlock(5);
  frame->ShowQuoteBoard(true);
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerChooser);
  const auto choose = [&](std::function<void(TEdtBlk&)> answer) {
    gChooserAnswer = &answer;
    board.N34Click();
    gChooserAnswer = nullptr;
  };
  choose([](TEdtBlk& chooser) { chooser.ModalResult = mrCancel; });
  EXPECT_EQ(gChooserCaption, "选择报价排板块");
  EXPECT_NE(board.blockId, other);
  choose([&](TEdtBlk& chooser) {
    EXPECT_TRUE(chooser.NewButton->Visible()) << "the board's chooser edits blocks too";
    const auto& ids = chooser.LineIds();
    chooser.ListBox1->SetItemIndex(static_cast<int>(std::find(ids.begin(), ids.end(), other) - ids.begin()));
    chooser.Button1Click();
  });
  KillTimer(nullptr, timer);
  EXPECT_EQ(board.blockId, other);
}

// The board shows what its block holds as soon as the block changes: deleted,
// a member less, or gone when the name tables renew the blocks (a block the
// user blocks file does not hold). Its one cell keeps its place, so the grid
// itself sees nothing change.
TEST_F(BoardFrameTest, TheBoardFollowsItsBlockAtOnce) {
  TQuoteBoard& board = Board();
  ASSERT_TRUE(WriteThemeDefaults());
  frame->ApplyColorScheme(0);
  board.columns = 1;
  frame->ShowQuoteBoard(true);
  SetBoardHeight(board.DrawGrid1->DefaultRowHeight() * 3 / 2);
  const HWND grid = board.DrawGrid1->Handle();
  const auto shown = [&] {
    EXPECT_TRUE(drive::PumpUntilPainted(grid));
    return drive::GrabWindow(grid).pixels;
  };
  const auto fresh = [&] {
    board.Repaint();
    return shown();
  };
  struct Case {
    const char* what;
    std::function<void(BLOCKINFO&)> change;
  };
  const Case cases[] = {
      {"deleted",
       [&](BLOCKINFO& block) {
         block.inUse = 0;
         SendMessageA(frame->Handle(), WM_BLOCK_DELETED, block.blockId, 0);
       }},
      {"a member less",
       [&](BLOCKINFO& block) {
         block.members[0] = block.members[1];
         block.memberCount = 1;
         frame->NotifyViews(10, STKPTR(0, 0, 0).Packed(), block.blockId, 0);
       }},
      {"gone with the new name tables",
       [&](BLOCKINFO&) { SendMessageA(frame->Handle(), WM_DATA_ARRIVED, WPARAM{6} << 16, 1); }},
  };
  for (const Case& c : cases) {
    board.blockId = MakeBlock(2);
    BLOCKINFO* block = gBlockGroup->FindBlockById(board.blockId);
    ASSERT_NE(block, nullptr) << c.what;
    SetBlockName(*block, "Watch", 5);
    board.Arrange(true);
    ASSERT_EQ(board.CellCount(), 1) << c.what;
    const std::vector<uint32_t> before = fresh();
    c.change(*block);
    const std::vector<uint32_t> after = shown();
    EXPECT_NE(after, before) << c.what;
    EXPECT_EQ(after, fresh()) << c.what;
  }
}

}  // namespace

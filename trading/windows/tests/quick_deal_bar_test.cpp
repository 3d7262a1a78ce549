/*
 * Drives the quick-deal bar in real windows, then checks how a bar click becomes an order. The
 * fixture builds frame, panel and bar; FrameProc records the bar's message in gPosted as a pair of
 * cell and lots, and message boxes are answered by a responder that keeps their text. What the bar
 * posts arrives when messages are pumped, so tests pump before they read gPosted. The placement
 * tests need no window: they pass quotes straight to MakeQuickOrder and PlaceQuickOrder and look
 * at the order that results.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/process/other_program.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/shell/dialogs.h"
#include "shell/frame/bars/quick_order.h"
#include "trading/windows/quick_deal_bar.h"

namespace kxtest {
namespace {

using platform::testing::PumpUntil;
using platform::testing::PumpUntilIdle;

// Handed to the bar's constructor and compared in FrameProc; the two must agree or nothing is
// recorded.
constexpr UINT kQuickDeal = WM_USER + 1541;
std::vector<std::pair<WPARAM, LPARAM>> gPosted;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kQuickDeal) gPosted.emplace_back(wParam, lParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A frame window, its panel and the bar in the panel, as the main frame has them.
class QuickDealBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPosted.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "KxQuickDealFrame";
    // The class outlives the test that registered it, so later registrations in the same process
    // fail harmlessly and the result is not checked.
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "KxQuickDealFrame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 100, nullptr,
                            nullptr, nullptr, nullptr);
    // Panel and frame share one window class, so FrameProc records the message whichever of the
    // two receives it.
    panel = CreateWindowExA(0, "KxQuickDealFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 880, 21, frame, nullptr,
                            nullptr, nullptr);
    bar = std::make_unique<EQuickDeal>(kQuickDeal, nullptr, 38, 13);
    ASSERT_TRUE(bar->Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 880, 21, panel));
    bar->OnSize(21);
    // Stands in for real message boxes, which would block the test waiting for a user.
    platform::SetMessageBoxResponder([this](const char* text, const char*, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The responder captured this fixture, so it has to go before the fixture does.
    platform::SetMessageBoxResponder({});
    bar.reset();
    // Takes the child panel down with it; the bar was released first, while its parent still
    // existed.
    DestroyWindow(frame);
  }
  // Part 0 is the lots button, 1 the upper half of the spinner and 2 the lower half. OnLButtonDown
  // takes no position, so the mouse move before it tells the bar where the press lands.
  void ClickPart(int cell, int part, bool doubleClick = false) {
    const RECT& r = part == 0 ? bar->Button(cell) : bar->Spinner(cell);
    const int y = part == 2 ? r.bottom - 2 : r.top + 1;
    bar->OnMouseMove(r.left + 2, y);
    bar->OnLButtonDown(false);
    if (doubleClick) bar->OnLButtonDown(true);
  }
  std::string Lots(int cell) {
    char text[32] = {};
    GetWindowTextA(bar->LotsEdit(cell), text, sizeof text);
    return text;
  }

  HWND frame = nullptr;
  HWND panel = nullptr;
  std::unique_ptr<EQuickDeal> bar;
  std::vector<std::string> boxes;
};

// Hit codes are cell * 3 + part, with cells 117 pixels wide: x = 244 lies in cell 2 on its button,
// giving 6, and the spinner's halves give 7 and 8. x = 712 is past the six cells and gives -1.
TEST_F(QuickDealBarTest, CellsAndParts) {
  EXPECT_EQ(bar->HitTest(117 * 2 + 10, 10), 6);
  EXPECT_EQ(bar->HitTest(117 * 2 + 95, 5), 7);
  EXPECT_EQ(bar->HitTest(117 * 2 + 95, 15), 8);
  EXPECT_EQ(bar->HitTest(117 * 2 + 60, 10), -1) << "the lots edit";
  EXPECT_EQ(bar->HitTest(117 * 6 + 10, 10), -1);
}

TEST_F(QuickDealBarTest, SpinnerStepsBetweenZeroAndTenThousand) {
  ClickPart(0, 1);
  EXPECT_EQ(Lots(0), "1") << "up on an empty edit";
  // The first step down goes from 1 to 0, the second has to stay at 0.
  ClickPart(0, 2);
  ClickPart(0, 2);
  EXPECT_EQ(Lots(0), "0");
  SetWindowTextA(bar->LotsEdit(1), "10000");
  ClickPart(1, 1);
  EXPECT_EQ(Lots(1), "10000");
  // A typed value above the limit is left as it is, not pulled back to 10000.
  SetWindowTextA(bar->LotsEdit(1), "20000");
  ClickPart(1, 1);
  EXPECT_EQ(Lots(1), "20000");
}

TEST_F(QuickDealBarTest, ButtonPostsCellAndLotsOncePerDoubleClick) {
  SetWindowTextA(bar->LotsEdit(3), "7");
  ClickPart(3, 0, true);
  // Cell 5 has an empty edit, which goes out as 0 lots.
  ClickPart(5, 0);
  ASSERT_TRUE(PumpUntil([] { return gPosted.size() >= 2; }, 5000));
  // Pumping on after the second message lets a surplus one from the double click show up in the
  // comparison.
  EXPECT_TRUE(PumpUntilIdle());
  EXPECT_EQ(gPosted, (std::vector<std::pair<WPARAM, LPARAM>>{{3, 7}, {5, 0}}));

  // The size stays at 2 from the posts above, and the refusal shows as one message box.
  SetWindowTextA(bar->LotsEdit(2), "99999999999999");
  ClickPart(2, 0);
  EXPECT_TRUE(PumpUntilIdle());
  EXPECT_EQ(gPosted.size(), 2u) << "lots beyond the i32 range are refused";
  EXPECT_EQ(boxes.size(), 1u);
}

// Another program neither types lots into the bar nor presses its buttons:
// its text goes nowhere and its posted pointer messages on 买开仓 place no
// order, however many it sends.
TEST_F(QuickDealBarTest, AnotherProgramTypesNoLotsAndPressesNoButton) {
  platform::testing::OtherProgram other;
  ASSERT_NE(other.Ready(20000), nullptr);
  using Op = platform::testing::OtherProgram::Operation;
  EXPECT_EQ(other.Do({{bar->LotsEdit(0), Op::kSetText, 1}}), 0);
  EXPECT_EQ(Lots(0), "");
  SetWindowTextA(bar->LotsEdit(0), "1");
  const RECT& button = bar->Button(0);
  const LPARAM at = MAKELPARAM(button.left + 2, button.top + 1);
  const HWND target = bar->Handle();
  std::vector<platform::testing::OtherProgram::Message> clicks;
  // Five bursts of four messages make 20, passed once with `send` false and once with it true.
  for (int burst = 0; burst < 5; ++burst)
    clicks.insert(clicks.end(), {{target, WM_MOUSEMOVE, 0, at}, {target, WM_LBUTTONDOWN, MK_LBUTTON, at},
                                 {target, WM_LBUTTONUP, 0, at}, {target, WM_LBUTTONDBLCLK, MK_LBUTTON, at}});
  for (bool send : {false, true}) EXPECT_TRUE(other.PassHandled(clicks, send, 20000));
  EXPECT_TRUE(PumpUntilIdle());
  // The streamed text is evaluated only on failure, so front() is not called on an empty vector.
  EXPECT_TRUE(gPosted.empty()) << "an order went out: cell " << gPosted.front().first;
  // Shows the bar still works after the foreign messages, so the empty gPosted above was not
  // caused by a dead bar.
  ClickPart(0, 0);
  ASSERT_TRUE(PumpUntil([] { return !gPosted.empty(); }, 5000));
  EXPECT_EQ(gPosted.front(), (std::pair<WPARAM, LPARAM>{0, 1})) << "the user's own click";
}

TEST(QuickOrderPlacementTest, ZeroPriceIsRefusedAndAGoodOrderGoesOut) {
  STKREAL quote{};
  quote.asks[0].price = 420150;
  QuickOrder order{};
  // Cell 1 goes at the bid, which is zero in this quote; cell 2 goes at the ask, 420150 / 100 =
  // 4201.5.
  EXPECT_FALSE(MakeQuickOrder(1, 2, STKPTR(1, 0, 3), quote, 100, order)) << "bid 0";
  ASSERT_TRUE(MakeQuickOrder(2, 2, STKPTR(1, 0, 3), quote, 100, order));
  EXPECT_EQ(order.side, 0);
  EXPECT_EQ(order.kind, 2);
  EXPECT_EQ(order.lots, 2);
  EXPECT_DOUBLE_EQ(order.price, 4201.5);
}

// At namespace scope because the order hook below is a lambda without captures.
QuickOrder gPlaced;
int gPlacedCount = 0;

// A click on the bar for a quote without the price the order would go at
// says which price is missing; with it, the order goes out.
TEST(QuickOrderPlacementTest, AMissingPriceIsSaidAndNothingGoesOut) {
  std::vector<std::string> boxes;
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  gPlaceQuickOrder = [](const QuickOrder& order) {
    gPlaced = order;
    ++gPlacedCount;
  };
  gPlacedCount = 0;
  // Zeroed quotes: a price left at 0 counts as missing.
  STKREAL noAsk{};
  noAsk.bids[0].price = 420100;
  STKREAL noBid{};
  noBid.asks[0].price = 420150;
  const struct {
    WPARAM cell;
    const STKREAL* quote;
    const char* box;  // null: the order goes out
  } cases[] = {
      {0, &noAsk, "没有卖出价，委托未发出。  "}, {4, &noAsk, "没有卖出价，委托未发出。  "},
      {1, &noBid, "没有买入价，委托未发出。  "}, {3, &noBid, "没有买入价，委托未发出。  "},
      {1, &noAsk, nullptr},                       {2, &noBid, nullptr},
  };
  for (const auto& c : cases) {
    boxes.clear();
    // Counting from here makes the check independent of orders placed by earlier rows.
    const int placedBefore = gPlacedCount;
    PlaceQuickOrder(nullptr, c.cell, 2, STKPTR(1, 0, 3), *c.quote, 100);
    EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.cell;
    EXPECT_EQ(gPlacedCount - placedBefore, c.box ? 0 : 1) << c.cell;
  }
  // The last row placed cell 2 at the ask of 420150.
  EXPECT_DOUBLE_EQ(gPlaced.price, 4201.5);
  gPlaceQuickOrder = nullptr;
  platform::SetMessageBoxResponder({});
}

}  // namespace
}  // namespace kxtest

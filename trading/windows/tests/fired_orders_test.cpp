/*
 * Tests the window that lists fired conditional orders and sends the selected one out, whole or in
 * batches. Fire adds a record to the engine, refreshes the list and selects the last row;
 * PlaceSelected then hands requests to gPlaceOrder, which the fixture replaces with a recorder
 * that accepts or refuses. Later batches leave through Timer1Timer, timed by a tick the tests move
 * by hand. Results are read from the recorded requests, the engine's Deals, the grid and the log
 * file. The duringCall hook lets a test change the engine's orders in the middle of a placement.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "controls/xp/tests/control_census.h"
#include "platform/testing/input/driver.h"
#include "platform/win/shell/dialogs.h"
#include "trading/alarm/tests/alarm_fixture.h"
#include "trading/orders/consign_order.h"
#include "trading/orders/dealed_log.h"
#include "trading/orders/place_order.h"
#include "trading/windows/smart_deal_triggered_dlg.h"

namespace kxtest {
namespace {

const STKPTR kCopper(1, 0, 7);
const STKPTR kZinc(1, 0, 8);

class FiredOrdersTest : public AlarmEngineTest {
 protected:
  void SetUp() override {
    // The engine made by the base class is used right below, so a fatal failure there must end the
    // setup.
    ASSERT_NO_FATAL_FAILURE(AlarmEngineTest::SetUp());
    gPlaceOrder = [this](const OrderRequest& r) {
      placed.push_back(r);
      // The answer is taken before the hook runs, because a hook may set accept for later calls
      // while this call still returns a refusal. The exchange empties the hook before calling it,
      // so a placement nested inside does not run it again.
      const bool answer = accept;
      // What happens while the driver's message box is up.
      if (duringCall) std::exchange(duringCall, nullptr)();
      return answer;
    };
    // The arguments are last, bid and ask in hundredths: 5010 goes out as 50.10.
    SetQuote(kCopper, Quote(5000, 4990, 5010));
    SetQuote(kZinc, Quote(3000, 2990, 3010));
    window = std::make_unique<TSmartDealTriggeredDlg>(nullptr, engine.get());
  }
  void TearDown() override {
    // The window was given a bare pointer to the engine, so it goes before the base class tears
    // down.
    window.reset();
    gPlaceOrder = nullptr;
    AlarmEngineTest::TearDown();
  }
  // The new order is taken to be the last row, so the tests pass deals that are already fired; an
  // order in the sending state, for one, is not listed.
  void Fire(const DealData& deal) {
    engine->Deals.Add(deal);
    window->RefreshList();
    window->StringGrid1->SetRow(window->StringGrid1->RowCount() - 1);
  }
  // A log that does not exist reads as an empty vector, so an empty result means that nothing was
  // logged.
  std::vector<BYTE> Log() {
    std::ifstream in(kDealedLogFile, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }

  // A quote that fires every armed order it concerns.
  void QuoteArrives() { engine->Check(kCopper, quotes[kCopper.Packed() & 0xFFFF00FFu]); }
  // Saves and parses the file, so the tests compare the records that reached the disk and not
  // those in memory.
  std::vector<DealData> ListFile() {
    engine->Save();
    std::ifstream in("DEALLIST.SET", std::ios::binary);
    const std::vector<BYTE> bytes(std::istreambuf_iterator<char>(in), {});
    return ParseDealFile(bytes, static_cast<long long>(bytes.size()), FakeNaming(), tick).deals;
  }

  std::vector<OrderRequest> placed;
  bool accept = true;
  // Runs once, inside the next placement, and is then empty.
  std::function<void()> duringCall;
  std::unique_ptr<TSmartDealTriggeredDlg> window;
};

// With batchLots at 0 the order goes out in one piece. The zeroed record leaves side and price
// mode at 0, which means buy at the last price.
DealData FiredPrice(int lots, int batchLots) {
  DealData deal{};
  deal.kind = kDealPrice;
  deal.instrument1 = kCopper;
  deal.instrument2 = STKPTR(0, 0, 0);
  deal.lots1 = static_cast<WORD>(lots);
  deal.batch = batchLots > 0;
  deal.batchLots = static_cast<WORD>(batchLots);
  // In seconds: the batch test sees nothing at 4999 ticks and the next batch at 5000.
  deal.batchInterval = 5;
  deal.state = kDealFired;
  return deal;
}

TEST_F(FiredOrdersTest, AnOrderTheClientRefusesStaysListedAndUnlogged) {
  accept = false;
  Fire(FiredPrice(4, 0));
  EXPECT_FALSE(window->PlaceSelected());
  EXPECT_EQ(placed.size(), 1u);
  EXPECT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(window->StringGrid1->Cells(0, 1), "1");
  EXPECT_TRUE(Log().empty());

  accept = true;
  window->StringGrid1->SetRow(1);
  EXPECT_TRUE(window->PlaceSelected());
  EXPECT_EQ(engine->Deals.GetCount(), 0);
  EXPECT_EQ(window->StringGrid1->Cells(0, 1), "");
  // Nothing is listed any more, so this third try sends no request: the two recorded ones are the
  // refusal and the acceptance.
  EXPECT_FALSE(window->PlaceSelected()) << "never placed twice";
  EXPECT_EQ(placed.size(), 2u);
  const std::vector<BYTE> log = Log();
  // The log is a 4-byte head, whose first byte is the version, and 104 bytes for each record. One
  // record shows that the refused try left none.
  ASSERT_EQ(log.size(), 4u + 104u);
  EXPECT_EQ(log[0], kDealedLogVersion);
}

TEST_F(FiredOrdersTest, BatchesFollowEachIntervalAndTheLogHoldsTheWholeOrder) {
  Fire(FiredPrice(10, 3));
  // Ten lots in batches of 3 make four batches: 3, 3, 3 and 1.
  EXPECT_EQ(window->StringGrid1->Cells(5, 1), "4");
  ASSERT_TRUE(window->PlaceSelected());
  EXPECT_EQ(window->StringGrid1->Cells(0, 1), "") << "a sending order is not listed";
  // PlaceSelected has already sent the first batch, so the intervals count from here.
  const DWORD start = tick;
  struct Step {
    DWORD after;
    // The total number of requests so far, the first batch included. After the fourth, another
    // interval adds nothing.
    size_t placements;
  } steps[] = {{4999, 1}, {5000, 2}, {9999, 2}, {10000, 3}, {15000, 4}, {20000, 4}};
  for (const Step& s : steps) {
    tick = start + s.after;
    window->Timer1Timer();
    EXPECT_EQ(placed.size(), s.placements) << s.after;
  }
  std::vector<int> lots;
  for (const OrderRequest& r : placed) lots.push_back(r.lots);
  EXPECT_EQ(lots, (std::vector<int>{3, 3, 3, 1}));
  EXPECT_EQ(engine->Deals.GetCount(), 0);
  const std::vector<BYTE> log = Log();
  ASSERT_EQ(log.size(), 4u + 104u);
  DealData logged;
  std::memcpy(static_cast<void*>(&logged), log.data() + 4, sizeof logged);
  // One record stands for all four batches and holds the full 10 lots, although the engine counts
  // lots1 down as batches go out.
  EXPECT_EQ(logged.lots1, 10);
}

// An append cut short by a crash left part of a record; the next placement
// takes its place instead of landing after it, shifted.
TEST_F(FiredOrdersTest, ATornAppendIsWrittenOver) {
  Fire(FiredPrice(4, 0));
  ASSERT_TRUE(window->PlaceSelected());
  std::vector<BYTE> log = Log();
  ASSERT_EQ(log.size(), 4u + 104u);
  // The file is now 4 + 104 + 50 bytes. The next record must start at offset 108 and overwrite the
  // filler, giving 4 + 208.
  log.resize(log.size() + 50, 0xEE);
  {
    std::ofstream out(kDealedLogFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(log.data()), static_cast<std::streamsize>(log.size()));
  }
  Fire(FiredPrice(7, 0));
  ASSERT_TRUE(window->PlaceSelected());
  log = Log();
  ASSERT_EQ(log.size(), 4u + 2 * 104u);
  DealData logged;
  std::memcpy(static_cast<void*>(&logged), log.data() + 4 + 104, sizeof logged);
  EXPECT_EQ(logged.lots1, 7);
}

// Of 6 lots the first batch takes 3. The refused second batch leaves the other 3 in place, and
// they go out one interval later, which ends the order.
TEST_F(FiredOrdersTest, ARefusedBatchIsNotCountedOff) {
  Fire(FiredPrice(6, 3));
  ASSERT_TRUE(window->PlaceSelected());
  accept = false;
  tick += 5000;
  window->Timer1Timer();
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(engine->Deals.GetData()[0].lots1, 3);
  accept = true;
  tick += 5000;
  window->Timer1Timer();
  EXPECT_EQ(engine->Deals.GetCount(), 0);
}

// Copper minus zinc is 20.00 in these tests.
DealData Spread(int lots1, int lots2, float above, SHORT state) {
  DealData deal{};
  deal.kind = kDealSpread;
  deal.instrument1 = kCopper;
  deal.instrument2 = kZinc;
  // Side 0 buys and side 1 sells.
  deal.side1 = 0;
  deal.side2 = 0;
  deal.lots1 = static_cast<WORD>(lots1);
  deal.lots2 = static_cast<WORD>(lots2);
  deal.triggerValue = above;
  deal.state = state;
  return deal;
}

// Comparing every byte also catches a stray write into a field that the test does not name.
bool SameRecord(const DealData& a, const DealData& b) {
  return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof a) == 0;
}

TEST_F(FiredOrdersTest, ARefusedLegTouchesNoOtherOrderWhenAnEarlierSpreadSplitsMeanwhile) {
  // The trigger of 10 lies below the spread of 20.00, so this order fires when the quote arrives
  // and its two legs split into two records. The bystander's 1000 is out of reach, so it stays
  // armed.
  const DealData splits = Spread(1, 1, 10, kDealArmed);
  const DealData bystander = Spread(0, 3, 1000, kDealArmed);
  const DealData refused = Spread(2, 0, 10, kDealFired);
  engine->Deals.Add(splits);
  engine->Deals.Add(bystander);
  Fire(refused);
  accept = false;
  // The split moves the refused order from index 2 to 3 and puts the bystander at index 2, so a
  // position remembered from before the call would now hit the wrong record. Setting accept to
  // true makes a wrongly sent second request succeed and show up.
  duringCall = [this] {
    QuoteArrives();
    accept = true;
  };
  EXPECT_FALSE(window->PlaceSelected());
  ASSERT_EQ(placed.size(), 1u) << "only the leg the user placed went to the client";
  EXPECT_EQ(placed[0].lots, 2);
  EXPECT_EQ(engine->Deals.GetCount(), 4) << "the split copy came in";
  const std::vector<DealData> file = ListFile();
  ASSERT_EQ(file.size(), 4u);
  EXPECT_TRUE(SameRecord(file[2], bystander)) << "the bystander keeps its leg 2";
  EXPECT_TRUE(SameRecord(file[3], refused)) << "the refused order stays fired, whole";
  EXPECT_TRUE(Log().empty()) << "nothing was placed";
}

TEST_F(FiredOrdersTest, ARefusedBatchWaitsItsIntervalWhenAnEarlierSpreadSplitsMeanwhile) {
  const DealData splits = Spread(1, 1, 10, kDealArmed);
  DealData sending = FiredPrice(6, 3);
  sending.state = kDealSending;
  // The batch time written into a spread's leg 2 would read as sell, close.
  tick = 0x00010001u - 5000;
  sending.SetLastBatchTick(tick);
  const DealData bystander = Spread(0, 3, 1000, kDealArmed);
  engine->Deals.Add(splits);
  engine->Deals.Add(sending);
  engine->Deals.Add(bystander);
  // The first interval is now over and the tick is 0x00010001, the value that a refused batch has
  // to record as its time.
  tick += 5000;
  accept = false;
  duringCall = [this] {
    QuoteArrives();
    accept = true;
  };
  window->Timer1Timer();
  ASSERT_EQ(placed.size(), 1u) << "the refused batch is not sent again in the same tick";
  ASSERT_EQ(engine->Deals.GetCount(), 4);
  // Index 1 is where the sending order stood before the split. Its unchanged leg 2 shows that the
  // batch time was not written to the old position.
  const DealData& copy = engine->Deals.GetData()[1];
  EXPECT_EQ(copy.lots2, 1);
  EXPECT_EQ(copy.side2, 0);
  EXPECT_EQ(copy.openClose2, 0);
  const DealData& waiting = engine->Deals.GetData()[2];
  EXPECT_EQ(waiting.lots1, 6);
  // A refusal restarts the interval: nothing goes out 4999 ticks later, and the batch of 3 follows
  // at 5000.
  EXPECT_EQ(waiting.LastBatchTick(), tick);
  EXPECT_TRUE(SameRecord(engine->Deals.GetData()[3], bystander));
  tick += 4999;
  window->Timer1Timer();
  EXPECT_EQ(placed.size(), 1u);
  tick += 1;
  window->Timer1Timer();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1].lots, 3);
  EXPECT_EQ(engine->Deals.GetData()[2].lots1, 3);
}

TEST_F(FiredOrdersTest, SpreadLegsTakeTheCounterpartyPriceWithTheAdjustment) {
  DealData spread = Spread(2, 1, 10, kDealFired);
  spread.side2 = 1;
  spread.orderPriceMode = 1;
  spread.orderPrice = 2;
  spread.confirm = 1;
  Fire(spread);
  ASSERT_TRUE(window->PlaceSelected());
  ASSERT_EQ(placed.size(), 2u);
  // The buying leg takes copper's ask and adds the adjustment; the selling leg takes zinc's bid
  // and subtracts it. Both give way towards the other side.
  EXPECT_DOUBLE_EQ(placed[0].price, 50.10 + 2);
  EXPECT_DOUBLE_EQ(placed[1].price, 29.90 - 2);
  EXPECT_EQ(placed[1].side, 1);
  EXPECT_TRUE(placed[0].confirm);
}

// The order's prices are floats; the price handed over is the one typed, so
// that a client taking whole hundredths (gold on route 1) is not refused.
TEST_F(FiredOrdersTest, TypedPricesGoOutAsTyped) {
  DealData specified = FiredPrice(1, 0);
  specified.orderPriceMode = 2;
  specified.orderPrice = 329.99f;
  DealData spread = Spread(1, 0, 10, kDealFired);
  spread.orderPriceMode = 1;
  // The float 0.1f widened to double is about 0.1000000015, which would make the price differ from
  // 50.20 by far more than EXPECT_DOUBLE_EQ allows.
  spread.orderPrice = 0.1f;
  const struct {
    const char* name;
    DealData deal;
    double price;
  } cases[] = {{"specified price", specified, 329.99}, {"ask with the adjustment", spread, 50.10 + 0.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    placed.clear();
    Fire(c.deal);
    ASSERT_TRUE(window->PlaceSelected());
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_DOUBLE_EQ(placed[0].price, c.price);
    EXPECT_TRUE(IsWholePrice(placed[0].price * 100.0));
  }
}

// An order whose quote lacks the price it would go at is not handed over at
// a price of 0 (or of the spread's adjustment alone), nor a spread leg that
// its adjustment takes to 0 or below: a box says why, and the order stays
// listed, unlogged; a batch waits its next interval.
TEST_F(FiredOrdersTest, ALegWithoutItsPriceIsRefusedWithABoxAndStaysListed) {
  std::vector<std::string> boxes;
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  DealData buyAtAsk = FiredPrice(2, 0);
  buyAtAsk.orderPriceMode = 1;
  DealData sellAtBid = buyAtAsk;
  sellAtBid.side1 = 1;
  // Mode 0 goes at the last price, so the bid and ask present in its quote are no help.
  DealData atLast = FiredPrice(2, 0);
  DealData spreadBuy = Spread(2, 0, 10, kDealFired);
  spreadBuy.orderPriceMode = 1;
  // Without the check for a missing ask, this leg would go out at 0 + 2, a price above 0 that
  // looks valid.
  spreadBuy.orderPrice = 2;
  DealData spreadSellBelowZero = spreadBuy;
  spreadSellBelowZero.side1 = 1;
  // The bid of 49.90 less 60 gives -10.10.
  spreadSellBelowZero.orderPrice = 60;
  const struct {
    DealData deal;
    STKREAL copper;
    const char* box;
  } cases[] = {
      {buyAtAsk, Quote(5000, 4990, 0), "没有卖出价，委托未发出。  "},
      {sellAtBid, Quote(5000, 0, 5010), "没有买入价，委托未发出。  "},
      {atLast, Quote(0, 4990, 5010), "没有最新价，委托未发出。  "},
      {spreadBuy, Quote(5000, 4990, 0), "没有卖出价，委托未发出。  "},
      {spreadSellBelowZero, Quote(5000, 4990, 5010), "委托价格不大于0，委托未发出。  "},
  };
  for (const auto& c : cases) {
    // A refused order stays in the engine, so it is cleared for the next case to be row 1 again.
    engine->Deals.RemoveAll();
    boxes.clear();
    placed.clear();
    SetQuote(kCopper, c.copper);
    Fire(c.deal);
    EXPECT_FALSE(window->PlaceSelected());
    EXPECT_TRUE(placed.empty()) << c.box;
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(window->StringGrid1->Cells(0, 1), "1") << c.box;
    EXPECT_TRUE(Log().empty());
  }

  // The later batches of an order sent in batches meet the same refusal.
  engine->Deals.RemoveAll();
  SetQuote(kCopper, Quote(5000, 4990, 5010));
  DealData batches = FiredPrice(6, 3);
  batches.orderPriceMode = 1;
  Fire(batches);
  ASSERT_TRUE(window->PlaceSelected());
  // The first batch went out at the ask; now the ask is gone before the second one is due.
  SetQuote(kCopper, Quote(5000, 4990, 0));
  boxes.clear();
  tick += 5000;
  window->Timer1Timer();
  EXPECT_EQ(placed.size(), 1u);
  EXPECT_EQ(boxes, std::vector<std::string>{"没有卖出价，委托未发出。  "});
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(engine->Deals.GetData()[0].lots1, 3);
  // The responder refers to the local boxes, so it must not outlive this test.
  platform::SetMessageBoxResponder({});
}

TEST_F(FiredOrdersTest, ARowWhoseOrderChangedPlacesNothing) {
  Fire(FiredPrice(4, 0));
  engine->Deals.GetData()[0].lots1 = 9;  // changed behind the window's back
  // The row was drawn with 4 lots and the record now says 9. Sending either number would place
  // something the user did not see or the engine no longer holds, so the row is only redrawn.
  EXPECT_FALSE(window->PlaceSelected());
  EXPECT_TRUE(placed.empty());
  EXPECT_EQ(window->StringGrid1->Cells(4, 1), "买开仓9") << "the list shows the order as it is now";
}

TEST_F(FiredOrdersTest, TheButtonsAreStyled) {
  EXPECT_EQ(styled_test::CountControls(window.get()), (styled_test::ControlCensus{{"TXPButton", 3}}));
}

}  // namespace
}  // namespace kxtest

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/testing/driver.h"
#include "trading/alarm/tests/alarm_fixture.h"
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
    AlarmEngineTest::SetUp();
    gPlaceOrder = [this](const OrderRequest& r) {
      placed.push_back(r);
      return accept;
    };
    SetQuote(kCopper, Quote(5000, 4990, 5010));
    SetQuote(kZinc, Quote(3000, 2990, 3010));
    window = std::make_unique<TSmartDealTriggeredDlg>(nullptr, engine.get());
  }
  void TearDown() override {
    window.reset();
    gPlaceOrder = nullptr;
    AlarmEngineTest::TearDown();
  }
  void Fire(const DealData& deal) {
    engine->Deals.Add(deal);
    window->RefreshList();
    window->StringGrid1->SetRow(window->StringGrid1->RowCount() - 1);
  }
  std::vector<BYTE> Log() {
    std::ifstream in(kDealedLogFile, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }

  std::vector<OrderRequest> placed;
  bool accept = true;
  std::unique_ptr<TSmartDealTriggeredDlg> window;
};

DealData FiredPrice(int lots, int batchLots) {
  DealData deal{};
  deal.kind = kDealPrice;
  deal.instrument1 = kCopper;
  deal.instrument2 = STKPTR(0, 0, 0);
  deal.lots1 = static_cast<WORD>(lots);
  deal.batch = batchLots > 0;
  deal.batchLots = static_cast<WORD>(batchLots);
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
  EXPECT_FALSE(window->PlaceSelected()) << "never placed twice";
  EXPECT_EQ(placed.size(), 2u);
  const std::vector<BYTE> log = Log();
  ASSERT_EQ(log.size(), 4u + 104u);
  EXPECT_EQ(log[0], kDealedLogVersion);
}

TEST_F(FiredOrdersTest, BatchesFollowEachIntervalAndTheLogHoldsTheWholeOrder) {
  Fire(FiredPrice(10, 3));
  EXPECT_EQ(window->StringGrid1->Cells(5, 1), "4");
  ASSERT_TRUE(window->PlaceSelected());
  EXPECT_EQ(window->StringGrid1->Cells(0, 1), "") << "a sending order is not listed";
  const DWORD start = tick;
  struct Step {
    DWORD after;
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
  EXPECT_EQ(logged.lots1, 10);
}

// An append cut short by a crash left part of a record; the next placement
// takes its place instead of landing after it, shifted.
TEST_F(FiredOrdersTest, ATornAppendIsWrittenOver) {
  Fire(FiredPrice(4, 0));
  ASSERT_TRUE(window->PlaceSelected());
  std::vector<BYTE> log = Log();
  ASSERT_EQ(log.size(), 4u + 104u);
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

TEST_F(FiredOrdersTest, SpreadLegsTakeTheCounterpartyPriceWithTheAdjustment) {
  DealData spread{};
  spread.kind = kDealSpread;
  spread.instrument1 = kCopper;
  spread.instrument2 = kZinc;
  spread.side1 = 0;
  spread.side2 = 1;
  spread.lots1 = 2;
  spread.lots2 = 1;
  spread.orderPriceMode = 1;
  spread.orderPrice = 2;
  spread.state = kDealFired;
  spread.confirm = 1;
  Fire(spread);
  ASSERT_TRUE(window->PlaceSelected());
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_DOUBLE_EQ(placed[0].price, 50.10 + 2);
  EXPECT_DOUBLE_EQ(placed[1].price, 29.90 - 2);
  EXPECT_EQ(placed[1].side, 1);
  EXPECT_TRUE(placed[0].confirm);
}

TEST_F(FiredOrdersTest, ARowWhoseOrderChangedPlacesNothing) {
  Fire(FiredPrice(4, 0));
  engine->Deals.GetData()[0].lots1 = 9;  // changed behind the window's back
  EXPECT_FALSE(window->PlaceSelected());
  EXPECT_TRUE(placed.empty());
  EXPECT_EQ(window->StringGrid1->Cells(4, 1), "买开仓9") << "the list shows the order as it is now";
}

}  // namespace
}  // namespace kxtest

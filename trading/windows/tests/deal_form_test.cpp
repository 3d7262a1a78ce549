/*
 * Exercises the conditional-order wizard TDealForm by filling its controls and calling its click
 * handlers, then checking the engine's Deals list, the message boxes and the files on disk. An
 * order goes from a page through Button3Click into Deals; Button6Click takes the selected one out
 * again and holds it as pending in the form until Button3Click, a page change or closing settles
 * it. Button5Click deletes the selected row, and Button14Click turns the same grid over to the log
 * of placed orders. The fixture answers each box itself and keeps its text, so a refusal is
 * checked by its wording and by what the list holds afterwards. Controls must be filled before
 * Button3Click, which reads them as they stand at that moment.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/win/shell/dialogs.h"
#include "shell/frame/window/service_standins.h"
#include "trading/alarm/tests/alarm_fixture.h"
#include "trading/orders/dealed_log.h"
#include "trading/orders/place_order.h"
#include "trading/windows/deal_form.h"
#include "trading/windows/smart_deal_triggered_dlg.h"
#include "views/quotelist/tests/list_markets.h"

namespace kxtest {
namespace {

// The two instruments differ only in their last number, so the tests tell copper from zinc by
// comparing index alone.
const STKPTR kCopper(1, 0, 7);
const STKPTR kZinc(1, 0, 8);

// Holds a wizard over the engine of AlarmEngineTest, with message boxes answered by code. The form
// is given a plain pointer to the engine, which sets the order of creation and release below.
class DealFormTest : public AlarmEngineTest {
 protected:
  // The base must have built the engine before the form takes its pointer; a fatal failure there
  // ends the set-up instead of going on with a null engine.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AlarmEngineTest::SetUp());
    // The text is recorded first, then the hook runs, then the answer goes back. The hook is
    // emptied by the exchange before it is called, so a further box raised from inside it does not
    // start it again.
    platform::SetMessageBoxResponder([this](const char* text, const char*, UINT) {
      boxes.push_back(text);
      // What happens while the box is up.
      if (whileAsking) std::exchange(whileAsking, nullptr)();
      // Read after the hook has run, so a hook may still change the reply to the box that started
      // it.
      return answer;
    });
    form = std::make_unique<TDealForm>(nullptr, engine.get());
  }
  // The globals go first, so nothing reaches the form or a test's lambda through them afterwards.
  // The form is destroyed before the base is torn down because it points to the engine, and the
  // responder is removed because it captures this fixture.
  void TearDown() override {
    gDealForm = nullptr;
    gPlaceOrder = nullptr;
    form.reset();
    platform::SetMessageBoxResponder({});
    AlarmEngineTest::TearDown();
  }
  // Fills the price page but arms nothing; the test calls Button3Click when it is ready. It does
  // not switch pages, so the price page must already be the active one.
  void PriceOrder(int lots, const char* trigger) {
    form->SetInstrument(0, kCopper);
    form->Edit12->SetText("铜");  // no name tables here
    form->UpDown7->SetPosition(lots);
    form->Edit14->SetText(trigger);
  }
  // The spread page with copper and zinc, the legs' lots and the threshold.
  void SpreadOrder(int lots1, int lots2, const char* threshold) {
    // Setting the page and telling the form of the change are separate steps here, so the handler
    // is called directly after the switch.
    form->PageControl1->SetActivePage(form->Pages[2]);
    form->PageControl1Change();
    // Instrument slots are numbered across the pages: 0 is the price page's, 2 and 3 are the
    // spread's legs, 4 and 5 the ratio's.
    form->SetInstrument(2, kCopper);
    form->SetInstrument(3, kZinc);
    form->Edit10->SetText("铜");
    form->Edit11->SetText("锌");
    form->UpDown12->SetPosition(lots1);
    form->UpDown13->SetPosition(lots2);
    form->Edit20->SetText(threshold);
  }
  // Looks the order up afresh on each call, so an expectation sees the list as the last click left
  // it. The index must be below the list's count, which is why the tests assert the count first.
  const DealData& Deal(int i) { return engine->Deals.GetData()[i]; }

  std::unique_ptr<TDealForm> form;
  std::vector<std::string> boxes;
  // Boxes are answered yes unless a test sets this otherwise.
  int answer = IDYES;
  // Runs once, during the next box, to change the list between a question and its answer.
  std::function<void()> whileAsking;
};

// Follows the list count through one life cycle: 1 after arming, 0 while the order is out for
// modifying, 1 once it is put back, 2 with the spread, and 1 after the deletion.
TEST_F(DealFormTest, CreateModifyDeleteRoundTripInTheListFile) {
  PriceOrder(2, "3.3");
  // Item 1 has to arrive in the order as side1 == 1 and come back as the selected item when the
  // order is modified.
  form->ComboBox2->SetItemIndex(1);
  form->Button3Click();
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Deal(0).kind, kDealPrice);
  EXPECT_EQ(Deal(0).side1, 1);
  EXPECT_EQ(Deal(0).lots1, 2);
  EXPECT_TRUE(form->StringGrid1->Visible()) << "the trigger list opens";
  EXPECT_EQ(std::string(form->StringGrid1->Cells(0, 1).c_str()), "1");
  EXPECT_TRUE(form->Edit12->Text().IsEmpty()) << "the page is reset";

  // Row 0 of the grid is the heading, so row 1 is the first order. Modifying removes it from the
  // engine's list at once, and until it is put back the form holds the only copy.
  form->StringGrid1->SetRow(1);
  form->Button6Click();
  EXPECT_EQ(engine->Deals.GetCount(), 0);
  ASSERT_TRUE(form->HasPending());
  EXPECT_EQ(std::string(form->Edit14->Text().c_str()), "3.3");
  EXPECT_EQ(form->ComboBox2->ItemIndex(), 1);
  form->Edit12->SetText("铜");
  // A refused change keeps the order that is being modified.
  form->UpDown7->SetPosition(0);
  // The refusal must leave both the pending order and the page in place; otherwise a mistyped
  // number would cost the user the order already taken off the list.
  form->Button3Click();
  EXPECT_EQ(boxes, std::vector<std::string>{"请指定手数。  "});
  EXPECT_TRUE(form->HasPending());
  form->UpDown7->SetPosition(5);
  form->Button3Click();
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_FALSE(form->HasPending());
  EXPECT_EQ(Deal(0).lots1, 5);

  // Leg 1 with 0 lots and a threshold of 0 are both valid on the spread page, while the price page
  // refuses 0 lots and a trigger of 0.
  SpreadOrder(0, 4, "0");
  form->Button3Click();
  ASSERT_EQ(engine->Deals.GetCount(), 2);
  EXPECT_EQ(Deal(1).kind, kDealSpread);

  engine->Save();
  // Reads the whole file in binary, so that the comparison below covers each byte with no line-end
  // translation.
  const auto stored = [] {
    std::ifstream in("DEALLIST.SET", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string saved = stored();
  // The second engine reads the stored list while it is constructed; no Load call is needed before
  // its orders can be counted.
  TAlarmEngine reloaded(Services());
  ASSERT_EQ(reloaded.Deals.GetCount(), 2);
  reloaded.Save();
  EXPECT_EQ(stored(), saved) << "the reloaded list is stored byte for byte as before";
  EXPECT_EQ(reloaded.Deals.GetData()[0].lots1, 5);
  // 3.3 has no exact float form, so the value is compared with 3.3f and not with the double.
  EXPECT_FLOAT_EQ(reloaded.Deals.GetData()[0].triggerValue, 3.3f);
  EXPECT_EQ(reloaded.Deals.GetData()[1].lots2, 4);
  EXPECT_EQ(reloaded.Deals.GetData()[1].instrument2.index, kZinc.index);

  boxes.clear();
  form->StringGrid1->SetRow(1);
  form->Button5Click();
  EXPECT_EQ(boxes, std::vector<std::string>{"删除选中的指令？  "});
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(Deal(0).kind, kDealSpread);
}

// The grid lists armed orders only, so a row number is not a list position. Deals holds fired
// zinc, copper and armed zinc at 0, 1 and 2, and grid row 1 stands for copper at 1. Once the fired
// order is placed copper moves to 0, and row 1 must still act on copper.
TEST_F(DealFormTest, ARowActsOnTheOrderItShowsWhileTheListMoves) {
  // The wizard is published here so that the fired-orders window can refresh its list after a
  // placement.
  gDealForm = form.get();
  // Accepts each order without sending it anywhere; an accepted order is what lets PlaceSelected
  // return true and take it off the list.
  gPlaceOrder = [](const OrderRequest&) { return true; };
  engine->CreateOrderWindow();
  // Put straight into the engine's list as already fired, because the wizard itself only arms
  // orders.
  DealData fired{};
  fired.kind = kDealPrice;
  fired.instrument1 = kZinc;
  fired.lots1 = 1;
  fired.state = kDealFired;
  engine->Deals.Add(fired);
  PriceOrder(1, "10");
  form->Button3Click();
  form->SetInstrument(0, kZinc);
  form->Edit12->SetText("锌");
  form->UpDown7->SetPosition(2);
  form->Edit14->SetText("10");
  form->Button3Click();
  ASSERT_EQ(engine->Deals.GetCount(), 3);
  form->StringGrid1->SetRow(1);  // copper

  // The fired-orders window places the fired order at zinc's last price and takes it off the list.
  SetQuote(kZinc, Quote(3000));
  TSmartDealTriggeredDlg* window = engine->OrderWindow();
  window->RefreshList();
  window->StringGrid1->SetRow(1);
  ASSERT_TRUE(window->PlaceSelected());
  ASSERT_EQ(engine->Deals.GetCount(), 2);
  EXPECT_EQ(std::string(form->StringGrid1->Cells(0, 1).c_str()), "1") << "the wizard's list is refreshed";
  form->Button5Click();
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(Deal(0).instrument1.index, kZinc.index) << "copper, the order selected, was deleted";

  // The zinc order fires while the question is up: nothing is deleted, and the wizard says why.
  form->StringGrid1->SetRow(1);
  boxes.clear();
  // Checks zinc against the quote of 3000 set above, which fires the order armed at 10. The mask
  // clears bits 8 to 15 of the packed instrument to form the key under which the fixture keeps its
  // quotes.
  whileAsking = [this] { engine->Check(kZinc, quotes[kZinc.Packed() & 0xFFFF00FFu]); };
  form->Button5Click();
  EXPECT_EQ(boxes, (std::vector<std::string>{"删除选中的指令？  ", "选中的指令已不存在。  "}));
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(Deal(0).state, kDealFired);
  boxes.clear();
  form->Button6Click();
  EXPECT_TRUE(boxes.empty()) << "no armed order is listed, so no row is selected";
}

// The picker opens on the market of the chart the wizard was opened over,
// else on its fourth line.
TEST_F(DealFormTest, ThePickerOpensOnTheChartsMarket) {
  std::vector<int> lines;
  // Replaces the picker dialog: it notes the line the picker would open on and reports zinc as
  // chosen. Lines count from 0, so the fourth line is recorded as 3.
  gRunSelStockDlg = [&](TComponent*, int, int line, STKPTR& picked) {
    lines.push_back(line);
    picked = kZinc;
    return true;
  };
  form->StockBtn1Click();
  form->PickerMarket = 2;
  form->StockBtn1Click();
  form->PageControl1->SetActivePageIndex(2);  // the spread page's second instrument
  form->StockBtn2Click();
  // The lambda refers to the local vector, so it must be gone from the global before this test
  // returns.
  gRunSelStockDlg = nullptr;
  EXPECT_EQ(lines, (std::vector<int>{3, 2, 2}));
}

// Each row of the table spoils one setting and leaves those checked before it valid, so the box
// that appears names that setting. The last check resets the page and leaves it without an
// instrument.
TEST_F(DealFormTest, RefusalsSayWhy) {
  struct Case {
    const char* name;
    int lots;
    const char* trigger;
    int priceMode;
    const char* message;
  } cases[] = {
      {"lots 0", 0, "10", 0, "请指定手数。  "},
      {"trigger 0", 1, "0", 0, "请指定触发价格。  "},
      {"no order price", 1, "10", 2, "请指定委托价格。  "},
  };
  for (const Case& c : cases) {
    boxes.clear();
    PriceOrder(c.lots, c.trigger);
    // Item 2 asks for a specified price. Edit15 is left without one, and this is what the third
    // row expects to be refused.
    form->ComboBox6->SetItemIndex(c.priceMode);
    form->ComboBox6Change();
    form->Button3Click();
    EXPECT_EQ(boxes, std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(engine->Deals.GetCount(), 0) << c.name;
  }
  boxes.clear();
  form->ResetPage(1);
  form->Button3Click();
  EXPECT_EQ(boxes, std::vector<std::string>{"请指定商品。  "});
}

// Text that is no whole number counts as missing lots, while a number that is too large or
// negative gets the range message. A comma is accepted only as a thousands separator: "1,000" arms
// 1000 lots, but "1,0" is refused.
TEST_F(DealFormTest, TypedLotsAreTakenAsTypedOrRefused) {
  struct Case {
    const char* typed;
    int lots;  // armed with these, or 0 for none
    const char* message;
  } cases[] = {
      {"5000", 0, "下单手数超出范围。  "}, {"12a", 0, "请指定手数。  "},  {"", 0, "请指定手数。  "},
      {"-3", 0, "下单手数超出范围。  "},   {"0", 0, "请指定手数。  "},    {"99999999999999", 0, "下单手数超出范围。  "},
      {" 7 ", 7, nullptr},                 {"1,000", 1000, nullptr},     {"1,0", 0, "请指定手数。  "},
  };
  TXPEdit* const priceLots = form->Edit13;
  TXPEdit* const batchLots = form->Edit16;
  TXPEdit* const spreadLots = form->Edit19;
  // The same texts go through each lots edit, since all three must follow one reading rule. Edit13
  // feeds lots1, Edit16 batchLots and Edit19 lots2.
  for (TXPEdit* edit : {priceLots, batchLots, spreadLots}) {
    const char* const name = edit == priceLots ? "lots" : edit == batchLots ? "batch lots" : "leg 2 lots";
    for (const Case& c : cases) {
      engine->Deals.RemoveAll();
      const bool spread = edit == spreadLots;
      form->PageControl1->SetActivePage(form->Pages[spread ? 2 : 1]);
      form->PageControl1Change();
      if (spread) {
        form->SetInstrument(2, kCopper);
        form->SetInstrument(3, kZinc);
        form->Edit10->SetText("铜");
        form->Edit11->SetText("锌");
      } else {
        // The batch rows order 1000 lots in total so that the largest accepted text, a batch of
        // 1000, still fits inside the order.
        PriceOrder(edit == batchLots ? 1000 : 1, "10");
      }
      if (edit == batchLots) {
        form->CheckBox3->SetChecked(true);
        form->CheckBox3Click();
        form->UpDown11->SetPosition(5);
      }
      // Typed last, over whatever the set-up put into the edit, so this text is what Button3Click
      // reads.
      edit->SetText(c.typed);
      boxes.clear();
      form->Button3Click();
      const std::string what = std::string(name) + " \"" + c.typed + "\"";
      // A batch of 0 lots is a batch setting, not missing lots.
      const char* message = edit == batchLots && c.typed == std::string("0") ? "分批发送的条件设置有误。  " : c.message;
      EXPECT_EQ(boxes, message ? std::vector<std::string>{message} : std::vector<std::string>{}) << what;
      ASSERT_EQ(engine->Deals.GetCount(), c.lots ? 1 : 0) << what;
      if (c.lots) EXPECT_EQ(edit == priceLots ? Deal(0).lots1 : edit == batchLots ? Deal(0).batchLots : Deal(0).lots2, c.lots) << what;
    }
  }
  engine->Deals.RemoveAll();
  form->PageControl1->SetActivePage(form->Pages[1]);
  form->PageControl1Change();
  boxes.clear();
  // A 1 followed by 40 zeros is 1e40, while a float ends near 3.4e38. The digits themselves are
  // well formed, so the refusal concerns the range and not the notation.
  PriceOrder(1, ("1" + std::string(40, '0')).c_str());
  form->Button3Click();
  EXPECT_EQ(boxes, std::vector<std::string>{"输入的价格超出范围。  "}) << "past a float";
  EXPECT_EQ(engine->Deals.GetCount(), 0);
}

// Every number of the three pages is read whole, as the lots are: thousands
// commas are taken, anything else is refused with a box and arms nothing.
TEST_F(DealFormTest, TypedPricesAreTakenAsTypedOrRefused) {
  // Ties an edit to the order field it must end up in. The trigger, the threshold and the ratio
  // share triggerValue; the specified price and both adjustments share orderPrice, so the page
  // decides what the number means.
  struct Field {
    const char* name;
    int page;
    TXPEdit* edit;
    float DealData::*value;
  } fields[] = {
      {"price trigger", 1, form->Edit14, &DealData::triggerValue},
      {"specified price", 1, form->Edit15, &DealData::orderPrice},
      {"spread threshold", 2, form->Edit20, &DealData::triggerValue},
      {"spread adjustment", 2, form->Edit21, &DealData::orderPrice},
      {"ratio", 3, form->Edit7, &DealData::triggerValue},
      {"ratio adjustment", 3, form->Edit24, &DealData::orderPrice},
  };
  // The value is compared only for texts that are taken. 12,345,678 lies below 2^24 = 16777216, so
  // a float still holds it exactly.
  struct Case {
    const char* typed;
    bool taken;
    double value;
  } cases[] = {
      {"68,500", true, 68500}, {" 3.86 ", true, 3.86},   {"1,000.5", true, 1000.5}, {"12.", true, 12},
      {"l00", false, 0},       {"68.500,5", false, 0},   {"1e3", false, 0},         {"0x10", false, 0},
      {"12a", false, 0},       {"3..5", false, 0},       {"nan", false, 0},         {"-", false, 0},
      {"3,5", false, 0},       {"68,50", false, 0},      {"1,0000", false, 0},      {"1,000,00.5", false, 0},
      {"12,345,678", true, 12345678}, {"+68,500", true, 68500},
  };
  for (const Field& f : fields) {
    for (const Case& c : cases) {
      const std::string what = std::string(f.name) + " \"" + c.typed + "\"";
      engine->Deals.RemoveAll();
      form->PageControl1->SetActivePage(form->Pages[f.page]);
      form->PageControl1Change();
      if (f.page == 1) {
        PriceOrder(1, "10");
        // Item 2 brings Edit15 into use. Both prices start at a valid 10, so only the text put
        // into the field under test can be refused.
        form->ComboBox6->SetItemIndex(2);
        form->ComboBox6Change();
        form->Edit15->SetText("10");
      } else {
        const bool spread = f.page == 2;
        form->SetInstrument(spread ? 2 : 4, kCopper);
        form->SetInstrument(spread ? 3 : 5, kZinc);
        (spread ? form->Edit10 : form->Edit8)->SetText("铜");
        (spread ? form->Edit11 : form->Edit9)->SetText("锌");
        (spread ? form->UpDown12 : form->UpDown16)->SetPosition(1);
        TXPComboBox* mode = spread ? form->ComboBox14 : form->ComboBox22;
        // With item 1 chosen, the adjustment typed in Edit21 or Edit24 is kept in orderPrice,
        // where the adjustment rows look for it.
        mode->SetItemIndex(1);
        spread ? form->ComboBox14Change() : form->ComboBox22Change();
        (spread ? form->Edit20 : form->Edit7)->SetText("10");
      }
      f.edit->SetText(c.typed);
      boxes.clear();
      form->Button3Click();
      if (!c.taken) {
        EXPECT_EQ(boxes, std::vector<std::string>{"“" + std::string(c.typed) + "”不是有效的数值。  "}) << what;
        EXPECT_EQ(engine->Deals.GetCount(), 0) << what;
        continue;
      }
      EXPECT_TRUE(boxes.empty()) << what;
      ASSERT_EQ(engine->Deals.GetCount(), 1) << what;
      // The expected number is narrowed to float before the comparison: 3.86 as a double differs
      // from the 3.86f that the order stores.
      EXPECT_EQ(Deal(0).*f.value, static_cast<float>(c.value)) << what;
    }
  }
}

// A threshold too small for the general form comes back into its edit as the
// plain decimal typed, which the wizard reads again unchanged.
TEST_F(DealFormTest, AModifiedSmallThresholdIsReadBackUnchanged) {
  // The general number format turns to an exponent below 0.0001 and would show 5e-05, a notation
  // the wizard's own reader refuses. The edit must therefore show 0.00005, or an untouched order
  // could not be put back.
  SpreadOrder(1, 0, "0.00005");
  form->Button3Click();
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  const float kept = Deal(0).triggerValue;
  form->StringGrid1->SetRow(1);
  form->Button6Click();
  ASSERT_TRUE(form->HasPending());
  EXPECT_EQ(std::string(form->Edit20->Text().c_str()), "0.00005");
  form->Edit10->SetText("铜");
  form->Edit11->SetText("锌");
  boxes.clear();
  form->Button3Click();
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(engine->Deals.GetCount(), 1);
  EXPECT_EQ(Deal(0).triggerValue, kept);
}

// Prices are refused finer than their instrument's tick (a spread's: the
// finer leg's), naming the tick; a ratio and a count of ticks are no prices.
// "修改" shows a stored price as the shortest text that reads back to it, and
// one kept finer than the tick from before is taken back as it stands.
TEST_F(DealFormTest, APriceFinerThanTheTickIsRefusedAndAModifiedOneShowsAsTyped) {
  // The first instrument moves in steps of 1 and the second in steps of 0.01, as the refusals
  // below spell out. The markets also name the instruments, so this test types no names.
  ListMarkets markets(2, {{"c0", "铜", 1, 0}, {"c1", "豆", 100, 2}});
  const STKPTR whole(0, 0, 0);
  const STKPTR cents(0, 0, 1);
  // On the spread page the legs are whole and cents, and the finer step of 0.01 applies: 10.05 is
  // 1005 steps and is taken, 10.005 is 1000.5 steps and is refused. On the price page "68,500.0"
  // passes because its decimal is zero.
  struct Case {
    const char* name;
    int page;
    TXPEdit* edit;
    const char* typed;
    const char* refusal;  // null: taken
  } cases[] = {
      {"price trigger", 1, form->Edit14, "68500.5", "“68500.5”不是最小价位1的整数倍。  "},
      {"price trigger", 1, form->Edit14, "68,500.0", nullptr},
      {"specified price", 1, form->Edit15, "68499.9", "“68499.9”不是最小价位1的整数倍。  "},
      {"spread threshold", 2, form->Edit20, "10.005", "“10.005”不是最小价位0.01的整数倍。  "},
      {"spread threshold", 2, form->Edit20, "10.05", nullptr},
      {"spread adjustment", 2, form->Edit21, "0.001", "“0.001”不是最小价位0.01的整数倍。  "},
      {"ratio", 3, form->Edit7, "1.00005", nullptr},
      {"ratio adjustment", 3, form->Edit24, "1.5", nullptr},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.name) + " \"" + c.typed + "\"";
    engine->Deals.RemoveAll();
    form->PageControl1->SetActivePage(form->Pages[c.page]);
    form->PageControl1Change();
    if (c.page == 1) {
      form->SetInstrument(0, whole);
      form->UpDown7->SetPosition(1);
      form->Edit14->SetText("68500");
      form->ComboBox6->SetItemIndex(2);
      form->ComboBox6Change();
      // A valid price stands here first, so a row that tests the trigger is not refused for its
      // specified price.
      form->Edit15->SetText("68500");
    } else {
      const bool spread = c.page == 2;
      form->SetInstrument(spread ? 2 : 4, whole);
      form->SetInstrument(spread ? 3 : 5, cents);
      (spread ? form->UpDown12 : form->UpDown16)->SetPosition(1);
      TXPComboBox* mode = spread ? form->ComboBox14 : form->ComboBox22;
      mode->SetItemIndex(1);
      spread ? form->ComboBox14Change() : form->ComboBox22Change();
      (spread ? form->Edit20 : form->Edit7)->SetText("10");
    }
    c.edit->SetText(c.typed);
    boxes.clear();
    form->Button3Click();
    if (c.refusal) {
      EXPECT_EQ(boxes, std::vector<std::string>{c.refusal}) << what;
      EXPECT_EQ(engine->Deals.GetCount(), 0) << what;
    } else {
      EXPECT_TRUE(boxes.empty()) << what;
      EXPECT_EQ(engine->Deals.GetCount(), 1) << what;
    }
  }

  // The text shown must be the shortest that gives the same float again. 123456.49 is stored as
  // 123456.4921875, the nearest multiple of 1/128, yet shows as 123456.49. Six significant digits
  // would not do for 16777216 either.
  struct Stored {
    STKPTR instrument;
    float trigger;
    float price;  // specified
    const char* triggerShown;
    const char* priceShown;
  } stored[] = {
      {cents, 450.04f, 0.1f, "450.04", "0.1"},
      {cents, 49.995f, 123456.49f, "49.995", "123456.49"},
      {whole, 68500.0f, 16777216.0f, "68500", "16777216"},
  };
  for (const Stored& s : stored) {
    engine->Deals.RemoveAll();
    // Added directly to the list, past the checks in Button3Click: 49.995 lies between two steps
    // of 0.01 and would be refused if it were typed as a new order.
    DealData order{};
    order.kind = kDealPrice;
    order.instrument1 = s.instrument;
    order.lots1 = 1;
    order.triggerValue = s.trigger;
    order.orderPriceMode = 2;
    order.orderPrice = s.price;
    engine->Deals.Add(order);
    // The list was changed without the wizard's doing, so its rows must be rebuilt before one can
    // be selected.
    form->RefreshTriggerList();
    form->StringGrid1->SetRow(1);
    form->Button6Click();
    ASSERT_TRUE(form->HasPending()) << s.triggerShown;
    EXPECT_EQ(std::string(form->Edit14->Text().c_str()), s.triggerShown);
    EXPECT_EQ(std::string(form->Edit15->Text().c_str()), s.priceShown);
    boxes.clear();
    form->Button3Click();
    EXPECT_TRUE(boxes.empty()) << s.triggerShown;
    ASSERT_EQ(engine->Deals.GetCount(), 1) << s.triggerShown;
    // Exact equality on purpose: modifying an order and putting it back untouched must not shift
    // its prices even by the last bit of the float.
    EXPECT_EQ(Deal(0).triggerValue, s.trigger);
    EXPECT_EQ(Deal(0).orderPrice, s.price);
  }
}

// While an order is being modified it is out of the list, so answering no when the wizard closes
// drops it for good. The yes answer is covered by the "close" case further down.
TEST_F(DealFormTest, ClosingAsksToKeepTheModifiedOrder) {
  PriceOrder(1, "10");
  form->Button3Click();
  form->StringGrid1->SetRow(1);
  form->Button6Click();
  ASSERT_EQ(engine->Deals.GetCount(), 0);
  answer = IDNO;
  form->FormClose();
  EXPECT_EQ(boxes, std::vector<std::string>{"正在修改智能下单参数，是否保存？  "});
  EXPECT_EQ(engine->Deals.GetCount(), 0) << "no: gone for good";
}

// Shown modally, the wizard opens with the keyboard on the lots, and
// Esc closes it as "关闭" does.
HWND gFocusWhenUp = nullptr;

// Runs from the modal loop's own messages and does nothing until a modal form is up and has the
// keyboard. It stops its timer first so that Esc is sent once, and notes the focus before the key
// closes the form. The result goes through a global because a timer procedure is given no pointer
// to the test.
void CALLBACK PressEscOnceUp(HWND, UINT, UINT_PTR id, DWORD) {
  TForm* top = Screen->ActiveForm();
  if (!top || !top->Modal() || !GetFocus()) return;
  KillTimer(nullptr, id);
  gFocusWhenUp = GetFocus();
  platform::testing::KeyPress(top->Handle(), VK_ESCAPE);
}

// Ends a dialog that Esc failed to close. mrAbort differs from the expected mrCancel, so the test
// fails instead of hanging.
void CALLBACK EndStuckDialog(HWND, UINT, UINT_PTR, DWORD) {
  if (TForm* top = Screen->ActiveForm(); top && top->Modal()) top->ModalResult = mrAbort;
}

TEST_F(DealFormTest, OpensWithAFocusedControlAndEscCancels) {
  gFocusWhenUp = nullptr;
  // With no window given, the system chooses the timer's id, and the returned value is the one
  // KillTimer needs. The first timer tries every 20 ms; the second steps in after 10 seconds.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, PressEscOnceUp);
  const UINT_PTR watchdog = SetTimer(nullptr, 0, 10000, EndStuckDialog);
  EXPECT_EQ(form->ShowModal(), mrCancel);
  // The callback has normally stopped this timer already, and stopping it again does no harm. It
  // matters when the watchdog ended the dialog, since a timer left running would press Esc in a
  // later test's dialog.
  KillTimer(nullptr, timer);
  KillTimer(nullptr, watchdog);
  EXPECT_EQ(gFocusWhenUp, form->Edit13->Handle());
}

// A split of fired spreads can fill the list while an order is out for
// modifying: on yes the order goes back all the same, whichever way the
// question comes; only a list without any room keeps it pending, saying so.
TEST_F(DealFormTest, TheModifiedOrderKeepsItsPlaceInAListFilledMeanwhile) {
  // Each way answers whether the wizard is done with the order.
  const std::pair<const char*, std::function<bool(TDealForm&)>> ways[] = {
      {"page change",
       [](TDealForm& f) {
         f.PageControl1->SetActivePage(f.Pages[2]);
         f.PageControl1Change();
         return !f.HasPending();
       }},
      {"close", [](TDealForm& f) { return f.FormClose(); }},
      {"add",
       [](TDealForm& f) {
         // This way raises no question: the same button that arms a new order puts the pending one
         // back.
         f.Edit12->SetText("铜");  // no name tables here
         f.Button3Click();
         return !f.HasPending();
       }},
  };
  for (const auto& [way, ask] : ways) {
    // Two limits are at work. At kMaxDeals the list is full for new orders, yet the modified one
    // still goes back and makes kMaxDeals + 1. At kMaxLoadedDeals there is no room left at all.
    for (const int filledTo : {kMaxDeals, kMaxLoadedDeals}) {
      SCOPED_TRACE(std::string(way) + " with " + std::to_string(filledTo));
      engine->Deals.RemoveAll();
      // Each round needs a new form, because the round without room leaves its order pending in
      // the old one.
      form = std::make_unique<TDealForm>(nullptr, engine.get());
      DealData order{};
      order.kind = kDealPrice;
      order.instrument1 = kZinc;
      order.lots1 = 1;
      order.triggerValue = 10;
      while (engine->Deals.GetCount() < kMaxDeals - 1) engine->Deals.Add(order);
      order.instrument1 = kCopper;
      order.lots1 = 7;
      engine->Deals.Add(order);
      form->RefreshTriggerList();
      // Copper was added last, at position kMaxDeals - 1, and rows count from 1 below the heading,
      // so its row is kMaxDeals.
      form->StringGrid1->SetRow(kMaxDeals);
      form->Button6Click();
      ASSERT_TRUE(form->HasPending());
      ASSERT_EQ(engine->Deals.GetCount(), kMaxDeals - 1);
      DealData split = order;
      split.instrument1 = kZinc;
      while (engine->Deals.GetCount() < filledTo) engine->Deals.Add(split);
      boxes.clear();
      const bool room = filledTo < kMaxLoadedDeals;
      EXPECT_EQ(ask(*form), room);
      EXPECT_EQ(form->HasPending(), !room);
      // With room the order is appended, so it is found at the old count, filledTo. Without room
      // the list must stay exactly as it was.
      ASSERT_EQ(engine->Deals.GetCount(), filledTo + (room ? 1 : 0));
      if (room) {
        EXPECT_EQ(Deal(filledTo).instrument1.index, kCopper.index);
        EXPECT_EQ(Deal(filledTo).lots1, 7);
      } else {
        // Only the last box is compared, because a page change or a close asks its question before
        // the list turns out to be full.
        EXPECT_EQ(boxes.back(), "条件触发交易数目已满，不能再添加新的项目。  ");
      }
    }
  }
}

// The placed-orders list shows the whole log, however long it has grown.
TEST_F(DealFormTest, ThePlacedListShowsEveryLoggedOrder) {
  constexpr int kLogged = 162'000;  // past 16 MB of records
  DealData placed{};
  placed.kind = kDealPrice;
  placed.instrument1 = kCopper;
  placed.lots1 = 3;
  const DealData_Save record = SaveFormOf(placed, FakeNaming(), false);
  // The log starts with its version as an int, and the records follow with nothing between them.
  // One record is built and repeated, which keeps a file of this size quick to make.
  std::string log(sizeof(int), '\0');
  const int version = kDealedLogVersion;
  std::memcpy(log.data(), &version, sizeof version);
  log.reserve(log.size() + kLogged * sizeof record);
  for (int i = 0; i < kLogged; ++i) log.append(reinterpret_cast<const char*>(&record), sizeof record);
  std::ofstream(kDealedLogFile, std::ios::binary).write(log.data(), static_cast<std::streamsize>(log.size()));
  form->Button14Click();
  // The extra row is the heading. The first column numbers the orders, so the last row must read
  // 162000; a list cut short would fail on the count or on this cell.
  EXPECT_EQ(form->StringGrid1->RowCount(), kLogged + 1);
  EXPECT_EQ(std::string(form->StringGrid1->Cells(0, kLogged).c_str()), std::to_string(kLogged));
}

// "清空" empties the placed-orders log; a log of another version, which the
// list never showed, is set aside whole, not deleted unseen.
TEST_F(DealFormTest, ClearingThePlacedListKeepsALogOfAnotherVersion) {
  // The first round uses the version the wizard reads, the second the next higher one, which it
  // must treat as foreign.
  for (const int version : {kDealedLogVersion, kDealedLogVersion + 1}) {
    SCOPED_TRACE(version);
    // A file set aside by an earlier run would make the check below pass or fail for the wrong
    // reason.
    std::remove((std::string(kDealedLogFile) + ".unread").c_str());
    std::string log(sizeof version, '\0');
    std::memcpy(log.data(), &version, sizeof version);
    log += std::string(sizeof(DealData_Save), 'x');
    std::ofstream(kDealedLogFile, std::ios::binary).write(log.data(), static_cast<std::streamsize>(log.size()));
    form->Button14Click();
    // Button5 serves both lists: over the armed orders it deletes the selected one, over the
    // placed orders it clears the log. The caption shows which of the two the click will do.
    ASSERT_EQ(std::string(form->Button5->Caption().c_str()), "清空");
    form->Button5Click();
    // The log is gone from its own name in both rounds; what differs is whether its contents
    // survive under the other name, which is compared byte for byte.
    EXPECT_FALSE(std::ifstream(kDealedLogFile).good());
    std::ifstream aside(std::string(kDealedLogFile) + ".unread", std::ios::binary);
    const bool ours = version == kDealedLogVersion;
    EXPECT_EQ(aside.good(), !ours);
    if (!ours) EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), log);
    form->Button14Click();  // the area closes for the next round
  }
}

}  // namespace
}  // namespace kxtest

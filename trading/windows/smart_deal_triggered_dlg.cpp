/*
 * Lists the conditional orders that have fired, sends the one the user picks, and sends the later
 * batches of orders already started from a one-second timer. The engine's list can change while an
 * order is being placed, so FindDeal looks the order up by its record before the code writes to it
 * or removes it. placing_ keeps sending, deleting and the timer from running inside one another.
 * After its first batch an order goes from fired to sending, which takes it out of this list and
 * leaves the rest to Timer1Timer.
 */
#include "trading/windows/smart_deal_triggered_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/xp/xp_button.h"
#include "foundation/files/packtime.h"
#include "foundation/windows/place_control.h"
#include "shell/frame/bars/quick_order.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/orders/deal_rows.h"
#include "trading/orders/dealed_log.h"
#include "trading/orders/place_order.h"
#include "trading/windows/deal_form.h"

namespace {

constexpr int kColumnWidths[6] = {20, 28, 150, 84, 236, 28};
constexpr char kNoLastOrderText[] = "没有最新价，委托未发出。  ";
constexpr char kNoPositivePriceText[] = "委托价格不大于0，委托未发出。  ";

}  // namespace

TSmartDealTriggeredDlg::TSmartDealTriggeredDlg(TComponent* owner, TAlarmEngine* engine)
    : TForm(owner), engine_(engine) {
  SetCaption("下单精灵");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  Position = poDesktopCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientWidth(580);
  SetClientHeight(260);
  Label1 = PlaceControl<TLabel>(this, this, 8, 8, 564, 16);
  Label1->SetCaption("下列条件已触发，用鼠标左键双击其中的条目（或点击\"下单\"按钮）即可完成下单。");
  StringGrid1 = PlaceControl<TStringGrid>(this, this, 8, 28, 564, 186);
  StringGrid1->SetColCount(6);
  StringGrid1->SetRowCount(2);
  StringGrid1->SetFixedCols(0);
  StringGrid1->SetFixedRows(1);
  StringGrid1->SetDefaultRowHeight(20);
  StringGrid1->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRowSelect);
  static const char* const kHeadings[6] = {"", "触发", "条件", "下单价格", "下单手数", "分批"};
  for (int c = 0; c < 6; ++c) {
    StringGrid1->SetCells(c, 0, kHeadings[c]);
    StringGrid1->SetColWidths(c, kColumnWidths[c]);
  }
  StringGrid1->OnDblClick = [this](TObject*) { PlaceSelected(); };
  Label41 = PlaceControl<TLabel>(this, this, 8, 230, 250, 16);
  Label41->SetCaption("提示: 下单程序必须预先启动。");
  Button1 = PlaceControl<TXPButton>(this, this, 330, 224, 75, 25);
  Button1->SetCaption("下单");
  Button1->SetDefault(true);
  Button1->OnClick = [this](TObject*) { PlaceSelected(); };
  Button2 = PlaceControl<TXPButton>(this, this, 413, 224, 75, 25);
  Button2->SetCaption("删除");
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button3 = PlaceControl<TXPButton>(this, this, 496, 224, 75, 25);
  Button3->SetCaption("关闭");
  Button3->Cancel = true;
  Button3->OnClick = [this](TObject*) { Hide(); };
  // Closing hides the form instead of freeing it, so Timer1 goes on sending batches while the form
  // is out of sight.
  OnClose = [](TObject*, TCloseAction& action) { action = caHide; };
  Timer1 = new TTimer(this);
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
  Timer1->SetEnabled(true);
  // Needs StringGrid1, so it comes after the controls are made.
  RefreshList();
  Created();
}

void TSmartDealTriggeredDlg::RefreshList() {
  rows_.clear();
  if (engine_) {
    for (int i = 0; i < engine_->Deals.GetCount(); ++i) {
      const DealData& deal = engine_->Deals.GetData()[i];
      if (deal.state == kDealFired) rows_.push_back({i, deal});
    }
  }
  // One row always stays under the heading. With an empty list nothing below fills it, so the next
  // line blanks what it showed before.
  StringGrid1->SetRowCount(std::max<int>(2, static_cast<int>(rows_.size()) + 1));
  for (int c = 0; c < 6; ++c) StringGrid1->SetCells(c, 1, "");
  for (size_t r = 0; r < rows_.size(); ++r) {
    // The number shown counts from 1, the engine's index from 0.
    const DealRowTexts texts = FormatDealRow(rows_[r].deal, rows_[r].index + 1);
    for (int c = 0; c < 6; ++c) StringGrid1->SetCells(c, static_cast<int>(r) + 1, texts[c].c_str());
  }
  StringGrid1->Invalidate();
}

int TSmartDealTriggeredDlg::SelectedOrder() const {
  const int row = StringGrid1->Row();
  // Row 0 is the heading, and row 1 exists even when the list is empty, so the row is also checked
  // against rows_.
  if (!engine_ || row < 1 || row > static_cast<int>(rows_.size())) return -1;
  // The record holds the state, so a found order is still fired.
  return engine_->FindDeal(rows_[row - 1].deal, rows_[row - 1].index);
}

// Returns null with `price` set, or the message that tells why there is no price. Mode 1 takes the
// first ask for side 0 and the first bid otherwise; mode 2 of a price order takes the order's own
// price; the rest take the last price.
const char* TSmartDealTriggeredDlg::LegPrice(STKPTR instrument, int side, const DealData& deal, double& price) const {
  const AlarmServices& services = engine_->Services();
  price = 0;
  // The order's own prices are floats: 329.99 is kept as 329.98999; the
  // price goes out as typed, in the decimals the hand-offs write (at least 2).
  const double scale = std::max(engine_->PriceScale(instrument), 100.0);
  // With a scale of 100, 329.98999 becomes round(32998.999) / 100 = 329.99.
  const auto asTyped = [scale](double value) { return std::round(value * scale) / scale; };
  // Needs no quote, so such an order can go out while the market shows no price.
  if (deal.kind == kDealPrice && deal.orderPriceMode == 2) {
    price = asTyped(deal.orderPrice);
    return nullptr;
  }
  const STKREAL* quote = services.quoteOf ? services.quoteOf(instrument) : nullptr;
  const DWORD divisor = services.divisorOf ? services.divisorOf(instrument) : 0;
  const bool atLast = deal.orderPriceMode != 1;
  const char* const missing = atLast ? kNoLastOrderText : side == 0 ? kNoAskOrderText : kNoBidOrderText;
  if (!quote || divisor == 0) return missing;
  // Quotes are whole units: 32999 with a divisor of 100 is 329.99. Zero units mean there is no
  // such price.
  const DWORD units = atLast ? quote->last : side == 0 ? quote->asks[0].price : quote->bids[0].price;
  if (units == 0) return missing;
  price = static_cast<double>(units) / divisor;
  // For a spread, orderPrice is a margin that makes the leg easier to fill: 0.02 on an ask of
  // 329.99 gives 330.01, and on a bid of 329.98 gives 329.96. At the last price no margin is
  // added.
  if (!atLast && deal.kind == kDealSpread) price = asTyped(price + (side == 0 ? deal.orderPrice : -deal.orderPrice));
  // Taking the margin off a low bid can bring the price to zero or below.
  return price > 0 ? nullptr : kNoPositivePriceText;
}

bool TSmartDealTriggeredDlg::PlaceLeg(STKPTR instrument, int side, int openClose, int lots,
                                      const DealData& deal) {
  OrderRequest request;
  if (const char* missing = LegPrice(instrument, side, deal, request.price)) {
    // A message box runs its own message loop, so timers and clicks arrive while it is open;
    // placing_ is what holds them off.
    MessageBoxA(Handle(), missing, "提示", MB_TOPMOST | MB_ICONINFORMATION);
    return false;
  }
  request.instrument = instrument;
  request.side = side;
  request.openClose = openClose;
  request.lots = lots;
  request.confirm = deal.confirm != 0;
  return PlaceOrder(request);
}

bool TSmartDealTriggeredDlg::PlaceSelected() {
  // Stops a second double click, let in by a message box, from sending the same order again.
  if (placing_) return false;
  const int index = SelectedOrder();
  if (index < 0) {
    // The selected order is no longer in the engine's list, so the grid is brought up to date.
    RefreshList();
    return false;
  }
  // A driver's message box lets quotes in, and an order that fires then can
  // split and move this one: after every call the order is found again by
  // its record, and nothing is written when it is gone.
  const DealData placed = engine_->Deals.GetData()[index];
  placing_ = true;
  // `current` follows the record as legs are counted off, so that FindDeal can still match it;
  // `placed` keeps the state before sending for the log.
  DealData current = placed;
  int at = index;
  bool handedOver = false;
  bool done = false;
  // Hands one leg of `current` over, then finds the order again; `clear`
  // counts the leg off the order when the client took it.
  const auto leg = [&](STKPTR instrument, int side, int openClose, int lots, auto clear) {
    const bool taken = PlaceLeg(instrument, side, openClose, lots, current);
    at = engine_->FindDeal(current, at);
    handedOver = handedOver || taken;
    if (taken && at >= 0) {
      clear(engine_->Deals.GetData()[at], lots);
      // Without this the next search would look for the record as it was before the change.
      current = engine_->Deals.GetData()[at];
    }
    return taken;
  };
  if (placed.kind == kDealPrice) {
    // 10 lots in batches of 3 send 3 now and leave 7; a batch size of 10 or more sends the order
    // whole.
    const bool inBatches = placed.batch == 1 && placed.batchLots > 0 && placed.batchLots < placed.lots1;
    const int lots = inBatches ? placed.batchLots : placed.lots1;
    // Read before sending, so the time the driver takes counts towards the batch interval.
    const DWORD now = engine_->Services().tickCount ? engine_->Services().tickCount() : GetTickCount();
    const bool taken = leg(placed.instrument1, placed.side1, placed.openClose1, lots, [&](DealData& deal, int sent) {
      if (!inBatches) return;
      deal.lots1 = static_cast<WORD>(deal.lots1 - sent);
      deal.state = kDealSending;
      deal.SetLastBatchTick(now);
    });
    // A whole order is removed below, which needs a valid index; one in batches stays for the
    // timer.
    done = taken && !inBatches && at >= 0;
  } else if (placed.kind == kDealSpread) {
    // A leg handed over is zeroed at once, so that it is never placed twice.
    if (current.lots1 > 0)
      leg(current.instrument1, current.side1, current.openClose1, current.lots1, [](DealData& deal, int) { deal.lots1 = 0; });
    // The second leg is tried even if the first was refused. A refused leg keeps its lots and the
    // order stays in the list, so the next attempt sends just that leg.
    if (at >= 0 && current.lots2 > 0)
      leg(current.instrument2, current.side2, current.openClose2, current.lots2, [](DealData& deal, int) { deal.lots2 = 0; });
    done = at >= 0 && current.lots1 == 0 && current.lots2 == 0;
  } else {
    // An order of another kind has nothing to send and is just removed.
    done = true;
  }
  placing_ = false;
  // Logs the order with its full lots, even when only one leg or the first batch was taken.
  if (handedOver) AppendDealedLog(engine_->Services().userDir, placed, engine_->Services().naming);
  if (done) engine_->RemoveItem(at, 1);
  ListChanged();
  return handedOver;
}

void TSmartDealTriggeredDlg::Button2Click() {
  if (placing_) return;
  const int index = SelectedOrder();
  if (index >= 0) engine_->RemoveItem(index, 1);
  ListChanged();
}

void TSmartDealTriggeredDlg::ListChanged() {
  RefreshList();
  if (gDealForm) gDealForm->RefreshShownList();
}

void TSmartDealTriggeredDlg::Timer1Timer() {
  // A tick that falls into a running order is skipped; due batches are still due at the next one.
  if (!engine_ || placing_) return;
  placing_ = true;
  const DWORD now = engine_->Services().tickCount ? engine_->Services().tickCount() : GetTickCount();
  // The due orders are taken first: each is sent at most once a tick, however
  // the list moves while the driver runs.
  std::vector<ShownDeal> due;
  for (int i = 0; i < engine_->Deals.GetCount(); ++i) {
    const DealData& deal = engine_->Deals.GetData()[i];
    // The interval is in seconds and ticks are milliseconds: 5 waits 5000.
    if (deal.state == kDealSending && TickElapsed(deal.LastBatchTick(), now, deal.batchInterval * 1000u))
      due.push_back({i, deal});
  }
  for (const ShownDeal& order : due) {
    const DealData& deal = order.deal;
    // The last batch takes what is left: 7 lots in batches of 3 go as 3, 3 and 1. A batch size of
    // 0 sends the rest at once.
    const int lots = deal.batchLots > 0 ? std::min<int>(deal.batchLots, deal.lots1) : deal.lots1;
    const bool sent = PlaceLeg(deal.instrument1, deal.side1, deal.openClose1, lots, deal);
    const int at = engine_->FindDeal(deal, order.index);
    // The order went away during the call, so there is no record to count the lots off.
    if (at < 0) continue;
    DealData& after = engine_->Deals.GetData()[at];
    // A refused batch is not counted off and waits one more interval.
    if (sent) after.lots1 = static_cast<WORD>(after.lots1 - lots);
    if (after.lots1 == 0)
      engine_->RemoveItem(at, 1);
    else
      after.SetLastBatchTick(now);
  }
  // The grid is not refreshed: orders being sent are not shown in it, and SelectedOrder finds a
  // shifted one by its record.
  placing_ = false;
}

#include "trading/windows/smart_deal_triggered_dlg.h"

#include <algorithm>
#include <cstring>

#include "foundation/files/packtime.h"
#include "foundation/windows/place_control.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/orders/deal_rows.h"
#include "trading/orders/dealed_log.h"
#include "trading/orders/place_order.h"

namespace {

constexpr int kColumnWidths[6] = {20, 28, 150, 84, 236, 28};

bool SameOrder(const DealData& a, const DealData& b) {
  return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof a) == 0;
}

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
  Button1 = PlaceControl<TButton>(this, this, 330, 224, 75, 25);
  Button1->SetCaption("下单");
  Button1->SetDefault(true);
  Button1->OnClick = [this](TObject*) { PlaceSelected(); };
  Button2 = PlaceControl<TButton>(this, this, 413, 224, 75, 25);
  Button2->SetCaption("删除");
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button3 = PlaceControl<TButton>(this, this, 496, 224, 75, 25);
  Button3->SetCaption("关闭");
  Button3->Cancel = true;
  Button3->OnClick = [this](TObject*) { Hide(); };
  OnClose = [](TObject*, TCloseAction& action) { action = caHide; };
  Timer1 = new TTimer(this);
  Timer1->SetInterval(1000);
  Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
  Timer1->SetEnabled(true);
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
  StringGrid1->SetRowCount(std::max<int>(2, static_cast<int>(rows_.size()) + 1));
  for (int c = 0; c < 6; ++c) StringGrid1->SetCells(c, 1, "");
  for (size_t r = 0; r < rows_.size(); ++r) {
    const DealRowTexts texts = FormatDealRow(rows_[r].deal, rows_[r].index + 1);
    for (int c = 0; c < 6; ++c) StringGrid1->SetCells(c, static_cast<int>(r) + 1, texts[c].c_str());
  }
  StringGrid1->Invalidate();
}

int TSmartDealTriggeredDlg::SelectedOrder() const {
  const int row = StringGrid1->Row();
  if (!engine_ || row < 1 || row > static_cast<int>(rows_.size())) return -1;
  const Shown& shown = rows_[row - 1];
  if (shown.index >= engine_->Deals.GetCount()) return -1;
  const DealData& now = engine_->Deals.GetData()[shown.index];
  return now.state == kDealFired && SameOrder(now, shown.deal) ? shown.index : -1;
}

double TSmartDealTriggeredDlg::LegPrice(STKPTR instrument, int side, const DealData& deal) const {
  const AlarmServices& services = engine_->Services();
  if (deal.kind == kDealPrice && deal.orderPriceMode == 2) return deal.orderPrice;
  const STKREAL* quote = services.quoteOf ? services.quoteOf(instrument) : nullptr;
  const DWORD divisor = services.divisorOf ? services.divisorOf(instrument) : 0;
  if (!quote || divisor == 0) return 0;
  if (deal.orderPriceMode != 1) return static_cast<double>(quote->last) / divisor;
  double price = static_cast<double>(side == 0 ? quote->asks[0].price : quote->bids[0].price) / divisor;
  if (deal.kind == kDealSpread) price += side == 0 ? deal.orderPrice : -deal.orderPrice;
  return price;
}

bool TSmartDealTriggeredDlg::PlaceLeg(STKPTR instrument, int side, int openClose, int lots,
                                      const DealData& deal) const {
  OrderRequest request;
  request.instrument = instrument;
  request.side = side;
  request.openClose = openClose;
  request.lots = lots;
  request.price = LegPrice(instrument, side, deal);
  request.confirm = deal.confirm != 0;
  return PlaceOrder(request);
}

bool TSmartDealTriggeredDlg::PlaceSelected() {
  if (placing_) return false;
  const int index = SelectedOrder();
  if (index < 0) {
    RefreshList();
    return false;
  }
  const DealData placed = engine_->Deals.GetData()[index];
  placing_ = true;
  DealData& deal = engine_->Deals.GetData()[index];
  bool handedOver = false;
  bool done = false;
  if (deal.kind == kDealPrice) {
    const bool inBatches = deal.batch == 1 && deal.batchLots > 0 && deal.batchLots < deal.lots1;
    const int lots = inBatches ? deal.batchLots : deal.lots1;
    handedOver = PlaceLeg(deal.instrument1, deal.side1, deal.openClose1, lots, deal);
    if (handedOver && inBatches) {
      deal.lots1 = static_cast<WORD>(deal.lots1 - lots);
      deal.state = kDealSending;
      deal.SetLastBatchTick(engine_->Services().tickCount ? engine_->Services().tickCount() : GetTickCount());
    }
    done = handedOver && !inBatches;
  } else if (deal.kind == kDealSpread) {
    // A leg handed over is zeroed at once, so that it is never placed twice.
    if (deal.lots1 > 0 && PlaceLeg(deal.instrument1, deal.side1, deal.openClose1, deal.lots1, deal)) {
      handedOver = true;
      engine_->Deals.GetData()[index].lots1 = 0;
    }
    DealData& after = engine_->Deals.GetData()[index];
    if (after.lots2 > 0 && PlaceLeg(after.instrument2, after.side2, after.openClose2, after.lots2, after)) {
      handedOver = true;
      after.lots2 = 0;
    }
    done = after.lots1 == 0 && after.lots2 == 0;
  } else {
    done = true;
  }
  placing_ = false;
  if (handedOver) AppendDealedLog(engine_->Services().userDir, placed, engine_->Services().naming);
  if (done) engine_->RemoveItem(index, 1);
  RefreshList();
  return handedOver;
}

void TSmartDealTriggeredDlg::Button2Click() {
  const int index = SelectedOrder();
  if (index >= 0) engine_->RemoveItem(index, 1);
  RefreshList();
}

void TSmartDealTriggeredDlg::Timer1Timer() {
  if (!engine_ || placing_) return;
  placing_ = true;
  const DWORD now = engine_->Services().tickCount ? engine_->Services().tickCount() : GetTickCount();
  for (int i = 0; i < engine_->Deals.GetCount();) {
    DealData& deal = engine_->Deals.GetData()[i];
    if (deal.state != kDealSending || !TickElapsed(deal.LastBatchTick(), now, deal.batchInterval * 1000u)) {
      ++i;
      continue;
    }
    const int lots = deal.batchLots > 0 ? std::min<int>(deal.batchLots, deal.lots1) : deal.lots1;
    const DealData order = deal;
    if (!PlaceLeg(order.instrument1, order.side1, order.openClose1, lots, order)) {
      // Not counted off: the batch is tried again one interval later.
      engine_->Deals.GetData()[i].SetLastBatchTick(now);
      ++i;
      continue;
    }
    DealData& sent = engine_->Deals.GetData()[i];
    sent.lots1 = static_cast<WORD>(sent.lots1 - lots);
    if (sent.lots1 == 0) {
      engine_->RemoveItem(i, 1);
      continue;
    }
    sent.SetLastBatchTick(now);
    ++i;
  }
  placing_ = false;
}

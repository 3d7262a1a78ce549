// TSmartDealTriggeredDlg ("下单精灵"): the conditional orders that have
// fired, placed by the user one at a time (double-click or "下单"), and the
// later batches of price orders sent in batches, each when its interval has
// run out. Placements go through PlaceOrder and are appended to Dealed.dat.
// Made hidden after login and kept; closing hides it.
#pragma once

#include <vector>

#include "platform/vcl/vcl.h"
#include "trading/orders/deal_rows.h"

class TAlarmEngine;
class TXPButton;

class TSmartDealTriggeredDlg : public TForm {
 public:
  TSmartDealTriggeredDlg(TComponent* owner, TAlarmEngine* engine);

  // One row per fired order, in list order.
  void RefreshList();
  // Places the order of the selected row; false when nothing was handed over.
  bool PlaceSelected();
  void Button2Click();
  void Timer1Timer();

  TLabel* Label1;
  TLabel* Label41;
  TStringGrid* StringGrid1;
  TXPButton* Button1;
  TXPButton* Button2;
  TXPButton* Button3;
  TTimer* Timer1;

 private:
  // The position of the selected row's order while it is still that order
  // and still fired, else -1.
  int SelectedOrder() const;
  // False, after a box that names the price the quote lacks, when the leg
  // has no price to go at; the order is then not handed over.
  bool PlaceLeg(STKPTR instrument, int side, int openClose, int lots, const DealData& deal);
  // The leg's price in display units; null, or the text naming the quote's
  // price it lacks or saying that the adjustment leaves no price above 0
  // (never an order at 0, at the adjustment alone or below 0).
  const char* LegPrice(STKPTR instrument, int side, const DealData& deal, double& price) const;
  // Refreshes this list and the wizard's.
  void ListChanged();

  TAlarmEngine* engine_;
  std::vector<ShownDeal> rows_;
  // Set while an order is handed over: a driver's message box pumps the timer.
  bool placing_ = false;
};

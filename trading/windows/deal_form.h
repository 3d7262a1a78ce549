// TDealForm ("下单精灵"): the conditional-order wizard. The user defines price,
// spread and (edited only) ratio orders, which go into the alarm engine's
// order list; it lists the armed orders (modify, delete), the placed-order log
// Dealed.dat, a help text per page and the disclaimer. It places nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_check_box.h"
#include "controls/xp/xp_combo_box.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_tab_controls.h"
#include "controls/xp/xp_up_down.h"
#include "platform/vcl/vcl.h"
#include "trading/alarm/alarm_records.h"
#include "trading/orders/deal_rows.h"

class TAlarmEngine;

class TDealForm : public TForm {
 public:
  TDealForm(TComponent* owner, TAlarmEngine* engine);

  void PageControl1Change();
  // The market whose block the instrument picker opens on (the chart's the
  // wizard was opened over); -1 opens it on its fourth line.
  int PickerMarket = -1;
  void StockBtn1Click();
  void StockBtn2Click();
  void ComboBox6Change();
  void ComboBox14Change();
  void ComboBox22Change();
  void CheckBox3Click();
  void Button1Click();
  void Button2Click();
  void Button14Click();
  void Button3Click();
  void Button5Click();
  void Button6Click();
  void Button13Click();
  // False, the wizard staying open, when the order being modified could not
  // be put back.
  bool FormClose();
  void RefreshTriggerList();
  void RefreshPlacedList();
  // The list the grid shows, again: the placed-orders list while "清空" is
  // offered, else the trigger list. The quote check and the fired-orders
  // window call it when they change the order list.
  void RefreshShownList();
  // Puts `instrument` into slot (page 1: 0; page 2: 2, 3; page 3: 4, 5) with its name.
  void SetInstrument(int slot, STKPTR instrument);
  bool HasPending() const { return pending_.kind != -1; }
  // The page's controls back to their defaults; the instrument slots stay.
  void ResetPage(int page);

  TXPPageControl* PageControl1;
  TTabSheet* Pages[5];
  // Price page.
  TXPEdit *Edit12, *Edit13, *Edit14, *Edit15, *Edit16, *Edit17;
  TXPComboBox *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6;
  TXPUpDown *UpDown7, *UpDown10, *UpDown11;
  TXPCheckBox *CheckBox2, *CheckBox3;
  // Spread page.
  TXPEdit *Edit10, *Edit11, *Edit18, *Edit19, *Edit20, *Edit21;
  TXPComboBox *ComboBox8, *ComboBox9, *ComboBox11, *ComboBox12, *ComboBox13, *ComboBox14;
  TXPUpDown *UpDown12, *UpDown13;
  TXPCheckBox* CheckBox4;
  // Ratio page.
  TXPEdit *Edit8, *Edit9, *Edit22, *Edit23, *Edit7, *Edit24;
  TXPComboBox *ComboBox16, *ComboBox17, *ComboBox19, *ComboBox20, *ComboBox21, *ComboBox22;
  TXPUpDown *UpDown16, *UpDown17;
  TXPCheckBox* CheckBox5;
  TXPMemo* memo1;
  TLabel* Label41;
  TXPButton *Button1, *Button2, *Button14, *Button3, *Button4, *Button5, *Button6, *Button13;
  TXPMemo* Memo2;
  TStringGrid* StringGrid1;

 private:
  // The picker, modal with the wizard's modal flag cleared; true when one was picked.
  bool PickInstrument(STKPTR& picked);
  void BuildPricePage();
  void BuildSpreadPage();
  void BuildRatioPage();

  // Asks whether the pending order is to be kept; on yes appends it again.
  // False, after saying why, when it cannot be: the order stays pending.
  bool SavePendingOnQuestion();
  // How many orders the list may hold after an append.
  int Room() const;
  // The list with the orders its file holds unlisted has no room left.
  bool ListFull() const;
  bool Append(const DealData& deal);
  void Changed();
  void Warn(const char* text);
  // The lots typed into `edit`: false, after saying why, unless they are a
  // whole number from 0 to kMaxDealLots.
  bool TypedLots(TXPEdit* edit, WORD& lots);
  // The number typed into `edit` (an empty edit reads as 0): false, after
  // saying so and putting the focus there, unless it is a decimal number and,
  // for a price of `decimals` decimals (kNoTick: none), no finer than its
  // tick. A text the edit was filled with by "修改" is taken as it stands.
  static constexpr int kNoTick = -1;
  bool TypedValue(TXPEdit* edit, float& value, int decimals = kNoTick);
  // The decimals of the prices of the legs in `first`..`last` (the finest),
  // kNoTick when one is not in the name tables.
  int TickDecimals(int first, int last) const;
  // Fills `edit` with a stored value as "修改" shows it.
  void ShowStored(TXPEdit* edit, float value);
  void OpenArea(TXPButton* opened);
  void CloseArea();
  void FillRows(const std::vector<ShownDeal>& rows);
  // The position of the armed order the selected row shows: kNoRow without a
  // selected order row, kGone when that order has fired or left the list.
  static constexpr int kNoRow = -1;
  static constexpr int kGone = -2;
  int SelectedOrder() const;
  // Says that the selected order is gone and lists what is left.
  void OrderGone();
  // Where `chosen` is now, saying so when it is gone (-1).
  int FindAgain(const ShownDeal& chosen);

  TAlarmEngine* engine_;
  STKPTR slots_[6];
  DealData pending_{};
  // The texts "修改" filled the edits with, by edit, until the page is reset.
  std::map<const TXPEdit*, std::string> modifiedTexts_;
  // The armed orders of the trigger list, one per row; empty while the
  // placed-orders list is shown.
  std::vector<ShownDeal> shown_;
};

// The wizard's form while it is shown; the quote check refreshes it.
extern TDealForm* gDealForm;
// "下单精灵" from the trading menu: modal over `owner`; `market` as PickerMarket.
void RunSmartDeal(TComponent* owner, int market);

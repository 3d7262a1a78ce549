/*
 * Edits conditional orders: one is typed on the price, spread or ratio page, checked, and appended
 * to the engine's Deals list. slots_ holds the picked instruments, shown_ mirrors the rows of the
 * trigger list, and pending_ holds an order taken out of Deals for modification until it is
 * replaced, put back or given up. Message boxes let other events change Deals, so a chosen order
 * is kept as a record and searched for again instead of being trusted to its index. Edits to Deals
 * end in Changed, which refreshes the lists and asks the engine to rebuild.
 */
#include "trading/windows/deal_form.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/files/typed_number.h"
#include "foundation/windows/place_control.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/dialogs/modal_showing.h"
#include "shell/frame/window/service_standins.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/alarm/instrument_text.h"
#include "trading/orders/deal_rows.h"
#include "trading/orders/dealed_log.h"
#include "trading/windows/smart_deal_triggered_dlg.h"

// Set by RunSmartDeal for the length of its modal loop and null again afterwards, so test it
// before use.
TDealForm* gDealForm = nullptr;

namespace {

// These page numbers double as order kinds: Button6Click opens Pages[copy.kind], so they must stay
// equal to kDealPrice, kDealSpread and kDealRatio.
constexpr int kPricePage = 1;
constexpr int kSpreadPage = 2;
constexpr int kRatioPage = 3;
// The last two characters of an area button's caption are its state: "<<" means that its area is
// open. OpenArea and CloseArea cut off exactly two characters, so both marks must keep that
// length.
constexpr char kOpen[] = ">>";
constexpr char kClose[] = "<<";
constexpr char kSaveQuestion[] = "正在修改智能下单参数，是否保存？  ";
constexpr char kOrderGone[] = "选中的指令已不存在。  ";
constexpr char kBadBatch[] = "分批发送的条件设置有误。  ";
constexpr char kPlacedNotCleared[] = "已下单列表文件无法删除，已下单列表没有清空。  ";
constexpr char kListFull[] = "条件触发交易数目已满，不能再添加新的项目。  ";

// The item indexes of these lists are stored in the order as they stand (side, openClose,
// priceSource, compare, orderPriceMode). Reordering the texts would change what existing orders
// mean.
const char* const kSides[] = {"买入", "卖出"};
const char* const kKinds[] = {"开仓", "平仓", "平今"};
const char* const kSources[] = {"最新价", "买入价", "卖出价"};
const char* const kCompares[] = {"大于等于", "小于等于"};
// The spread and ratio pages offer just the first two, so index 2, the specified price, belongs to
// the price page alone.
const char* const kPriceModes[] = {"最新价", "买卖价", "指定价"};

// Carries the form and parent that a group of controls shares, so the builders below give little
// more than positions.
struct Place {
  TForm* form;
  TWinControl* parent;
  template <typename C>
  C* Make(int left, int top, int width, int height) {
    return PlaceControl<C>(form, parent, left, top, width, height);
  }
  TLabel* Label(int left, int top, const char* text) {
    // Three pixels lower than an edit given the same top, so the text sits level with it. The
    // width of 0 does not matter, as the label sizes itself.
    TLabel* label = Make<TLabel>(left, top + 3, 0, 16);
    label->SetCaption(text);
    label->SetAutoSize(true);
    return label;
  }
  TXPComboBox* Combo(int left, int top, int width, const char* const* items, int count) {
    auto* box = Make<TXPComboBox>(left, top, width, 21);
    box->SetStyle(csDropDownList);
    for (int i = 0; i < count; ++i) box->Items()->Add(items[i]);
    // A drop-down list starts with no selection, index -1, which would otherwise end up in an
    // order.
    box->SetItemIndex(0);
    return box;
  }
  // Placed against the edit's right edge, so the edit must have its position already. Through the
  // association, setting the spin's position also writes the edit's text; resetting and loading a
  // page depend on that.
  TXPUpDown* Spin(TXPEdit* edit, int max) {
    auto* spin = Make<TXPUpDown>(edit->Left() + edit->Width(), edit->Top(), 16, edit->Height());
    spin->SetMin(0);
    spin->SetMax(max);
    spin->SetAssociate(edit);
    return spin;
  }
};

// Takes the array by reference, so the length comes from the type, and a plain pointer does not
// compile.
template <size_t N>
int CountOf(const char* const (&)[N]) {
  return static_cast<int>(N);
}

// One leg's row of the spread and ratio pages: the instrument with its
// picker button, side, kind and lots (captioned when lotsCaption is given).
void BuildLeg(Place& p, int top, const char* caption, const char* lotsCaption, TXPEdit*& name, TXPComboBox*& side,
              TXPComboBox*& kind, TXPEdit*& lots, TXPUpDown*& spin, std::function<void()> pickClick) {
  p.Label(10, top, caption);
  name = p.Make<TXPEdit>(60, top, 120, 21);
  // Names come from the picker or a loaded order, not from typing, since the order is built from
  // slots_ and not from this text.
  name->SetReadOnly(true);
  auto* pick = p.Make<TSpeedButton>(182, top, 21, 21);
  pick->SetCaption("...");
  pick->OnClick = [pickClick](TObject*) { pickClick(); };
  side = p.Combo(212, top, 70, kSides, CountOf(kSides));
  kind = p.Combo(288, top, 70, kKinds, CountOf(kKinds));
  if (lotsCaption) p.Label(366, top, lotsCaption);
  lots = p.Make<TXPEdit>(400, top, 50, 21);
  spin = p.Spin(lots, kMaxDealLots);
}

}  // namespace

TDealForm::TDealForm(TComponent* owner, TAlarmEngine* engine) : TForm(owner), engine_(engine) {
  // A kind of -1 stands for no pending order. It is set before PageControl1Change runs further
  // down, which asks about a pending one.
  pending_.kind = -1;
  SetCaption("下单精灵");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  Font()->SetName("宋体");
  Font()->SetHeight(-12);
  SetClientWidth(560);
  PageControl1 = PlaceControl<TXPPageControl>(this, this, 8, 8, 544, 230);
  const char* captions[] = {"", "价格触发", "价差触发", "价比触发", "免责条款"};
  for (int i = 0; i < 5; ++i) {
    Pages[i] = new TTabSheet(this);
    Pages[i]->SetPageControl(PageControl1);
    Pages[i]->SetCaption(captions[i]);
  }
  // Page 0 just takes up its index, so that the real pages start at 1 and match the order kinds.
  Pages[0]->SetTabVisible(false);
  Pages[kRatioPage]->SetTabVisible(false);
  BuildPricePage();
  BuildSpreadPage();
  BuildRatioPage();
  memo1 = PlaceControl<TXPMemo>(this, Pages[4], 4, 4, 528, 190);
  memo1->SetScrollBars(ssVertical);
  memo1->Lines()->LoadFromFile("..\\cfg\\txt\\mztk.txt");

  Label41 = PlaceControl<TLabel>(this, this, 8, 244, 300, 16);
  Label41->SetCaption("提示: 下单程序必须预先启动。");
  Label41->Font()->SetColor(clRed);
  Place here{this, this};
  Button1 = here.Make<TXPButton>(8, 264, 86, 25);
  Button1->SetCaption("使用说明>>");
  Button2 = here.Make<TXPButton>(100, 264, 86, 25);
  Button2->SetCaption("触发列表>>");
  Button14 = here.Make<TXPButton>(192, 264, 92, 25);
  Button14->SetCaption("已下单列表>>");
  Button3 = here.Make<TXPButton>(390, 264, 75, 25);
  Button3->SetCaption("确定");
  Button4 = here.Make<TXPButton>(476, 264, 75, 25);
  Button4->SetCaption("关闭");
  Button4->Cancel = true;  // Esc closes the wizard as "关闭" does
  Memo2 = here.Make<TXPMemo>(8, 298, 544, 170);
  Memo2->SetScrollBars(ssVertical);
  Memo2->SetVisible(false);
  // Shares its place with Memo2; the area buttons show one and hide the other.
  StringGrid1 = here.Make<TStringGrid>(8, 298, 544, 170);
  StringGrid1->SetColCount(6);
  StringGrid1->SetRowCount(2);
  StringGrid1->SetFixedRows(1);
  StringGrid1->SetFixedCols(0);
  StringGrid1->SetDefaultRowHeight(19);
  StringGrid1->SetOptions(StringGrid1->Options() | goRowSelect | goColSizing | goColMoving);
  const char* headings[] = {"", "触发", "条件", "下单价格", "下单手数", "分批"};
  const int widths[] = {20, 28, 150, 84, 236, 28};
  for (int c = 0; c < 6; ++c) {
    StringGrid1->SetCells(c, 0, headings[c]);
    StringGrid1->SetColWidths(c, widths[c]);
  }
  StringGrid1->SetVisible(false);
  Button5 = here.Make<TXPButton>(300, 476, 75, 25);
  Button5->SetCaption("删除");
  Button6 = here.Make<TXPButton>(388, 476, 75, 25);
  Button6->SetCaption("修改");
  Button13 = here.Make<TXPButton>(476, 476, 75, 25);
  Button13->SetCaption("已触发队列");
  for (TXPButton* b : {Button5, Button6, Button13}) b->SetVisible(false);

  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button14->OnClick = [this](TObject*) { Button14Click(); };
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button4->OnClick = [this](TObject*) { Close(); };
  Button5->OnClick = [this](TObject*) { Button5Click(); };
  Button6->OnClick = [this](TObject*) { Button6Click(); };
  Button13->OnClick = [this](TObject*) { Button13Click(); };
  PageControl1->OnChange = [this](TObject*) { PageControl1Change(); };
  // The form stays open when the pending order could not be put back into a full list; closing
  // would lose it.
  OnClose = [this](TObject*, TCloseAction& action) {
    if (!FormClose()) action = caNone;
  };

  PageControl1->SetActivePage(Pages[kPricePage]);
  // The height with no area open, the same as CloseArea sets: a button at 264 and 25 high gives
  // 304.
  SetClientHeight(Button3->Top() + Button3->Height() + 40 - 25);
  // Called by hand, as choosing a page in code raises no OnChange. It brings the page's fields to
  // their starting values.
  PageControl1Change();
  // The keyboard starts on the lots, the first field typed into.
  SetActiveControl(Edit13);
  Created();
}

void TDealForm::BuildPricePage() {
  Place p{this, Pages[kPricePage]};
  p.Label(10, 10, "商品:");
  Edit12 = p.Make<TXPEdit>(60, 10, 120, 21);
  Edit12->SetReadOnly(true);
  auto* pick = p.Make<TSpeedButton>(182, 10, 21, 21);
  pick->SetCaption("...");
  pick->OnClick = [this](TObject*) { StockBtn1Click(); };
  ComboBox2 = p.Combo(212, 10, 70, kSides, CountOf(kSides));
  ComboBox3 = p.Combo(288, 10, 70, kKinds, CountOf(kKinds));
  p.Label(366, 10, "手数:");
  Edit13 = p.Make<TXPEdit>(400, 10, 50, 21);
  UpDown7 = p.Spin(Edit13, kMaxDealLots);
  p.Label(10, 44, "当行情");
  ComboBox4 = p.Combo(60, 44, 80, kSources, CountOf(kSources));
  p.Label(144, 44, "时");
  ComboBox5 = p.Combo(164, 44, 80, kCompares, CountOf(kCompares));
  Edit14 = p.Make<TXPEdit>(250, 44, 80, 21);
  p.Label(10, 78, "以");
  ComboBox6 = p.Combo(30, 78, 80, kPriceModes, CountOf(kPriceModes));
  ComboBox6->OnChange = [this](TObject*) { ComboBox6Change(); };
  Edit15 = p.Make<TXPEdit>(116, 78, 80, 21);
  p.Label(202, 78, "触发委托");
  CheckBox2 = p.Make<TXPCheckBox>(10, 112, 260, 20);
  CheckBox2->SetCaption("触发委托时需在交易软件中确认");
  // The user cannot change this box: ResetPage ticks it, and Button6Click sets it from the stored
  // order.
  CheckBox2->SetEnabled(false);
  CheckBox3 = p.Make<TXPCheckBox>(10, 142, 90, 20);
  CheckBox3->SetCaption("分批发送");
  CheckBox3->OnClick = [this](TObject*) { CheckBox3Click(); };
  p.Label(104, 142, "每批手数");
  Edit16 = p.Make<TXPEdit>(160, 142, 50, 21);
  UpDown10 = p.Spin(Edit16, kMaxDealLots);
  p.Label(236, 142, "批次时间间隔");
  Edit17 = p.Make<TXPEdit>(318, 142, 50, 21);
  UpDown11 = p.Spin(Edit17, kMaxBatchInterval);
  p.Label(390, 142, "秒");
}

void TDealForm::BuildSpreadPage() {
  Place p{this, Pages[kSpreadPage]};
  // The references let BuildLeg fill this form's own fields; first decides which picker handler
  // the row's button calls.
  auto leg = [&](int top, const char* caption, TXPEdit*& name, TXPComboBox*& side, TXPComboBox*& kind,
                 TXPEdit*& lots, TXPUpDown*& spin, bool first) {
    BuildLeg(p, top, caption, "手数:", name, side, kind, lots, spin,
             [this, first] { first ? StockBtn1Click() : StockBtn2Click(); });
  };
  leg(10, "品种1:", Edit10, ComboBox8, ComboBox9, Edit18, UpDown12, true);
  leg(44, "品种2:", Edit11, ComboBox11, ComboBox12, Edit19, UpDown13, false);
  p.Label(10, 80, "当两个品种最新价差");
  ComboBox13 = p.Combo(130, 80, 80, kCompares, CountOf(kCompares));
  Edit20 = p.Make<TXPEdit>(216, 80, 80, 21);
  p.Label(10, 114, "以");
  ComboBox14 = p.Combo(30, 114, 80, kPriceModes, 2);
  ComboBox14->OnChange = [this](TObject*) { ComboBox14Change(); };
  p.Label(116, 114, "调整");
  Edit21 = p.Make<TXPEdit>(146, 114, 60, 21);
  p.Label(212, 114, "元发出委托");
  CheckBox4 = p.Make<TXPCheckBox>(10, 148, 260, 20);
  CheckBox4->SetCaption("触发委托时需在交易软件中确认");
  CheckBox4->SetEnabled(false);
}

void TDealForm::BuildRatioPage() {
  Place p{this, Pages[kRatioPage]};
  auto leg = [&](int top, const char* caption, TXPEdit*& name, TXPComboBox*& side, TXPComboBox*& kind,
                 TXPEdit*& lots, TXPUpDown*& spin, bool first) {
    BuildLeg(p, top, caption, nullptr, name, side, kind, lots, spin,
             [this, first] { first ? StockBtn1Click() : StockBtn2Click(); });
  };
  leg(10, "品种1:", Edit8, ComboBox16, ComboBox17, Edit22, UpDown16, true);
  leg(44, "品种2:", Edit9, ComboBox19, ComboBox20, Edit23, UpDown17, false);
  p.Label(10, 80, "当两个和约行情最新价比");
  ComboBox21 = p.Combo(150, 80, 80, kCompares, CountOf(kCompares));
  Edit7 = p.Make<TXPEdit>(236, 80, 80, 21);
  p.Label(10, 114, "以");
  ComboBox22 = p.Combo(30, 114, 80, kPriceModes, 2);
  ComboBox22->OnChange = [this](TObject*) { ComboBox22Change(); };
  p.Label(116, 114, "调整");
  Edit24 = p.Make<TXPEdit>(146, 114, 60, 21);
  p.Label(212, 114, "个价位发出委托");
  CheckBox5 = p.Make<TXPCheckBox>(10, 148, 260, 20);
  CheckBox5->SetCaption("触发委托时需在交易软件中确认");
  CheckBox5->SetChecked(true);
  CheckBox5->SetEnabled(false);
}

void TDealForm::Warn(const char* text) { MessageBoxA(Handle(), text, "提示", MB_TOPMOST | MB_ICONWARNING); }

// Accepts whole numbers from 0 to kMaxDealLots. On failure it has already warned and lots is
// unchanged, so callers just return. Zero passes here, because a spread may have lots on one leg
// alone; Button3Click tests for zero itself.
bool TDealForm::TypedLots(TXPEdit* edit, WORD& lots) {
  int value = 0;
  switch (ReadTypedNumber(edit->Text().c_str(), 0, kMaxDealLots, value)) {
    case TypedNumber::kInRange:
      lots = static_cast<WORD>(value);
      return true;
    case TypedNumber::kOutOfRange:
      Warn("下单手数超出范围。  ");
      return false;
    case TypedNumber::kNotANumber:
      break;
  }
  Warn("请指定手数。  ");
  return false;
}

// Refuses text that is no number or is finer than the tick, after warning, and leaves value
// unchanged. A text still equal to what ShowStored put in the field skips the tick test, so a
// loaded order can be stored again with its value untouched. Passing kNoTick turns that test off.
bool TDealForm::TypedValue(TXPEdit* edit, float& value, int decimals) {
  double typed = 0;
  const AnsiString text = edit->Text();
  const auto modified = modifiedTexts_.find(edit);
  const bool asShown = modified != modifiedTexts_.end() && modified->second == text.c_str();
  if (!ReadTypedDecimal(text.c_str(), typed)) {
    Warn(NotANumberText(text.c_str()).c_str());
  } else if (decimals != kNoTick && !asShown && FinerThanTick(text.c_str(), decimals)) {
    // A price between two ticks would be met a tick away from what was typed.
    Warn(FinerThanTickText(text.c_str(), decimals).c_str());
  } else {
    // Past a float's range the value is infinite, which the range check refuses.
    value = static_cast<float>(typed);
    return true;
  }
  // Focusing a hidden or disabled control raises an error in the VCL, and Edit15 and Edit21 are in
  // such a state in the modes that do not use them.
  if (edit->Visible() && edit->Enabled()) edit->SetFocus();
  return false;
}

// The finest tick among the slots first to last: legs with 0 and 2 decimals give 2. One unknown
// instrument makes the whole result kNoTick, so TypedValue then checks no tick at all.
int TDealForm::TickDecimals(int first, int last) const {
  int decimals = kNoTick;
  for (int slot = first; slot <= last; ++slot) {
    if (!GetInstrument(slots_[slot])) return kNoTick;
    decimals = std::max(decimals, InstrumentDecimals(slots_[slot]));
  }
  return decimals;
}

// Remembers the exact text for TypedValue to recognise as unedited. The memory is cleared when a
// page is reset or another order is loaded.
void TDealForm::ShowStored(TXPEdit* edit, float value) {
  modifiedTexts_[edit] = StoredNumberText(value);
  edit->SetText(modifiedTexts_[edit].c_str());
}

int TDealForm::Room() const {
  // The order being modified had its place before it was taken out, and a
  // split of fired spreads may have filled the list since: it goes back while
  // the list itself has room (the splits at most double the orders added).
  return HasPending() ? kMaxLoadedDeals : kMaxDeals;
}

// Orders counted by UnfoundDeals take up places too: 3 in the list and 2 unfound fill five. Needs
// a non-null engine_, which the callers test first.
bool TDealForm::ListFull() const { return engine_->Deals.GetCount() + engine_->UnfoundDeals() >= Room(); }

// False means that the order was not stored, so the caller still has the sole copy and must keep
// it.
bool TDealForm::Append(const DealData& deal) {
  if (!engine_ || ListFull()) return false;
  return engine_->Deals.Add(deal) >= 0;
}

// Call this after an edit to Deals. Without an engine it still redraws the list, which is then
// empty.
void TDealForm::Changed() {
  RefreshTriggerList();
  if (!engine_) return;
  engine_->PostRebuild();
  if (TSmartDealTriggeredDlg* fired = engine_->OrderWindow()) fired->RefreshList();
}

// Settles the order held for modification before another takes its place. Yes puts it back with
// its original values, not those typed on the page; no drops it. With nothing pending it returns
// true at once. False means that the list had no room, and the order then stays pending.
bool TDealForm::SavePendingOnQuestion() {
  if (!HasPending()) return true;
  const int answer = MessageBoxA(Handle(), kSaveQuestion, "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
  if (answer == IDYES) {
    if (!Append(pending_)) {
      Warn(kListFull);
      return false;
    }
    Changed();
  }
  pending_.kind = -1;
  return true;
}

// Brings one page back to its starting values. slots_ is left alone, but the emptied name fields
// make Button3Click refuse until an instrument is picked again. For a page other than the three
// order pages, it just forgets the remembered texts.
void TDealForm::ResetPage(int page) {
  modifiedTexts_.clear();
  auto first = [](std::initializer_list<TXPComboBox*> boxes) {
    for (TXPComboBox* box : boxes) box->SetItemIndex(0);
  };
  if (page == kPricePage) {
    Edit12->SetText("");
    first({ComboBox2, ComboBox3, ComboBox4, ComboBox5, ComboBox6});
    for (TXPUpDown* spin : {UpDown7, UpDown10, UpDown11}) spin->SetPosition(0);
    Edit14->SetText("0");
    Edit15->SetText("0");
    // Selecting an item in code raises no OnChange, so the field is hidden here to match the first
    // price mode.
    Edit15->SetVisible(false);
    for (TControl* c : std::initializer_list<TControl*>{UpDown10, UpDown11, Edit16, Edit17}) c->SetEnabled(false);
    CheckBox2->SetChecked(true);
    CheckBox3->SetChecked(false);
  } else if (page == kSpreadPage) {
    Edit10->SetText("");
    Edit11->SetText("");
    first({ComboBox8, ComboBox9, ComboBox11, ComboBox12, ComboBox13, ComboBox14});
    UpDown12->SetPosition(0);
    UpDown13->SetPosition(0);
    Edit20->SetText("0");
    Edit21->SetText("0");
    Edit21->SetEnabled(false);
    CheckBox4->SetChecked(true);
  } else if (page == kRatioPage) {
    Edit8->SetText("");
    Edit9->SetText("");
    first({ComboBox16, ComboBox17, ComboBox19, ComboBox20, ComboBox21, ComboBox22});
    UpDown16->SetPosition(0);
    UpDown17->SetPosition(0);
    Edit24->SetText("0");
    Edit24->SetEnabled(false);
    Edit7->SetText("0.0");
  }
}

void TDealForm::PageControl1Change() {
  // Asked before the reset, as ResetPage does not touch pending_ and the order would otherwise
  // stay held behind a blank page.
  SavePendingOnQuestion();
  ResetPage(PageControl1->ActivePageIndex());
}

// Slot 0 belongs to the price page, 2 and 3 to the spread page, 4 and 5 to the ratio page; slot 1
// has no field. Slot and text are set together because Button3Click tests the text but stores the
// slot.
void TDealForm::SetInstrument(int slot, STKPTR instrument) {
  slots_[slot] = instrument;
  TXPEdit* edits[6] = {Edit12, nullptr, Edit10, Edit11, Edit8, Edit9};
  if (edits[slot]) edits[slot]->SetText(InstrumentName(instrument).c_str());
}

bool TDealForm::PickInstrument(STKPTR& picked) {
  if (!gRunSelStockDlg) return false;
  constexpr int kFourthLine = 3;
  // The form itself runs modally, so the flag is dropped while the picker is open and then put
  // back to what it was, not simply to 1.
  const BYTE modal = gInModal;
  gInModal = 0;
  // A negative PickerMarket means that no market was asked for, and index 3 is used.
  const bool chosen = gRunSelStockDlg(this, 0, PickerMarket >= 0 ? PickerMarket : kFourthLine, picked);
  gInModal = modal;
  return chosen;
}

// Serves the first instrument button of all three order pages; the active page decides between
// slots 0, 2 and 4. The page is tested before the picker opens, so no choice is made that has
// nowhere to go.
void TDealForm::StockBtn1Click() {
  const int page = PageControl1->ActivePageIndex();
  STKPTR picked;
  if (page < kPricePage || page > kRatioPage || !PickInstrument(picked)) return;
  SetInstrument(page == kPricePage ? 0 : page == kSpreadPage ? 2 : 4, picked);
}

// The second leg's counterpart, for slots 3 and 5; the price page has no second instrument.
void TDealForm::StockBtn2Click() {
  const int page = PageControl1->ActivePageIndex();
  STKPTR picked;
  if ((page != kSpreadPage && page != kRatioPage) || !PickInstrument(picked)) return;
  SetInstrument(page == kSpreadPage ? 3 : 5, picked);
}

// Only the specified price has a field of its own. In the other modes it is hidden and set to 0,
// because Button3Click reads it whatever the mode.
void TDealForm::ComboBox6Change() {
  const bool specified = ComboBox6->ItemIndex() == 2;
  Edit15->SetVisible(specified);
  if (!specified) Edit15->SetText("0");
}

// Index 1 alone takes an adjustment; for index 0 the field is disabled and zeroed, so no old
// adjustment gets into the order.
void TDealForm::ComboBox14Change() {
  Edit21->SetEnabled(ComboBox14->ItemIndex() == 1);
  if (ComboBox14->ItemIndex() != 1) Edit21->SetText("0");
}

// Follows the same rule as the spread page's adjustment.
void TDealForm::ComboBox22Change() {
  Edit24->SetEnabled(ComboBox22->ItemIndex() == 1);
  if (ComboBox22->ItemIndex() != 1) Edit24->SetText("0");
}

// Unticking also zeroes both batch values, so they do not come back with the next tick.
void TDealForm::CheckBox3Click() {
  const bool on = CheckBox3->Checked();
  for (TControl* c : std::initializer_list<TControl*>{UpDown10, Edit16, UpDown11, Edit17}) c->SetEnabled(on);
  if (!on) {
    UpDown10->SetPosition(0);
    UpDown11->SetPosition(0);
  }
}

// Builds an order from the active page and appends it. A refused value returns after a warning
// with the page and the list unchanged, so the user can correct it and press again.
void TDealForm::Button3Click() {
  // The pending order stays until an add succeeds: a modified order whose new
  // values are refused is not lost.
  if (!engine_) return;
  if (ListFull()) return Warn(kListFull);
  // Starts zeroed, so fields that the chosen kind does not use, such as the batch values of a
  // spread, are stored as 0.
  DealData deal{};
  const int page = PageControl1->ActivePageIndex();
  bool accepted = false;
  if (page == kPricePage) {
    if (Edit12->Text().IsEmpty()) return Warn("请指定商品。  ");
    if (CheckBox3->Checked()) {
      int interval = 0;
      if (ReadTypedNumber(Edit17->Text().c_str(), 0, kMaxBatchInterval, interval) != TypedNumber::kInRange)
        return Warn(kBadBatch);
      // The message spells the limit out as 5 seconds, so it has to change together with
      // kMinBatchInterval.
      if (interval < kMinBatchInterval) return Warn("分批发送时时间间隔必须大于等于5秒，以留出时间确认交易。  ");
      deal.batchInterval = static_cast<WORD>(interval);
      if (!TypedLots(Edit16, deal.batchLots)) return;
    }
    if (!TypedLots(Edit13, deal.lots1)) return;
    deal.kind = kDealPrice;
    deal.instrument1 = slots_[0];
    // A price order names no second instrument by the zero key (market 0,
    // instrument 0), the key its stored record is read back with.
    deal.instrument2 = STKPTR(0, 0, 0);
    deal.side1 = static_cast<SHORT>(ComboBox2->ItemIndex());
    deal.openClose1 = static_cast<SHORT>(ComboBox3->ItemIndex());
    deal.priceSource = static_cast<SHORT>(ComboBox4->ItemIndex());
    deal.compare = static_cast<SHORT>(ComboBox5->ItemIndex());
    const int decimals = TickDecimals(0, 0);
    if (!TypedValue(Edit14, deal.triggerValue, decimals)) return;
    deal.orderPriceMode = static_cast<SHORT>(ComboBox6->ItemIndex());
    if (!TypedValue(Edit15, deal.orderPrice, decimals)) return;
    deal.confirm = CheckBox2->Checked() ? 1 : 0;
    deal.batch = CheckBox3->Checked() ? 1 : 0;
    // TypedLots lets zero through, so an order without lots is caught here.
    if (deal.lots1 == 0) return Warn("请指定手数。  ");
    if (deal.triggerValue <= 0) return Warn("请指定触发价格。  ");
    // The other price modes carry an order price of 0, so it is required for the specified price
    // alone.
    if (deal.orderPriceMode == 2 && deal.orderPrice <= 0) {
      Warn("请指定委托价格。  ");
      Edit15->SetFocus();
      return;
    }
    if (deal.batch && (deal.batchLots == 0 || deal.batchInterval == 0)) return Warn(kBadBatch);
    accepted = true;
  } else if (page == kSpreadPage) {
    if (Edit10->Text().IsEmpty() || Edit11->Text().IsEmpty()) return Warn("请指定商品。  ");
    // An instrument's spread against itself is zero at any price, so the condition would say
    // nothing.
    if (slots_[2].market == slots_[3].market && slots_[2].index == slots_[3].index)
      return Warn("品种1和品种2不能相同。  ");
    if (!TypedLots(Edit18, deal.lots1) || !TypedLots(Edit19, deal.lots2)) return;
    deal.kind = kDealSpread;
    deal.instrument1 = slots_[2];
    deal.side1 = static_cast<SHORT>(ComboBox8->ItemIndex());
    deal.openClose1 = static_cast<SHORT>(ComboBox9->ItemIndex());
    deal.instrument2 = slots_[3];
    deal.side2 = static_cast<SHORT>(ComboBox11->ItemIndex());
    deal.openClose2 = static_cast<SHORT>(ComboBox12->ItemIndex());
    deal.compare = static_cast<SHORT>(ComboBox13->ItemIndex());
    // A spread and its adjustment in yuan are prices of the finer leg.
    const int decimals = TickDecimals(2, 3);
    if (!TypedValue(Edit20, deal.triggerValue, decimals)) return;
    deal.orderPriceMode = static_cast<SHORT>(ComboBox14->ItemIndex());
    if (!TypedValue(Edit21, deal.orderPrice, decimals)) return;
    deal.confirm = CheckBox4->Checked() ? 1 : 0;
    // One leg may have zero lots; the order is refused when both do.
    if (deal.lots1 == 0 && deal.lots2 == 0) return Warn("请指定手数。  ");
    // A spread of exactly 0 is a valid trigger, unlike the price and ratio triggers, which must be
    // above 0.
    if (deal.triggerValue < 0) return Warn("价差不能小于0。  ");
    accepted = true;
  } else if (page == kRatioPage) {
    if (Edit8->Text().IsEmpty() || Edit9->Text().IsEmpty()) return Warn("请指定商品。  ");
    if (!TypedLots(Edit22, deal.lots1) || !TypedLots(Edit23, deal.lots2)) return;
    deal.kind = kDealRatio;
    deal.instrument1 = slots_[4];
    deal.side1 = static_cast<SHORT>(ComboBox16->ItemIndex());
    deal.openClose1 = static_cast<SHORT>(ComboBox17->ItemIndex());
    deal.instrument2 = slots_[5];
    deal.side2 = static_cast<SHORT>(ComboBox19->ItemIndex());
    deal.openClose2 = static_cast<SHORT>(ComboBox20->ItemIndex());
    deal.compare = static_cast<SHORT>(ComboBox21->ItemIndex());
    if (!TypedValue(Edit7, deal.triggerValue)) return;
    deal.orderPriceMode = static_cast<SHORT>(ComboBox22->ItemIndex());
    if (!TypedValue(Edit24, deal.orderPrice)) return;
    deal.confirm = 1;
    if (deal.lots1 == 0 && deal.lots2 == 0) return Warn("请指定手数。  ");
    if (deal.triggerValue <= 0) return Warn("请指定触发价比。  ");
    accepted = true;
  }
  // Whatever a later load would drop (a price past any quote, a NaN typed as
  // "nan") is not armed either.
  if (accepted && !DealInRange(deal)) return Warn("输入的价格超出范围。  ");
  // The old version in pending_ is given up just when its replacement is in the list. If the
  // append fails, both the page and pending_ keep their contents.
  if (accepted && Append(deal)) {
    pending_.kind = -1;
    Changed();
    ResetPage(page);
  }
  // Brings the trigger list into view so that the new order can be seen. Button2Click is a toggle,
  // so it is skipped when that list is open already; calling it then would close the list.
  if (!StringGrid1->Visible() || Button5->Caption() != "删除") Button2Click();
}

// Turns the selected row into an index in Deals. The two differ, since the grid lists armed orders
// only and Deals may have changed since it was filled, so the record is searched for. kNoRow lets
// callers stay silent, while kGone calls for OrderGone.
int TDealForm::SelectedOrder() const {
  const int row = StringGrid1->Row();
  if (!engine_ || row < 1 || row > static_cast<int>(shown_.size())) return kNoRow;
  const ShownDeal& chosen = shown_[row - 1];
  const int at = engine_->FindDeal(chosen.deal, chosen.index);
  return at >= 0 ? at : kGone;
}

void TDealForm::OrderGone() {
  Warn(kOrderGone);
  RefreshTriggerList();
}

// A negative result has already been reported to the user and the list refreshed, so callers just
// stop.
int TDealForm::FindAgain(const ShownDeal& chosen) {
  const int at = engine_->FindDeal(chosen.deal, chosen.index);
  if (at < 0) OrderGone();
  return at;
}

// Takes the selected order out of Deals and loads it into its page. From then on it exists in
// pending_ until Button3Click stores the new version or SavePendingOnQuestion settles it. An order
// already being modified is settled first.
void TDealForm::Button6Click() {
  const int selected = SelectedOrder();
  if (selected == kNoRow) return;
  // Message boxes let quotes in: the chosen order is held by its record.
  if (selected == kGone) return OrderGone();
  const ShownDeal chosen = {selected, engine_->Deals.GetData()[selected]};
  if (!SavePendingOnQuestion()) return;
  // Putting the earlier order back may have changed the list, so the index from before the
  // question is no longer good.
  const int at = FindAgain(chosen);
  if (at < 0) return;
  // Copied by value, because the next step removes the record from the list.
  const DealData copy = engine_->Deals.GetData()[at];
  if (!engine_->RemoveItem(at, 1)) return;
  // The kind is used as a page index, so it is checked against the page range first. The reset
  // clears what the new page held before the order's values go in.
  if (PageControl1->ActivePageIndex() != copy.kind && copy.kind >= kPricePage && copy.kind <= kRatioPage) {
    PageControl1->SetActivePage(Pages[copy.kind]);
    ResetPage(copy.kind);
  }
  // Needed when the page did not change and was not reset: a text remembered from an earlier order
  // must not pass as this one's.
  modifiedTexts_.clear();
  if (copy.kind == kDealPrice) {
    SetInstrument(0, copy.instrument1);
    ComboBox2->SetItemIndex(copy.side1);
    ComboBox3->SetItemIndex(copy.openClose1);
    ComboBox4->SetItemIndex(copy.priceSource);
    ComboBox5->SetItemIndex(copy.compare);
    ComboBox6->SetItemIndex(copy.orderPriceMode);
    UpDown7->SetPosition(copy.lots1);
    ShowStored(Edit14, copy.triggerValue);
    if (copy.orderPriceMode == 2) ShowStored(Edit15, copy.orderPrice);
    else Edit15->SetText("0");
    Edit15->SetVisible(copy.orderPriceMode == 2);
    CheckBox3->SetChecked(copy.batch != 0);
    // Run before the batch values go in, because for an unticked box it sets them to zero.
    CheckBox3Click();
    UpDown10->SetPosition(copy.batchLots);
    UpDown11->SetPosition(copy.batchInterval);
    CheckBox2->SetChecked(copy.confirm != 0);
  } else if (copy.kind == kDealSpread) {
    SetInstrument(2, copy.instrument1);
    SetInstrument(3, copy.instrument2);
    ComboBox8->SetItemIndex(copy.side1);
    ComboBox9->SetItemIndex(copy.openClose1);
    ComboBox11->SetItemIndex(copy.side2);
    ComboBox12->SetItemIndex(copy.openClose2);
    ComboBox13->SetItemIndex(copy.compare);
    ComboBox14->SetItemIndex(copy.orderPriceMode);
    UpDown12->SetPosition(copy.lots1);
    UpDown13->SetPosition(copy.lots2);
    ShowStored(Edit20, copy.triggerValue);
    // Set by hand, as selecting the mode in code does not run ComboBox14Change.
    Edit21->SetEnabled(copy.orderPriceMode == 1);
    if (copy.orderPriceMode == 1) ShowStored(Edit21, copy.orderPrice);
    else Edit21->SetText("0");
    CheckBox4->SetChecked(copy.confirm != 0);
  }
  pending_ = copy;
  Changed();
}

bool TDealForm::FormClose() { return SavePendingOnQuestion(); }

// One button with two jobs, told apart by its caption: "清空" clears the log of placed orders, "删除"
// deletes the selected order. The captions set in Button2Click and Button14Click are therefore
// part of the logic.
void TDealForm::Button5Click() {
  if (Button5->Caption() == "清空") {
    // The list is read again from the file: a log still there stays in view.
    if (engine_ && !ClearDealedLog(engine_->Services().userDir))
      MessageBoxA(Handle(), kPlacedNotCleared, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
    RefreshPlacedList();
    return;
  }
  const int selected = SelectedOrder();
  if (selected == kNoRow) return;
  if (selected == kGone) return OrderGone();
  const ShownDeal chosen = {selected, engine_->Deals.GetData()[selected]};
  if (MessageBoxA(Handle(), "删除选中的指令？  ", "提示", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES) return;
  // If the order vanished while the question was open, this reports it, and no other order is
  // deleted in its place.
  const int at = FindAgain(chosen);
  if (at >= 0 && engine_->RemoveItem(at, 1)) Changed();
}

// Marks the opened button with "<<" and the other two with ">>", so going from one area to another
// needs no closing step. It changes captions and height; the caller shows and hides the controls.
void TDealForm::OpenArea(TXPButton* opened) {
  for (TXPButton* b : {Button1, Button2, Button14}) {
    AnsiString caption = b->Caption();
    // SubString counts from 1, so this drops the two-character mark: "使用说明>>" becomes "使用说明".
    const AnsiString base = caption.SubString(1, caption.Length() - 2);
    b->SetCaption((base + (b == opened ? kClose : kOpen)).c_str());
  }
  // Makes room for the area and its buttons: 476 + 25 + 15 gives 516.
  SetClientHeight(Button5->Top() + Button5->Height() + 40 - 25);
}

// Works whichever area was open: all three captions go back to ">>", and every control that an
// area can show is hidden.
void TDealForm::CloseArea() {
  AnsiString caption;
  for (TXPButton* b : {Button1, Button2, Button14}) {
    caption = b->Caption();
    b->SetCaption((caption.SubString(1, caption.Length() - 2) + kOpen).c_str());
  }
  SetClientHeight(Button3->Top() + Button3->Height() + 40 - 25);
  for (TControl* c : std::initializer_list<TControl*>{Memo2, StringGrid1, Button5, Button6, Button13})
    c->SetVisible(false);
}

// A second click closes the area. The help text is chosen by the page active when the area opens.
void TDealForm::Button1Click() {
  if (Button1->Caption().Pos(kClose) > 0) return CloseArea();
  OpenArea(Button1);
  Memo2->SetVisible(true);
  Memo2->Lines()->Clear();
  for (TControl* c : std::initializer_list<TControl*>{StringGrid1, Button5, Button6, Button13}) c->SetVisible(false);
  const char* help[] = {nullptr, "..\\cfg\\txt\\jgcf.txt", "..\\cfg\\txt\\jccf.txt", "..\\cfg\\txt\\jbcf.txt"};
  const int page = PageControl1->ActivePageIndex();
  // Entry 0 is null and page 4 lies past the end of the array, so the range test must come before
  // the lookup.
  if (page >= kPricePage && page <= kRatioPage) Memo2->Lines()->LoadFromFile(help[page]);
}

void TDealForm::Button2Click() {
  if (Button2->Caption().Pos(kClose) > 0) return CloseArea();
  OpenArea(Button2);
  StringGrid1->SetVisible(true);
  Memo2->SetVisible(false);
  // This caption also makes Button5Click delete the selected order and RefreshShownList choose the
  // trigger list.
  Button5->SetCaption("删除");
  for (TControl* c : std::initializer_list<TControl*>{Button5, Button6, Button13}) c->SetVisible(true);
  RefreshTriggerList();
}

void TDealForm::Button14Click() {
  if (Button14->Caption().Pos(kClose) > 0) return CloseArea();
  OpenArea(Button14);
  StringGrid1->SetVisible(true);
  Memo2->SetVisible(false);
  // Switches Button5 to clearing the log and RefreshShownList to the placed orders.
  Button5->SetCaption("清空");
  Button5->SetVisible(true);
  Button6->SetVisible(false);
  Button13->SetVisible(false);
  RefreshPlacedList();
}

void TDealForm::Button13Click() {
  if (!engine_ || !engine_->OrderWindow()) return;
  engine_->OrderWindow()->RefreshList();
  engine_->OrderWindow()->Show();
}

// Keeps at least the heading and one blank row. The number passed for a row is its index in the
// source list plus one, so an armed order at index 4 is numbered 5 even when it stands second in
// the grid.
void TDealForm::FillRows(const std::vector<ShownDeal>& rows) {
  StringGrid1->SetRowCount(std::max<int>(2, static_cast<int>(rows.size()) + 1));
  for (int c = 0; c < 6; ++c) StringGrid1->SetCells(c, 1, "");
  for (size_t r = 0; r < rows.size(); ++r) {
    const DealRowTexts texts = FormatDealRow(rows[r].deal, rows[r].index + 1);
    for (int c = 0; c < 6; ++c) StringGrid1->SetCells(c, static_cast<int>(r) + 1, texts[c].c_str());
  }
  StringGrid1->Invalidate();
}

// Tells the list in view by the grid's visibility and Button5's caption. With the area closed the
// trigger list is refreshed, which keeps shown_ current.
void TDealForm::RefreshShownList() {
  if (StringGrid1->Visible() && Button5->Caption() == "清空")
    RefreshPlacedList();
  else
    RefreshTriggerList();
}

void TDealForm::RefreshTriggerList() {
  // The selection stays on its order when that order is still listed.
  const int row = StringGrid1->Row();
  const bool hadSelection = row >= 1 && row <= static_cast<int>(shown_.size());
  // Copied out before shown_ is cleared, as the record is needed for the search further down.
  const ShownDeal selected = hadSelection ? shown_[row - 1] : ShownDeal{-1, DealData{}};
  shown_.clear();
  if (engine_)
    for (int i = 0; i < engine_->Deals.GetCount(); ++i)
      if (engine_->Deals.GetData()[i].state == kDealArmed) shown_.push_back({i, engine_->Deals.GetData()[i]});
  FillRows(shown_);
  if (!hadSelection || !engine_) return;
  // Negative when the order is gone. No row then matches, as the shown indexes start at 0, and the
  // selection is not moved.
  const int at = engine_->FindDeal(selected.deal, selected.index);
  for (size_t r = 0; r < shown_.size(); ++r)
    if (shown_[r].index == at) StringGrid1->SetRow(static_cast<int>(r) + 1);
}

void TDealForm::RefreshPlacedList() {
  // Placed orders come from the log and have no place in Deals. With shown_ empty, SelectedOrder
  // returns kNoRow while they are in view.
  shown_.clear();
  std::vector<ShownDeal> rows;
  if (engine_) {
    // A log of another version is left alone and shows nothing.
    for (const DealData& deal : ReadDealedLog(engine_->Services().userDir + kDealedLogFile, engine_->Services().naming))
      rows.push_back({static_cast<int>(rows.size()), deal});
  }
  FillRows(rows);
}

// Runs the form until it is closed. The form is a local, so gDealForm is cleared before it is
// destroyed and no pointer to it is left behind. A negative market leaves the picker on its
// default.
void RunSmartDeal(TComponent* owner, int market) {
  TDealForm form(owner, AlarmEngine());
  form.PickerMarket = market;
  gDealForm = &form;
  ShowModalFlagged(form);
  gDealForm = nullptr;
}

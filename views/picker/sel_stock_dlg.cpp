/*
 * Lets the user pick one instrument by way of its block. A line of the left list leads through
 * lineBlocks_ to a block id, the id to the block's members in gBlockGroup, and a row of the right
 * list to the member that becomes Result. Filling, choosing a block and choosing an instrument are
 * chained by direct calls, so a fresh dialog already holds a pick if its first block has members.
 * RunInstrumentPicker wraps the modal run and turns the dialog's state into a PickerChoice.
 */
#include "views/picker/sel_stock_dlg.h"

#include "foundation/windows/place_control.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/instruments/markets.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/entry/block_catalogue.h"

namespace {

constexpr int kRowHeight = 18;
constexpr int kListBottom = 270;
constexpr int kHintGap = 14;

TXPRadioButton* Radio(TForm* form, TWinControl* parent, int left, int top, int width, const char* caption) {
  auto* radio = PlaceControl<TXPRadioButton>(form, parent, left, top, width, 18);
  radio->SetCaption(caption);
  return radio;
}

TGroupBox* Group(TForm* form, int top, int height, const char* caption) {
  auto* group = PlaceControl<TGroupBox>(form, form, 10, top, 520, height);
  group->SetCaption(caption);
  return group;
}

}  // namespace

STKPTR NoPickedInstrument() { return STKPTR(0xFF, 0xFF, STKPTR::kNoIndex); }

// Builds the controls of every mode and then hides the groups the mode does not use, so the radio
// buttons can be read whatever the mode. The layout runs downwards from kListBottom: in mode 2 the
// data items sit at 276, the type group at 276 + 44 + 5 = 325, the hint at 325 + 44 + 16 = 385 and
// the buttons at 381.
TSelStockDlg::TSelStockDlg(TComponent* owner, int mode, int initialLine) : TForm(owner), Result(NoPickedInstrument()) {
  SetCaption("选择商品");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientWidth(540);
  BlockList = PlaceControl<TXPListBox>(this, this, 10, 10, 150, kListBottom - 10);
  InstrumentList = PlaceControl<TXPListBox>(this, this, 170, 10, 360, kListBottom - 10);
  InstrumentList->SetStyle(lbOwnerDrawFixed);
  InstrumentList->SetItemHeight(kRowHeight);
  InstrumentList->SetColumns(4);

  // Shares its place with DataItemGroup; the two never overlap on screen because they belong to
  // different modes.
  CoordinateGroup = Group(this, kListBottom + 6, 44, "坐标:");
  RadioButton1 = Radio(this, CoordinateGroup, 16, 18, 100, "绝对坐标");
  RadioButton2 = Radio(this, CoordinateGroup, 130, 18, 100, "相对坐标");
  // The defaults count even while their group is hidden: RunInstrumentPicker reads them in all
  // modes.
  RadioButton2->SetChecked(true);
  DataItemGroup = Group(this, kListBottom + 6, 44, "数据项:");
  RadioButton8 = Radio(this, DataItemGroup, 16, 18, 80, "开盘价");
  RadioButton9 = Radio(this, DataItemGroup, 110, 18, 80, "最高价");
  RadioButton10 = Radio(this, DataItemGroup, 204, 18, 80, "最低价");
  RadioButton7 = Radio(this, DataItemGroup, 298, 18, 80, "收盘价");
  RadioButton7->SetChecked(true);
  TypeGroup = Group(this, 0, 44, "类型:");
  RadioButton3 = Radio(this, TypeGroup, 16, 18, 140, "差价（D1 - D2）");
  RadioButton4 = Radio(this, TypeGroup, 170, 18, 140, "比价（D1 / D2）");
  XPRadioButton1 = Radio(this, TypeGroup, 324, 18, 120, "差价及比价");
  RadioButton3->SetChecked(true);

  HintLabel = PlaceControl<TLabel>(this, this, 10, 0, 200, 16);
  HintLabel->SetCaption("提示: 可以使用智能键盘");
  int hintTop = kListBottom + kHintGap;
  CoordinateGroup->SetVisible(mode == 1);
  DataItemGroup->SetVisible(mode == 2);
  TypeGroup->SetVisible(mode == 2);
  if (mode == 1) {
    hintTop = CoordinateGroup->Top() + CoordinateGroup->Height() + kHintGap;
  } else if (mode == 2) {
    TypeGroup->SetTop(DataItemGroup->Top() + DataItemGroup->Height() + 5);
    hintTop = TypeGroup->Top() + TypeGroup->Height() + 16;
  }
  HintLabel->SetTop(hintTop);
  OkButton = PlaceControl<TXPButton>(this, this, 370, hintTop - 4, 75, 25);
  OkButton->SetCaption("确定");
  OkButton->SetDefault(true);
  CancelButton = PlaceControl<TXPButton>(this, this, 455, hintTop - 4, 75, 25);
  CancelButton->SetCaption("取消");
  CancelButton->Cancel = true;
  CancelButton->ModalResult = mrCancel;
  SetHeight(OkButton->Top() + OkButton->Height() + 40);

  OkButton->OnClick = [this](TObject*) { Button1Click(); };
  InstrumentList->OnDblClick = [this](TObject*) { Button1Click(); };
  BlockList->OnClick = [this](TObject*) { ListBox2Click(); };
  InstrumentList->OnClick = [this](TObject*) { ListBox1Click(); };
  // Must follow the creation of both lists, since it runs on into ListBox2Click and ListBox1Click.
  FillMarketList(initialLine);
  Created();
}

void TSelStockDlg::FillMarketList(int initialLine) {
  Result = NoPickedInstrument();
  lineBlocks_.clear();
  BlockList->Clear();
  // Adds the id and the name together and skips a missing block in both, which keeps list line n
  // and lineBlocks_[n] the same block.
  auto add = [this](const BLOCKINFO* block) {
    if (!block) return;
    lineBlocks_.push_back(block->blockId);
    BlockList->Items()->Add(block->name);
  };
  if (gBlockGroup) {
    for (int m = 0; m < gMarketCount; ++m)
      if (MarketAt(m)) add(gBlockGroup->FindBlockByOriginKey(kBlockMarket, m));
    for (BYTE origin : {kBlockPreset, kBlockUser})
      for (int key = 0; key < kMaxBlocks; ++key) add(gBlockGroup->FindBlockByOriginKey(origin, key));
  }
  const int count = static_cast<int>(lineBlocks_.size());
  if (count > 0) BlockList->SetItemIndex(initialLine >= 0 && initialLine < count ? initialLine : 0);
  // Called even when no block was found: it then empties the instrument list and Result stays at
  // nothing picked.
  ListBox2Click();
}

// Lists the members of the chosen block and picks the first. Each early return leaves Result
// alone, so a block without members keeps the previous pick.
void TSelStockDlg::ListBox2Click() {
  InstrumentList->Clear();
  const int line = BlockList->ItemIndex();
  if (line < 0 || line >= static_cast<int>(lineBlocks_.size()) || !gBlockGroup) return;
  // Looked up by id on each click; no block pointer is kept, so a rebuild of the blocks leaves
  // none dangling here.
  const BLOCKINFO* block = gBlockGroup->FindBlockById(lineBlocks_[line]);
  if (!block || !block->members) return;
  for (int i = 0; i < block->memberCount; ++i) {
    const BLOCKMEMBER& member = block->members[i];
    const TMarketData* market = MarketAt(member.market);
    const bool known = market && member.instrument < market->count;
    // A member whose market or index is unknown still gets a blank row: ListBox1Click uses the row
    // number as the index into members, and a skipped row would shift all later picks.
    InstrumentList->Items()->Add(known ? market->names[member.instrument].name : "");
  }
  if (InstrumentList->Count() == 0) return;
  InstrumentList->SetItemIndex(0);
  ListBox1Click();
}

void TSelStockDlg::ListBox1Click() {
  const int line = BlockList->ItemIndex();
  const int row = InstrumentList->ItemIndex();
  if (line < 0 || line >= static_cast<int>(lineBlocks_.size()) || row < 0 || !gBlockGroup) return;
  const BLOCKINFO* block = gBlockGroup->FindBlockById(lineBlocks_[line]);
  // The block may have shrunk since its members were listed, so the row is checked against the
  // present count.
  if (!block || !block->members || row >= block->memberCount) return;
  const BLOCKMEMBER& member = block->members[row];
  Result = STKPTR(member.market, member.cls, member.instrument);
}

// A nonzero ModalResult ends ShowModal; Result is left as the last click or the wizard set it.
void TSelStockDlg::Button1Click() { ModalResult = mrOk; }

void TSelStockDlg::TakeWizardInstrument(STKPTR instrument) {
  Result = instrument;
  Button1Click();
}

bool RunInstrumentPicker(TComponent* owner, int mode, int initialLine, PickerChoice& choice) {
  TSelStockDlg dialog(owner, mode, initialLine);
  // The outer picker and modal flag are saved and put back rather than cleared, so a picker opened
  // from within another modal state leaves that state intact.
  InstrumentPickerTarget* const outer = gSelStockDlg;
  const BYTE wasModal = gInModal;
  gSelStockDlg = &dialog;
  gInModal = 1;
  const int result = dialog.ShowModal();
  gInModal = wasModal;
  // Must happen before the function returns: the dialog lives on the stack and the pointer would
  // outlast it.
  gSelStockDlg = outer;
  // The choice is filled after a cancel too, so callers go by the return value.
  choice.instrument = dialog.Result;
  choice.coordinate = dialog.RadioButton1->Checked() ? 0 : 1;
  // Numbered in the order of the buttons on screen: open 0, high 1, low 2, close 3. Close is the
  // fallthrough and also the default.
  choice.dataItem = dialog.RadioButton8->Checked() ? 0 : dialog.RadioButton9->Checked() ? 1 : dialog.RadioButton10->Checked() ? 2 : 3;
  choice.spreadType = dialog.RadioButton3->Checked() ? 0 : dialog.RadioButton4->Checked() ? 1 : 2;
  return result == mrOk && !(dialog.Result == NoPickedInstrument());
}

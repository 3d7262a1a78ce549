// TSelStockDlg "选择商品": the modal instrument picker. Blocks on the left
// (the markets, then the preset and the user blocks), the chosen block's
// instruments on the right; a double click or "确定" confirms. Mode 1 adds
// the coordinate choice of an overlay, mode 2 the data item and the type of
// a spread; other modes (0, 3) show no choice.
//
// While it is shown the keyboard wizard may answer it (gSelStockDlg): the
// wizard's instrument becomes the result and the picker closes with OK.
#pragma once

#include <vector>

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_edits.h"
#include "controls/xp/xp_radio_button.h"
#include "marketdata/instruments/stkptr.h"
#include "platform/vcl/vcl.h"
#include "shell/frame/window/service_standins.h"

// The result before anything is picked: no market, no class, no index.
// Instrument (0, 0, 0) is a real instrument and must not stand for "none".
STKPTR NoPickedInstrument();

class TSelStockDlg : public TForm, public InstrumentPickerTarget {
 public:
  TSelStockDlg(TComponent* owner, int mode, int initialLine);

  // Refills the block list and selects `initialLine` (line 0 when it is
  // out of range), then lists that block.
  void FillMarketList(int initialLine) override;
  // The wizard's instrument as the result, then OK.
  void TakeWizardInstrument(STKPTR instrument) override;
  void Button1Click();   // OK: closes with mrOk
  void ListBox2Click();  // a block chosen: its members listed
  void ListBox1Click();  // an instrument chosen: the result

  STKPTR Result;
  // The block of each line of the block list, in list order.
  const std::vector<int>& LineBlocks() const { return lineBlocks_; }

  TXPListBox* BlockList;       // left
  TXPListBox* InstrumentList;  // right
  TGroupBox* CoordinateGroup;  // "坐标:"
  TXPRadioButton* RadioButton1;  // "绝对坐标"
  TXPRadioButton* RadioButton2;  // "相对坐标"
  TGroupBox* DataItemGroup;      // "数据项:"
  TXPRadioButton* RadioButton8;  // "开盘价"
  TXPRadioButton* RadioButton9;  // "最高价"
  TXPRadioButton* RadioButton10;  // "最低价"
  TXPRadioButton* RadioButton7;  // "收盘价"
  TGroupBox* TypeGroup;          // "类型:"
  TXPRadioButton* RadioButton3;  // "差价（D1 - D2）"
  TXPRadioButton* RadioButton4;  // "比价（D1 / D2）"
  TXPRadioButton* XPRadioButton1;  // "差价及比价"
  TLabel* HintLabel;
  TXPButton* OkButton;
  TXPButton* CancelButton;

 private:
  std::vector<int> lineBlocks_;
};

// Shows the picker modally over `owner` and registers it in gSelStockDlg
// while it is open; true when the user confirmed a real instrument.
bool RunInstrumentPicker(TComponent* owner, int mode, int initialLine, PickerChoice& choice);

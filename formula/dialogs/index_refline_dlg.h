// TIndexRefLineDlg: "参考线", the up to 16 reference lines of an indicator in
// two grids of eight. OK replaces the indicator's lines with the numbers of
// the cells, or refuses a cell that holds none.
#pragma once

#include "controls/xp/xp_button.h"
#include "controls/xp/xp_string_grid.h"
#include "formula/language/indicator.h"
#include "platform/vcl/vcl.h"

class TIndexRefLineDlg : public TForm {
 public:
  TIndexRefLineDlg(TComponent* owner, CZtIndex* index);

  void Button1Click();

  TPanel* Panel1;
  TXPStringGrid* StringGrid1;
  TXPStringGrid* StringGrid2;
  TXPButton* Button1;
  TXPButton* Button2;

 private:
  CZtIndex* index_;
};

enum class RefLineCell { kEmpty, kNumber, kNotANumber };
// The number in a reference-line cell (blanks only: none), as typed
// (ReadTypedDecimal), with as many decimals as were typed after its point.
RefLineCell ReadRefLineCell(const char* text, double& value, DWORD& decimals);

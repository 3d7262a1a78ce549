// TIndexRefLineDlg: "参考线", the up to 16 reference lines of an indicator in
// two grids of eight. OK replaces the indicator's lines with the values
// read from the cells.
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

// The number in a reference-line cell: from the first digit, sign or point,
// digits with a sign only first and one point. False when there is none.
bool ParseRefLineCell(const char* text, double& value, DWORD& decimals);

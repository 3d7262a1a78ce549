/*
 * Runs the dialog that edits an indicator's reference lines in two grids of eight cells. The
 * constructor copies the lines out of the CZtIndex as text, numbered 1-8 and 9-16, and the grids
 * alone hold the edits from then on. Button1Click reads the cells back through ReadRefLineCell,
 * first to check them and then to store them. The CZtIndex is held by pointer and must outlive the
 * dialog; no other path here writes to it.
 */
#include "formula/dialogs/index_refline_dlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/files/typed_number.h"
#include "foundation/windows/place_control.h"
#include "formula/dialogs/dialog_buttons.h"
#include "formula/dialogs/dialog_values.h"

namespace {

constexpr int kRowsPerGrid = 8;
constexpr size_t kCellChars = 64;

// The header row and the number column are fixed, so values are typed in column 1 from row 1 on.
TXPStringGrid* MakeGrid(TForm* form, TWinControl* parent, int left, int firstNumber) {
  auto* grid = PlaceControl<TXPStringGrid>(form, parent, left, 8, 146, 9 * 19 + 4);
  grid->SetColCount(2);
  grid->SetRowCount(kRowsPerGrid + 1);
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  grid->SetDefaultRowHeight(18);
  grid->SetColWidths(0, 40);
  grid->SetColWidths(1, 100);
  grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing | goAlwaysShowEditor);
  grid->SetCells(0, 0, " 序号");
  grid->SetCells(1, 0, " 值");
  char number[8];
  for (int row = 1; row <= kRowsPerGrid; ++row) {
    // With firstNumber 9, row 1 reads 9 and row 8 reads 16.
    std::snprintf(number, sizeof number, "%4d", firstNumber + row - 1);
    grid->SetCells(0, row, number);
  }
  return grid;
}

}  // namespace

// Leaves value and decimals untouched for a blank cell, and sets decimals for a number alone. Text
// past kCellChars bytes is ignored.
RefLineCell ReadRefLineCell(const char* text, double& value, DWORD& decimals) {
  std::string cell(text, strnlen(text, kCellChars));
  const size_t first = cell.find_first_not_of(" \t");
  if (first == std::string::npos) return RefLineCell::kEmpty;
  cell = cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
  if (!ReadTypedDecimal(cell.c_str(), value)) return RefLineCell::kNotANumber;
  const size_t dot = cell.find('.');
  // "12.50" has 5 characters and its point at 2, which gives 5 - 2 - 1 = 2 decimals; "3." gives 0.
  decimals = dot == std::string::npos ? 0 : static_cast<DWORD>(cell.size() - dot - 1);
  return RefLineCell::kNumber;
}

TIndexRefLineDlg::TIndexRefLineDlg(TComponent* owner, CZtIndex* index) : TForm(owner), index_(index) {
  SetCaption("参考线");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  Font()->SetName("Tahoma");
  SetClientWidth(320);
  SetClientHeight(230);
  Panel1 = PlaceControl<TPanel>(this, this, 0, 0, 320, 190);
  StringGrid1 = MakeGrid(this, Panel1, 8, 1);
  StringGrid2 = MakeGrid(this, Panel1, 166, kRowsPerGrid + 1);
  for (int i = 0; i < index->refLineCount; ++i) {
    // Line index 7 goes to row 8 of the first grid, index 8 to row 1 of the second.
    TXPStringGrid* grid = i < kRowsPerGrid ? StringGrid1 : StringGrid2;
    grid->SetCells(1, i % kRowsPerGrid + 1, FormatDialogValue(index->refLines[i].value).c_str());
  }
  for (TXPStringGrid* grid : {StringGrid1, StringGrid2}) {
    grid->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
      // Keys pressed in a grid go to the grid, so Enter and Escape are passed on to the form's own
      // window.
      if (key == VK_RETURN || key == VK_ESCAPE) PostMessageA(Handle(), WM_KEYDOWN, key, 0);
    };
  }
  const OkCancelButtons buttons = PlaceOkCancel(this, 75, 170, 198, 75, false);
  Button1 = buttons.ok;
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = buttons.cancel;
  Created();
}

void TIndexRefLineDlg::Button1Click() {
  // Every cell is read before the lines are replaced: one that holds no
  // number keeps the dialog open and the old lines.
  for (TXPStringGrid* grid : {StringGrid1, StringGrid2}) {
    for (int row = 1; row <= kRowsPerGrid; ++row) {
      double value = 0;
      DWORD decimals = 0;
      const AnsiString text = grid->Cells(1, row);
      if (ReadRefLineCell(text.c_str(), value, decimals) != RefLineCell::kNotANumber) continue;
      ModalResult = mrNone;
      MessageBoxA(Handle(), NotANumberText(text.c_str()).c_str(), "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
      grid->SetRow(row);
      grid->SetFocus();
      return;
    }
  }
  index_->refLineCount = 0;
  for (TXPStringGrid* grid : {StringGrid1, StringGrid2}) {
    for (int row = 1; row <= kRowsPerGrid; ++row) {
      double value = 0;
      DWORD decimals = 0;
      if (ReadRefLineCell(grid->Cells(1, row).c_str(), value, decimals) == RefLineCell::kNumber)
        index_->AddRefLine(value, decimals);
    }
  }
  ModalResult = mrOk;
}

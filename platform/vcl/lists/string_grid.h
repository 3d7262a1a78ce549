// TStringGrid: a draw grid that keeps a text and an object (not owned) for
// each cell and, with DefaultDrawing, draws the text. The editor edits the
// cell's text. Cells outside the counts read empty and ignore writes; cells
// cut off by smaller counts are gone when the counts grow again.
#pragma once

#include <vector>

#include "platform/vcl/lists/grid.h"

class TStringGrid : public TDrawGrid {
 public:
  explicit TStringGrid(TComponent* owner);
  ~TStringGrid() override;

  AnsiString Cells(int col, int row) const;
  void SetCells(int col, int row, const AnsiString& text);
  TObject* Objects(int col, int row) const;
  void SetObjects(int col, int row, TObject* object);

 protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
  AnsiString GetEditText(int col, int row) override;
  void SetEditText(int col, int row, const AnsiString& value) override;
  void ColumnMoved(int from, int to) override;
  void SizeChanged() override;

 private:
  struct Cell {
    AnsiString text;
    TObject* object = nullptr;
  };
  const Cell* Find(int col, int row) const;
  // Null outside the counts.
  Cell* Make(int col, int row);
  std::vector<std::vector<Cell>> rows_;  // grows as cells are written
};

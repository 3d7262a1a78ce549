// TXPStringGrid: a string grid with TStringGrid's data, scrolling, selection
// and editing that paints itself flat, on the bordered controls' frame:
// light grey lines, fixed cells on FixedColor, the current cell (its row with
// goRowSelect) on the highlight colour with white text. Fixed cells take
// only their size; every scrolled cell takes its size and the line before
// it. Clicks, sizing and scrolling measure the cells the same way.
#pragma once

#include "controls/xp/bordered.h"

class TXPStringGrid : public TBordered<TStringGrid> {
 public:
  explicit TXPStringGrid(TComponent* owner);
  void WndProc(TMessage& message) override;

 protected:
  virtual void OnPaint(HDC dc);
  int LineAfter(bool columns, bool fixedCell) const override;
};

// One direction of a grid: the columns across or the rows down. Internal to
// the grid.
//
// Along the axis come the fixed cells from index 0, then the scrolled cells
// from `first` on; the scrolled cells before `first` are out of view. Each
// cell takes its size plus the pixels of the grid line after it: `fixedLine`
// after a fixed cell, `line` after a scrolled one.
#pragma once

#include <cstddef>
#include <vector>

namespace platform::vcl {

struct PlacedCell {
  int index;
  int start;
};

struct GridAxis {
  std::vector<int> sizes;
  int defaultSize = 0;
  int fixed = 0;
  int first = 0;    // the first scrolled cell shown (LeftCol, TopRow)
  int current = 0;  // the current cell (Col, Row)
  int line = 0;
  int fixedLine = 0;

  int Count() const { return static_cast<int>(sizes.size()); }
  int Size(int i) const { return i >= 0 && i < Count() ? sizes[static_cast<size_t>(i)] : 0; }
  int LineAfter(int i) const { return i < fixed ? fixedLine : line; }
  // The pixels the fixed cells take, their lines included.
  int FixedExtent() const;
  // Where cell i starts in an area `extent` long, or -1 when it is not in view.
  int Start(int i, int extent) const;
  // The cell at pos (a line belongs to the cell before it), or -1.
  int IndexAt(int pos, int extent) const;
  // The scrolled cells from `first` that show whole.
  int FullyVisible(int extent) const;
  // The greatest `first` that still fills the area from there to the last
  // cell (the last cell shows whole when it fits at all).
  int MaxFirst(int extent) const;
  // The first cell to show from so that cell i shows whole, moving as little
  // as possible from `from`.
  int FirstShowing(int i, int from, int extent) const;
  // The scrolled cells a page moves by: those that show whole, at least one.
  int PageCells(int extent) const;
  // The cells in view, in order (fixed ones first), with where each starts.
  std::vector<PlacedCell> InView(int extent) const;
  // Resizes to `count` cells; new cells take the default size.
  void Resize(int count);
};

}  // namespace platform::vcl

/*
 * Stores a text and an object per grid cell, in rows that grow only as far as cells are written.
 * Reads go through Find, which gives null for a cell not stored, and so appear blank; writes go
 * through Make, which enlarges the storage but refuses cells outside the grid. ColumnMoved and
 * SizeChanged keep the storage in step with the grid.
 */
#include "platform/vcl/lists/string_grid.h"

#include "platform/vcl/graphics/canvas.h"

namespace {

// Where the default drawing puts a cell's text.
constexpr int kTextIndent = 2;

}  // namespace

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

TStringGrid::~TStringGrid() = default;

const TStringGrid::Cell* TStringGrid::Find(int col, int row) const {
  if (row < 0 || col < 0 || static_cast<size_t>(row) >= rows_.size()) return nullptr;
  const std::vector<Cell>& cells = rows_[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < cells.size() ? &cells[static_cast<size_t>(col)] : nullptr;
}

// Making column 5, row 2 in an empty store creates rows 0 to 2 and gives row 2 six cells. The
// pointer holds only until the storage is next resized.
TStringGrid::Cell* TStringGrid::Make(int col, int row) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return nullptr;
  if (static_cast<size_t>(row) >= rows_.size()) rows_.resize(static_cast<size_t>(row) + 1);
  std::vector<Cell>& cells = rows_[static_cast<size_t>(row)];
  if (static_cast<size_t>(col) >= cells.size()) cells.resize(static_cast<size_t>(col) + 1);
  return &cells[static_cast<size_t>(col)];
}

AnsiString TStringGrid::Cells(int col, int row) const {
  const Cell* cell = Find(col, row);
  return cell ? cell->text : AnsiString();
}

void TStringGrid::SetCells(int col, int row, const AnsiString& text) {
  Cell* cell = Make(col, row);
  // Setting the same text again causes no repaint.
  if (!cell || cell->text == text) return;
  cell->text = text;
  InvalidateCell(col, row);
}

TObject* TStringGrid::Objects(int col, int row) const {
  const Cell* cell = Find(col, row);
  return cell ? cell->object : nullptr;
}

void TStringGrid::SetObjects(int col, int row, TObject* object) {
  if (Cell* cell = Make(col, row)) cell->object = object;
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (DefaultDrawing) {
    const Cell* cell = Find(col, row);
    if (cell && !cell->text.IsEmpty())
      Canvas()->TextRect(rect, rect.Left + kTextIndent, rect.Top + kTextIndent, cell->text);
  }
  // The event comes after the text, so a handler draws over it.
  TDrawGrid::DrawCell(col, row, rect, state);
}

AnsiString TStringGrid::GetEditText(int col, int row) {
  AnsiString text = Cells(col, row);
  if (OnGetEditText) OnGetEditText(this, col, row, text);
  return text;
}

void TStringGrid::SetEditText(int col, int row, const AnsiString& value) {
  SetCells(col, row, value);
  TDrawGrid::SetEditText(col, row, value);
}

void TStringGrid::ColumnMoved(int from, int to) {
  for (std::vector<Cell>& cells : rows_) {
    // Rows may be shorter than the grid, so each is padded to hold both positions. Since the erase
    // comes first, to is the final place: moving 1 to 3 turns A B C D into A C D B.
    size_t needed = static_cast<size_t>(std::max(from, to)) + 1;
    if (cells.size() < needed) cells.resize(needed);
    Cell moved = cells[static_cast<size_t>(from)];
    cells.erase(cells.begin() + from);
    cells.insert(cells.begin() + to, moved);
  }
  TDrawGrid::ColumnMoved(from, to);
}

void TStringGrid::SizeChanged() {
  // Only shrinks, as Make does the growing. Cells cut off are lost, and come back blank if the
  // grid is enlarged again.
  if (rows_.size() > static_cast<size_t>(RowCount())) rows_.resize(static_cast<size_t>(RowCount()));
  for (std::vector<Cell>& cells : rows_)
    if (cells.size() > static_cast<size_t>(ColCount())) cells.resize(static_cast<size_t>(ColCount()));
}

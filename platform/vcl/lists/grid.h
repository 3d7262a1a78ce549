// TDrawGrid: a grid of cells drawn on the control's own window, fixed rows
// and columns at the top and left, the rest scrolled. Cells are painted by
// DrawCell (OnDrawCell); with DefaultDrawing the grid first fills each cell
// (Color, FixedColor, or the highlight for selected cells) and sets the
// canvas font, so the handler draws on a prepared cell.
//
// Columns and rows are counted from 0 and include the fixed ones. The current
// cell (Col, Row) is never fixed; moving it, by the user or in code, asks
// OnSelectCell first and then scrolls it into view. TopRow and LeftCol are the
// first scrolled row and column shown; any change of them runs
// OnTopLeftChanged. Setting them in code keeps them within the counts only,
// while the user's scrolling stops once the last row or column shows.
//
// The user: arrows, Page Up/Down, Home/End (Ctrl: rows) and the wheel move the
// current cell; a click selects a cell; with goColSizing a drag on a column's
// right edge in a fixed row sizes it; with goColMoving a drag of a fixed-row
// cell moves its column (OnColumnMoved); with goEditing F2, a double click,
// a click on the current cell or typing opens the in-place editor, whose every
// change goes to SetEditText. Keys pressed in the editor reach the grid's
// OnKeyDown and OnKeyPress first. Scroll bars are child controls that show
// when there is something to scroll.
#pragma once

#include <vector>

#include "platform/vcl/forms/form.h"
#include "platform/vcl/text/memo.h"
#include "platform/win/input/input_flags.h"

class TScrollBar;
class TInplaceEdit;
namespace platform::vcl {
struct GridAxis;
struct PlacedCell;
}

enum TGridOption : unsigned {
  goFixedVertLine = 1u << 0,
  goFixedHorzLine = 1u << 1,
  goVertLine = 1u << 2,
  goHorzLine = 1u << 3,
  goDrawFocusSelected = 1u << 4,
  goColSizing = 1u << 5,
  goColMoving = 1u << 6,
  goEditing = 1u << 7,
  goTabs = 1u << 8,
  goRowSelect = 1u << 9,
  goAlwaysShowEditor = 1u << 10,
  goThumbTracking = 1u << 11,
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

// A grid's frame: bsSingle is a sunken edge, bsNone none.
using TBorderStyle = TFormBorderStyle;

struct TGridCoord {
  int X = 0;
  int Y = 0;
};
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const AnsiString& Value)>;

class TDrawGrid : public TCustomControl {
 public:
  explicit TDrawGrid(TComponent* owner);
  ~TDrawGrid() override;

  // At least 1. Fewer rows or columns than fixed ones lower the fixed count.
  int ColCount() const;
  void SetColCount(int count);
  int RowCount() const;
  void SetRowCount(int count);
  // At most the count - 1, so that one row and one column can be current.
  int FixedCols() const;
  void SetFixedCols(int count);
  int FixedRows() const;
  void SetFixedRows(int count);
  // Setting a default size gives every column (row) that size.
  int DefaultColWidth() const;
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int height);
  // 0 outside the grid; setting outside the grid does nothing.
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  // The line after each cell, in the directions whose line options are on.
  int GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int width);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions options);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor color);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle style);
  // Takes effect when the window is made.
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);

  int TopRow() const;
  void SetTopRow(int row);
  int LeftCol() const;
  void SetLeftCol(int col);
  int Row() const;
  void SetRow(int row);
  int Col() const;
  void SetCol(int col);
  // The scrolled rows (columns) from TopRow (LeftCol) that show whole.
  int VisibleRowCount() const;
  int VisibleColCount() const;
  // The current cell, or its whole row with goRowSelect.
  TGridRect Selection() const;
  bool EditorMode() const;
  void SetEditorMode(bool on);
  bool DefaultDrawing = true;

  // Client coordinates of a cell shown (whole or in part), lines excluded;
  // an empty rectangle for a cell out of view.
  TRect CellRect(int col, int row) const;
  // The cell at a client point; -1, -1 outside the cells.
  void MouseToCell(int x, int y, int& col, int& row) const;
  TGridCoord MouseCoord(int x, int y) const;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  TMovedEvent OnColumnMoved;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;

  void DefaultHandler(TMessage& message) override;

 protected:
  void Paint() override;
  // Paints one cell after the default filling; runs OnDrawCell.
  virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
  // May the current cell move to (col, row)? Runs OnSelectCell.
  virtual bool SelectCell(int col, int row);
  virtual void TopLeftChanged();
  // The text the editor starts with, and each change the user makes in it.
  virtual AnsiString GetEditText(int col, int row);
  virtual void SetEditText(int col, int row, const AnsiString& value);
  // Column `from` now stands at `to` (widths moved already); runs OnColumnMoved.
  virtual void ColumnMoved(int from, int to);
  // The counts changed; the data of cells beyond them goes.
  virtual void SizeChanged() {}
  // The pixels each cell takes after its size for its grid line, along the
  // columns (vertical lines) or the rows, after a fixed or a scrolled cell:
  // GridLineWidth where a line option of the direction is on. Clicks, sizing
  // and scrolling measure the cells by it. A grid that draws its own lines
  // overrides it and calls Changed from its constructor.
  virtual int LineAfter(bool columns, bool fixedCell) const;
  // The layout changed: cells are measured again, the scroll bars follow and
  // the grid repaints.
  void Changed();
  // Moves a column with its width; the others shift by one.
  void MoveColumn(int from, int to);
  void InvalidateCell(int col, int row);
  void InvalidateRow(int row);

  void CreateParams(DWORD* style, DWORD* exStyle) override;
  TRect FrameInsets() const override;
  bool WantsKey(WORD key) const override;
  void ClientResized() override;
  void BoundsChanged() override;
  void CreateWnd() override;

 private:
  friend class TInplaceEdit;
  enum class Gesture { kNone, kSelecting, kSizing, kMoving };
  using Axis = platform::vcl::GridAxis;

  // Geometry: the area the cells take (the client area less the scroll bars).
  int AreaWidth() const;
  int AreaHeight() const;
  int Scrollable(const Axis& axis, int extent) const;
  void SetCount(Axis& axis, int count);
  void SetFixed(Axis& axis, int count);
  void SetFirst(Axis& axis, int first);
  // One change of the top-left corner, however many of its parts moved.
  void SetTopLeft(int left, int top);
  void Layout();
  void UpdateScrollBar(TScrollBar*& bar, bool shown, const Axis& axis, int extent, bool vertical);
  void BarScrolled(bool vertical, int code, int& pos);
  void ScrollMessage(bool vertical, WPARAM wParam);

  // The current cell moves when OnSelectCell lets it, and the grid scrolls
  // from row `top` (the top row when -1) as little as shows it.
  bool MoveCurrent(int col, int row, int top = -1);
  bool KeyDown(WORD key, TShiftState shift);
  void KeyPress(char key);
  void MouseDown(int x, int y, bool doubleClick);
  void MouseMove(int x, int y);
  void MouseUp(int x, int y);
  void Wheel(int delta);
  // The column whose right edge is at x within the fixed rows, or -1.
  int SizingColumnAt(int x, int y) const;

  void PaintLines(HDC dc, const std::vector<platform::vcl::PlacedCell>& cols,
                  const std::vector<platform::vcl::PlacedCell>& rows, int width, int height);
  void PaintCell(int col, int row, const TRect& rect);

  void ShowEditor();
  void HideEditor();
  void PlaceEditor();
  bool EditorHasFocus() const;

  std::unique_ptr<Axis> cols_;
  std::unique_ptr<Axis> rows_;
  int gridLineWidth_ = 1;
  TGridOptions options_;
  TColor fixedColor_ = clBtnFace;
  TScrollStyle scrollBars_ = ssBoth;
  TBorderStyle borderStyle_ = bsSingle;
  TScrollBar* vbar_ = nullptr;
  TScrollBar* hbar_ = nullptr;
  bool laying_ = false;
  TInplaceEdit* editor_ = nullptr;
  bool editing_ = false;
  Gesture gesture_ = Gesture::kNone;
  int gestureCol_ = -1;
  int gestureStart_ = 0;
  // A press released where the grid never heard it ends as a lost capture
  // does: the column stays where it was.
  platform::InputFlag gestureHeld_{"grid drag", [this] { return gesture_ != Gesture::kNone; }, [this] {
    gesture_ = Gesture::kNone;
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  }};
};

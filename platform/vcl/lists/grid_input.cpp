// The grid's keys, mouse and wheel, and its in-place editor.
#include <algorithm>
#include <cstdlib>

#include "platform/vcl/lists/grid.h"
#include "platform/vcl/lists/grid_axis.h"
#include "platform/vcl/lists/grid_editor.h"

namespace {

// How far from a column's right edge a press still sizes the column.
constexpr int kSizingSlack = 2;

}  // namespace

bool TDrawGrid::WantsKey(WORD key) const {
  if (key == VK_TAB) return (options_ & goTabs) != 0;
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

void TDrawGrid::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_KEYDOWN:
      if (KeyDown(static_cast<WORD>(message.WParam), KeyShiftState())) return;
      break;
    case WM_CHAR:
      KeyPress(static_cast<char>(message.WParam));
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      MouseDown(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam), message.Msg == WM_LBUTTONDBLCLK);
      return;
    case WM_RBUTTONDOWN:
      // The right button takes the keyboard too (the grid keeps it once its
      // context menu or a dialog from there is gone), but starts no gesture.
      if (!Focused() && !EditorHasFocus() && CanFocus()) SetFocus();
      break;
    case WM_MOUSEMOVE:
      MouseMove(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
      return;
    case WM_LBUTTONUP:
      MouseUp(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
      return;
    case WM_CAPTURECHANGED:
      // Capture taken by another window ends the gesture: a column being moved stays put, while a
      // width already dragged remains.
      if (reinterpret_cast<HWND>(message.LParam) != Handle()) gesture_ = Gesture::kNone;
      break;
    case WM_MOUSEWHEEL:
      Wheel(GET_WHEEL_DELTA_WPARAM(message.WParam));
      message.Result = 0;
      return;
    case WM_VSCROLL:
    case WM_HSCROLL:
      ScrollMessage(message.Msg == WM_VSCROLL, message.WParam);
      message.Result = 0;
      return;
    case WM_SETCURSOR:
      if (LOWORD(message.LParam) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(Handle(), &p);
        // While sizing, the pointer may run ahead of the edge, so the gesture alone keeps the
        // sizing cursor.
        if (gesture_ == Gesture::kSizing || SizingColumnAt(p.x, p.y) >= 0) {
          ::SetCursor(CursorHandle(crSizeWE));
          message.Result = TRUE;
          return;
        }
      }
      break;
    case WM_SETFOCUS:
      InvalidateCell(Col(), Row());
      if ((options_ & goEditing) && (options_ & goAlwaysShowEditor)) ShowEditor();
      break;
    case WM_KILLFOCUS:
      InvalidateCell(Col(), Row());
      break;
  }
  TCustomControl::DefaultHandler(message);
}

// Returns true for a key the grid handles even if the current cell could not move; the editor
// relies on this to decide whether the key still edits its text.
bool TDrawGrid::KeyDown(WORD key, TShiftState shift) {
  int page = rows_->PageCells(AreaHeight());
  bool ctrl = shift & ssCtrl;
  bool rowSelect = options_ & goRowSelect;
  switch (key) {
    case VK_UP: MoveCurrent(Col(), Row() - 1); return true;
    case VK_DOWN: MoveCurrent(Col(), Row() + 1); return true;
    case VK_LEFT:
      if (rowSelect) SetLeftCol(std::max(LeftCol() - 1, FixedCols()));
      else MoveCurrent(Col() - 1, Row());
      return true;
    case VK_RIGHT:
      // Stops where the last column shows. A LeftCol set further in code comes back to that limit.
      if (rowSelect) SetLeftCol(std::min(LeftCol() + 1, std::max(cols_->MaxFirst(AreaWidth()), FixedCols())));
      else MoveCurrent(Col() + 1, Row());
      return true;
    case VK_PRIOR:
    case VK_NEXT: {
      int step = key == VK_PRIOR ? -page : page;
      int last = std::max(rows_->MaxFirst(AreaHeight()), FixedRows());
      // The top row moves by the same step, so the current cell keeps its place in view where it
      // can. The upper bound includes TopRow because code may have set it past `last`: with last
      // 15, TopRow 18 and step 5 the top stays 18 rather than jumping back.
      MoveCurrent(Col(), Row() + step, std::clamp(TopRow() + step, FixedRows(), std::max(last, TopRow())));
      return true;
    }
    case VK_HOME:
      if (ctrl || rowSelect) MoveCurrent(Col(), FixedRows());
      else MoveCurrent(FixedCols(), Row());
      return true;
    case VK_END:
      if (ctrl || rowSelect) MoveCurrent(Col(), RowCount() - 1);
      else MoveCurrent(ColCount() - 1, Row());
      return true;
    case VK_TAB:
      if (!(options_ & goTabs)) return false;
      // Tab runs on to the next row's first scrolled column and Shift+Tab back to the previous
      // row's last one. At either end of the grid the key is still used up.
      if (shift & ssShift) {
        if (Col() > FixedCols()) MoveCurrent(Col() - 1, Row());
        else if (Row() > FixedRows()) MoveCurrent(ColCount() - 1, Row() - 1);
      } else {
        if (Col() < ColCount() - 1) MoveCurrent(Col() + 1, Row());
        else if (Row() < RowCount() - 1) MoveCurrent(FixedCols(), Row() + 1);
      }
      return true;
    case VK_F2:
      if (!(options_ & goEditing)) return false;
      ShowEditor();
      return true;
    case VK_RETURN:
      if (!(options_ & goEditing)) return false;
      if (!editing_) ShowEditor();
      else if (options_ & goAlwaysShowEditor) editor_->SelectAll();
      else HideEditor();
      return true;
    case VK_ESCAPE:
      if (!editing_) return false;
      editor_->Revert();
      if (options_ & goAlwaysShowEditor) editor_->SelectAll();
      else HideEditor();
      return true;
  }
  return false;
}

void TDrawGrid::KeyPress(char key) {
  // Control characters are left out, as KeyDown deals with Enter, Esc and Tab. Without the cast,
  // characters above 127 could compare as negative and be dropped.
  if (!(options_ & goEditing) || static_cast<BYTE>(key) < ' ') return;
  // Typing over a cell starts editing with what was typed.
  if (!editing_ || !EditorHasFocus()) {
    ShowEditor();
    if (!editor_ || !editor_->HandleAllocated()) return;
    // The typed character replaces the old text, but the editor's loaded text is untouched, so Esc
    // can still bring it back.
    editor_->SetText(AnsiString());
  }
  SendMessageA(editor_->Handle(), WM_CHAR, static_cast<BYTE>(key), 0);
}

int TDrawGrid::SizingColumnAt(int x, int y) const {
  if (!(options_ & goColSizing)) return -1;
  int row = rows_->IndexAt(y, AreaHeight());
  if (row < 0 || row >= FixedRows()) return -1;
  int width = AreaWidth();
  for (int col = 0; col < ColCount(); ++col) {
    int start = cols_->Start(col, width);
    // Columns scrolled out before LeftCol also give -1, so the search has to go on past them.
    if (start < 0) continue;
    int edge = start + cols_->Size(col);
    // A column starting at 50 with size 64 and a line of 1 is caught from 112 to 117. The first
    // match wins, so a column of width 0 right after it is caught only at 118.
    if (x >= edge - kSizingSlack && x <= edge + cols_->LineAfter(col) + kSizingSlack) return col;
    if (start > x + kSizingSlack) break;
  }
  return -1;
}

void TDrawGrid::MouseDown(int x, int y, bool doubleClick) {
  if (!Focused() && !EditorHasFocus() && CanFocus()) SetFocus();
  // Tested before the cell under the pointer, because the slack reaches into the neighbouring
  // column.
  if (int col = SizingColumnAt(x, y); col >= 0) {
    gesture_ = Gesture::kSizing;
    gestureCol_ = col;
    // The x at which the width would be 0: a press at 113 on a column 64 wide stores 49, and a
    // move to 133 then gives 84.
    gestureStart_ = x - cols_->Size(col);
    SetCapture(Handle());
    return;
  }
  TGridCoord cell = MouseCoord(x, y);
  if (cell.X < 0) return;
  if (cell.Y < FixedRows()) {
    if ((options_ & goColMoving) && cell.X >= FixedCols()) {
      gesture_ = Gesture::kMoving;
      gestureCol_ = cell.X;
      SetCapture(Handle());
    }
    return;
  }
  if (cell.X < FixedCols()) return;
  // Must be read before MoveCurrent, after which the clicked cell is the current one anyway.
  bool again = cell.X == Col() && cell.Y == Row();
  if (!MoveCurrent(cell.X, cell.Y)) return;
  gesture_ = Gesture::kSelecting;
  SetCapture(Handle());
  if ((options_ & goEditing) && (again || doubleClick || (options_ & goAlwaysShowEditor))) ShowEditor();
}

void TDrawGrid::MouseMove(int x, int y) {
  switch (gesture_) {
    case Gesture::kSizing:
      SetColWidths(gestureCol_, std::max(x - gestureStart_, 0));
      if (editing_) PlaceEditor();
      return;
    case Gesture::kSelecting: {
      TGridCoord cell = MouseCoord(x, y);
      // A point outside the cells gives -1 and fails both tests, so dragging out of the grid
      // leaves the current cell alone.
      if (cell.X >= FixedCols() && cell.Y >= FixedRows()) MoveCurrent(cell.X, cell.Y);
      return;
    }
    default: return;
  }
}

void TDrawGrid::MouseUp(int x, int y) {
  // Copied and cleared first, since ReleaseCapture sends WM_CAPTURECHANGED, which resets the
  // gesture before the call returns.
  Gesture ended = gesture_;
  gesture_ = Gesture::kNone;
  if (GetCapture() == Handle()) ReleaseCapture();
  if (ended != Gesture::kMoving) return;
  int to = cols_->IndexAt(x, AreaWidth());
  // Dropped left of the grid, the column goes to LeftCol; past the last column, to the end. The
  // height of the drop does not matter.
  if (to < 0) to = x < 0 ? LeftCol() : ColCount() - 1;
  to = std::max(to, FixedCols());
  if (to != gestureCol_) MoveColumn(gestureCol_, to);
}

void TDrawGrid::Wheel(int delta) {
  // Part of a notch is discarded: with 120 to a notch, a delta of 300 moves two rows and 60 none.
  // A refused move ends the loop.
  for (int notches = std::abs(delta) / WHEEL_DELTA; notches > 0; --notches)
    if (!MoveCurrent(Col(), Row() + (delta > 0 ? -1 : 1))) break;
}

// ---- the editor

bool TDrawGrid::EditorMode() const { return editing_; }

void TDrawGrid::SetEditorMode(bool on) {
  if (on) ShowEditor();
  else if (!(options_ & goAlwaysShowEditor)) HideEditor();
}

bool TDrawGrid::EditorHasFocus() const { return editor_ && editor_->Focused(); }

void TDrawGrid::ShowEditor() {
  if (!(options_ & goEditing)) return;
  if (!editor_) {
    editor_ = new TInplaceEdit(this);
    editor_->SetVisible(false);
    editor_->SetParent(this);
    editor_->Font()->Assign(Font());
  }
  // Set before PlaceEditor, which does nothing while editing_ is false.
  editing_ = true;
  PlaceEditor();
  // The editor takes the keyboard only from the grid, so opening it in code does not pull the
  // focus from another control.
  if ((Focused() || EditorHasFocus()) && editor_->Visible() && editor_->CanFocus()) editor_->SetFocus();
}

void TDrawGrid::HideEditor() {
  if (!editing_) return;
  editing_ = false;
  // Asked before hiding, since a hidden editor no longer has the focus to hand back.
  bool hadFocus = EditorHasFocus();
  editor_->SetVisible(false);
  if (hadFocus && CanFocus()) SetFocus();
}

void TDrawGrid::PlaceEditor() {
  if (!editing_ || !editor_) return;
  TRect r = CellRect(Col(), Row());
  // When the cell is out of view the editor is hidden but editing_ stays true, so a later call can
  // show it again once the cell is back.
  if (r.Width() <= 0 || r.Height() <= 0) {
    bool hadFocus = EditorHasFocus();
    editor_->SetVisible(false);
    if (hadFocus && CanFocus()) SetFocus();
    return;
  }
  editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // Each placing asks the grid for the text again and selects it, also after a mere change of
  // width. Loading before showing keeps the previous cell's text from appearing.
  editor_->Load(GetEditText(Col(), Row()));
  editor_->SetVisible(true);
}

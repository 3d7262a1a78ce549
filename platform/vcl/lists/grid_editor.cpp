/*
 * Offers the grid each key before the edit sees it and reports text changes back to the grid. A
 * key passes through the grid's handler, which may change or clear it, then to the grid itself if
 * KeyForGrid picks it, and what the grid declines goes on to the edit. Changes are stored under
 * the grid's current cell, so Load must follow a move before the user types again.
 */
#include "platform/vcl/lists/grid_editor.h"

#include <QLineEdit>

#include "platform/vcl/lists/grid.h"

TInplaceEdit::TInplaceEdit(TDrawGrid* grid) : TEdit(grid), grid_(grid) {
  TabStop = false;
  AutoSelect = false;
}

void TInplaceEdit::WidgetCreated() {
  TEdit::WidgetCreated();
  static_cast<QLineEdit*>(Widget())->setFrame(false);
}

void TInplaceEdit::Load(const AnsiString& text) {
  loaded_ = text;
  // Keeps a Change raised by SetText from writing the loaded text back as a user's edit. Revert
  // sets no such flag, so its change does reach the grid.
  loading_ = true;
  SetText(text);
  loading_ = false;
  SelectAll();
}

void TInplaceEdit::Change() {
  if (!loading_) grid_->SetEditText(grid_->Col(), grid_->Row(), Text());
  TEdit::Change();
}

bool TInplaceEdit::WantsKey(WORD key) const {
  switch (key) {
    case VK_RETURN: case VK_ESCAPE: case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: return true;
    case VK_TAB: return (grid_->Options() & goTabs) != 0;
  }
  return false;
}

bool TInplaceEdit::KeyForGrid(WORD key) const {
  switch (key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_RETURN: case VK_ESCAPE: case VK_F2: return true;
    case VK_TAB: return (grid_->Options() & goTabs) != 0;
    // Left and Right leave the cell only from the ends of the text.
    case VK_LEFT: return SelLength() == 0 && SelStart() == 0;
    case VK_RIGHT: return SelLength() == 0 && SelStart() == Text().Length();
  }
  return false;
}

void TInplaceEdit::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_KEYDOWN: {
      WORD key = static_cast<WORD>(message.WParam);
      TShiftState shift = KeyShiftState();
      if (grid_->OnKeyDown) grid_->OnKeyDown(grid_, key, shift);
      if (!key) return;
      if (KeyForGrid(key) && grid_->KeyDown(key, shift)) return;
      // The handler may have put another key in place of the one pressed, and the edit must act on
      // that one.
      message.WParam = key;
      break;
    }
    case WM_CHAR: {
      char c = static_cast<char>(message.WParam);
      if (grid_->OnKeyPress) grid_->OnKeyPress(grid_, c);
      // Enter, Esc and Tab were the grid's keys.
      if (!c || c == '\r' || c == '\x1b' || c == '\t') return;
      // The cast to BYTE keeps a character above 127 from being sign-extended where char is
      // signed.
      message.WParam = static_cast<BYTE>(c);
      break;
    }
  }
  TEdit::DefaultHandler(message);
}

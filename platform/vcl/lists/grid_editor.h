// TInplaceEdit: the grid's cell editor, an edit without a frame laid over the
// current cell. Internal to the grid. Keys go to the grid's OnKeyDown and
// OnKeyPress first; the keys that move between cells, Enter and Esc then go
// to the grid; the rest edit the text. Every change of the text goes to the
// grid's SetEditText.
#pragma once

#include "platform/vcl/controls/edit.h"

class TDrawGrid;

class TInplaceEdit : public TEdit {
 public:
  explicit TInplaceEdit(TDrawGrid* grid);
  // Shows text without telling the grid; Revert goes back to it.
  void Load(const AnsiString& text);
  void Revert() { SetText(loaded_); }
  void DefaultHandler(TMessage& message) override;

 protected:
  void WidgetCreated() override;
  bool WantsKey(WORD key) const override;
  void Change() override;

 private:
  bool KeyForGrid(WORD key) const;
  TDrawGrid* grid_;
  bool loading_ = false;
  AnsiString loaded_;
};

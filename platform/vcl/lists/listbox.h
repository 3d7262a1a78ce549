// TListBox: a list of texts to pick from. OnClick runs when the user picks an
// item with the mouse or the arrow keys (not when ItemIndex is set in code).
// Moving its scroll bars sends it WM_VSCROLL and WM_HSCROLL (code, position),
// with SB_ENDSCROLL once the thumb is let go.
//
// With Style lbOwnerDrawFixed every item is ItemHeight pixels high and is
// drawn by OnDrawItem on Canvas, which comes with the list's font and the
// item's background colour (the highlight for a selected item) set; without
// OnDrawItem the text is drawn. Columns > 0 lays the items out in that many
// columns, top to bottom, scrolling sideways.
//
// Scrolling goes through WM_VSCROLL (WM_HSCROLL with columns) and its SB_
// codes: the user's scroll bar and wheel send them to the window, and a
// message sent with them scrolls the list.
#pragma once

#include <memory>

#include "platform/vcl/lists/item_strings.h"
#include "platform/vcl/lists/owner_draw.h"
#include "platform/vcl/controls/widget_control.h"

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

class TListBox : public TWidgetControl {
 public:
  explicit TListBox(TComponent* owner);
  ~TListBox() override;
  TStrings* Items() { return &items_; }
  int Count() const { return items_.Count(); }
  void Clear() { items_.Clear(); }

  // -1: none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int SelCount() const;
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool multiSelect);
  bool Sorted() const { return items_.Sorted; }
  // Sorting an unsorted list reorders it once.
  void SetSorted(bool sorted);
  // The first item shown.
  int TopIndex() const;
  void SetTopIndex(int index);
  int ItemHeight() const;
  // Owner-drawn lists only; at least 1.
  void SetItemHeight(int height);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style);
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  // The item at p (client coordinates), or -1.
  int ItemAtPos(TPoint p) const;
  // Client coordinates of an item; empty when there is no such item.
  TRect ItemRect(int index) const;
  TCanvas* Canvas() { return canvas_.get(); }
  TDrawItemEvent OnDrawItem;

  void DefaultHandler(TMessage& message) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void WidgetCreated() override;
  void ClientResized() override;
  bool ForwardsKey(WORD key) const override;
  // Draws item index; the default fills the rectangle and writes the text.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);

 private:
  void ApplyLayout();
  void PaintItem(HDC dc, int index, const TRect& rect, TOwnerDrawState state);
  bool Scroll(TMessage& message);
  void SendScroll(UINT msg, int code, int pos);
  int ItemsPerColumn() const;
  TItemStrings items_;
  int itemIndex_ = -1;
  bool multiSelect_ = false;
  TListBoxStyle style_ = lbStandard;
  int itemHeight_ = 16;
  int columns_ = 0;
  std::unique_ptr<TCanvas> canvas_;
};

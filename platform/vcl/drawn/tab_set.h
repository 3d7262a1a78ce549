// TTabSet: a strip of slanted tabs hanging from its top edge, as under a grid.
// Selecting a tab, by a click or by setting TabIndex in code, first runs
// OnChange with the new index, which may refuse it (AllowChange = false).
// The selected tab is filled with SelectedColor and opens into the area above;
// the others are filled with UnselectedColor. Tabs that do not fit start
// from FirstIndex, and two scroll buttons at the right end move it.
#pragma once

#include <functional>

#include "platform/vcl/core/strings.h"
#include "platform/vcl/controls/wincontrol.h"

using TTabChangeEvent = std::function<void(TObject* Sender, int NewTab, bool& AllowChange)>;

class TTabSet : public TCustomControl {
 public:
  explicit TTabSet(TComponent* owner);
  ~TTabSet() override;

  TStrings* Tabs() { return &tabs_; }
  int TabIndex() const { return tabIndex_; }
  // -1 or a tab index; the tab is scrolled into view.
  void SetTabIndex(int index);
  TColor SelectedColor() const { return selectedColor_; }
  void SetSelectedColor(TColor color);
  TColor UnselectedColor() const { return unselectedColor_; }
  void SetUnselectedColor(TColor color);
  TColor BackgroundColor() const { return Color(); }
  void SetBackgroundColor(TColor color) { SetColor(color); }
  int FirstIndex() const { return firstIndex_; }
  void SetFirstIndex(int index);

  // The tab's outline box in client coordinates; empty while it is scrolled away.
  TRect ItemRect(int index);
  // The tab at p, or -1.
  int ItemAtPos(TPoint p);
  // True while the tabs need the scroll buttons.
  bool Scrolling();

  TTabChangeEvent OnChange;

 protected:
  void Paint() override;
  void Dispatch(TMessage& message) override;

 private:
  int TabWidth(int index);
  int StripRight();
  int LastVisible();
  TRect ScrollButton(int which);
  void PaintTab(int index, bool selected);
  TStringList tabs_;
  int tabIndex_ = -1;
  int firstIndex_ = 0;
  TColor selectedColor_ = clBtnFace;
  TColor unselectedColor_ = clWindow;
};

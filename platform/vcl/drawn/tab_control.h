// TCustomTabControl: a row of tabs along the top over a framed page area,
// drawn by the control. A click on a tab, or Left/Right while the control has
// the focus, asks OnChanging (which may refuse), selects the tab and runs
// OnChange; selecting in code runs neither. Tabs that do not fit the width
// are cut off at the right edge.
//
// TTabControl: the tabs are the lines of Tabs; the control holds whatever
// child controls the form puts in its DisplayRect.
#pragma once

#include <functional>

#include "platform/vcl/core/strings.h"
#include "platform/vcl/controls/wincontrol.h"

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TCustomTabControl : public TCustomControl {
 public:
  explicit TCustomTabControl(TComponent* owner);

  // The selected tab, -1 for none.
  virtual int TabIndex() const = 0;
  // Tab `index` in client coordinates (right and bottom excluded); an empty
  // rectangle outside 0..tab count - 1. The selected tab is drawn 2 pixels
  // larger on each side than its rectangle.
  TRect TabRect(int index);
  // The tab at (x, y), or -1.
  int IndexOfTabAt(int x, int y);
  // The area inside the frame, where the pages or child controls go.
  TRect DisplayRect();

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  virtual int TabCount() const = 0;
  virtual AnsiString TabCaption(int index) const = 0;
  // Selects tab `index` for the user, without asking or telling anyone.
  virtual void SelectTab(int index) = 0;
  // OnChanging's answer, and OnChange.
  virtual bool CanChange();
  virtual void Change();
  // The user picks tab `index`.
  void UserSelects(int index);
  // Tabs came, went or changed their captions.
  virtual void TabsChanged() { Invalidate(); }

  void Paint() override;
  void Dispatch(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  bool WantsKey(WORD key) const override { return key == VK_LEFT || key == VK_RIGHT; }

 private:
  int TabHeight();
  void PaintTab(int index, bool selected);
};

class TTabControl : public TCustomTabControl {
 public:
  explicit TTabControl(TComponent* owner);
  ~TTabControl() override;
  TStrings* Tabs() { return &tabs_; }
  int TabIndex() const override { return tabIndex_; }
  // -1 or a tab's index; anything else is ignored.
  void SetTabIndex(int index);

 protected:
  int TabCount() const override { return tabs_.Count(); }
  AnsiString TabCaption(int index) const override { return tabs_.Get(index); }
  void SelectTab(int index) override { SetTabIndex(index); }

 private:
  TStringList tabs_;
  int tabIndex_ = -1;
};

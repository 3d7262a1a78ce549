// TPageControl and TTabSheet: pages stacked in the control's display area,
// one shown at a time, each with a tab captioned with the page's Caption.
// A page joins a control with SetPageControl (or SetParent) and takes the
// display area as its bounds; the first page to join becomes the active one.
// A page whose TabVisible is false has no tab but can still be made active in
// code (TabIndex is then -1).
//
// The active page's OnShow runs when it becomes active while the control has
// its window, and when the control's window is made with it active; the page
// left gets OnHide. OnChanging and OnChange run for the user's choices only.
// Removing the active page activates the next one without events.
#pragma once

#include <vector>

#include "platform/vcl/drawn/tab_control.h"

class TPageControl;

class TTabSheet : public TCustomControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* control);
  void SetParent(TWinControl* parent) override;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool visible);
  // Position among the control's pages, -1 without a control.
  int PageIndex() const;
  void SetPageIndex(int index);
  // Position among the visible tabs, -1 when the tab is hidden.
  int TabIndex() const;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  void TextChanged() override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

class TPageControl : public TCustomTabControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Null outside 0..PageCount()-1.
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const { return activePage_; }
  // A page of this control, or null for none.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index) { SetActivePage(Pages(index)); }
  // The next (or previous) page with a visible tab after current, wrapping.
  TTabSheet* FindNextPage(TTabSheet* current, bool forward, bool checkTabVisible) const;
  void SelectNextPage(bool forward) { SetActivePage(FindNextPage(activePage_, forward, true)); }

  int TabIndex() const override;

 protected:
  int TabCount() const override;
  AnsiString TabCaption(int index) const override;
  void SelectTab(int index) override;
  void TabsChanged() override;
  void FontChanged() override;
  void Resize() override;
  void CreateWnd() override;

 private:
  friend class TTabSheet;
  void ActivatePage(TTabSheet* page, bool notify);
  void AddPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void MovePage(TTabSheet* page, int index);
  void PlacePages();
  TTabSheet* VisibleTab(int index) const;
  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};

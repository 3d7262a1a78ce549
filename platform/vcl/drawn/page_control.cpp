/*
 * Keeps a list of pages of which at most one is shown, and keeps the tabs in step with it. Page
 * and control point at each other: pageControl_ is set in AddPage and cleared in RemovePage,
 * together with the entry in pages_. Changes of the active page go through ActivatePage, which
 * swaps visibility and runs OnHide and OnShow. Tabs are numbered by visible pages only, so a tab
 * index must go through VisibleTab to find its page. Changes to the list, captions, font or size
 * place the pages again before the base class reacts.
 */
#include "platform/vcl/drawn/page_control.h"

#include <algorithm>

TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner) { SetVisible(false); }

// Leaves the list first, so the control keeps no pointer to a destroyed page. When the control
// went first, its destructor has already cleared pageControl_.
TTabSheet::~TTabSheet() {
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control) { SetParent(control); }

// The page leaves its old control before the parent changes. Setting the same control again
// therefore moves the page to the end of the list. Under a parent that is not a page control it
// belongs to none.
void TTabSheet::SetParent(TWinControl* parent) {
  if (pageControl_) pageControl_->RemovePage(this);
  TCustomControl::SetParent(parent);
  if (auto* control = dynamic_cast<TPageControl*>(Parent())) control->AddPage(this);
}

void TTabSheet::SetTabVisible(bool visible) {
  if (visible == tabVisible_) return;
  tabVisible_ = visible;
  if (pageControl_) pageControl_->TabsChanged();
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
  if (pageControl_) pageControl_->MovePage(this, index);
}

// Counts the visible tabs before this page: with pages A, B (hidden) and C, page C has page index
// 2 but tab index 1.
int TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  int index = 0;
  for (TTabSheet* page : pageControl_->pages_) {
    if (page == this) return index;
    if (page->tabVisible_) ++index;
  }
  return -1;
}

void TTabSheet::TextChanged() {
  if (pageControl_) pageControl_->TabsChanged();
}

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

TPageControl::~TPageControl() {
  // The pages go with the control; they must not call back into it.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePage(TTabSheet* page) { ActivatePage(page, true); }

// A page of another control is ignored, and the page already active causes no events. activePage_
// changes before the handlers run, so OnHide already sees the new page as active. The new page is
// shown before the old one is hidden, so the area is not empty in between.
void TPageControl::ActivatePage(TTabSheet* page, bool notify) {
  if (page && page->pageControl_ != this) return;
  if (page == activePage_) return;
  TTabSheet* old = activePage_;
  activePage_ = page;
  if (page) {
    page->SetBoundsRect(DisplayRect());
    page->SetVisible(true);
    page->BringToFront();
  }
  if (old) {
    old->SetVisible(false);
    if (notify && HandleAllocated() && old->OnHide) old->OnHide(old);
  }
  Invalidate();
  if (notify && page && HandleAllocated() && page->OnShow) page->OnShow(page);
}

// Looks at n pages, ending with `current` itself, so a lone match is returned as its own
// successor. An unknown or null `current` starts at the first page going forward and at the last
// going back. Adding n keeps the remainder positive: back from 0 of 3 gives 2.
TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool forward, bool checkTabVisible) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  auto at = std::find(pages_.begin(), pages_.end(), current);
  int start = at == pages_.end() ? (forward ? n - 1 : 0) : static_cast<int>(at - pages_.begin());
  for (int step = 1; step <= n; ++step) {
    TTabSheet* page = pages_[static_cast<size_t>(((start + (forward ? step : -step)) % n + n) % n)];
    if (!checkTabVisible || page->tabVisible_) return page;
  }
  return nullptr;
}

// The index counts down on visible pages only; a negative or too large one finds null.
TTabSheet* TPageControl::VisibleTab(int index) const {
  for (TTabSheet* page : pages_)
    if (page->tabVisible_ && index-- == 0) return page;
  return nullptr;
}

int TPageControl::TabIndex() const { return activePage_ ? activePage_->TabIndex() : -1; }

int TPageControl::TabCount() const {
  return static_cast<int>(std::count_if(pages_.begin(), pages_.end(), [](TTabSheet* p) { return p->tabVisible_; }));
}

AnsiString TPageControl::TabCaption(int index) const {
  TTabSheet* page = VisibleTab(index);
  return page ? page->Caption() : AnsiString();
}

void TPageControl::SelectTab(int index) { SetActivePage(VisibleTab(index)); }

// Owner and list entry come first because ActivatePage turns away pages that are not this
// control's.
void TPageControl::AddPage(TTabSheet* page) {
  page->pageControl_ = this;
  pages_.push_back(page);
  page->SetBoundsRect(DisplayRect());
  if (!activePage_) {
    SetActivePage(page);
  } else {
    page->SetVisible(false);
  }
  TabsChanged();
}

// The successor is chosen while the page is still in the list, since the search starts from its
// place. If the page is its own successor, no other tab is left and none becomes active.
void TPageControl::RemovePage(TTabSheet* page) {
  if (page->pageControl_ != this) return;
  if (page == activePage_) {
    TTabSheet* next = FindNextPage(page, true, true);
    // Pages go while their form is being destroyed: no events then.
    ActivatePage(next == page ? nullptr : next, false);
  }
  std::erase(pages_, page);
  page->pageControl_ = nullptr;
  TabsChanged();
}

// The index counts places after the page was taken out: moving A of A, B, C to 2 gives B, C, A.
// Values out of range go to the nearest end.
void TPageControl::MovePage(TTabSheet* page, int index) {
  auto at = std::find(pages_.begin(), pages_.end(), page);
  if (at == pages_.end()) return;
  pages_.erase(at);
  index = std::clamp(index, 0, PageCount());
  pages_.insert(pages_.begin() + index, page);
  TabsChanged();
}

void TPageControl::PlacePages() {
  TRect r = DisplayRect();
  for (TTabSheet* page : pages_) page->SetBoundsRect(r);
}

void TPageControl::TabsChanged() {
  PlacePages();
  TCustomTabControl::TabsChanged();
}

void TPageControl::FontChanged() {
  PlacePages();
  TCustomTabControl::FontChanged();
}

void TPageControl::Resize() {
  PlacePages();
  TCustomTabControl::Resize();
}

// ActivatePage runs no OnShow while the window is missing; the page made active before then gets
// it here.
void TPageControl::CreateWnd() {
  TCustomTabControl::CreateWnd();
  if (activePage_ && activePage_->OnShow) activePage_->OnShow(activePage_);
}

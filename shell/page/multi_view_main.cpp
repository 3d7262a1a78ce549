/*
 * Runs a page whose client area is cut into cells by a split tree, one view to a cell. Mouse input
 * on the page's own surface drags cell borders, while posted messages carrying a view pointer ask
 * to split, close, maximise, step back or change content. Both routes change the tree, which calls
 * back into PlaceView and FillPlaceholder to position views or make them. The view list, the
 * active view and the maximised view are shared state that must agree with the tree after each
 * change. A drag holds a raw node pointer, so splitting, closing, maximising and replacing end the
 * drag first.
 */
#include "shell/page/multi_view_main.h"

#include <algorithm>
#include <cstring>

#include "foundation/windows/own_messages.h"
#include "marketdata/custom_messages.h"
#include "marketdata/theme.h"
#include "shell/page/file_names.h"
#include "shell/page/file_reader.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/page/messages.h"
#include "shell/page/transp_wnd.h"
#include "shell/view/command.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"

void (*gViewActivated)(TMultiViewChild* view) = nullptr;
// Asked when the page closes, not cached; while it is null the page counts as not auto-saved.
bool (*gAutoSavePage)() = nullptr;

namespace {

constexpr char kDefaultPageFile[] = "..\\CFG\\Default.ppg";
constexpr char kDefaultPageName[] = "Default";
constexpr char kTooSmall[] = "已有窗口太小，无法切分。  ";
constexpr char kTooManyCells[] = "页面的窗口已切分到最多，无法再切分。  ";
// The limits apply to the cell before the split: at exactly 100 high it may still be split, into
// halves of about 50.
constexpr int kSplitMinHeight = 100;
constexpr int kSplitMinWidth = 200;
// With an inset of 2 and a shrink of 5, a view leaves 2 pixels free at the left and top and 3 at
// the right and bottom. In a cell 100 wide at x 0 it covers 2 to 96, so the two-pixel active frame
// stays visible.
constexpr int kViewInset = 2;
constexpr int kViewShrink = 5;

// The kinds that ShowInLinkedViews hands a record to, and between which GoBack carries the
// navigation position.
bool NavigatingKind(int kind) { return kind == VIEW_KIND_TREND || kind == VIEW_KIND_KLINE || kind == VIEW_KIND_F10; }

// Horizontal means the edge moves along x; the boundary line itself is upright.
bool HorizontalEdge(int edge) { return edge == kEdgeLeft || edge == kEdgeRight; }

// The view's box shows `to` in place of `from` (maximise and restore).
void SwapBoxCommand(TMultiViewChild* view, int from, int to) {
  // Only a box whose first command is `from` is changed, so repeating a call has no effect.
  if (!view->CmdBox || view->CmdBox->Command(0) != from) return;
  view->CmdBox->SetCommand(0, to);
  view->CmdBox->Refresh();
}

}  // namespace

TMultiViewMain::TMultiViewMain(TWinControl* owner, int openMode, const char* pageFile)
    : TForm(owner), openMode_(openMode) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-12);
  // The default mode ignores pageFile. In file mode a null or empty name makes FormCreate read the
  // last page instead.
  pageFile_ = openMode == kPageDefault ? kDefaultPageName : (pageFile ? pageFile : "");
  // In the program's MDI frame the page is its one maximised child;
  // elsewhere a child window filling its owner.
  if (TForm::MDIFrame() && TForm::MDIFrame() == owner) {
    SetFormStyle(fsMDIChild);
    SetWindowState(wsMaximized);
  } else {
    SetParent(owner);
    FitToParent();
  }
  overlay_ = new TTranspWnd(this);
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
}

// A page closes before another opens in its place and when the frame closes:
// with "自动保存页面(&A)" checked it is saved into its own file first. The
// frame deletes the page after the close.
void TMultiViewMain::FormClose(TCloseAction& action) {
  if (gAutoSavePage && gAutoSavePage()) (void)SavePage(kSavePageIfOwnFile);  // tells the user of a failure itself
  // caHide leaves the object alive for the frame's delete; caFree would have the form free itself
  // as well.
  action = caHide;
}

TMultiViewMain::~TMultiViewMain() {
  // Set before EndDrag, which would otherwise lay out and repaint views that are about to be
  // deleted.
  destroying_ = true;
  EndDrag();
  // The views go while the page's members still exist, because each one takes itself off the view
  // list as it is destroyed.
  DestroyTree(tree_.top());
  tree_.Clear();
}

void TMultiViewMain::CreateParams(DWORD* style, DWORD* exStyle) {
  TForm::CreateParams(style, exStyle);
  // An MDI child keeps the styles of the base class. Otherwise they are replaced outright, and
  // WS_CLIPCHILDREN keeps the page's background fill from painting over the views.
  if (FormStyle() == fsMDIChild) return;
  *style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  *exStyle = 0;
}

void TMultiViewMain::FormCreate() {
  if (openMode_ == kPageNew) {
    ViewRecord blank;
    TMultiViewChild* view = AddView(tree_.root(), blank, 1.0f, kSplitLeft);
    view->Activate();
    return;
  }
  if (openMode_ == kPageDefault) {
    LoadPageFile(kDefaultPageFile);
    return;
  }
  // One byte longer than the copy limit and zeroed, because strncpy writes no terminator when the
  // name fills the limit.
  char path[kPageFileSize + 1] = {};
  if (pageFile_.Length() > 0) {
    std::strncpy(path, pageFile_.c_str(), kPageFileSize);
  } else {
    ReadLastPage(path);
  }
  // Covers an empty path and a file that does not exist; one that exists but cannot be used is
  // left to LoadPageFile.
  if (!path[0] || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) std::strcpy(path, kDefaultPageFile);
  LoadPageFile(path);
}

// Compares addresses without touching the object, so it can be asked about a view that has already
// been deleted.
bool TMultiViewMain::HasView(const TMultiViewChild* view) const {
  return view && std::find(views_.begin(), views_.end(), view) != views_.end();
}

void TMultiViewMain::AddToViewList(TMultiViewChild* view) { views_.push_back(view); }

// A closed view passes through here twice, from CloseView and then from its own destructor; the
// second pass finds nothing to remove. Clearing both pointers keeps them from outliving the view.
void TMultiViewMain::RemoveFromViewList(TMultiViewChild* view) {
  std::erase(views_, view);
  if (active_ == view) active_ = nullptr;
  if (maximised_ == view) maximised_ = nullptr;
}

TMultiViewChild* TMultiViewMain::AddView(MVNODE& node, const ViewRecord& record, float ratio, int split) {
  TMultiViewChild* view = CreateViewForKind(this, &record, nullptr, nullptr);
  // Read before the tree changes the node. A node that already has a view is being split, so its
  // old frame must be repainted.
  const bool wasLeaf = node.view != nullptr;
  tree_.AddView(node, view, ratio, split);
  if (wasLeaf) Invalidate();
  return view;
}

void TMultiViewMain::PlaceView(MVNODE& node) {
  // While a view is maximised the others must stay hidden, so a layout pass places nothing here;
  // LayoutAll sizes the maximised view itself.
  if (maximised_) return;
  TMultiViewChild* view = node.view;
  view->SetBounds(node.x + kViewInset, node.y + kViewInset, node.width - kViewShrink, node.height - kViewShrink);
  view->SetVisible(true);
  // Posted, not sent, so the load starts after the layout pass has finished. Each layout posts it
  // again for as long as Loaded is false.
  if (!view->Loaded) PostMessageA(view->Handle(), WM_VIEW_FIRST_LOAD, 0, 0);
}

// With no cell data or history handed over, the new view makes its own, as befits a new cell.
void TMultiViewMain::FillPlaceholder(MVNODE& node) { node.view = CreateViewForKind(this, nullptr, nullptr, nullptr); }

void TMultiViewMain::LayoutAll() {
  // A tree being built from a file has nodes whose views are still being
  // made: no layout may take them for placeholders.
  if (building_) return;
  // The tree is laid out even under a maximised view, so the cells follow the new client size and
  // are ready for the restore.
  tree_.LayoutAll(ClientWidth(), ClientHeight(), *this);
  if (maximised_) {
    maximised_->SetBounds(kViewInset, kViewInset, ClientWidth() - kViewShrink, ClientHeight() - kViewShrink);
    if (!maximised_->Loaded) PostMessageA(maximised_->Handle(), WM_VIEW_FIRST_LOAD, 0, 0);
  }
}

void TMultiViewMain::Resize() {
  TForm::Resize();
  if (destroying_) return;
  EndDrag();
  LayoutAll();
  Invalidate();
}

void TMultiViewMain::DrawFrame(HDC dc, const RECT& r, COLORREF color, bool doubled) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  if (doubled) {
    // FrameRect draws a border one unit thick, so the second pixel of a doubled frame is another
    // rectangle one pixel further in.
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FrameRect(dc, &inner, brush);
  }
  DeleteObject(brush);
}

void TMultiViewMain::PaintFrames(HDC dc) {
  tree_.ForEachLeaf([&](MVNODE& node) {
    const bool active = node.view == active_;
    DrawFrame(dc, RECT{node.x, node.y, node.x + node.width, node.y + node.height},
              gColorTable[active ? kColorActiveCellFrame : kColorCellFrame], active);
  });
}

void TMultiViewMain::Paint() {
  HDC dc = Canvas()->Handle();
  RECT client{0, 0, ClientWidth(), ClientHeight()};
  HBRUSH fill = CreateSolidBrush(gColorTable[kColorPageBackground]);
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  if (maximised_) {
    DrawFrame(dc, client, gColorTable[kColorActiveCellFrame], true);
  } else {
    PaintFrames(dc);
  }
}

void TMultiViewMain::PaintPendingAndOthers(TMultiViewChild* loading) {
  UpdateWindow(Handle());
  // UpdateWindow paints synchronously while the loop holds an iterator into the view list, so a
  // view's painting must not add or remove views. The HandleAllocated test avoids creating a
  // window merely to paint it.
  for (auto it = views_.rbegin(); it != views_.rend(); ++it)
    if (*it != loading && (*it)->HandleAllocated()) UpdateWindow((*it)->Handle());
}

void TMultiViewMain::SetActiveView(TMultiViewChild* view) {
  // A null view or the one already active changes nothing, not even the focus.
  if (!view || view == active_) return;
  if (TMultiViewChild* old = active_) {
    old->Active = false;
    old->OnDeactivated();
  }
  active_ = view;
  view->Active = true;
  view->OnActivated();
  Invalidate();
  // The view must be visible before SetFocus, since a hidden control cannot take the focus.
  view->SetVisible(true);
  view->SetFocus();
}

void TMultiViewMain::SplitView(TMultiViewChild* view, int split) {
  if (maximised_) return;
  // Ends the drag before the cell is looked up, as that lays the page out and can change both the
  // node and its size.
  EndDrag();
  MVNODE* cell = view->Cell();
  if (!cell) return;
  const bool tooSmall = split == kSplitBottom ? cell->height < kSplitMinHeight : cell->width < kSplitMinWidth;
  if (tooSmall) {
    MessageBoxA(gMainFrameWnd, kTooSmall, "提示", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  // A page is split no further than its file can be read back: a split adds
  // two nodes one level below the cell.
  if (PageTree::DepthOf(*cell) + 1 > kMaxPageDepth || tree_.NodeCount() + 2 > kMaxPageNodes) {
    MessageBoxA(gMainFrameWnd, kTooManyCells, "提示", MB_OK | MB_ICONERROR | MB_TOPMOST);
    return;
  }
  ViewRecord blank;
  AddView(*cell, blank, 0.5f, split);
  // The view that was split stays the active one, not the new blank cell.
  view->Activate();
  // The cell is now the inner node above both halves, so laying out its subtree is enough.
  tree_.LayoutNode(*cell, true, true, *this);
  Invalidate();
}

// Frees a view together with its cell's history and cell data, so it is only for a cell that is
// going away; ReplaceView passes both on to the new view instead. The pointers are cleared before
// WM_CLOSE is sent, so a close handler meets null rather than freed memory.
void TMultiViewMain::DeleteCell(TMultiViewChild* view) {
  delete view->History;
  delete view->CellData;
  view->History = nullptr;
  view->CellData = nullptr;
  SendMessageA(view->Handle(), WM_CLOSE, 0, 0);
  delete view;
}

void TMultiViewMain::CloseView(TMultiViewChild* view) {
  EndDrag();
  MVNODE* leaf = view->Cell();
  // A leaf directly under the root is the page's only cell and is kept, so a page does not lose
  // its last view.
  if (!leaf || leaf->parent == &tree_.root()) return;
  // Activated as a click does: the frame's tools then follow the kind of view now active.
  if (view == active_ && views_.size() > 1) (view == views_[0] ? views_[1] : views_[0])->Activate();
  // The view hears of its close once the page is laid out without it.
  const bool wasMaximised = view == maximised_;
  MVNODE* parent = tree_.CloseLeaf(leaf);
  // Clears maximised_ when it names this view, which is why wasMaximised is taken beforehand.
  RemoveFromViewList(view);
  if (wasMaximised) {
    maximised_ = nullptr;
    for (TMultiViewChild* v : views_) v->SetVisible(true);
    LayoutAll();
  } else if (parent) {
    tree_.LayoutNode(*parent, true, true, *this);
  }
  DeleteCell(view);
  Invalidate();
}

void TMultiViewMain::MaximizeView(TMultiViewChild* view, bool on) {
  EndDrag();
  if (on) {
    if (view == maximised_) return;
    // Maximising can pass straight from one view to another. The previous one loses its flag and
    // its restore button here and is hidden by the loop below.
    if (TMultiViewChild* previous = maximised_) {
      previous->Maximised = false;
      SwapBoxCommand(previous, kCmdRestore, kCmdMaximize);
    }
    maximised_ = view;
    view->Maximised = true;
    SwapBoxCommand(view, kCmdMaximize, kCmdRestore);
    for (TMultiViewChild* v : views_)
      if (v != view) v->SetVisible(false);
    view->SetBounds(kViewInset, kViewInset, ClientWidth() - kViewShrink, ClientHeight() - kViewShrink);
    view->SetVisible(true);
    if (!view->Loaded) PostMessageA(view->Handle(), WM_VIEW_FIRST_LOAD, 0, 0);
    if (view != active_) view->Activate();
  } else {
    if (view != maximised_) return;
    SwapBoxCommand(view, kCmdRestore, kCmdMaximize);
    view->Maximised = false;
    // Cleared before LayoutAll, because PlaceView does nothing while a view is maximised.
    maximised_ = nullptr;
    for (TMultiViewChild* v : views_) v->SetVisible(true);
    LayoutAll();
  }
  Invalidate();
}

// Puts a new view into the cell on the old one's cell data and history, then closes the old view,
// files its record in the history and deletes it. The old pointer is dead on return, so callers go
// on with the returned view; null means nothing was replaced.
TMultiViewChild* TMultiViewMain::ReplaceView(MVNODE& cell, const ViewRecord& record, bool store) {
  TMultiViewChild* old = cell.view;
  if (!old) return nullptr;
  // Ending a drag lays the page out, which may move the view to another node.
  EndDrag();
  MVNODE* leaf = tree_.FindLeaf(old);
  if (!leaf) return nullptr;
  MVNODE& node = *leaf;
  // Must come before the new view is made, since that view is given the same cell data.
  if (store) StoreViewState(old);
  // A kind outside the table gets a quote list with its defaults.
  TMultiViewChild* fresh = IsViewKind(record.attr.kind)
                               ? CreateViewForKind(this, &record, old->CellData, old->History)
                               : CreateViewOfKind(VIEW_KIND_REPORT, this, nullptr, old->CellData, old->History);
  // The linked state and request tag stay with the cell across a change of content.
  fresh->Linked = old->Linked;
  fresh->RequestTag = old->RequestTag;
  node.view = fresh;
  const bool wasActive = old == active_;
  if (wasActive) {
    // Cleared so that SetActiveView does not call OnDeactivated on the view being replaced.
    active_ = nullptr;
    old->Active = false;
    SetActiveView(fresh);
    // The frame's tools follow the kind of view now active, as after a click.
    if (gViewActivated) gViewActivated(fresh);
  }
  if (old == maximised_) {
    old->Maximised = false;
    maximised_ = fresh;
    fresh->Maximised = true;
    SwapBoxCommand(fresh, kCmdMaximize, kCmdRestore);
    // LayoutNode would not size the new view here, since PlaceView skips placement while a view is
    // maximised.
    LayoutAll();
  } else {
    tree_.LayoutNode(node, true, true, *this);
  }
  SendMessageA(old->Handle(), WM_CLOSE, 0, 0);

  ViewHistory& history = *old->History;
  // Removes the newest record of the old view's kind before its current one is added; for an
  // intraday chart the tick mode must match too. With quote list, K-line, minute chart in the
  // history, leaving a K-line gives quote list, minute chart, K-line.
  for (int i = history.GetCount() - 1; i >= 0; --i) {
    const VIEW_ATTR_12& kept = history.GetData()[i];
    if (kept.kind != old->Attr.kind) continue;
    if (kept.kind == VIEW_KIND_TREND && kept.TickMode() != old->Attr.TickMode()) continue;
    history.RemoveAt(i, 1);
    break;
  }
  // At 20 records the 5 oldest go, so the history continues with 16 after the add.
  if (history.GetCount() >= kMaxHistory) history.RemoveAt(0, kHistoryDropped);
  history.Add(old->Attr);
  delete old;
  if (gMainFrameWnd) SetActiveWindow(gMainFrameWnd);
  Invalidate();
  return fresh;
}

void TMultiViewMain::ShowContent(TMultiViewChild* view, UINT message, WPARAM wParam) {
  // The quote list is also the answer to any page message without a case below.
  int target = VIEW_KIND_REPORT;
  bool tick = false;
  switch (message) {
    case WM_PAGE_SHOW_TICK: target = VIEW_KIND_TREND; tick = true; break;
    case WM_PAGE_SHOW_MINUTE: target = VIEW_KIND_TREND; break;
    case WM_PAGE_SHOW_KLINE: target = VIEW_KIND_KLINE; break;
    case WM_PAGE_SHOW_F10: target = VIEW_KIND_F10; break;
    case WM_PAGE_SHOW_NEWS: target = VIEW_KIND_NEWS; break;
    default: break;
  }
  // Switching an intraday chart between its modes, and the day it shows, are
  // the chart's own commands.
  if (view->Attr.kind == target) {
    auto* chart = dynamic_cast<ViewCommandTarget*>(view);
    // A kind that is already shown has nothing to switch unless it is the intraday chart.
    if (!chart || target != VIEW_KIND_TREND) return;
    if (view->Attr.TickMode() != tick) chart->RunViewCommand(kCmdToggleTickMode, 0);
    if (message == WM_PAGE_SHOW_MINUTE && wParam) chart->RunViewCommand(kCmdShowDay, static_cast<LPARAM>(wParam));
    return;
  }
  MVNODE* cell = view->Cell();
  if (!cell) return;
  ViewRecord record;
  bool found = false;
  // Searched from the newest, so the cell returns to the settings it last had for this kind. Tick
  // mode is not compared; a wrong mode is put right by the message posted at the end.
  for (int i = view->History->GetCount() - 1; i >= 0 && !found; --i) {
    if (view->History->GetData()[i].kind != target) continue;
    record.attr = view->History->GetData()[i];
    found = true;
  }
  if (!found) SetViewAttrDefaults(target, &record.attr);
  // The old settings are kept but the current instrument and block replace the recorded ones. A
  // blank cell has none to pass on.
  if (view->Attr.kind != VIEW_KIND_NONE) {
    record.attr.instrument = view->Attr.instrument;
    record.attr.currentBlock = view->Attr.currentBlock;
  }
  TMultiViewChild* fresh = ReplaceView(*cell, record, true);
  // The new chart takes the mode and the day after its first load.
  if (fresh && fresh->Attr.kind == VIEW_KIND_TREND && (fresh->Attr.TickMode() != tick || wParam))
    PostMessageA(Handle(), message, wParam, reinterpret_cast<LPARAM>(fresh));
}

void TMultiViewMain::GoBack(TMultiViewChild* view) {
  MVNODE* cell = view->Cell();
  if (!cell) return;
  ViewHistory& history = *view->History;
  ViewRecord record;
  if (history.GetCount() == 0) {
    // With no history, going back leads to a default quote list, and from a quote list there is
    // nowhere further to go.
    if (view->Attr.kind == VIEW_KIND_REPORT) return;
    SetViewAttrDefaults(VIEW_KIND_REPORT, &record.attr);
    record.attr.instrument = view->Attr.instrument;
  } else {
    // The record gone back to leaves the history before the replacement:
    // when it has the current view's kind, the replacement would take it
    // out itself, and dropping two records afterwards lost an older one.
    history.GetLast(record.attr);
    history.RemoveLast(1);
    // Between two charts or F10 views the current position is kept rather than the recorded one. A
    // quote list takes over the current instrument only when it is of the same market.
    if (record.attr.kind != VIEW_KIND_REPORT && NavigatingKind(record.attr.kind) && NavigatingKind(view->Attr.kind)) {
      record.navigation = view->Navigation;
      record.attr.SetNavigationPosition(view->Attr.NavigationPosition());
    } else if (record.attr.kind == VIEW_KIND_REPORT && record.attr.instrument.market == view->Attr.instrument.market) {
      record.attr.instrument = view->Attr.instrument;
    }
  }
  // The record the replacement added for the view gone from the cell.
  TMultiViewChild* fresh = ReplaceView(*cell, record, true);
  // Without this, going back again would return to the view just left. With A and B in the history
  // of view C, all of different kinds, B is taken out, the replacement adds C, and removing C
  // leaves A.
  if (fresh) fresh->History->RemoveLast(1);
}

TMultiViewChild* TMultiViewMain::FindView(int kind, bool any) const {
  if (active_ && active_->Attr.kind == kind && (any || active_->Linked)) return active_;
  for (TMultiViewChild* view : views_)
    if (view->Attr.kind == kind && (any || view->Linked)) return view;
  return nullptr;
}

int TMultiViewMain::ShowInLinkedViews(const ViewRecord& record, bool maximise) {
  int result = 0;
  bool maximisePosted = false;
  // A copy is walked, so a change to the view list during Notify does not upset the loop. The
  // views still to come must not be deleted meanwhile.
  for (TMultiViewChild* view : std::vector<TMultiViewChild*>(views_)) {
    if (!NavigatingKind(view->Attr.kind) || !view->Linked) continue;
    // Each view gets its own copy, so whatever Notify writes through the address does not reach
    // the next view.
    ViewRecord handed = record;
    view->Notify(1, record.attr.instrument.Packed(), static_cast<int>(record.attr.currentBlock),
                 reinterpret_cast<LPARAM>(&handed));
    if (maximise && !maximisePosted && view != maximised_) {
      // Posted so that views are hidden and resized only after the loop, and for one view at most.
      PostMessageA(Handle(), WM_PAGE_MAXIMIZE_VIEW, 0, reinterpret_cast<LPARAM>(view));
      maximisePosted = true;
    }
    result = view->Attr.kind == VIEW_KIND_F10 ? 0 : 1;
  }
  return result;
}

void TMultiViewMain::DestroyTree(MVNODE* node) {
  if (!node) return;
  // Gathered first so that no view is deleted during the tree walk. The nodes keep their old view
  // pointers afterwards, so the tree must be cleared before it is used again.
  std::vector<TMultiViewChild*> cells;
  tree_.ForEachLeaf([&](MVNODE& leaf) { cells.push_back(leaf.view); });
  for (TMultiViewChild* view : cells) DeleteCell(view);
}

RECT TMultiViewMain::CellRect(const TMultiViewChild* view) {
  const MVNODE* cell = tree_.FindLeaf(view);
  return cell ? RECT{cell->x, cell->y, cell->x + cell->width, cell->y + cell->height} : RECT{};
}

bool TMultiViewMain::SetEdgeCursor(int x, int y) {
  int edge = kEdgeNone;
  // A maximised view covers the cells, so no edge can be grabbed and the cursor stays the default.
  if (!maximised_) edge = tree_.HitTestEdge(tree_.root(), x, y).edge;
  const TCursor cursor = edge == kEdgeNone ? crDefault : HorizontalEdge(edge) ? crSizeWE : crSizeNS;
  TControl::SetCursor(cursor);
  return edge != kEdgeNone;
}

// Needs dragNode_ to be set. The bar lies at the drag point on one axis and spans the dragged node
// on the other.
void TMultiViewMain::ShowDragBar() {
  const MVNODE& node = *dragNode_;
  if (HorizontalEdge(dragEdge_)) {
    overlay_->ShowBar(true, dragPoint_.x, node.y, node.y + node.height);
  } else {
    overlay_->ShowBar(false, dragPoint_.y, node.x, node.x + node.width);
  }
}

void TMultiViewMain::MouseDown(int x, int y) {
  if (maximised_ || dragging_) return;
  const PageTree::Hit hit = tree_.HitTestEdge(tree_.root(), x, y);
  if (!hit.node) return;
  dragPoint_ = POINT{x, y};
  dragEdge_ = hit.edge;
  dragNode_ = hit.node;
  dragging_ = true;
  ShowDragBar();
  // With the capture, moves and the button-up still arrive when the pointer leaves the page.
  SetCapture(Handle());
}

void TMultiViewMain::MouseMove(int x, int y, WPARAM keys) {
  if (!dragging_) {
    SetEdgeCursor(x, y);
    return;
  }
  // The boundary moves only with the left button alone; another button, Shift or Ctrl halts it
  // without ending the drag.
  if ((keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) != MK_LBUTTON) return;
  const bool horizontal = HorizontalEdge(dragEdge_);
  const int delta = horizontal ? x - dragPoint_.x : y - dragPoint_.y;
  if (delta == 0) return;
  // The root's edges are the page border. Pulling one inward creates a new cell: from the left
  // edge, 30 pixels to the right gives a delta of 30 and asks for a cell of that size.
  if (dragNode_ == &tree_.root()) {
    const bool inward = (dragEdge_ == kEdgeLeft || dragEdge_ == kEdgeTop) ? delta > 0 : delta < 0;
    if (!inward || maximised_) return;
    MVNODE* placeholder = tree_.DragOutCell(dragEdge_, delta > 0 ? delta : -delta, *this);
    if (!placeholder) return;
    // From here on it is an ordinary boundary drag. A cell pulled out of the left border is now
    // held by its right edge, and the drag point is set on that edge, not on the pointer.
    dragNode_ = placeholder;
    dragEdge_ = OppositeEdge(dragEdge_);
    switch (dragEdge_) {
      case kEdgeRight: dragPoint_ = POINT{placeholder->x + placeholder->width, y}; break;
      case kEdgeLeft: dragPoint_ = POINT{placeholder->x, y}; break;
      case kEdgeBottom: dragPoint_ = POINT{x, placeholder->y + placeholder->height}; break;
      default: dragPoint_ = POINT{x, placeholder->y}; break;
    }
    ShowDragBar();
    return;
  }
  // The tree reports how far the edge really went, and the drag point advances by that much only.
  // If 25 of 40 pixels are granted, the other 15 are still in the next delta, so bar and boundary
  // stay together.
  const int moved = tree_.MoveInnerEdge(*dragNode_, dragEdge_, delta, *this);
  if (moved == 0) return;
  if (horizontal) {
    dragPoint_.x += moved;
  } else {
    dragPoint_.y += moved;
  }
  ShowDragBar();
}

void TMultiViewMain::MouseUp() { EndDrag(); }

void TMultiViewMain::EndDrag() {
  if (!dragging_) return;
  overlay_->HideOverlay();
  // The drag state is cleared before the capture is released and the page laid out, so a nested
  // call returns at once.
  dragging_ = false;
  dragEdge_ = kEdgeNone;
  dragNode_ = nullptr;
  // Asking for Handle() could create a window during destruction, hence the first test; the second
  // leaves another window's capture alone.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  if (destroying_) return;
  LayoutAll();
  Invalidate();
}

void TMultiViewMain::WndProc(TMessage& message) {
  const UINT msg = message.Msg;
  if (OwnMessageFromOtherProgram(msg)) return;
  // This relies on the page messages being numbered without a gap for others. The first-load
  // message falls inside the range but is meant for views, and its LParam holds no view.
  if (msg >= WM_PAGE_MAXIMIZE_VIEW && msg <= WM_PAGE_NEXT_ITEM && msg != WM_VIEW_FIRST_LOAD) {
    // A view posts these about itself; by the time one arrives the view may be gone.
    auto* view = reinterpret_cast<TMultiViewChild*>(message.LParam);
    if (!HasView(view)) return;
    switch (msg) {
      case WM_PAGE_MAXIMIZE_VIEW:
        MaximizeView(view, true);
        if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
        break;
      case WM_PAGE_RESTORE_VIEW:
        MaximizeView(view, false);
        if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
        break;
      case WM_PAGE_SPLIT_H: SplitView(view, kSplitBottom); break;
      case WM_PAGE_SPLIT_V: SplitView(view, kSplitRight); break;
      case WM_PAGE_CLOSE_VIEW:
        // A maximised view has to be restored before a message can close it.
        if (view != maximised_) CloseView(view);
        break;
      case WM_PAGE_BACK: GoBack(view); break;
      case WM_PAGE_PREV_ITEM:
      case WM_PAGE_NEXT_ITEM: {
        // The paging buttons step as the chart's own Shift+Left and Shift+Right.
        WORD key = msg == WM_PAGE_PREV_ITEM ? VK_LEFT : VK_RIGHT;
        if (view->OnKeyDown) view->OnKeyDown(view, key, ssShift);
        break;
      }
      default: ShowContent(view, msg, message.WParam); break;
    }
    return;
  }
  switch (msg) {
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so reporting the background as erased avoids flicker.
      message.Result = 1;
      return;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command internally, so they are masked off.
      // Swallowing restore and minimise keeps the page maximised in the MDI frame.
      if ((message.WParam & 0xFFF0) == SC_RESTORE || (message.WParam & 0xFFF0) == SC_MINIMIZE) return;
      break;
    case WM_KEYDOWN:
      // Keys that reach the page itself are passed on to the active view.
      if (active_) PostMessageA(active_->Handle(), WM_KEYDOWN, message.WParam, message.LParam);
      break;
    case WM_LBUTTONDOWN:
      // The coordinates are signed: under capture a pointer left of the page gives a low word such
      // as 0xFFFB, which must be read as -5.
      MouseDown(static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam)));
      break;
    case WM_MOUSEMOVE:
      MouseMove(static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam)),
                message.WParam);
      break;
    case WM_LBUTTONUP:
      MouseUp();
      break;
    default:
      break;
  }
  TForm::WndProc(message);
}

void TMultiViewMain::FitToParent() {
  if (TWinControl* parent = Parent()) SetBounds(0, 0, parent->ClientWidth(), parent->ClientHeight());
}

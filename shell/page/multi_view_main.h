// TMultiViewMain: the page container, the main frame's one page. Its client
// area is divided into cells by a tree of two-way splits, one view per cell.
// It splits, closes, maximises and restores cells, lets the user drag the
// boundaries between cells and drag new cells out of its border, keeps the
// active view, and switches a cell's content between kinds with a back
// history per cell.
#pragma once

#include <vector>

#include "platform/vcl/vcl.h"
#include "platform/win/input/input_flags.h"
#include "shell/page/multi_view_child.h"
#include "shell/page/save.h"
#include "shell/page/tree.h"

class TTranspWnd;

// Open modes.
constexpr int kPageOpenFile = 0;
constexpr int kPageNew = 1;
constexpr int kPageDefault = 2;

constexpr int kMaxHistory = 20;
constexpr int kHistoryDropped = 5;
constexpr int kPageFileSize = 260;

// The frame's reaction to a view becoming active (tool groups by kind).
extern void (*gViewActivated)(TMultiViewChild* view);
// The frame's "自动保存页面(&A)" check.
extern bool (*gAutoSavePage)();

class TMultiViewMain : public TForm, private LayoutSink {
 public:
  TMultiViewMain(TWinControl* owner, int openMode, const char* pageFile);
  ~TMultiViewMain() override;

  // Opens the content by the open mode (a new blank cell, the default page, or a page file).
  void FormCreate();
  void WndProc(TMessage& message) override;

  PageTree& Tree() { return tree_; }
  const std::vector<TMultiViewChild*>& Views() const { return views_; }
  bool HasView(const TMultiViewChild* view) const;
  TMultiViewChild* ActiveView() const { return active_; }
  TMultiViewChild* MaximisedView() const { return maximised_; }
  const AnsiString& PageFile() const { return pageFile_; }
  TTranspWnd* Overlay() const { return overlay_; }
  bool Dragging() const { return dragging_; }
  // Ends a boundary drag where it stands, as a button-up does; every change
  // of the page ends one first: the node being dragged may not outlive it.
  void EndDrag();

  // Called by the views' constructors and destructors.
  void AddToViewList(TMultiViewChild* view);
  void RemoveFromViewList(TMultiViewChild* view);

  TMultiViewChild* AddView(MVNODE& node, const ViewRecord& record, float ratio, int split);
  TMultiViewChild* ReplaceView(MVNODE& node, const ViewRecord& record, bool store);
  void SetActiveView(TMultiViewChild* view);
  void MaximizeView(TMultiViewChild* view, bool on);
  void CloseView(TMultiViewChild* view);
  void SplitView(TMultiViewChild* view, int split);
  void GoBack(TMultiViewChild* view);
  // The active view when it has that kind (and is linked unless any), else
  // the first such view of the view list.
  TMultiViewChild* FindView(int kind, bool any) const;
  // Offers the record to every linked chart and F10 view; 1 when the last
  // one reached is not an F10 view.
  int ShowInLinkedViews(const ViewRecord& record, bool maximise);
  void LayoutAll();
  // Takes the whole client area of the window it lies in.
  void FitToParent();
  // Builds the page from a page file; a file that cannot be used gives one
  // quote-list cell and the page file "Default".
  void LoadPageFile(const char* path);
  // Saves the page by type (kSavePage, kSavePageAs, kSavePageIfOwnFile).
  [[nodiscard]] SavePageResult SavePage(int type);
  // Copies the view's current state into its cell data before the view is
  // saved or replaced.
  void StoreViewState(TMultiViewChild* view);
  // Paints the page at once and every other view from the last to the first.
  void PaintPendingAndOthers(TMultiViewChild* loading);

 protected:
  void CreateParams(DWORD* style, DWORD* exStyle) override;
  void Paint() override;
  void Resize() override;

 private:
  void FormClose(TCloseAction& action);
  void PlaceView(MVNODE& node) override;
  void FillPlaceholder(MVNODE& node) override;
  void PaintFrames(HDC dc);
  void DrawFrame(HDC dc, const RECT& r, COLORREF color, bool doubled);
  RECT CellRect(const TMultiViewChild* view);
  void ShowContent(TMultiViewChild* view, UINT message, WPARAM wParam);
  void DestroyTree(MVNODE* node);
  void DeleteCell(TMultiViewChild* view);
  void MouseDown(int x, int y);
  void MouseMove(int x, int y, WPARAM keys);
  void MouseUp();
  // The drag bar over the boundary where the drag stands now.
  void ShowDragBar();
  bool SetEdgeCursor(int x, int y);

  PageTree tree_;
  bool dragging_ = false;
  int openMode_;
  POINT dragPoint_{};
  int dragEdge_ = kEdgeNone;
  MVNODE* dragNode_ = nullptr;
  std::vector<TMultiViewChild*> views_;
  TMultiViewChild* active_ = nullptr;
  TMultiViewChild* maximised_ = nullptr;
  AnsiString pageFile_;
  TTranspWnd* overlay_ = nullptr;
  platform::InputFlag dragHeld_{"page boundary drag", [this] { return dragging_; }, [this] { EndDrag(); }};
  bool destroying_ = false;
  bool building_ = false;
};

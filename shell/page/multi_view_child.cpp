/*
 * Base behaviour of a cell's view: it joins its page's list, carries a command box in its corner
 * and paints a hint while it has no kind. The constructor registers the view and shows it; content
 * is loaded later, on the first WM_VIEW_FIRST_LOAD. Commands that change the page's layout are
 * posted to the page with the view as lParam, and activation goes through the page as well. CmdBox
 * may be gone before the view is, so code that runs later tests it first.
 */
#include "shell/page/multi_view_child.h"

#include <string>

#include "foundation/windows/own_messages.h"
#include "marketdata/custom_messages.h"
#include "marketdata/theme.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/mv_cmd_box.h"
#include "shell/page/messages.h"
#include "shell/view/command.h"
#include "shell/view/defaults.h"

namespace {

// Views take tags kRequestTagStep apart, which leaves each a range of its own until the counter
// wraps.
DWORD gNextRequestTag = 1;

constexpr int kHintLeft = 15;
constexpr int kHintTop = 15;
constexpr int kHintRight = 150;
constexpr int kNarrowCell = 180;
constexpr int kHintFrameGap = 5;

// Flips the three colour bytes and leaves the top one: 0x00102030 becomes 0x00EFDFCF.
COLORREF Inverted(COLORREF color) { return color ^ 0x00FFFFFF; }

}  // namespace

// A null `cellData` or `history` gets a new object here; otherwise the view works on the very
// object passed in, not on a copy.
TMultiViewChild::TMultiViewChild(TMultiViewMain* page, MVCDATA_12* cellData, ViewHistory* history)
    : TForm(page),
      Page(page),
      History(history),
      CellData(cellData),
      busyAnswer_([this] { return "a view of kind " + std::to_string(Attr.kind); },
                  [this] {
                    // Cast when asked, not at construction, when the derived part does not exist
                    // yet. A view that takes no commands answers that it is not busy.
                    auto* target = dynamic_cast<ViewCommandTarget*>(this);
                    return target && target->RunViewCommand(kCmdBusy, 0) != 0;
                  }) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-11);
  if (!History) History = new ViewHistory(kHistoryGrowBy);
  if (!CellData) {
    CellData = new MVCDATA_12;
    FillNewCellData(*CellData);
  }
  RequestTag = gNextRequestTag;
  gNextRequestTag += kRequestTagStep;
  Linked = CellData->linked != 0;
  // Until another kind is set, Paint draws the blank cell's hint.
  Attr.kind = VIEW_KIND_NONE;
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  page->AddToViewList(this);
  SetParent(page);
  SetBounds(0, 0, 0, 0);
  BuildMenu();
  const int commands[] = {kCmdMaximize};
  CmdBox = new TMVCmdBox(this, commands, 1);
  CmdBox->background = gColorTable[kColorPageBackground];
  CmdBox->Refresh();
  Show();
}

TMultiViewChild::~TMultiViewChild() {
  delete CmdBox;
  CmdBox = nullptr;
  if (Page) Page->RemoveFromViewList(this);
}

// The base's styles are replaced outright: the form becomes a plain child window inside the page,
// without caption or border.
void TMultiViewChild::CreateParams(DWORD* style, DWORD* exStyle) {
  TForm::CreateParams(style, exStyle);
  *style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  *exStyle = 0;
}

int TMultiViewChild::Notify(int, DWORD, int, LPARAM) { return 0; }

void TMultiViewChild::ApplyColors() {
  if (CmdBox) {
    CmdBox->background = gColorTable[kColorPageBackground];
    CmdBox->Refresh();
  }
  Repaint();
}

MVNODE* TMultiViewChild::Cell() const { return Page ? Page->Tree().FindLeaf(this) : nullptr; }

void TMultiViewChild::FormClose(TCloseAction& action) {
  // Deleted early and set to null, so a later resize or colour change skips it and the
  // destructor's delete does nothing.
  delete CmdBox;
  CmdBox = nullptr;
  action = caHide;  // the page deletes the view
}

void TMultiViewChild::Paint() {
  if (Attr.kind != VIEW_KIND_NONE) {
    TForm::Paint();
    return;
  }
  HDC dc = Canvas()->Handle();
  const COLORREF background = gColorTable[kColorPageBackground];
  RECT client{0, 0, ClientWidth(), ClientHeight()};
  HBRUSH fill = CreateSolidBrush(background);
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  const COLORREF ink = Inverted(background);
  // A cell over 180 wide wraps the hint at 150, a narrower one 30 short of its width: 120 gives
  // 90. Both rules meet at 180.
  RECT text{kHintLeft, kHintTop, ClientWidth() > kNarrowCell ? kHintRight : ClientWidth() - 30, kHintTop};
  HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
  SetTextColor(dc, ink);
  SetBkMode(dc, TRANSPARENT);
  // This call draws nothing: it sets the rectangle's bottom to the wrapped text's height, which
  // the drawing and the frame then use.
  DrawTextA(dc, kBlankHint, -1, &text, DT_WORDBREAK | DT_CALCRECT);
  DrawTextA(dc, kBlankHint, -1, &text, DT_WORDBREAK);
  SelectObject(dc, oldFont);
  RECT frame{text.left - kHintFrameGap, text.top - kHintFrameGap, text.right + kHintFrameGap,
             text.bottom + kHintFrameGap};
  HBRUSH border = CreateSolidBrush(ink);
  FrameRect(dc, &frame, border);
  DeleteObject(border);
}

void TMultiViewChild::WndProc(TMessage& message) {
  if (OwnMessageFromOtherProgram(message.Msg)) return;
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      Activate();
      break;
    case WM_MOVE:
    case WM_SIZE:
      // Keeps the box at the top right, one pixel in from the edge, whatever its number of
      // buttons.
      if (CmdBox) CmdBox->MoveTo(ClientWidth() - kCmdButtonWidth * CmdBox->Count() - 1, 1);
      break;
    case WM_VIEW_FIRST_LOAD:
      if (!Loaded) {
        // Set before loading, so that the same message arriving during LoadContent does not load
        // twice.
        Loaded = true;
        if (Page) Page->PaintPendingAndOthers(this);
        LoadContent();
        // Posted after the load, so the main frame handles it when the content is in place.
        if (gMainFrameWnd) PostMessageA(gMainFrameWnd, WM_REBUILD_SUBSCRIPTION, 0, 0);
      }
      return;
    default:
      break;
  }
  TForm::WndProc(message);
}

void TMultiViewChild::Activate() {
  if (Active) {
    // A view already active needs no change on the page; just these kinds take the keyboard focus
    // again.
    if (Attr.kind == VIEW_KIND_TREND || Attr.kind == VIEW_KIND_KLINE || Attr.kind == VIEW_KIND_RANKING) SetFocus();
  } else if (Page) {
    Page->SetActiveView(this);
    if (gViewActivated) gViewActivated(this);
  }
  // Cleared on every call, whether or not the view was active or has a page.
  gInModal = 0;
}

// Posting lets the click handler return first, since the page may delete this view in answer.
void TMultiViewChild::PostToPage(UINT message) {
  if (Page) PostMessageA(Page->Handle(), message, 0, reinterpret_cast<LPARAM>(this));
}

void TMultiViewChild::NMVCReportClick() { PostToPage(WM_PAGE_SHOW_REPORT); }
void TMultiViewChild::NMVCTickClick() { PostToPage(WM_PAGE_SHOW_TICK); }
void TMultiViewChild::NMVCMinClick() { PostToPage(WM_PAGE_SHOW_MINUTE); }
void TMultiViewChild::NMVCDayClick() { PostToPage(WM_PAGE_SHOW_KLINE); }
void TMultiViewChild::NMVCBGClick() { PostToPage(WM_PAGE_SHOW_F10); }
void TMultiViewChild::NMVCNEWSClick() { PostToPage(WM_PAGE_SHOW_NEWS); }
// The choice is made at the click, so the one button toggles between the two states.
void TMultiViewChild::NMVCZoomClick() { PostToPage(Maximised ? WM_PAGE_RESTORE_VIEW : WM_PAGE_MAXIMIZE_VIEW); }
void TMultiViewChild::NHMVCSplitClick() { PostToPage(WM_PAGE_SPLIT_H); }
void TMultiViewChild::NVMVCSplitClick() { PostToPage(WM_PAGE_SPLIT_V); }
void TMultiViewChild::NMVCCloseClick() { PostToPage(WM_PAGE_CLOSE_VIEW); }

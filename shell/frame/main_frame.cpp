/*
 * Builds the main window, plugs it into the program's global hooks and takes both down again. The
 * constructor makes the controls, then the links and status bar that work on them, and installs
 * the hooks once those exist. Feed replies come back through plain function hooks, which find the
 * frame through gMainFrame and the asking view by its request tag. The first page opens only when
 * the form is shown.
 */
#include "shell/frame/main_frame.h"

#include "platform/vcl/controls/other_programs.h"
#include "shell/frame/window/outside_messages.h"

#include "feed/link/normal_clnt.h"
#include "feed/realtime/quote_change_ring.h"
#include "feed/link/realdata_clnt.h"
#include "feed/realtime/realtime_records.h"
#include "feed/replies/reply_sinks.h"
#include "feed/requests/request_operations.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/theme.h"
#include "foundation/windows/etooltip.h"
#include "shell/entry/advice_hook.h"
#include "shell/entry/block_catalogue.h"
#include "shell/frame/connection/links.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/handlers/commands.h"
#include "shell/menus/menu_bar.h"
#include "shell/commands/smart_kb.h"
#include "shell/commands/set_hotkey_dlg.h"
#include "shell/page/file_names.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/messages.h"
#include "shell/page/save.h"
#include "shell/page/views.h"
#include "shell/view/roads.h"
#include "shell/menus/tool_bar_skin.h"

TMFrame* gMainFrame = nullptr;
LoginRunner gLoginRunner;

namespace {

// Null when the frame, the page or a view with this tag is gone, so a reply that arrives after its
// view closed is dropped by the callers.
TMultiViewChild* ViewWithTag(DWORD tag) {
  TMultiViewMain* page = gMainFrame ? gMainFrame->Page() : nullptr;
  if (!page) return nullptr;
  for (TMultiViewChild* view : page->Views())
    if (view->RequestTag == tag) return view;
  return nullptr;
}

bool FrameMarketRight(int market, int cls) {
  return gMainFrame && gMainFrame->Rights().HasMarketRight(static_cast<unsigned>(market), static_cast<unsigned>(cls));
}

bool FrameNewsRight(DWORD type) { return gMainFrame && gMainFrame->Rights().HasNewsRight(type); }

void SortDataReady(DWORD requester, int number, DWORD extra) {
  // Posted, not sent: the caller goes on at once and the view takes the notice from its message
  // queue.
  if (TMultiViewChild* view = ViewWithTag(requester))
    PostMessageA(view->Handle(), WM_SORT_DATA_READY, static_cast<WPARAM>(number), static_cast<LPARAM>(extra));
}

void RepaintFastChange(DWORD requester) {
  // The cast gives null both for an unknown tag and for a view that is no ViewRoads, so one test
  // covers both.
  if (auto* roads = dynamic_cast<ViewRoads*>(ViewWithTag(requester))) roads->RepaintFastChangeColumn();
}

void RequestMessagesOfClass(int messageClass) { RequestRealtimeMessages(static_cast<DWORD>(messageClass)); }

}  // namespace

TMFrame::TMFrame(TComponent* owner) : TForm(owner) {
  gMainFrame = this;
  TakeFromOtherPrograms(this, FrameTakesFromOtherPrograms);
  BuildComponents();
  BuildMenuBar();
  AttachHandlers();
  UpdateHotkeyCaptions();
  ReadSkinColors();
  links_ = std::make_unique<FrameLinks>(*this, reconnect_);
  // Takes the skin colours, so ReadSkinColors has to run before this.
  statusPanels_ = std::make_unique<FrameStatusBar>(*this, Panel7, skinBackground_, skinBorder_);
  SetPageTitle("▲ 默认页面");
  links_->ShowClockWithoutLink();
  Timer1->OnTimer = [this](TObject*) { Timer1Timer(); };
  OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
  rights_.LoadNewsTypes();
  InstallHooks();
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  OnCreate = [this](TObject*) { FormCreate(); };
  Created();
}

// The page goes first, while the clients and the store still exist, and page_ is cleared so that a
// hook called during the rest finds no view. Members such as links_ and the quote board outlive
// this body, so the hooks that reach them are removed here.
TMFrame::~TMFrame() {
  delete page_;
  page_ = nullptr;
  delete gRealDataClnt;
  gRealDataClnt = nullptr;
  if (gNormalClnt) gNormalClnt->Close();
  delete gNormalClnt;
  gNormalClnt = nullptr;
  delete gAlarm;
  gAlarm = nullptr;
  delete gBlockGroup;
  gBlockGroup = nullptr;
  store_.reset();
  RemoveHooks();
  Application->OnHint = nullptr;
  toolTip_.reset();
  if (gMainFrame == this) gMainFrame = nullptr;
}

void TMFrame::BuildComponents() {
  SetCaption(Application->Title);
  SetBounds(0, 0, 1024, 720);
  Panel9 = new TPanel(this);
  Panel9->SetParent(this);
  Panel9->SetAlign(alTop);
  Panel9->SetHeight(0);
  Panel7 = new TPanel(this);
  Panel7->SetParent(this);
  Panel7->SetAlign(alBottom);
  Panel7->SetHeight(0);
  SetFormStyle(fsMDIForm);
  BuildMainMenu();
  BuildToolBar();
  // The quick-order bar's host, made after the tool bar so that it lies
  // under it; shown by "闪电手".
  Panel4 = new TPanel(this);
  Panel4->SetParent(this);
  Panel4->SetAlign(alTop);
  Panel4->SetHeight(kQuickDealPanelHeight);
  Panel4->SetBevelOuter(bvNone);
  Panel4->SetVisible(false);
  Panel4->OnResize = [this](TObject*) { Panel4Resize(); };
  quoteBoard_ = gMakeQuoteBoard ? gMakeQuoteBoard(this) : nullptr;
  // A missing factory and one that returns null both end in a plain QuoteBoard, so Board() can
  // dereference without a test.
  if (!quoteBoard_) quoteBoard_ = std::make_unique<QuoteBoard>();
  Timer1 = new TTimer(this);
  Timer1->SetEnabled(false);
  Timer1->SetInterval(1000);
  // An empty handler stands in until the constructor has made links_ and sets Timer1Timer.
  Timer1->OnTimer = [](TObject*) {};
}

void TMFrame::ReadSkinColors() {
  constexpr char kSkinIni[] = ".\\skin\\default\\skin.ini";
  // A missing file or key yields the default given here. The numbers are COLORREFs with red in the
  // low byte: 0xC6FDD7 is red D7, green FD, blue C6.
  skinBackground_ = GetPrivateProfileIntA("Color", "Background", 0xFFFFFF, kSkinIni);
  skinHotBackground_ = GetPrivateProfileIntA("Color", "HotBackground", 0xC6FDD7, kSkinIni);
  skinBorder_ = GetPrivateProfileIntA("Color", "Border", 0xBFBFBF, kSkinIni);
  skinCtrlBorder_ = GetPrivateProfileIntA("Color", "CtrlBorder", 0, kSkinIni);
}

void TMFrame::InstallHooks() {
  gMainFrameWnd = Handle();
  gReplySinks.hasMarketRight = FrameMarketRight;
  gReplySinks.sortDataReady = SortDataReady;
  gReplySinks.repaintFastChange = RepaintFastChange;
  gReplySinks.showNote = [](const char* name) {
    if (!gMainFrame) return;
    DeliverReply(gMainFrame->Page(), NoteTextKey(name));
  };
  gNewsRightCheck = FrameNewsRight;
  gRealtimeMessageRequest = RequestMessagesOfClass;
  gAdviceMerge = MergeAdviceIntoCache;
  // Links() dereferences links_, so this hook may be installed only after the constructor has made
  // it.
  gClockMoved = [] {
    if (gMainFrame) gMainFrame->Links().Beat().CheckTradingDay();
  };
  gAutoSavePage = [] { return gMainFrame && gMainFrame->N17->Checked(); };
}

void TMFrame::RemoveHooks() {
  if (gMainFrameWnd == Handle()) gMainFrameWnd = nullptr;
  gReplySinks = ReplySinks{};
  gNewsRightCheck = nullptr;
  gRealtimeMessageRequest = nullptr;
  gAdviceMerge = nullptr;
  gClockMoved = nullptr;
  gAutoSavePage = nullptr;
  // gRebuildPageMenu stands for its whole group: when it is null, the other three are left as they
  // are.
  if (gRebuildPageMenu) {
    gRebuildPageMenu = nullptr;
    gChoosePageName = nullptr;
    gViewActivated = nullptr;
    Application->OnMessage = nullptr;
  }
  delete hotkeySummary_;
  hotkeySummary_ = nullptr;
}

void TMFrame::FormShow() {
  // Showing the form again must not replace the open page, and a frame that is quitting opens
  // none.
  if (quitting_ || page_) return;
  ReplacePage(kPageOpenFile, nullptr);
  // The menu was built before the page opened; the page named last may not
  // have been readable.
  if (IsDefaultPage(page_->PageFile().c_str())) BuildPageMenu(0);
  // Posted so that the follow-up work waits until this handler has returned.
  PostMessageA(Handle(), WM_AFTER_SHOW, 0, 0);
}

void TMFrame::WndProc(TMessage& message) {
  // True means the message is dealt with, and the base form never sees it.
  if (HubMessage(message)) return;
  TForm::WndProc(message);
}

// The frame's creation: the login, then what a session needs, in order.
#include <algorithm>
#include <cstring>
#include <utility>

#include "feed/login/login_dialog.h"
#include "feed/login/session_credentials.h"
#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "formula/store/index_manager.h"
#include "feed/requests/request_operations.h"
#include "marketdata/custom_messages.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/news_index.h"
#include "shell/entry/block_catalogue.h"
#include "shell/frame/connection/links.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/main_frame.h"
#include "shell/dialogs/modal_flag.h"
#include "shell/page/views.h"
#include "shell/entry/user_files.h"
#include "shell/frame/window/window_position.h"

namespace {

constexpr UINT kErrorBox = MB_OK | MB_ICONERROR | MB_TOPMOST;
constexpr char kRealtimeFailed[] = "连接服务器失败，无法取得即时数据。  ";
constexpr char kOfflineWarning[] = "脱机浏览时不会显示即时数据。  ";
constexpr char kDataFailed[] = "初始化数据失败。  ";
constexpr int kAccountFieldRead = 31;
constexpr int kMinQuoteColumns = 1;
constexpr int kMaxQuoteColumns = 3;

// A missing key gives `fallback`, but a value that is not a number, such as "abc", reads as 0, so
// a switch that defaults to 1 is then off.
int ReadUserParameter(const char* key, int fallback) {
  return static_cast<int>(GetPrivateProfileIntA("Parameter", key, fallback, UserFile(kUserSettingIni).path));
}

int ShowLoginDialog(TMFrame& frame, BYTE relogin) {
  LoginSteps steps = RealLoginSteps(&frame.DataStore());
  // When CreateQuoteClient returns false the frame is only marked as quitting; RunLogin sees the
  // mark after the dialog ends and returns 0 even for kLoginConnected.
  steps.createQuoteClient = [&frame](bool dataLoaded) {
    if (!CreateQuoteClient(dataLoaded)) frame.SetQuitting();
  };
  TClientRight* dialog = new TClientRight(&frame, relogin, steps);
  if (relogin) {
    dialog->Button3->SetEnabled(false);
    dialog->Button2->SetCaption("取      消");
  }
  gInModal = 1;
  const int result = dialog->ShowModal();
  gInModal = 0;
  delete dialog;
  return result;
}

}  // namespace

// Returns 1 when the session can go on and 0 when the caller must stop; FormCreate builds nothing
// further on 0. gLoginRunner, when set, takes the place of the dialog.
int TMFrame::RunLogin(BYTE relogin) {
  const int result = gLoginRunner ? gLoginRunner(*this, relogin) : ShowLoginDialog(*this, relogin);
  // The account typed in this run, kept whether or not the user saved it: the
  // user's SERVER.INI holds the password only when the save box was ticked.
  SessionAccount(userName_, kAccountFieldRead, password_, kAccountFieldRead);
  switch (result) {
    case kLoginConnected:
      if (gNormalClnt) rights_.Grant(gNormalClnt->Rights().marketRights, gNormalClnt->Rights().newsRights);
      return quitting_ ? 0 : 1;
    case kLoginQuit:
      // Quitting a relogin leaves the running frame open; only the first login closes it.
      if (!relogin) {
        quitting_ = 1;
        // Posted, not sent: the close is handled from the message queue, after this call has
        // returned, and not in the middle of FormCreate.
        PostMessageA(Handle(), WM_CLOSE, 0, 0);
      }
      return 0;
    case kLoginOffline:
      MessageBoxA(Handle(), kOfflineWarning, "警告", MB_OK | MB_ICONWARNING | MB_TOPMOST);
      // A store that already exists is kept. gDataLoadState is read only after this line, so it
      // also covers a store built here; any nonzero value closes the frame, on a relogin too.
      if (!store_) store_.reset(new TDataIO(nullptr));
      if (gDataLoadState != 0) {
        MessageBoxA(Handle(), kDataFailed, "提示", kErrorBox);
        quitting_ = 1;
        PostMessageA(Handle(), WM_CLOSE, 0, 0);
        return 0;
      }
      return 1;
    default:
      return 1;
  }
}

void TMFrame::FormCreate() {
  gIndexManager.Load();
  gNewsIndex.Load();
  char temp[MAX_PATH];
  // GetTempPathA returns the length without the terminator, or the size needed when the buffer is
  // too small. A length of 20 copies 21 bytes; a path that does not fit leaves tempFolder_ as it
  // was.
  const DWORD tempLength = GetTempPathA(sizeof temp, temp);
  if (tempLength > 0 && tempLength <= kTempFolderSize && tempLength < sizeof tempFolder_)
    std::memcpy(tempFolder_, temp, tempLength + 1);
  MenuItem94->SetChecked(true);
  SetWindowState(wsMaximized);
  sortTime_ = static_cast<int>(GetPrivateProfileIntA("Parameter", "SortTime", 30, kProgramSettingIni));
  pageTime_ = static_cast<int>(GetPrivateProfileIntA("Parameter", "PageTime", 15, kProgramSettingIni));
  refreshTime_ = static_cast<int>(GetPrivateProfileIntA("Parameter", "RefreshTime", 30, kProgramSettingIni));
  links_->Beat().SetIntervals({sortTime_, pageTime_, refreshTime_});

  // Cleared before the login, whose modal loop already handles messages: NotifyViews and other
  // handlers test page_ for null.
  page_ = nullptr;
  if (RunLogin(0) == 0) return;

  // Comes before the block menus and before ApplyUserParameters, which looks up a block by name.
  if (!gBlockGroup) gBlockGroup = new TBlockGroup;
  BuildTradingMenu();
  BuildBlockMenu();
  BuildCustomBlockMenu();
  HideToolGroups();
  Timer1->SetEnabled(true);
  Application->OnHint = [this](TObject* sender) { ShowHint(sender); };
  ConnectRealtime();
  BuildColorMenu();
  BuildZoneMenu();
  ApplyUserParameters();
  SetMenuBarCaption();
  BuildWebMenu();
  InstallCommandHooks();
  CreateMenuBarWindow();
  quickDeal_ = gMakeQuickDeal ? gMakeQuickDeal(Panel4->Handle(), WM_QUICK_DEAL) : nullptr;
  // With no factory, or one that returns null, the plain bar stands in, so quickDeal_ is set from
  // here on.
  if (!quickDeal_) quickDeal_ = std::make_unique<QuickDealBar>();
  Panel4Resize();
  if (!gAlarm) gAlarm = gMakeAlarm ? gMakeAlarm(this) : new TAlarm;
  LookUpIndexInstruments();
  if (gNormalClnt) {
    // Marked before the request goes out. Without a request client no news is asked for and the
    // strip stays blank.
    gNewsIndex.fetching = 1;
    RequestNewsList(false, 0);
    statusPanels_->NavigateNewsStrip();
  } else {
    statusPanels_->Navigate("about:blank");
  }
  char userWeb[512];
  GetPrivateProfileStringA("UserInfo", "UserWeb", "", userWeb, sizeof userWeb, "..\\cfg\\usersetting.ini");
  if (userWeb[0]) ShellExecuteA(nullptr, "open", "iexplore.exe", userWeb, nullptr, SW_SHOWMINNOACTIVE);
  RestoreWindowPosition();
  Panel7->SetColor(static_cast<TColor>(skinBackground_));
}

// Without a client, as when browsing offline, this does nothing. A failed connection does not end
// the session.
void TMFrame::ConnectRealtime() {
  if (!gRealDataClnt) return;
  if (!gRealDataClnt->ConnectAndLogin()) {
    MessageBoxA(Handle(), kRealtimeFailed, "网络错误", kErrorBox);
    // Deleted and nulled together, because other code, such as ConnectionLost, tests the pointer
    // to learn whether the link exists.
    delete gRealDataClnt;
    gRealDataClnt = nullptr;
    return;
  }
  // A good connection restores the full count of attempts.
  reconnect_ = kReconnectAttempts;
  ResetClassQuotesOfMarket(-1);
}

void TMFrame::ApplyUserParameters() {
  T1->SetChecked(ReadUserParameter("TickFirst", 1) != 0);
  MenuItem94->SetChecked(ReadUserParameter("TrendFirst", 1) != 0);
  N51->SetChecked(ReadUserParameter("ReportGridding", 0) != 0);
  MenuItem100->SetChecked(ReadUserParameter("ToolBar", 1) != 0);
  ToolBar1->SetVisible(MenuItem100->Checked());
  MenuItem103->SetChecked(ReadUserParameter("StatusBar", 1) != 0);
  // The status bar's own menu carries the same two switches.
  for (auto [name, check] : {std::pair{"N6", MenuItem100}, {"N7", MenuItem103}})
    if (TMenuItem* item = MenuItem(name)) item->SetChecked(check->Checked());
  Panel7->SetVisible(MenuItem103->Checked());
  N17->SetChecked(ReadUserParameter("AutoSavePage", 1) != 0);
  const bool boardShown = ReadUserParameter("QuoteBoard", 0) != 0;
  Q1->SetChecked(boardShown);
  QuoteBoardButton->SetDown(boardShown);
  // A hand-edited value is pulled into range: 0 becomes 1 and 9 becomes 3.
  quoteBoard_->columns = std::clamp(ReadUserParameter("QuoteCol", 2), kMinQuoteColumns, kMaxQuoteColumns);
  char block[kBlockNameSize] = {};
  GetPrivateProfileStringA("Parameter", "QuoteBlock", "", block, sizeof block, UserFile(kUserSettingIni).path);
  const BLOCKINFO* found = FindBlockNamed(block);
  // -1 stands for no block, as it does after WM_BLOCK_DELETED. Both columns and blockId are set
  // before Arrange runs below.
  quoteBoard_->blockId = found ? found->blockId : -1;
  quoteBoard_->ApplyColors();
  quoteBoard_->SetShown(boardShown);
  quoteBoard_->MeasureCell();
  quoteBoard_->Arrange();
}

// The stored indexes are places in the name table, so OnDataArrived calls this again when the
// table of market 1 is replaced. -1 means not found.
void TMFrame::LookUpIndexInstruments() {
  int market = 0;
  const STKNAME* first = LookupInstrument("000001", market, false);
  // A hit counts only if `market` still holds the value asked for after the lookup.
  indexInstrument1_ = first && market == 0 ? first->index : -1;
  market = 1;
  const STKNAME* second = LookupInstrument("399001", market, false);
  indexInstrument2_ = second && market == 1 ? second->index : -1;
}

void TMFrame::RestoreWindowPosition() {
  char text[64];
  GetPrivateProfileStringA("Parameter", "WndPos", "", text, sizeof text, UserFile(kUserSettingIni).path);
  // The whole screen is the fallback should SystemParametersInfoA fail; on success the work area,
  // without the taskbar, overwrites it.
  RECT desktop{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop, 0);
  const FramePlacement placement = ParseWndPos(text, desktop);
  // FormCreate has already maximised the window, so nothing is left to do.
  if (placement.maximised) return;
  // Leaves the maximised state first, so that the bounds apply to a normal window. SetBounds takes
  // a size, not edges: left 100 and right 900 give a width of 800.
  SetWindowState(wsNormal);
  const RECT& r = placement.bounds;
  SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

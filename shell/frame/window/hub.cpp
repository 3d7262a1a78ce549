// The main frame's message hub: the roads by which quotes, data arrivals,
// news and connection notices reach the views, and the frame's own messages.
#include <cstring>

#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/login/session_credentials.h"
#include "feed/realtime/realtime_records.h"
#include "feed/realtime/quote_change_ring.h"
#include "feed/requests/request_hooks.h"
#include "feed/requests/request_operations.h"
#include "formula/language/indicator_changed.h"
#include "foundation/windows/own_messages.h"
#include "marketdata/blocks/block_group.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/bars/max_data_records.h"
#include "marketdata/not_saved_notice.h"
#include "marketdata/theme.h"
#include "shell/entry/block_catalogue.h"
#include "shell/entry/trading_partner.h"
#include "shell/commands/bring_up.h"
#include "shell/frame/connection/links.h"
#include "shell/frame/handlers/commands.h"
#include "shell/frame/window/messages.h"
#include "shell/frame/window/outside_messages.h"
#include "shell/frame/window/service_standins.h"
#include "shell/frame/window/view_instruments.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/main_frame.h"
#include "shell/menus/menu_bar.h"
#include "shell/page/multi_view_main.h"
#include "shell/frame/bars/news_line.h"
#include "shell/view/open_view_request.h"
#include "shell/page/messages.h"
#include "marketdata/program_clock.h"
#include "shell/page/views.h"
#include "shell/frame/bars/quick_order.h"
#include "shell/entry/user_files.h"
#include "shell/view/roads.h"

namespace {

constexpr char kReconnectQuestion[] = "网络故障，与服务器的连接已断开。是否重新连接？  ";
constexpr int kBlockChanged = 10;
constexpr int kInfoArrived = 14;
constexpr int kAdviceNotice = 16;
constexpr int kHistoryArrived = 17;
constexpr int kKind18Arrived = 18;
constexpr int kTicksArrived = 19;
constexpr int kShowInstrument = 1;
constexpr int kDefaultZoomLevel = 16;
// WM_DISPLAY_CHANGED lParam: 0 and 1 a new colour scheme, 3 a new zoom level.
constexpr LPARAM kDisplayZoom = 3;
constexpr int kFirstMinTrack[2] = {640, 480};
constexpr int kLaterMinTrack[2] = {250, 275};
// UTC+8 hours of a clock value in minutes since midnight UTC.
constexpr int kChinaHours = 8;

// Arrival kinds (WM_DATA_ARRIVED high word).
enum : WORD {
  kArrivedNameTable = 6,
  kArrivedHistory = 9,
  kArrivedNews = 15,
  kArrivedNotes = 16,
  kArrived18 = 18,
  kArrivedF10 = 21,
  kArrivedTickValue = 31,
  kArrivedAdvice = 33,
  kArrivedInfo = 40,
  kArrivedInfoText = 41,
  kArrivedInfoPanel = 102,
  kArrivedSystemMessages = 203,
  kArrivedPopupMessage = 204,
};

bool gRestoredOnce = false;

// Another program's settings reloads (each reloads the settings, repaints
// every view and asks the server) run at most once per spacing: one that
// comes sooner runs once when the spacing is up, however many came.
constexpr DWORD kOutsideReloadSpacingMs = 500;
constexpr UINT_PTR kOutsideReloadTimer = 0x52454C44;
DWORD gOutsideReloadAt = 0;
HWND gOutsideReloadWaitsOn = nullptr;

void CALLBACK ReloadWhenDue(HWND frame, UINT, UINT_PTR id, DWORD) {
  KillTimer(frame, id);
  gOutsideReloadWaitsOn = nullptr;
  gOutsideReloadAt = GetTickCount();
  PostMessageA(frame, WM_QUOTE_UPDATE, kQuoteSettingsReload, 0);
}

// False when another program's reload must wait (it is then due once).
bool OutsideReloadNow(HWND frame) {
  if (gOutsideReloadWaitsOn == frame) return false;
  const DWORD now = GetTickCount();
  const DWORD since = now - gOutsideReloadAt;
  if (gOutsideReloadAt && since < kOutsideReloadSpacingMs) {
    if (SetTimer(frame, kOutsideReloadTimer, kOutsideReloadSpacingMs - since, ReloadWhenDue)) gOutsideReloadWaitsOn = frame;
    return false;
  }
  gOutsideReloadAt = now;
  return true;
}

// A window of the program whose message is being handled: another program
// names only its own windows (the frame raises them, presses keys into them,
// hands them the credentials), never a third program's. The program's own
// message (the handshake it repeats after reconnecting) names the window
// already attached.
bool WindowOfSender(HWND window) {
  const DWORD sender = OtherProgramOfMessage();
  if (!sender) return true;
  DWORD process = 0;
  return GetWindowThreadProcessId(window, &process) && process == sender;
}

bool Matches(const TMultiViewChild& view, const STKPTR& key) {
  return view.Attr.instrument.market == key.market && view.Attr.instrument.index == key.index;
}

int ChinaHour(int minutes) { return (minutes / 60 + kChinaHours) % 24; }
// Every market and class, for ReloadAgentsOfClass.
constexpr DWORD kAllAgentClasses = 255;


}  // namespace

// The messages outside programs send the frame: the settings reload, the
// theme tool's display change, an attached program's handshake and its
// request to be brought forward, the trading client's window report, and a
// second copy's request that the frame come to the front. Every
// other is the program's own notice (a quote, a lost link, an arrival, an
// alarm) and never reaches the frame from another program.
bool FrameTakesFromOtherPrograms(UINT msg, WPARAM w) {
  switch (msg) {
    case WM_QUOTE_UPDATE: return w == kQuoteSettingsReload;
    case WM_DISPLAY_CHANGED:
    case WM_OUTSIDE_HANDSHAKE:
    case WM_SHOW_OUTSIDE_WINDOW:
    case WM_TRADE_FLAG_SET:
    case WM_TRADE_FLAG_CLEAR:
    case WM_BRING_FORWARD: return true;
    default: return false;
  }
}

void TMFrame::NotifyViews(int code, DWORD instrument, int a, LPARAM b) {
  if (code == kBlockChanged && quoteBoard_->visible && a == quoteBoard_->blockId) {
    quoteBoard_->Arrange();
    RebuildSubscription(1);
    // The grid keeps its cells when the counts stay: the members drawn may not.
    quoteBoard_->Repaint();
  }
  if (!page_) return;
  const std::vector<TMultiViewChild*> views = page_->Views();
  for (auto it = views.rbegin(); it != views.rend(); ++it) {
    TMultiViewChild* view = *it;
    if (page_->HasView(view) && view->Loaded && view->Attr.kind != VIEW_KIND_NONE) view->Notify(code, instrument, a, b);
  }
}

void TMFrame::SetStatusClock(int minutes) {
  statusClock_ = minutes;
  if (statusPanels_) statusPanels_->SetClock(minutes);
}

void TMFrame::SetPageTitle(const char* title) {
  std::snprintf(pageTitle_, sizeof pageTitle_, "%s", title ? title : "");
  if (statusPanels_) statusPanels_->SetPageTitle(pageTitle_);
}

void TMFrame::FollowNewDay() {
  if (gAlarm) gAlarm->NewDay();
  RebuildSubscription(1);
  ReloadAgentsOfClass(kAllAgentClasses, kAllAgentClasses);
  ForPageViews(page_, [](TMultiViewChild& view) {
    if (!IsChartView(view)) return;
    if (auto* roads = dynamic_cast<ViewRoads*>(&view)) roads->ResetDay();
  });
}

void TMFrame::OnQuoteUpdate(WPARAM wParam, LPARAM lParam) {
  if (wParam == kQuoteSettingsReload) {
    if (InMessageFromOtherProgram() && !OutsideReloadNow(Handle())) return;
    LoadMaxDataRecords();
    ForPageViews(page_, [](TMultiViewChild& view) { view.Invalidate(); });
    NotifyViews(kHeartbeatNotice, STKPTR(0, 0, 0).Packed(), kBeatRefresh, 0);
    return;
  }
  if (wParam == kQuoteOpenView) {
    const ViewRecord* record = FindOpenView(lParam);
    if (!record || !page_) return ReleaseOpenView(record);
    if (!page_->ShowInLinkedViews(*record, page_->MaximisedView() != nullptr)) {
      CommandContext context = commands_->Context();
      CommandView* shown = context.page.ReplaceActiveView(*record);
      // The new intraday chart takes the tick-first option's mode either way.
      if (record->attr.kind == VIEW_KIND_TREND) ApplyTickFirst(context, shown, true);
    }
    return ReleaseOpenView(record);
  }
  // A real-time frame came: the prices shown are live again.
  if (wParam == kQuoteClock || wParam == kQuoteUpdateInstrument) SetQuotesStale(false);
  if (wParam == kQuoteClock) {
    const int previous = previousClock_;
    feedClockSeen_ = true;
    SetStatusClock(static_cast<int>(lParam));
    // A new day in UTC+8: by the clock's hour, or by the program's date, which
    // the feed's records can step on past any hour (several records are applied
    // before their notices arrive). Midnight itself is no new trading day (a
    // night session runs on, the roll comes in the morning): only a date the
    // feed stepped on past other hours starts the charts' day afresh.
    const PACKTIME date = HomeDate();
    const bool midnight = ChinaHour(previous) == 23 && ChinaHour(static_cast<int>(lParam)) == 0;
    const bool dateMoved = noticeDate_ != 0 && date != noticeDate_ && !(midnight && date == NextDayValue(noticeDate_));
    noticeDate_ = date;
    previousClock_ = static_cast<int>(lParam);
    if (dateMoved) {
      FollowNewDay();
    } else if (midnight) {
      if (gAlarm) gAlarm->NewDay();
      RebuildSubscription(1);
    }
    return;
  }
  if (wParam != kQuoteUpdateInstrument || !lParam) return;
  const auto* entry = reinterpret_cast<const _ztapp_pkg_*>(lParam);
  NotifyViews(0, entry->instrument.Packed(), static_cast<int>(entry->mask), 0);
  if (alarmsOn_ && gAlarm) {
    const TMarketData* market = MarketAt(entry->instrument.market);
    if (market && market->quotes && entry->instrument.index < market->capacity)
      gAlarm->CheckQuote(entry->instrument, &market->quotes[entry->instrument.index]);
  }
  DataAgentsOnQuote(entry->instrument, entry->mask);
  if (quoteBoard_->visible) quoteBoard_->RepaintItem(entry->instrument);
}

void TMFrame::ConnectionLost(WPARAM wParam, LPARAM lParam) {
  if (wParam == 1) {
    links_->SetAsking(true);
    const int answer = MessageBoxA(Handle(), kReconnectQuestion, "错误", MB_YESNO | MB_ICONERROR | MB_TOPMOST);
    links_->SetAsking(false);
    if (answer == IDYES) C1Click();
    return;
  }
  // A notice posted before a reconnection finds the new client alive: keep it.
  if (lParam == kRequestLink && gNormalClnt && gNormalClnt->Handle() == INVALID_SOCKET) {
    RemoveRequestClient();
    delete gNormalClnt;
    gNormalClnt = nullptr;
  } else if (lParam == kRealtimeLink && gRealDataClnt && gRealDataClnt->Handle() == INVALID_SOCKET) {
    delete gRealDataClnt;
    gRealDataClnt = nullptr;
  }
  // Prices that stop must not look live until the next tick tries again.
  if ((!gNormalClnt || !gRealDataClnt) && statusPanels_) links_->ShowLinkLost(reconnect_ > 0 ? reconnect_ : 0);
}

void TMFrame::SetQuotesStale(bool stale) {
  if (gQuotesStale == stale) return;
  gQuotesStale = stale;
  ForPageRoads(page_, VIEW_KIND_REPORT, [](TMultiViewChild&, ViewRoads& roads) { roads.RepaintGrid(); });
  if (quoteBoard_ && quoteBoard_->visible) quoteBoard_->Repaint();
}

void TMFrame::OnStatusMessage(LPARAM lParam) {
  if (!lParam) return;
  const auto& item = *reinterpret_cast<const NEWSITEM*>(lParam);
  const DWORD type = item.typeAndRead >> 1;
  char line[kNewsLineSize];
  FormatNewsLine(item, line);
  ForPageRoads(page_, VIEW_KIND_NEWS, [&](TMultiViewChild&, ViewRoads& roads) {
    if (roads.NewsTypeFilter() == 0 || roads.NewsTypeFilter() == type) roads.InsertNewsLine(line, item.id);
  });
}

void TMFrame::AttachOutsideProgram(HWND window) {
  outsideWindow_ = window;
  POINT saved{};
  GetCursorPos(&saved);
  RECT frame{};
  GetWindowRect(Handle(), &frame);
  SetCursorPos((frame.left + frame.right) / 2, frame.top);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  SetCursorPos(saved.x, saved.y);
  BYTE block[kCredentialsSize] = {};
  if (GetClientMask() != 0 && outsidePartner_) {
    SessionAccount(userName_, sizeof userName_ - 1, password_, sizeof password_ - 1);
    std::memcpy(block, userName_, kCredentialsFieldSize);
    std::memcpy(block + kCredentialsPasswordAt, password_, kCredentialsFieldSize);
  }
  COPYDATASTRUCT data{0, kCredentialsSize, block};
  SendMessageA(window, WM_COPYDATA, reinterpret_cast<WPARAM>(Handle()), reinterpret_cast<LPARAM>(&data));
}

void TMFrame::QuickDeal(WPARAM cell, LPARAM lots) {
  TMultiViewChild* view = page_ ? page_->ActiveView() : nullptr;
  if (!view) return;
  const STKPTR& instrument = view->Attr.instrument;
  const TMarketData* market = MarketAt(instrument.market);
  if (!market || !market->quotes || !market->names || instrument.index >= market->capacity ||
      instrument.index >= market->count)
    return;
  PlaceQuickOrder(Handle(), cell, lots, instrument, market->quotes[instrument.index],
                  market->names[instrument.index].priceDivisor);
}

void TMFrame::OnDataArrived(WPARAM wParam, LPARAM lParam) {
  const WORD kind = HIWORD(wParam);
  const WORD sub = LOWORD(wParam);
  const STKPTR key = STKPTR::FromPacked(static_cast<DWORD>(lParam));
  if (DataAgentsOnArrival(wParam, lParam)) return;
  switch (kind) {
    case kArrivedNameTable: {
      // The alarm lists and the views name their instruments by place in the
      // table: they are written down by code while the old table stands, and
      // found again in the new one of whichever market changed.
      const int market = static_cast<int>(lParam);
      if (sub == kNameTableReplacing) {
        if (gAlarm) gAlarm->Save();
        NoteViewInstruments(page_, market);
        return;
      }
      FollowViewInstruments(page_, market);
      if (market != 1) {
        if (gAlarm) gAlarm->Load();
        return;
      }
      if (quoteBoard_->visible) {
        const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(quoteBoard_->blockId) : nullptr;
        TellOnceIfNotSaved(WritePrivateProfileStringA("Parameter", "QuoteBlock", block ? block->name : "",
                                                      UserFile(kUserSettingIni).path),
                           "设置文件无法写入，报价板的板块没有保存。  ");
      }
      ResetClassQuotesOfMarket(0);
      ResetClassQuotesOfMarket(1);
      if (gBlockGroup) gBlockGroup->RebuildBlocks();
      if (gSelStockDlg) gSelStockDlg->FillMarketList(-1);
      LookUpIndexInstruments();
      ReloadAgentsOfClass(255, 255);
      ForPageViews(page_, [](TMultiViewChild& view) {
        if (view.Attr.kind == VIEW_KIND_REPORT)
          view.Notify(kBlockChanged, STKPTR(0, 0, 0).Packed(), static_cast<int>(view.Attr.currentBlock), 0);
      });
      ForPageViews(page_, [](TMultiViewChild& view) {
        if (!IsChartView(view) || view.Attr.instrument.market != 1) return;
        if (auto* roads = dynamic_cast<ViewRoads*>(&view)) roads->ResetDay();
      });
      if (quoteBoard_->visible) {
        char name[kBlockNameSize] = {};
        GetPrivateProfileStringA("Parameter", "QuoteBlock", "", name, sizeof name, UserFile(kUserSettingIni).path);
        const BLOCKINFO* found = gBlockGroup ? gBlockGroup->FindBlockByName(name) : nullptr;
        quoteBoard_->blockId = found ? found->blockId : -1;
        quoteBoard_->Arrange();
        quoteBoard_->Repaint();
      }
      if (gAlarm) gAlarm->Load();
      RebuildSubscription(0);
      return;
    }
    case kArrivedHistory:
      ForPageRoads(page_, VIEW_KIND_REPORT, [](TMultiViewChild&, ViewRoads& roads) { roads.RepaintGrid(); });
      ForPageViews(page_, [](TMultiViewChild& view) {
        if (IsChartView(view)) view.Notify(kHistoryArrived, view.Attr.instrument.Packed(), 0, 0);
      });
      return;
    case kArrivedNews:
      if (sub == 0) {
        ForPageRoads(page_, VIEW_KIND_NEWS, [](TMultiViewChild&, ViewRoads& roads) { roads.RefillNewsList(); });
      } else if (sub == 2) {
        DeliverReply(page_, NewsTextKey(static_cast<DWORD>(lParam)));
      }
      return;
    case kArrivedNotes:
      if (sub == 0) DeliverReply(page_, NotesListKey(static_cast<DWORD>(lParam)));
      return;
    case kArrived18:
      ForPageViews(page_, [&](TMultiViewChild& view) {
        if (view.Attr.kind == VIEW_KIND_KLINE) view.Notify(kKind18Arrived, key.Packed(), 0, 0);
      });
      return;
    case kArrivedF10:
      DeliverReply(page_, F10TextKey(key));
      return;
    case kArrivedTickValue: {
      if (!lParam) return;
      DWORD record[2];
      std::memcpy(record, reinterpret_cast<const void*>(lParam), sizeof record);
      const STKPTR instrument = STKPTR::FromPacked(record[0]);
      ForPageViews(page_, [&](TMultiViewChild& view) {
        if (view.Attr.kind == VIEW_KIND_TREND)
          view.Notify(kTicksArrived, instrument.Packed(), static_cast<int>(record[1]), 0);
      });
      return;
    }
    case kArrivedAdvice:
      ForPageViews(page_, [&](TMultiViewChild& view) {
        if (view.Attr.kind == VIEW_KIND_KLINE) view.Notify(kAdviceNotice, key.Packed(), 0, 0);
      });
      return;
    case kArrivedInfo: {
      if (sub != 1 && gInfoMine.indexArrived) gInfoMine.indexArrived(sub, key);
      const short kindShown = sub == 1 ? VIEW_KIND_F10 : sub == 2 ? VIEW_KIND_KLINE : VIEW_KIND_TREND;
      ForPageViews(page_, [&](TMultiViewChild& view) {
        if (view.Attr.kind == kindShown && Matches(view, key)) view.Notify(kInfoArrived, key.Packed(), 0, 0);
      });
      return;
    }
    case kArrivedInfoText:
      if (sub != 1 && gInfoMine.textArrived) gInfoMine.textArrived(sub, key);
      if (sub == 1)
        ForPageViews(page_, [&](TMultiViewChild& view) {
          if (view.Attr.kind == VIEW_KIND_F10 && Matches(view, key)) view.Notify(kInfoArrived, key.Packed(), 1, 0);
        });
      return;
    case kArrivedSystemMessages:
      // The same window the "系统消息(&S)" item opens.
      if (TMenuItem* item = MenuItem("N52")) item->Click();
      return;
    case kArrivedPopupMessage:
      if (gShowPopupMessage) gShowPopupMessage(this, static_cast<DWORD>(lParam));
      return;
    case kArrivedInfoPanel:
      ForPageViews(page_, [&](TMultiViewChild& view) {
        if (!IsChartView(view) || !Matches(view, key)) return;
        if (auto* roads = dynamic_cast<ViewRoads*>(&view)) roads->RepaintInfoPanel();
      });
      return;
    default:
      return;
  }
}

void TMFrame::Dispatch(TMessage& message) {
  TMultiViewChild* active = page_ ? page_->ActiveView() : nullptr;
  HWND view = active && active->HandleAllocated() ? active->Handle() : nullptr;
  if (message.Msg == WM_ACTIVATE) {
    if (view) PostMessageA(view, LOWORD(message.WParam) == WA_INACTIVE ? CM_DEACTIVATE : CM_ACTIVATE, 0, 0);
  } else if (message.Msg == WM_NCMOUSEMOVE) {
    if (view) PostMessageA(view, message.Msg, message.WParam, message.LParam);
    return;
  }
  TForm::Dispatch(message);
  // The frame's own window is no home for the keyboard: when activation or
  // focus leaves it there (no control inside has had the keyboard yet, as
  // after the login), the active view takes it.
  const bool arriving =
      message.Msg == WM_SETFOCUS || (message.Msg == WM_ACTIVATE && LOWORD(message.WParam) != WA_INACTIVE);
  if (arriving && view && GetFocus() == Handle() && IsWindowVisible(view)) active->SetFocus();
}

bool TMFrame::HubMessage(TMessage& message) {
  const WPARAM w = message.WParam;
  const LPARAM l = message.LParam;
  if (OwnMessageFromOtherProgram(message.Msg) && !FrameTakesFromOtherPrograms(message.Msg, w)) return true;
  switch (message.Msg) {
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(l);
      RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      info->ptMaxPosition = POINT{work.left, work.top};
      info->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
      const int* track = gRestoredOnce ? kLaterMinTrack : kFirstMinTrack;
      info->ptMinTrackSize = POINT{track[0], track[1]};
      message.Result = 0;
      return true;
    }
    case WM_SYSCOMMAND:
      // The frame's menus are on its own bar: the keyboard route in goes there.
      if ((w & 0xFFF0) == SC_KEYMENU && menuBar_ && menuBar_->EnterByKeyboard(static_cast<char>(l))) return true;
      TForm::WndProc(message);
      if ((w & 0xFFF0) == SC_RESTORE) gRestoredOnce = true;
      return true;
    case WM_QUOTE_UPDATE:
      OnQuoteUpdate(w, l);
      return true;
    case WM_INDICATOR_CHANGED: {
      // The posted name is the frame's to free: views get a copy valid during the send.
      char name[16];
      TakeIndicatorChangedName(w, l, name);
      ForPageViews(page_, [&](TMultiViewChild& view) {
        if (view.Attr.kind == VIEW_KIND_KLINE)
          SendMessageA(view.Handle(), message.Msg, 0, reinterpret_cast<LPARAM>(name));
      });
      return true;
    }
    case WM_INDICATOR_RENAMED: {
      char names[2][16];
      TakeIndicatorRenamedNames(w, l, names[0], names[1]);
      ForPageViews(page_, [&](TMultiViewChild& view) {
        if (view.Attr.kind == VIEW_KIND_KLINE)
          SendMessageA(view.Handle(), message.Msg, 0, reinterpret_cast<LPARAM>(names));
      });
      return true;
    }
    case WM_INDICATOR_RECALC:
      ForPageViews(page_, [&](TMultiViewChild& view) {
        if (view.Attr.kind == VIEW_KIND_KLINE) SendMessageA(view.Handle(), message.Msg, w, l);
      });
      return true;
    case WM_DISPLAY_CHANGED:
      if (l == 0 || l == 1) {
        ApplyColorScheme(gCurrentTheme);
      } else if (l == kDisplayZoom) {
        const int level = static_cast<int>(
            GetPrivateProfileIntA("Parameter", "ZoomLevel", kDefaultZoomLevel, UserFile(kUserSettingIni).path));
        ForPageRoads(page_, VIEW_KIND_KLINE, [&](TMultiViewChild&, ViewRoads& roads) { roads.SetZoomLevel(level); });
      } else {
        ForPageViews(page_, [](TMultiViewChild& view) {
          if (view.Attr.kind == VIEW_KIND_KLINE) view.ApplyColors();
        });
      }
      return true;
    case WM_AFTER_SHOW:
      if (gNormalClnt) RequestSystemMessages();
      RebuildSubscription(1);
      return true;
    case WM_CONNECTION_LOST:
      ConnectionLost(w, l);
      return true;
    case WM_SHOW_ALARMS:
      if (gAlarm) gAlarm->ShowTriggered();
      return true;
    case WM_SHOW_OUTSIDE_WINDOW:
      if (outsideWindow_ && IsWindow(outsideWindow_)) {
        if (!IsWindowVisible(outsideWindow_))
          ShowWindow(outsideWindow_, SW_SHOW);
        else if (IsIconic(outsideWindow_))
          ShowWindow(outsideWindow_, SW_RESTORE);
        else
          SetForegroundWindow(outsideWindow_);
      }
      return true;
    case WM_BRING_FORWARD:
      if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
      SetForegroundWindow(Handle());
      return true;
    case WM_SERVER_NOTICE:
      if (gNormalClnt) MessageBoxA(Handle(), gNormalClnt->ErrorText(), "提示", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
      return true;
    case WM_STATUS_MESSAGE:
      OnStatusMessage(l);
      return true;
    case WM_LINKED_FOLLOW: {
      auto* sender = reinterpret_cast<TMultiViewChild*>(l);
      if (!page_ || !page_->HasView(sender) || !sender->Linked) return true;
      const DWORD instrument = sender->Attr.instrument.Packed();
      const int block = static_cast<int>(sender->Attr.currentBlock);
      ForPageViews(page_, [&](TMultiViewChild& view) {
        if (&view != sender && IsChartView(view) && view.Linked) view.Notify(kShowInstrument, instrument, block, 0);
      });
      return true;
    }
    case WM_OUTSIDE_HANDSHAKE:
      if (w == kHandshakeAttach && l && IsWindow(reinterpret_cast<HWND>(l)) &&
          WindowOfSender(reinterpret_cast<HWND>(l))) {
        // Another program gets the account only when it runs a program the
        // user set up; the program's own repeat after a reconnection keeps
        // what was decided for the window attached.
        const HWND window = reinterpret_cast<HWND>(l);
        if (const DWORD sender = OtherProgramOfMessage())
          outsidePartner_ = RunsASetUpTradingProgram(sender);
        else if (window != outsideWindow_)
          outsidePartner_ = true;
        AttachOutsideProgram(window);
      }
      return true;
    case WM_QUICK_DEAL:
      if (w < kQuickDealCells) QuickDeal(w, l);
      return false;
    case WM_DATA_ARRIVED:
      OnDataArrived(w, l);
      return true;
    case WM_REBUILD_SUBSCRIPTION:
      RebuildSubscription(1);
      return true;
    case WM_ALARM_NOTICES:
      if (gAlarm) gAlarm->ShowNotices();
      return true;
    case WM_BLOCK_DELETED: {
      const int block = static_cast<int>(LOWORD(w));
      if (quoteBoard_->visible && quoteBoard_->blockId == block) {
        quoteBoard_->blockId = -1;
        quoteBoard_->Arrange();
        RebuildSubscription(1);
        quoteBoard_->Repaint();
      }
      ForPageRoads(page_, VIEW_KIND_REPORT, [&](TMultiViewChild&, ViewRoads& roads) { roads.RemoveBlockTab(block); });
      return true;
    }
    case WM_CHART_PROPS_CHANGED:
      ForPageRoads(page_, VIEW_KIND_KLINE, [](TMultiViewChild&, ViewRoads& roads) { roads.ApplyChartProperties(); });
      return true;
    case WM_TRADE_FLAG_SET: {
      // The client reports its own window. The driver raises that window and
      // presses keys into it: a window of ours, or of a program other than
      // the one reporting, is never taken.
      const HWND window = reinterpret_cast<HWND>(w);
      if (OtherProgramOfMessage() && IsWindow(window) && WindowOfSender(window)) tradeWindow_ = window;
      return false;
    }
    case WM_TRADE_FLAG_CLEAR:
      tradeWindow_ = nullptr;
      return false;
    default:
      return false;
  }
}

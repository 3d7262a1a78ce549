/*
 * Connects the heartbeat to the real links and to the frame's views. A link counts as up while its
 * global client pointer is set, so dropping one means deleting the client and clearing the
 * pointer, and the next heartbeat step sees the loss. Timer1Timer drives the ticks; Reconnect
 * restores what is missing without a dialog, and C1Click connects or disconnects by hand. Both
 * lead to ReloadAfterConnect, which keeps the old quotes greyed until new ones arrive. The asking
 * and reconnecting flags stop a tick from starting a second reconnection meanwhile.
 */
#include "shell/frame/connection/links.h"

#include <string>
#include <vector>

#include "feed/link/normal_clnt.h"
#include "feed/link/realdata_clnt.h"
#include "feed/realtime/realtime_records.h"
#include "feed/requests/request_hooks.h"
#include "foundation/files/text_buffer.h"
#include "feed/requests/request_operations.h"
#include "feed/requests/request_queue.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/news_index.h"
#include "marketdata/program_clock.h"
#include "shell/frame/bars/status_bar.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/window/files_set_aside.h"
#include "shell/page/views.h"

namespace {

constexpr char kDisconnectQuestion[] = "断开与服务器的连接？  ";
constexpr char kRealtimeFailed[] = "连接服务器失败，无法取得即时数据。  ";
constexpr DWORD kAllMarkets = 255;
// TNormalClnt::ConnectAndLogin: the server refused the account.
constexpr int kLoginRefused = 4;
constexpr char kLoginRefusedText[] = "用户名或密码错误。";

void DestroyRequestClient() {
  if (!gNormalClnt) return;
  // Taken out of the request hooks while the object still exists; the pointer is cleared last,
  // which marks the link as down.
  RemoveRequestClient();
  delete gNormalClnt;
  gNormalClnt = nullptr;
}

void DestroyRealtimeClient() {
  delete gRealDataClnt;
  gRealDataClnt = nullptr;
}

// Quote-list sort columns that are sorted locally or not at all.
bool IsLocalSortColumn(DWORD column) {
  switch (column) {
    case 0: case 1: case 9: case 22: case 23: case 30: case 31:
      return true;
    default:
      return false;
  }
}

void RefillNewsViews(TMultiViewMain* page) {
  gNewsIndex.fetching = 1;
  RequestNewsList(false, 0);
  ForPageViews(page, [](TMultiViewChild& view) {
    if (auto* roads = dynamic_cast<ViewRoads*>(&view); roads && view.Attr.kind == VIEW_KIND_NEWS)
      roads->RefillNewsList();
  });
}

}  // namespace

void ResetClassQuotesOfMarket(int market) {
  // A negative market means all of them: -1 runs from 0 to gMarketCount - 1, while 2 runs for 2
  // alone.
  for (int m = market < 0 ? 0 : market; m < (market < 0 ? gMarketCount : market + 1); ++m) {
    TMarketData* data = MarketAt(m);
    if (!data) continue;
    for (int c = 0; c < data->description.classCount; ++c) {
      data->ResetClassQuotes(c);
      data->ResetClassExtra(c);
    }
  }
}

// Bit 0 is the request link and bit 1 the real-time link, so 3 means both are up.
int GetClientMask() { return (gNormalClnt ? 1 : 0) | (gRealDataClnt ? 2 : 0); }

// The heartbeat only binds references in its constructor, so it can be given this object before it
// is fully built.
FrameLinks::FrameLinks(TMFrame& frame, int& reconnectCounter) : frame_(frame), beat_(*this, reconnectCounter) {}

// The feed's clock: the links' traffic and frame times are read on it.
DWORD FrameLinks::TickCount() { return RealtimeTickNow(); }
bool FrameLinks::HasRequestClient() { return gNormalClnt != nullptr; }
bool FrameLinks::HasRealtimeClient() { return gRealDataClnt != nullptr; }
// The 0 without a client is a filler: the heartbeat checks HasRealtimeClient before it uses either
// time.
DWORD FrameLinks::RealtimeLastTraffic() { return gRealDataClnt ? gRealDataClnt->LastTrafficTime : 0; }
DWORD FrameLinks::RealtimeLastFrame() { return gRealDataClnt ? gRealDataClnt->LastFrameTime : 0; }
bool FrameLinks::MarketTrades() {
  for (int m = 0; m < gMarketCount; ++m) {
    const TMarketData* market = MarketAt(m);
    if (!market) continue;
    for (int c = 0; c < market->description.classCount; ++c)
      if (market->IsClassInSession(c)) return true;
  }
  return false;
}
void FrameLinks::DropRealtimeLink() {
  RealtimeTrace("即时数据无响应，断开重连");
  // Only the client goes here; the heartbeat finds it missing later in the same tick and starts
  // the reconnection.
  DestroyRealtimeClient();
}
void FrameLinks::SendRealtimeKeepAlive() {
  if (gRealDataClnt) gRealDataClnt->SendKeepAlive();
}
void FrameLinks::SendRequestKeepAlive() {
  if (gNormalClnt) gNormalClnt->SendKeepAlive();
}
void FrameLinks::RequestNameTables() {
  RequestNameTable(0);
  RequestNameTable(1);
}
void FrameLinks::ShowLinkState(bool silent) {
  linkWasUp_ = true;
  // A network the client itself reports as slow changes the indicator only; the quotes are greyed
  // for silence or for being left over from before a reconnection.
  frame_.StatusPanels().ShowLink(silent || (gRealDataClnt && gRealDataClnt->SlowNetwork) ? kLinkSlow : kLinkUp);
  // The first frame of the new link ends the greying that KeepQuotesUntilFresh began.
  if (quotesKept_ && gRealDataClnt && gRealDataClnt->FrameSeen) quotesKept_ = false;
  frame_.SetQuotesStale(silent || quotesKept_);
}
void FrameLinks::KeepQuotesUntilFresh() {
  quotesKept_ = true;
  frame_.SetQuotesStale(true);
}
void FrameLinks::ShowClockWithoutLink() {
  // The feed's time may be another day's, played back: the host's time in
  // its place would be a jump, not a correction.
  if (frame_.feedClockSeen_) return frame_.StatusPanels().MarkClockStale();
  SYSTEMTIME now;
  // GetSystemTime gives UTC, which the status clock expects: 01:30 becomes 90 and shows as 09:30
  // before the zone shift.
  GetSystemTime(&now);
  frame_.SetStatusClock(now.wHour * 60 + now.wMinute);
}
void FrameLinks::ShowLinkLost(int attemptsLeft) {
  frame_.StatusPanels().ShowLinkLost(attemptsLeft);
  // Until a link has been up once, the quotes are not marked stale.
  if (linkWasUp_) frame_.SetQuotesStale(true);
}
// Message boxes and the login dialog run their own message loop, in which timer ticks still
// arrive; these flags are what holds those ticks back.
bool FrameLinks::MayReconnect() { return !asking_ && !reconnecting_; }
void FrameLinks::Reconnect() { frame_.Reconnect(); }
// Posted rather than sent, so the question opens after the current tick has finished.
void FrameLinks::AskToReconnect() { PostMessageA(frame_.Handle(), WM_CONNECTION_LOST, 1, 0); }
void FrameLinks::NotifyViews(int a) { frame_.NotifyViews(kHeartbeatNotice, STKPTR(0, 0, 0).Packed(), a, 0); }
void FrameLinks::ChartTick() {
  const DWORD placeholder = STKPTR(0, 0, 0).Packed();
  ForPageViews(frame_.page_, [placeholder](TMultiViewChild& view) {
    if (IsChartView(view)) view.Notify(kHeartbeatNotice, placeholder, kBeatChartTick, 0);
  });
}
bool FrameLinks::CheckTradingDay() { return ::CheckTradingDay(*this); }
void FrameLinks::AlarmTimer() {
  if (gAlarm) gAlarm->OnTimer();
}

int FrameLinks::MarketCount() { return gMarketCount; }
int FrameLinks::ClassCount(int market) {
  // A missing market has no classes, so a loop over the classes skips it. The accessors that
  // follow use MarketAt without a test and need a market that is loaded.
  const TMarketData* data = MarketAt(market);
  return data ? data->description.classCount : 0;
}
bool FrameLinks::IsClassDayOver(int market, int cls) { return MarketAt(market)->IsClassDayOver(cls); }
PACKTIME FrameLinks::MarketTime(int market) { return MarketAt(market)->marketTime; }
PACKTIME FrameLinks::RollDate(int market, int cls) { return MarketAt(market)->rollDates[cls]; }
void FrameLinks::SetRollDate(int market, int cls, PACKTIME date) {
  TMarketData* table = MarketAt(market);
  // The new date is stored before the minute index is updated, so the update runs with it in
  // place.
  table->rollDates[cls] = date;
  table->UpdateClassMinuteIndex();
}
void FrameLinks::ResetClass(int market, int cls) { MarketAt(market)->ResetClass(cls); }
void FrameLinks::MarketRolled(int) {
  frame_.RebuildSubscription(1);
  ForPageViews(frame_.page_, [](TMultiViewChild& view) {
    if (auto* roads = dynamic_cast<ViewRoads*>(&view); roads && view.Attr.kind == VIEW_KIND_REPORT) roads->RepaintGrid();
  });
}
void FrameLinks::ClassRolled(int market, int cls) {
  ReloadAgentsOfClass(market, cls);
  gReqQueue.MarkTradingDayChange();
  ForPageViews(frame_.page_, [market, cls](TMultiViewChild& view) {
    // Only charts that show an instrument of the rolled class start a new day; the others keep
    // what they have.
    if (!IsChartView(view) || view.Attr.instrument.market != market || view.Attr.instrument.cls != cls) return;
    if (auto* roads = dynamic_cast<ViewRoads*>(&view)) roads->ResetDay();
  });
}

void TMFrame::Timer1Timer() {
  const HWND active = GetActiveWindow();
  // A disabled active window takes no input, so activation passes to the next window below it in
  // the Z order.
  if (active && !IsWindowEnabled(active)) {
    if (const HWND next = GetWindow(active, GW_HWNDNEXT)) SetActiveWindow(next);
  }
  links_->Beat().Tick(pageCycling_ != 0);
  TellSetAsideFiles();
}

void TMFrame::TellSetAsideFiles() { TellFilesSetAside(Handle()); }

void TMFrame::Reconnect() {
  if (gNormalClnt && gRealDataClnt) return;
  // From here on, every return must clear the flag again, or MayReconnect would block all later
  // attempts.
  links_->SetReconnecting(true);
  // Only a missing client is made. If the request link succeeds and the real-time link then fails,
  // the first is kept and the next attempt tries the second alone.
  if (!gNormalClnt) {
    gNormalClnt = new (std::nothrow) TNormalClnt;
    if (!gNormalClnt) return links_->SetReconnecting(false);
    gNormalClnt->SetHandshakeTimeout(kReconnectTimeoutMs);
    gNormalClnt->SetBlockingReadTimeout(kReconnectTimeoutMs);
    const int login = gNormalClnt->ConnectAndLogin(nullptr, false);
    if (login != 0) {
      char refusal[kErrorTextSize] = {};
      // The text is copied out now because the client that holds it is deleted on the next line.
      if (login == kLoginRefused) CopyTextToBuffer(gNormalClnt->ErrorText(), refusal, sizeof refusal);
      DestroyRequestClient();
      links_->SetReconnecting(false);
      // The server refused the account: trying it again cannot help, and the
      // user must read why rather than a network fault.
      if (login == kLoginRefused) {
        // With the counter off, StepReconnection neither tries again nor asks.
        reconnect_ = kReconnectOff;
        links_->SetAsking(true);
        MessageBoxA(Handle(), refusal[0] ? refusal : kLoginRefusedText, "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
        links_->SetAsking(false);
      }
      return;
    }
    InstallRequestClient(*gNormalClnt);
    // A client that logged in but cannot open its traffic is removed again, so a set pointer means
    // a working request link.
    if (!OpenRequestTraffic(*gNormalClnt)) {
      DestroyRequestClient();
      return links_->SetReconnecting(false);
    }
  }
  if (!gRealDataClnt) {
    gRealDataClnt = new (std::nothrow) TRealDataClnt;
    if (!gRealDataClnt) return links_->SetReconnecting(false);
    gRealDataClnt->SetHandshakeTimeout(kReconnectTimeoutMs);
    gRealDataClnt->SetBlockingReadTimeout(kReconnectTimeoutMs);
    if (!gRealDataClnt->ConnectAndLogin()) {
      DestroyRealtimeClient();
      return links_->SetReconnecting(false);
    }
  }
  ReloadAfterConnect();
  RefillNewsViews(page_);
  links_->SetReconnecting(false);
}

void TMFrame::ReloadAfterConnect() {
  // A later loss gets the full 12 attempts again, whatever was left before.
  reconnect_ = kReconnectArmed;
  // The reload reads the date the program has now; the feed's first records
  // may step it on (at a weekend), and the next clock notice then follows.
  noticeDate_ = HomeDate();
  // A server that accepts the links and then answers nothing must not take
  // away the prices the user was reading: they stay, greyed, until fresh ones
  // come, and each instrument's next quote writes over its own. The extra
  // records are asked for again.
  for (int m = 0; m < gMarketCount; ++m)
    if (TMarketData* data = MarketAt(m))
      for (int c = 0; c < data->description.classCount; ++c) data->ResetClassExtra(c);
  // Sets the flag that ShowLinkState clears; without it the next tick would show the old prices as
  // current.
  links_->KeepQuotesUntilFresh();
  ReloadAgentsOfClass(kAllMarkets, kAllMarkets);
  // The call below stands to the left of ||, so each list is sorted again even when an earlier one
  // has already set the flag.
  bool resorted = false;
  ForPageViews(page_, [&resorted](TMultiViewChild& view) {
    auto* roads = dynamic_cast<ViewRoads*>(&view);
    if (!roads) return;
    if (view.Attr.kind == VIEW_KIND_REPORT && !IsLocalSortColumn(view.Attr.sortColumn))
      resorted = roads->ResortAfterReconnect() || resorted;
    else if (IsChartView(view))
      roads->ResetDay();
  });
  // Left out when a list took up its sort again; otherwise the subscription is rebuilt here for
  // the new link.
  if (!resorted) RebuildSubscription(1);
}

// Works as a switch: with both links up it asks and then disconnects; with either one missing it
// clears what is left and runs the login.
void TMFrame::C1Click() {
  if (gNormalClnt && gRealDataClnt) {
    links_->SetAsking(true);
    const int answer = MessageBoxA(Handle(), kDisconnectQuestion, "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    links_->SetAsking(false);
    if (answer != IDYES) return;
    // Turned off before the clients go, or the next tick would undo the disconnection the user
    // asked for.
    reconnect_ = kReconnectOff;
    DestroyRequestClient();
    DestroyRealtimeClient();
    statusPanels_->ShowLink(kLinkDown);
    return;
  }
  // A single surviving link is closed too, so the login starts with neither client.
  DestroyRequestClient();
  DestroyRealtimeClient();
  RefreshClock();
  links_->SetAsking(true);
  RunLogin(1);
  links_->SetAsking(false);
  // Without a request client after the login there is nothing to load, so the rest is skipped.
  if (!gNormalClnt) return;
  if (gRealDataClnt) {
    if (!gRealDataClnt->ConnectAndLogin()) {
      MessageBoxA(Handle(), kRealtimeFailed, "网络错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
      // Only the real-time link is given up; the request link stays, and the messages and news
      // below are still asked for.
      DestroyRealtimeClient();
      statusPanels_->Navigate("about:blank");
    } else {
      ReloadAfterConnect();
    }
  }
  RequestSystemMessages();
  RefillNewsViews(page_);
  // Posted, so the handshake is handled after this click returns, and only when at least one link
  // is up.
  if (outsideWindow_ && GetClientMask() != 0)
    PostMessageA(Handle(), WM_OUTSIDE_HANDSHAKE, 0, reinterpret_cast<LPARAM>(outsideWindow_));
  statusPanels_->NavigateNewsStrip();
}

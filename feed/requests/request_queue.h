// TRequestQueue: the one queue through which every data request of the
// request client passes. At most kMaxInFlight requests are out at a time, and
// each reply completes the oldest of them, by order alone. Requests that would
// fetch what is already coming are dropped or merged; requests unanswered for
// kGiveUpMs are given up, and the link is then closed so that the reconnect
// starts the stream afresh. While no link is open requests wait; they go out
// once the next link is up. GUI thread only.
//
// The ring holds, oldest first: history (completed or given up, kept until
// overwritten), in flight, waiting. History makes a burst of identical asks
// cost one exchange.
#pragma once

#include <functional>

#include "feed/link/infohead.h"
#include "feed/requests/reqinfo.h"
#include "platform/win/process/change_guard.h"

class TRequestQueue {
 public:
  static constexpr int kCapacity = 256;
  static constexpr int kMaxInFlight = 2;
  static constexpr DWORD kGiveUpMs = 20000;
  // Ticks and trades completed this recently are not asked for again.
  static constexpr DWORD kRecentMs = 1000;

  // What the queue does to the world; each may be replaced (tests do).
  struct Hooks {
    // Millisecond tick count; GetTickCount by default.
    std::function<DWORD()> now;
    // Sends one request: bytes taken (0 would block), kSendNoRoom when the
    // send buffer has no room now or kSendLinkDown while no link is open (the
    // request keeps waiting either way), or another negative value on
    // failure (the link is closed). Without one, no link is open.
    std::function<int(const REQINFO&)> send;
    // Closes the request link after a send failure or a give-up; by default
    // the request client's OnClose, which posts the loss for reconnection.
    // Called while the queue is being changed: it must not change the queue.
    std::function<void()> closeLink;
    // True when the instrument's quote snapshot is already held; by default
    // none is.
    std::function<bool(STKMS)> snapshotHeld;
  };

  TRequestQueue();
  ~TRequestQueue();
  TRequestQueue(const TRequestQueue&) = delete;
  TRequestQueue& operator=(const TRequestQueue&) = delete;

  Hooks& hooks() { return hooks_; }

  // Offers a request. The queue takes over what the record owns (its owned
  // pointers are cleared), also when it drops the request. Kinds the queue
  // does not carry are ignored.
  void QueueRequest(REQINFO& request);
  // Before the last part of a reply is handled: its handler's notices may
  // queue requests, which then give up none (the oldest in flight is the one
  // being answered) until CompleteRequest has matched the reply.
  void ReplyArriving() { replyArriving_ = true; }
  // After the last part of every reply. 1 when the reply completed the news
  // list request for all news types, else 0. A refusal's notice to the main
  // frame goes out once the queue is whole again, so whoever it reaches may
  // queue requests.
  int CompleteRequest(const INFOHEAD& head);
  // Empties the queue, releasing what waiting requests own.
  void ResetRequestQueue();
  // A new link starts: the replies to what was in flight went with the old
  // one, so those requests wait again in front of the others (rankings and
  // quote snapshots, whose keys went out with them, are given up). History
  // is forgotten. Nothing is sent until the next Resume.
  void RestartLink();
  // Sends what waits, as far as the window allows (after a link opened).
  void Resume() {
    platform::ChangeScope scope(changing_);
    PumpRequests();
  }
  // Weights fetched before this moment are outdated and may be asked again.
  void MarkTradingDayChange();

  // Waiting, in flight, or (ticks, trades) completed less than kRecentMs ago.
  bool IsTickRequestQueued(const char* code, int market) const;
  bool IsTradeRequestQueued(const char* code, int market) const;
  // The instrument's tick and minute files were deleted (a data reload): the
  // answers that wrote them, however recent, no longer hold the next ask back.
  void ForgetTicksAndTrades(const char* code, int market);
  // Waiting or in flight.
  bool IsTickSummaryQueued(const char* code, int market) const;
  bool IsHistoryRequestQueued(const char* code, int market, int period) const;

  // The oldest in-flight ranking: its Market, with Requester and Extra; -1
  // when none is in flight.
  int FindSortRequestInFlight(DWORD* requester, DWORD* extra) const;
  // True when the in-flight history request of this instrument and file kind
  // asks for newer bars (it has no until-time).
  bool IsForwardHistoryInFlight(const char* code, int market, int fileKind) const;
  // The news id of the oldest in-flight news-text request, or -1.
  LONGLONG FindNewsTextInFlight() const;
  // Copies the kNoteNameSize-byte name of the oldest in-flight note request;
  // false when none.
  bool FindNoteInFlight(char* name) const;

  int InFlightCount() const { return inFlight_; }
  int WaitingCount() const { return waiting_; }

 private:
  struct Entry {
    REQINFO request;
    DWORD time = 0;  // sent, completed, or emptied
  };
  enum class Region { kHistory, kInFlight, kWaiting };

  // Entry `offset` places after the oldest history entry.
  Entry& At(int offset) { return ring_[(oldest_ + offset) % kCapacity]; }
  const Entry& At(int offset) const { return ring_[(oldest_ + offset) % kCapacity]; }
  // The region's entries from its newest to its oldest, until `visit` says stop.
  bool AnyNewestFirst(Region region, const std::function<bool(const Entry&)>& visit) const;
  Entry* FirstWaitingNewest(const std::function<bool(const Entry&)>& match);
  const REQINFO* OldestInFlight(BYTE kind, const std::function<bool(const REQINFO&)>& match) const;

  DWORD Now() const;
  void RetireEmpty();
  // Gives up requests sent kGiveUpMs ago or earlier; true when any was.
  bool GiveUpStale(DWORD now);
  // Moves the oldest in-flight entry to history.
  void RetireFront();
  bool IsDuplicateRequest(REQINFO& request, DWORD now);
  bool RuleW(const REQINFO& request, DWORD now);
  void Append(REQINFO& request);
  void PumpRequests();
  bool RecentTicksOrTrades(BYTE kind, const char* code, int market) const;

  Hooks hooks_;
  Entry ring_[kCapacity];
  int oldest_ = 0;
  // The three regions' sizes; their sum is at most kCapacity.
  int history_ = 0;
  int inFlight_ = 0;
  int waiting_ = 0;
  platform::ChangeGuard changing_{"request queue"};
  bool replyArriving_ = false;
  bool dayChangeMarked_ = false;
  DWORD dayChangeTime_ = 0;
  int pendingWork_ = 0;
};

// The record of the WM_DATA_ARRIVED (kTrendDayRefused) that tells a waiting
// chart its trend day was refused.
struct TrendDayRefusal {
  STKPTR instrument;
  DWORD day;
};
constexpr WPARAM kNewsListRefused = 0xF0000;
constexpr WPARAM kTrendDayRefused = 0x1F0000;

// The wire type of the server's refusal or notice; it completes any request.
constexpr BYTE kMsgServerNotice = 2;

extern TRequestQueue gReqQueue;

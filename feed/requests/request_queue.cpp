/*
 * Moves data requests from callers to the server link and pairs replies with them by position. The
 * ring's three regions are adjacent and marked off by counts alone, so a request usually advances
 * by shifting a boundary, with no copy. QueueRequest tidies the front, then merges, drops or
 * appends the request; CompleteRequest retires the front; both end in PumpRequests, which fills
 * the free slots. RestartLink turns the in-flight part back into waiting. A request's key lists
 * stay with its entry until it is sent, replaced or emptied, so outside the waiting region nothing
 * is left to free.
 */
#include "feed/requests/request_queue.h"

#include <cstring>
#include <optional>
#include <string>

#include "marketdata/custom_messages.h"
#include "feed/link/normal_clnt.h"
#include "feed/requests/request_kinds.h"
#include "foundation/containers/guarded_heap.h"
#include "foundation/files/packtime.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/news_index.h"
#include "platform/win/process/change_guard.h"
#include "platform/win/process/pending_work.h"

TRequestQueue gReqQueue;

// Instruments is freed with delete and Keys with MemFree, so each must come from the matching
// allocator. Both pointers are cleared so that releasing the same record again cannot free the
// memory twice.
void ReleaseRequest(REQINFO& request) {
  delete request.Instruments;
  request.Instruments = nullptr;
  MemFree(request.Keys);
  request.Keys = nullptr;
}

namespace {

// Bar history for newer and for older bars are one family.
BYTE Family(BYTE kind) { return kind == kReqHistoryOlder ? kReqHistory : kind; }

bool SameCode(const char* a, const char* b) { return std::strncmp(a, b, kReqCodeSize) == 0; }

// Family is applied first, so kReqHistoryOlder falls under the rule without a case of its own.
// Kinds answered false are either treated one by one in IsDuplicateRequest or queued without
// comparison.
bool UsesRuleW(BYTE kind) {
  switch (Family(kind)) {
    case kReqHistory:
    case kReqAdvice:
    case kReqTrendDay:
    case kReqTickSummary:
    case kReqBaseIndex:
    case kReqBaseText:
    case kReqTicks:
    case kReqTrades:
    case kReqWeights:
      return true;
    default:
      return false;
  }
}

// Same family and equal identity fields, for the kinds under rule W.
bool SameIdentity(const REQINFO& a, const REQINFO& b) {
  if (Family(a.Kind) != Family(b.Kind) || a.Market != b.Market || !SameCode(a.Code, b.Code)) return false;
  // Requester takes no part, so two views asking for the same thing share one exchange. For
  // history, Value and Data are left out too: an ask for older bars is not appended while one for
  // newer bars of the same instrument and SubKind waits or is in flight.
  switch (Family(a.Kind)) {
    case kReqHistory:
      return a.SubKind == b.SubKind;
    case kReqTrendDay:
    case kReqBaseIndex:
      return a.Value == b.Value;
    case kReqBaseText:
      return a.SubKind == b.SubKind && a.Value == b.Value && a.Data == b.Data &&
             std::strncmp(a.Text, b.Text, kReqTextSize) == 0;
    default:
      return true;
  }
}

bool IsNewsList(const REQINFO& r) { return r.Kind == kReqNews && r.SubKind == kNewsList; }

// Runs from the end because RemoveAt shifts the later elements down; going forward would skip the
// one after each removal. The list may end up empty, which PumpRequests handles.
void RemoveKeysHeldBy(EArray<STKMS>& list, const EArray<STKMS>& held) {
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    const STKMS key = list.GetData()[i];
    for (int j = 0; j < held.GetCount(); ++j) {
      if (held.GetData()[j] == key) {
        list.RemoveAt(i, 1);
        break;
      }
    }
  }
}

}  // namespace

// The send and snapshotHeld hooks stay empty here. Without send, PumpRequests takes the link as
// down and requests simply wait.
TRequestQueue::TRequestQueue() {
  hooks_.now = [] { return GetTickCount(); };
  hooks_.closeLink = [] {
    if (gNormalClnt) gNormalClnt->OnClose(0);
  };
  // A request's reply redraws whichever view asked. Requests wait behind
  // those in flight, or for a link, which is nothing under way.
  pendingWork_ = platform::AddPendingWork([this] {
    if (inFlight_ == 0) return std::string();
    return std::to_string(inFlight_) + " requests to the data server in flight, " + std::to_string(waiting_) +
           " waiting";
  });
}

// The pending-work callback holds this object's address, so it is removed before anything else is
// taken down.
TRequestQueue::~TRequestQueue() {
  platform::RemovePendingWork(pendingWork_);
  ResetRequestQueue();
}

DWORD TRequestQueue::Now() const { return hooks_.now ? hooks_.now() : GetTickCount(); }

// Regions are offsets from oldest_: with 3 history, 2 in-flight and 1 waiting entries, in flight
// covers offsets 3 to 4 and waiting offset 5. The result is true only if `visit` stopped the walk.
bool TRequestQueue::AnyNewestFirst(Region region, const std::function<bool(const Entry&)>& visit) const {
  int first = 0;
  int size = history_;
  if (region != Region::kHistory) {
    first = history_;
    size = inFlight_;
  }
  if (region == Region::kWaiting) {
    first = history_ + inFlight_;
    size = waiting_;
  }
  for (int i = first + size - 1; i >= first; --i)
    if (visit(At(i))) return true;
  return false;
}

// Hands out the entry for writing, so a caller can replace a waiting request and keep its place in
// the order.
TRequestQueue::Entry* TRequestQueue::FirstWaitingNewest(const std::function<bool(const Entry&)>& match) {
  const int first = history_ + inFlight_;
  for (int i = first + waiting_ - 1; i >= first; --i)
    if (match(At(i))) return &At(i);
  return nullptr;
}

// Searches from the front because replies arrive in sending order: the first match is the one of
// its kind to be answered next.
const REQINFO* TRequestQueue::OldestInFlight(BYTE kind, const std::function<bool(const REQINFO&)>& match) const {
  for (int i = history_; i < history_ + inFlight_; ++i) {
    const REQINFO& r = At(i).request;
    if (r.Kind == kind && match(r)) return &r;
  }
  return nullptr;
}

// Only the boundary moves; the entry stays in its slot. Callers check that inFlight_ is above 0
// first.
void TRequestQueue::RetireFront() {
  ++history_;
  --inFlight_;
}

// An emptied entry was never sent and gets no reply. Left at the front, it would be compared with
// a reply meant for the request behind it.
void TRequestQueue::RetireEmpty() {
  while (inFlight_ > 0 && At(history_).request.Kind == kReqRetired) RetireFront();
}

bool TRequestQueue::GiveUpStale(DWORD now) {
  bool gaveUp = false;
  // Entries are stamped in sending order, so the first one still fresh ends the loop. With
  // requests sent at 1000 and 15000 and now 22000, the first (21000 ms) goes and the second (7000
  // ms) stays.
  while (inFlight_ > 0 && TickElapsed(At(history_).time, now, kGiveUpMs)) {
    RetireFront();
    gaveUp = true;
  }
  return gaveUp;
}

void TRequestQueue::QueueRequest(REQINFO& request) {
  platform::ChangeScope scope(changing_);
  if (ExpectedReply(request.Kind) == 0) {
    ReleaseRequest(request);
    return;
  }
  // Emptied entries leave before the age check; otherwise an old one would count as given up and
  // close the link for a request that was never sent.
  RetireEmpty();
  const DWORD now = Now();
  // A reply may still come for a request given up; matched by order it would
  // complete the wrong request, so the link starts afresh.
  if (!replyArriving_ && GiveUpStale(now) && hooks_.closeLink) hooks_.closeLink();
  // History does not count here, since Append overwrites it when needed. Only 256 entries in
  // flight or waiting make the queue refuse a request.
  if (inFlight_ + waiting_ >= kCapacity) {
    ReleaseRequest(request);
    return;
  }
  if (IsDuplicateRequest(request, now))
    Append(request);
  else
    ReleaseRequest(request);
  PumpRequests();
}

void TRequestQueue::Append(REQINFO& request) {
  // QueueRequest has refused the request if live entries fill the ring, so a full ring has history
  // to give up. With 250 + 2 + 4 entries the oldest is dropped, history falls to 249 and the new
  // entry takes offset 255.
  if (history_ + inFlight_ + waiting_ == kCapacity) {
    oldest_ = (oldest_ + 1) % kCapacity;
    --history_;
  }
  Entry& entry = At(history_ + inFlight_ + waiting_);
  entry.request = request;
  entry.time = 0;
  // The ring entry owns both lists from here on; the caller's record must not free them as well.
  request.Instruments = nullptr;
  request.Keys = nullptr;
  ++waiting_;
}

// The walk ends at the first unretired entry older than kRecentMs; what lies behind it is taken to
// be older too. Retired entries are passed over, whatever their time.
bool TRequestQueue::RecentTicksOrTrades(BYTE kind, const char* code, int market) const {
  const DWORD now = Now();
  bool found = false;
  AnyNewestFirst(Region::kHistory, [&](const Entry& e) {
    if (e.request.Kind != kReqRetired && TickElapsed(e.time, now, kRecentMs)) return true;
    found = e.request.Kind == kind && e.request.Market == market && SameCode(e.request.Code, code);
    return found;
  });
  return found;
}

// True when the request needs an entry of its own. The newest waiting entry of the family with the
// same identity or the same requester decides first, then identical requests in flight, then
// history for ticks, trades and weights.
bool TRequestQueue::RuleW(const REQINFO& request, DWORD now) {
  Entry* decider = FirstWaitingNewest([&](const Entry& e) {
    return Family(e.request.Kind) == Family(request.Kind) &&
           (SameIdentity(e.request, request) || e.request.Requester == request.Requester);
  });
  if (decider) {
    // The same requester now wants something else, so its waiting request is overwritten: a view
    // that moves from one instrument to another before the send costs one exchange, not two.
    if (!SameIdentity(decider->request, request)) decider->request = request;
    return false;
  }
  auto same = [&](const Entry& e) { return SameIdentity(e.request, request); };
  if (AnyNewestFirst(Region::kInFlight, same)) return false;
  switch (Family(request.Kind)) {
    case kReqTicks:
    case kReqTrades:
      return !AnyNewestFirst(Region::kHistory,
                             [&](const Entry& e) { return same(e) && !TickElapsed(e.time, now, kRecentMs); });
    case kReqWeights:
      // Ages are compared instead of tick counts, so a counter wrap does no harm. With now 5000
      // and the mark at 3000, an entry from 1000 (age 4000, mark 2000) no longer blocks, while one
      // from 4000 (age 1000) does.
      return !AnyNewestFirst(Region::kHistory, [&](const Entry& e) {
        return same(e) && !(dayChangeMarked_ && now - e.time >= now - dayChangeTime_);
      });
    default:
      return true;
  }
}

// True tells QueueRequest to append; false means the request is covered by another or was copied
// over a waiting entry, and the record is then released.
bool TRequestQueue::IsDuplicateRequest(REQINFO& request, DWORD now) {
  if (UsesRuleW(request.Kind)) return RuleW(request, now);
  if (request.Kind == kReqRanking) {
    Entry* mine = FirstWaitingNewest([&](const Entry& e) {
      return e.request.Kind == kReqRanking && e.request.Requester == request.Requester;
    });
    if (!mine) return true;
    ReleaseRequest(mine->request);
    mine->request = request;
    // The waiting entry owns the keys now. Left set, the pointer would be freed by QueueRequest's
    // release while the entry still uses it.
    request.Keys = nullptr;
    return false;
  }
  if (IsNewsList(request)) {
    // The news type is not compared: a list request for one type replaces a waiting one for
    // another, and one in flight holds back every further list request.
    Entry* waiting = FirstWaitingNewest([](const Entry& e) { return IsNewsList(e.request); });
    if (waiting) {
      waiting->request = request;
      return false;
    }
    return !AnyNewestFirst(Region::kInFlight, [](const Entry& e) { return IsNewsList(e.request); });
  }
  if (request.Kind == kReqSnapshot && request.Instruments) {
    // The visitor returns false throughout so that all waiting snapshots are searched, not just
    // the newest. Snapshots in flight cannot be checked, as their lists were released on sending.
    AnyNewestFirst(Region::kWaiting, [&](const Entry& e) {
      if (e.request.Kind == kReqSnapshot && e.request.Instruments)
        RemoveKeysHeldBy(*request.Instruments, *e.request.Instruments);
      return false;
    });
  }
  return true;
}

void TRequestQueue::PumpRequests() {
  RetireEmpty();
  int live = 0;
  AnyNewestFirst(Region::kInFlight, [&](const Entry& e) {
    live += e.request.Kind != kReqRetired;
    return false;
  });
  // Emptied entries sit in the in-flight region but take no slot, so only the live ones are
  // subtracted.
  int freeSlots = kMaxInFlight - live;
  while (waiting_ > 0 && freeSlots > 0) {
    Entry& entry = At(history_ + inFlight_);
    REQINFO& r = entry.request;
    const DWORD now = Now();
    bool sent = true;
    if (r.Kind == kReqSnapshot) {
      // Checked at sending time because a snapshot may have come in while the request waited.
      if (r.Instruments && hooks_.snapshotHeld) {
        for (int i = r.Instruments->GetCount() - 1; i >= 0; --i)
          if (hooks_.snapshotHeld(r.Instruments->GetData()[i])) r.Instruments->RemoveAt(i, 1);
      }
      if (!r.Instruments || r.Instruments->GetCount() == 0) {
        // Nothing is left to ask. The entry still crosses into the in-flight region, as the
        // regions must stay adjacent, but it is marked retired and uses no slot.
        ReleaseRequest(r);
        r.Kind = kReqRetired;
        sent = false;
        entry.time = now;
      }
    }
    if (sent) {
      const int taken = hooks_.send ? hooks_.send(r) : kSendLinkDown;
      // No room beside the unsent bytes: the link is sound, so the request
      // waits; the replies to what is in flight pump the queue again. No
      // link: it waits for the next one, which resumes the queue.
      if (taken == kSendNoRoom || taken == kSendLinkDown) break;
      // The give-up clock starts at sending, not at queueing. A failed send is counted as in
      // flight too, so that RestartLink can put it back among the waiting.
      entry.time = now;
      if (taken < 0 && hooks_.closeLink) hooks_.closeLink();
      ReleaseRequest(r);
      --freeSlots;
    }
    --waiting_;
    ++inFlight_;
  }
}

int TRequestQueue::CompleteRequest(const INFOHEAD& head) {
  // The notices go out once the queue is whole again: a chart told of a
  // refused day asks for the next one at once, and that request may give up
  // stale ones and close the link.
  bool newsListRefused = false;
  std::optional<TrendDayRefusal> trendDayRefused;
  int result = 0;
  {
    platform::ChangeScope scope(changing_);
    replyArriving_ = false;
    RetireEmpty();
    if (inFlight_ > 0) {
      Entry& entry = At(history_);
      const REQINFO& r = entry.request;
      const BYTE expected = ExpectedReply(r.Kind);
      if (head.type == kMsgServerNotice && expected == 15 && r.SubKind == kNewsList && gNewsIndex.fetching) {
        gNewsIndex.fetching = 0;
        newsListRefused = true;
      }
      if (head.type == kMsgServerNotice && r.Kind == kReqTrendDay) {
        int market = r.Market;
        if (STKNAME* name = LookupInstrument(r.Code, market, false))
          trendDayRefused = TrendDayRefusal{STKPTR(market, 0, name->index), r.Value};
      }
      // A reply of another type leaves the front in flight. On a match the sending time gives way
      // to the completion time, which the recency checks on history read.
      if (head.type == kMsgServerNotice || head.type == expected) {
        entry.time = Now();
        result = head.type == 15 && r.Market == 0 && r.Data == 0 && r.SubKind == 0;
        RetireFront();
      }
    }
    PumpRequests();
  }
  if (newsListRefused && gMainFrameWnd) PostMessage(gMainFrameWnd, WM_DATA_ARRIVED, kNewsListRefused, 0);
  // The record is a local variable, so the message must be sent, not posted: SendMessage returns
  // only after the receiver is done with it.
  if (trendDayRefused && gMainFrameWnd)
    SendMessage(gMainFrameWnd, WM_DATA_ARRIVED, kTrendDayRefused, reinterpret_cast<LPARAM>(&*trendDayRefused));
  return result;
}

void TRequestQueue::ResetRequestQueue() {
  platform::ChangeScope scope(changing_);
  replyArriving_ = false;
  AnyNewestFirst(Region::kWaiting, [](const Entry& e) {
    ReleaseRequest(const_cast<Entry&>(e).request);
    return false;
  });
  oldest_ = history_ = inFlight_ = waiting_ = 0;
}

void TRequestQueue::RestartLink() {
  platform::ChangeScope scope(changing_);
  replyArriving_ = false;
  int resent = 0;
  // Both loops copy towards the front or in place, so no entry is overwritten before it is read.
  // With 5 history, 2 in flight (one a ranking) and 3 waiting, one request is resent and 4 wait
  // afterwards.
  for (int i = history_; i < history_ + inFlight_; ++i) {
    const BYTE kind = At(i).request.Kind;
    if (kind != kReqRetired && kind != kReqRanking && kind != kReqSnapshot) At(history_ + resent++) = At(i);
  }
  for (int i = 0; i < waiting_; ++i) At(history_ + resent + i) = At(history_ + inFlight_ + i);
  oldest_ = (oldest_ + history_) % kCapacity;
  history_ = inFlight_ = 0;
  waiting_ += resent;
}

void TRequestQueue::MarkTradingDayChange() {
  // A separate flag is needed because 0 is a valid tick count and cannot stand for "never marked".
  dayChangeMarked_ = true;
  dayChangeTime_ = Now();
}

bool TRequestQueue::IsTickRequestQueued(const char* code, int market) const {
  auto same = [&](const Entry& e) {
    return e.request.Kind == kReqTicks && e.request.Market == market && SameCode(e.request.Code, code);
  };
  return AnyNewestFirst(Region::kWaiting, same) || AnyNewestFirst(Region::kInFlight, same) ||
         RecentTicksOrTrades(kReqTicks, code, market);
}

// Retiring the entry changes its kind, so neither RuleW nor RecentTicksOrTrades matches it any
// more. Requests waiting or in flight are left alone.
void TRequestQueue::ForgetTicksAndTrades(const char* code, int market) {
  for (int i = 0; i < history_; ++i) {
    REQINFO& r = At(i).request;
    if ((r.Kind == kReqTicks || r.Kind == kReqTrades) && r.Market == market && SameCode(r.Code, code))
      r.Kind = kReqRetired;
  }
}

bool TRequestQueue::IsTradeRequestQueued(const char* code, int market) const {
  auto same = [&](const Entry& e) {
    return e.request.Kind == kReqTrades && e.request.Market == market && SameCode(e.request.Code, code);
  };
  return AnyNewestFirst(Region::kWaiting, same) || AnyNewestFirst(Region::kInFlight, same) ||
         RecentTicksOrTrades(kReqTrades, code, market);
}

bool TRequestQueue::IsTickSummaryQueued(const char* code, int market) const {
  auto same = [&](const Entry& e) {
    return e.request.Kind == kReqTickSummary && e.request.Market == market && SameCode(e.request.Code, code);
  };
  return AnyNewestFirst(Region::kWaiting, same) || AnyNewestFirst(Region::kInFlight, same);
}

bool TRequestQueue::IsHistoryRequestQueued(const char* code, int market, int period) const {
  // Only the low byte of the period counts, with its sign extended to match SubKind: 0x0108
  // becomes 8 and 0xFF becomes 0xFFFFFFFF.
  const DWORD fileKind = static_cast<DWORD>(static_cast<signed char>(period));
  auto same = [&](const Entry& e) {
    return Family(e.request.Kind) == kReqHistory && e.request.SubKind == fileKind && e.request.Market == market &&
           SameCode(e.request.Code, code);
  };
  return AnyNewestFirst(Region::kWaiting, same) || AnyNewestFirst(Region::kInFlight, same);
}

// Either pointer may be null. When the result is -1, neither output is written.
int TRequestQueue::FindSortRequestInFlight(DWORD* requester, DWORD* extra) const {
  const REQINFO* r = OldestInFlight(kReqRanking, [](const REQINFO&) { return true; });
  if (!r) return -1;
  if (requester) *requester = r->Requester;
  if (extra) *extra = r->Extra;
  return r->Market;
}

bool TRequestQueue::IsForwardHistoryInFlight(const char* code, int market, int fileKind) const {
  const DWORD kind = static_cast<DWORD>(fileKind);
  auto forward = [&](const Entry& e) {
    const REQINFO& r = e.request;
    return Family(r.Kind) == kReqHistory && r.SubKind == kind && r.Market == market && SameCode(r.Code, code) &&
           r.Data == 0;
  };
  return AnyNewestFirst(Region::kInFlight, forward);
}

// The wider return type keeps an id of 0xFFFFFFFF distinct from the -1 that means none.
LONGLONG TRequestQueue::FindNewsTextInFlight() const {
  const REQINFO* r = OldestInFlight(kReqNews, [](const REQINFO& q) { return q.SubKind == kNewsText; });
  return r ? static_cast<LONGLONG>(r->Value) : -1;
}

// `name` needs room for kNoteNameSize bytes. They are copied as they stand and no terminating zero
// is added.
bool TRequestQueue::FindNoteInFlight(char* name) const {
  const REQINFO* r = OldestInFlight(kReqNoteText, [](const REQINFO&) { return true; });
  if (!r) return false;
  std::memcpy(name, r->Text, kNoteNameSize);
  return true;
}

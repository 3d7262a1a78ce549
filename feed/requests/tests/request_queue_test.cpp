/*
 * Checks when TRequestQueue sends, holds back, replaces, drops and gives up requests, with no real
 * link behind it. Hooks stand in for the clock, the send, the closing of the link and the question
 * whether a snapshot is held, so a test moves `now` by hand and reads the outcome from `sent`. A
 * request goes out at once while fewer than two are in flight and otherwise waits. A matching
 * reply retires one and lets the next go out. Time limits take effect when the queue is next
 * called, not by themselves.
 */
#include "feed/requests/request_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "feed/requests/request_kinds.h"
#include "foundation/containers/guarded_heap.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/custom_messages.h"
#include "marketdata/instruments/market_data.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/news_index.h"

namespace {

REQINFO Ask(BYTE kind, const char* code, DWORD requester = 0, DWORD subKind = 0, WORD market = 0) {
  REQINFO r;
  r.Kind = kind;
  r.SubKind = subKind;
  r.Market = market;
  // Copies at most kReqCodeSize - 1 characters, so a longer code leaves the last byte as REQINFO
  // starts out.
  std::strncpy(r.Code, code, kReqCodeSize - 1);
  r.Requester = requester;
  return r;
}

REQINFO Snapshot(std::initializer_list<WORD> indexes) {
  REQINFO r = Ask(kReqSnapshot, "");
  // The list is not deleted in these tests: it goes over to the queue together with the request.
  r.Instruments = new EArray<STKMS>(8);
  for (WORD index : indexes) r.Instruments->Add(STKMS{0, index});
  return r;
}

INFOHEAD Reply(BYTE type) {
  INFOHEAD head{};
  head.marker = kFrameMarker;
  head.type = type;
  head.partCount = 1;
  return head;
}

struct Sent {
  BYTE kind;
  std::string code;
  DWORD requester;
  // -1 means the request has no instrument list, which keeps it apart from an empty list.
  int keys;
};

class RequestQueueTest : public ::testing::Test {
 protected:
  RequestQueueTest() {
    queue.hooks().now = [this] { return now; };
    queue.hooks().send = [this](const REQINFO& r) {
      // A ranking's keys are read as the real send reads them.
      if (r.Kind == kReqRanking && r.Keys) keySum += r.Keys[0].index;
      sent.push_back({r.Kind, r.Code, r.Requester, r.Instruments ? r.Instruments->GetCount() : -1});
      return sendResult;
    };
    queue.hooks().closeLink = [this] { ++linkClosed; };
    // Asked when a snapshot list is about to be sent, so a test can fill `held` after queueing.
    queue.hooks().snapshotHeld = [this](STKMS key) {
      const WORD index = key.index;  // a packed field, copied out before count() binds to it
      return held.count(index) > 0;
    };
  }

  // QueueRequest takes a reference and may change the request, for instance by taking over its
  // keys. The copy made here lets tests pass temporaries.
  void Queue(REQINFO r) { queue.QueueRequest(r); }
  std::vector<std::string> SentCodes() const {
    std::vector<std::string> codes;
    for (const Sent& s : sent) codes.push_back(s.code);
    return codes;
  }

  TRequestQueue queue;
  DWORD now = 5000;
  // What the send hook returns. A positive value counts as sent, kSendNoRoom and kSendLinkDown
  // leave the request waiting, and -1 makes the queue close the link.
  int sendResult = 10;
  int linkClosed = 0;
  int keySum = 0;
  std::set<WORD> held;
  std::vector<Sent> sent;
};

TEST_F(RequestQueueTest, TwoInFlightAndEachReplyCompletesTheOldest) {
  Queue(Ask(kReqTicks, "cu01"));
  Queue(Ask(kReqTicks, "al01", 1));
  Queue(Ask(kReqTicks, "zn01", 2));
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"cu01", "al01"}));
  EXPECT_EQ(queue.WaitingCount(), 1);

  queue.CompleteRequest(Reply(12));  // not the tick reply: completes nothing
  EXPECT_EQ(sent.size(), 2u);
  queue.CompleteRequest(Reply(20));
  // The finished request frees one of the two places, and the waiting one takes it within the same
  // call.
  EXPECT_EQ(SentCodes().back(), "zn01");
  EXPECT_EQ(queue.InFlightCount(), 2);
}

TEST_F(RequestQueueTest, ReplyTypeThatCompletesEachKind) {
  struct Case {
    BYTE kind;
    BYTE wrongType;
    // Each row holds a request kind, a reply type that must leave it in flight, and the type that
    // completes it.
    BYTE replyType;
  } cases[] = {{3, 12, 6},    {6, 20, 12},   {7, 6, 12},    {8, 12, 21},   {10, 20, 10},  {11, 10, 11},
               {13, 20, 18},  {14, 10, 20},  {16, 20, 102}, {22, 20, 203}, {23, 20, 204}, {26, 15, 16},
               {27, 15, 16},  {29, 20, 30},  {32, 20, 33},  {33, 20, 31},  {35, 41, 40},  {36, 40, 41}};
  for (const Case& c : cases) {
    queue.ResetRequestQueue();
    Queue(Ask(c.kind, "x", 100 + c.kind));
    ASSERT_EQ(queue.InFlightCount(), 1) << int(c.kind);
    queue.CompleteRequest(Reply(c.wrongType));
    EXPECT_EQ(queue.InFlightCount(), 1) << int(c.kind);
    queue.CompleteRequest(Reply(c.replyType));
    EXPECT_EQ(queue.InFlightCount(), 0) << int(c.kind);
    // Another code and requester, so the request just completed cannot make this one count as a
    // repeat.
    Queue(Ask(c.kind, "y", 200 + c.kind));
    queue.CompleteRequest(Reply(kMsgServerNotice));
    EXPECT_EQ(queue.InFlightCount(), 0) << "notice completes kind " << int(c.kind);
  }
  // These two kinds are never held by the queue, neither in flight nor waiting.
  Queue(Ask(17, "login"));
  Queue(Ask(21, "version"));
  EXPECT_EQ(queue.InFlightCount() + queue.WaitingCount(), 0);
}

TEST_F(RequestQueueTest, TicksAskedAgainOnlyOnceASecondHasPassed) {
  Queue(Ask(kReqTicks, "cu01", 1));
  Queue(Ask(kReqTicks, "cu01", 2));  // in flight
  queue.CompleteRequest(Reply(20));
  now += 500;
  // A completed tick request still counts as queued for a short while. It was completed at 5000,
  // so it is found at 5500 and no longer at 6500. The lookup goes by kind too, so a trade request
  // for the same code is not found.
  EXPECT_TRUE(queue.IsTickRequestQueued("cu01", 0));
  EXPECT_FALSE(queue.IsTradeRequestQueued("cu01", 0));
  Queue(Ask(kReqTicks, "cu01", 3));  // completed 500 ms ago
  EXPECT_EQ(sent.size(), 1u);
  now += 1000;
  EXPECT_FALSE(queue.IsTickRequestQueued("cu01", 0));
  Queue(Ask(kReqTicks, "cu01", 4));
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(RequestQueueTest, WaitingEntryOfSameRequesterIsReplaced) {
  // Two tick requests take both places, so the history requests below have to wait.
  Queue(Ask(kReqTicks, "a", 1));
  Queue(Ask(kReqTicks, "b", 2));
  Queue(Ask(kReqHistory, "cu01", 7, 1));
  Queue(Ask(kReqHistoryOlder, "cu01", 7, 8));  // same family, same requester
  // The one waiting entry is now the older-history request of requester 7 for sub-kind 8. This
  // request matches it in code, market and sub-kind, so it is dropped although requester and kind
  // differ.
  Queue(Ask(kReqHistory, "cu01", 9, 8));       // same identity as the waiting one
  EXPECT_EQ(queue.WaitingCount(), 1);
  EXPECT_TRUE(queue.IsHistoryRequestQueued("cu01", 0, 8));
  EXPECT_FALSE(queue.IsHistoryRequestQueued("cu01", 0, 1));
  queue.CompleteRequest(Reply(20));
  EXPECT_EQ(sent.back().kind, kReqHistoryOlder);
  Queue(Ask(kReqHistory, "cu01", 11, 8));  // same identity in flight
  EXPECT_EQ(queue.WaitingCount(), 0);
}

TEST_F(RequestQueueTest, WeightsInHistoryAreFetchedAgainAfterTheTradingDayChanged) {
  Queue(Ask(kReqWeights, "cu01", 1));
  queue.CompleteRequest(Reply(18));
  // An hour is far beyond the repeat time for ticks, yet weights are not asked for again. Only the
  // trading day mark makes the completed request stop counting, and then 10 ms are enough.
  now += 3600 * 1000;
  Queue(Ask(kReqWeights, "cu01", 2));
  EXPECT_EQ(sent.size(), 1u);
  queue.MarkTradingDayChange();
  now += 10;
  Queue(Ask(kReqWeights, "cu01", 3));
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(RequestQueueTest, SnapshotListsArePrunedBeforeAsking) {
  Queue(Ask(kReqTicks, "a", 1));
  Queue(Ask(kReqTicks, "b", 2));
  Queue(Snapshot({1, 2, 3}));
  Queue(Snapshot({2, 3, 4}));  // 2 and 3 are already asked for
  Queue(Snapshot({5}));        // all held by the time it is sent
  Queue(Ask(kReqTicks, "c", 3));
  // Set after the lists were queued, so they shrink at sending: {1, 2, 3} loses 1. The second list
  // had already been cut to {4} when it was queued.
  held = {1, 5};
  queue.CompleteRequest(Reply(20));
  queue.CompleteRequest(Reply(20));
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[2].keys, 2);  // 2, 3
  EXPECT_EQ(sent[3].keys, 1);  // 4
  // Type 9 answers a snapshot. The freed place goes past the list {5}, now empty, to the tick
  // request behind it.
  queue.CompleteRequest(Reply(9));
  EXPECT_EQ(SentCodes().back(), "c");  // the emptied list took no slot and asked nothing
  queue.CompleteRequest(Reply(9));
  queue.CompleteRequest(Reply(20));
  EXPECT_EQ(queue.InFlightCount(), 0);
}

TEST_F(RequestQueueTest, RankingOfSameRequesterAndNewsListAreReplacedWhileWaiting) {
  Queue(Ask(kReqTicks, "a", 1));
  Queue(Ask(kReqTicks, "b", 2));
  for (DWORD extra : {1u, 2u}) {
    REQINFO ranking = Ask(kReqRanking, "", 50);
    ranking.Keys = static_cast<STKMS*>(MemAlloc(3 * sizeof(STKMS)));
    ranking.Extra = extra;
    ranking.Market = 4;
    queue.QueueRequest(ranking);
    // The queue takes over the keys and clears the caller's pointer, so the caller must not free
    // them.
    EXPECT_EQ(ranking.Keys, nullptr);
  }
  Queue(Ask(kReqNews, "", 0, kNewsList));
  REQINFO allNews = Ask(kReqNews, "", 0, kNewsList);
  Queue(allNews);
  // Four requests were queued behind the ticks, but each pair leaves one entry: a ranking and a
  // news list.
  EXPECT_EQ(queue.WaitingCount(), 2);

  queue.CompleteRequest(Reply(20));
  DWORD requester = 0;
  DWORD extra = 0;
  // The return value is the market of the ranking in flight. Extra is 2, so the later ranking
  // replaced the earlier one and not the other way round.
  EXPECT_EQ(queue.FindSortRequestInFlight(&requester, &extra), 4);
  EXPECT_EQ(extra, 2u);
  EXPECT_EQ(requester, 50u);
  // The second tick reply lets the news list out, so an equal one is now dropped instead of
  // waiting.
  queue.CompleteRequest(Reply(20));
  Queue(Ask(kReqNews, "", 0, kNewsList));  // a news list is in flight
  EXPECT_EQ(queue.WaitingCount(), 0);
  queue.CompleteRequest(Reply(101));
  EXPECT_EQ(queue.CompleteRequest(Reply(15)), 1);
}

TEST_F(RequestQueueTest, InFlightQueries) {
  EXPECT_EQ(queue.FindSortRequestInFlight(nullptr, nullptr), -1);
  EXPECT_EQ(queue.FindNewsTextInFlight(), -1);
  REQINFO text = Ask(kReqNews, "", 0, kNewsText);
  // An id with its top bit set must come back unchanged and not be mistaken for the -1 that means
  // none.
  text.Value = 0xFFFFFFF0;
  Queue(text);
  REQINFO note = Ask(kReqNoteText, "");
  std::strcpy(note.Text, "morning");
  Queue(note);
  EXPECT_EQ(queue.FindNewsTextInFlight(), 0xFFFFFFF0);
  char name[kNoteNameSize] = {};
  ASSERT_TRUE(queue.FindNoteInFlight(name));
  EXPECT_STREQ(name, "morning");
}

TEST_F(RequestQueueTest, FullQueueDropsAndTheRingKeepsSendingAfterWrapping) {
  std::vector<std::string> offered;
  // Offers one request more than fits. Each has its own requester, since a waiting entry of the
  // same requester would be replaced and the queue would not fill up.
  for (int i = 0; i <= TRequestQueue::kCapacity; ++i) {
    offered.push_back(std::to_string(i));
    Queue(Ask(kReqTicks, offered.back().c_str(), i));
  }
  offered.pop_back();  // the 257th was dropped
  EXPECT_EQ(queue.InFlightCount() + queue.WaitingCount(), TRequestQueue::kCapacity);
  queue.CompleteRequest(Reply(20));
  // The reply freed one entry and this request takes it. Requests in flight count towards the
  // capacity, so capacity less two are waiting.
  Queue(Ask(kReqTicks, "late", 999));
  offered.push_back("late");
  EXPECT_EQ(queue.WaitingCount(), TRequestQueue::kCapacity - TRequestQueue::kMaxInFlight);
  while (queue.InFlightCount() > 0) queue.CompleteRequest(Reply(20));
  EXPECT_EQ(SentCodes(), offered);
}

TEST_F(RequestQueueTest, UnansweredRequestIsGivenUpAndTheLinkRestarted) {
  Queue(Ask(kReqTicks, "a", 1));
  Queue(Ask(kReqTicks, "b", 2));
  Queue(Ask(kReqTicks, "c", 3));
  // One millisecond short of the limit, so queueing another request changes nothing yet.
  now += TRequestQueue::kGiveUpMs - 1;
  Queue(Ask(kReqTicks, "d", 4));
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(linkClosed, 0);
  now += 1;
  Queue(Ask(kReqTicks, "e", 5));
  // The limit is checked while "e" is queued. Both "a" and "b" are overdue and make room for "c"
  // and "d", and the link is closed once, not once per request.
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(linkClosed, 1);

  sendResult = -1;
  // This frees a place for "e", whose send now fails, and that closes the link again.
  queue.CompleteRequest(Reply(20));
  EXPECT_EQ(linkClosed, 2);
}

TEST_F(RequestQueueTest, RequestWithoutRoomInTheSendBufferWaitsAndTheLinkStays) {
  Queue(Ask(kReqTicks, "a", 1));
  sendResult = kSendNoRoom;
  Queue(Ask(kReqTicks, "b", 2));
  EXPECT_EQ(linkClosed, 0);
  EXPECT_EQ(queue.InFlightCount(), 1);
  EXPECT_EQ(queue.WaitingCount(), 1);

  sendResult = 10;
  queue.CompleteRequest(Reply(20));
  // The hook records attempts, not successes: the first "b" found no room and the second went out
  // once "a" was answered.
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"a", "b", "b"}));
  EXPECT_EQ(queue.InFlightCount(), 1);
  EXPECT_EQ(queue.WaitingCount(), 0);
}

TEST_F(RequestQueueTest, WithoutALinkRequestsWaitAndTheNextLinkAsksAgainWhatWasInFlight) {
  Queue(Ask(kReqTicks, "a", 1));
  Queue(Ask(kReqRanking, "rank", 2));
  sendResult = kSendLinkDown;
  Queue(Ask(kReqTicks, "c", 3));
  EXPECT_EQ(linkClosed, 0);
  EXPECT_EQ(queue.InFlightCount(), 2);
  EXPECT_EQ(queue.WaitingCount(), 1);

  // The ranking's keys went out with it: it is given up, the ticks are asked again first.
  queue.RestartLink();
  EXPECT_EQ(queue.InFlightCount(), 0);
  EXPECT_EQ(queue.WaitingCount(), 2);
  // The send side still reports the link as down, so the request waits although nothing is in
  // flight.
  Queue(Ask(kReqTicks, "d", 4));
  EXPECT_EQ(queue.WaitingCount(), 3);
  sendResult = 10;
  sent.clear();
  queue.Resume();
  // Resume sends up to the usual two at once, so "d" has to wait for a reply.
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"a", "c"}));
  queue.CompleteRequest(Reply(20));
  EXPECT_EQ(SentCodes(), (std::vector<std::string>{"a", "c", "d"}));
}

TEST_F(RequestQueueTest, NoticeForAllTypesNewsListEndsTheFetch) {
  // Marks a news fetch as running. The notice must clear this mark, or the fetch would seem to go
  // on without end.
  gNewsIndex.fetching = 1;
  Queue(Ask(kReqNews, "", 0, kNewsList));
  EXPECT_EQ(queue.CompleteRequest(Reply(kMsgServerNotice)), 0);
  EXPECT_EQ(gNewsIndex.fetching, 0);
}

TEST_F(RequestQueueTest, ResetEmptiesAndReleases) {
  Queue(Ask(kReqTicks, "a", 1));
  Queue(Ask(kReqTicks, "b", 2));
  Queue(Snapshot({1, 2}));
  queue.ResetRequestQueue();
  EXPECT_EQ(queue.InFlightCount() + queue.WaitingCount(), 0);
  // The same request from the same requester goes out at once, so the reset also forgets what was
  // in flight.
  Queue(Ask(kReqTicks, "a", 1));
  EXPECT_EQ(SentCodes().back(), "a");
}

// The main frame as the intraday chart makes it behave: told that a trend day
// was refused, it asks at once for the day before.
class ChartFrame : public EWnd {
 public:
  ChartFrame(TRequestQueue& queue, int& inFlightSeen) : queue_(queue), inFlightSeen_(inFlightSeen) {
    Create(0, WS_POPUP, 0, 0, 10, 10, nullptr);
    gMainFrameWnd = Handle();
  }
  ~ChartFrame() override {
    // Cleared before the window goes, so that the global never holds a destroyed handle.
    gMainFrameWnd = nullptr;
    Destroy();
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_DATA_ARRIVED && wParam == kTrendDayRefused) {
      const auto* refusal = reinterpret_cast<const TrendDayRefusal*>(lParam);
      // Taken before the new request is queued, so it shows what the queue held at the moment of
      // the notice.
      inFlightSeen_ = queue_.InFlightCount();
      REQINFO before = Ask(kReqTrendDay, "cu01");
      // The day is a plain number, so 20261210 becomes 20261209. This works because the test day
      // is not the first of its month.
      before.Value = refusal->day - 1;
      // This runs inside CompleteRequest, so the queue must be in a consistent state before it
      // sends the notice.
      queue_.QueueRequest(before);
      return 0;
    }
    return EWnd::WindowProc(msg, wParam, lParam);
  }

 private:
  TRequestQueue& queue_;
  int& inFlightSeen_;
};

// One market holding cu01, whose trend days are asked for.
class OneMarket {
 public:
  OneMarket() {
    MKINFO info{};
    info.type = 2;
    info.capacity = 4;
    info.classCount = 1;
    std::strcpy(info.directory, "m");
    gMarkets[0] = new TMarketData(0, info);
    STKNAME& name = gMarkets[0]->names[0];
    std::strcpy(name.code, "cu01");
    gMarkets[0]->count = 1;
    gMarketCount = 1;
  }
  ~OneMarket() {
    ReleaseMarkets();
    gMarketCount = 0;
  }
};

// A trend day asked at 1.0 s and refused at 21.5 s, while another request
// was asked at 15.0 s: the chart's next ask from inside the refusal must find
// the refused request gone and leave the other one where it was, in flight or
// waiting, to be asked once more after the link restarts.
TEST_F(RequestQueueTest, RequestAskedFromTheRefusalNoticeLeavesTheOthersInPlace) {
  struct Case {
    const char* name;
    BYTE otherKind;
    int otherSend;  // what the send buffer takes when the other request is queued
    std::vector<std::string> askedAfterRestart;
  } cases[] = {
      {"ticks in flight beside the refused day", kReqTicks, 10, {"al01", "cu01"}},
      {"ranking waiting for room in the send buffer", kReqRanking, kSendNoRoom, {"rank", "cu01"}},
  };
  OneMarket market;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queue.ResetRequestQueue();
    sent.clear();
    linkClosed = 0;
    int inFlightSeen = -1;
    ChartFrame frame(queue, inFlightSeen);
    now = 1000;
    REQINFO day = Ask(kReqTrendDay, "cu01");
    day.Value = 20261210;
    queue.QueueRequest(day);
    now = 15000;
    sendResult = c.otherSend;
    REQINFO other = Ask(c.otherKind, c.otherKind == kReqRanking ? "rank" : "al01", 7);
    if (c.otherKind == kReqRanking) {
      other.Value = 1;
      other.Keys = static_cast<STKMS*>(MemAlloc(sizeof(STKMS)));
      other.Keys[0] = STKMS{0, 3};
    }
    queue.QueueRequest(other);
    // The refused day is now 20.5 s old and the other request 6.5 s. QueueRequest also looks for
    // overdue requests, so a refused day still on the list could be retired a second time from
    // inside the notice.
    now = 21500;
    queue.CompleteRequest(Reply(kMsgServerNotice));
    EXPECT_EQ(inFlightSeen, c.otherKind == kReqTicks ? 1 : 0) << "the refused day was retired before the notice";
    // The count would fall below zero if one request were taken off twice.
    EXPECT_GE(queue.InFlightCount(), 0);

    sendResult = 10;
    // Drops the earlier attempts, including the one that found no room, so that only the sends
    // after the restart are compared.
    sent.clear();
    queue.RestartLink();
    queue.Resume();
    EXPECT_EQ(SentCodes(), c.askedAfterRestart);
  }
}

}  // namespace

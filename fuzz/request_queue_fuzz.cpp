// The request queue driven through a sequence of operations, each two bytes
// (what, and a choice): queue a request of any kind the queue carries, a
// reply of the type the oldest or another in-flight request awaits or of any
// type, a reply whose handler asks for more before it completes, a refusal
// (whose notice may ask for another trend day from inside it, as the
// intraday chart does), clock steps up to 25.5 s, link loss, RestartLink with
// Resume, a send buffer without room, a failing send.
// A model beside it keeps what the server was asked and not yet answered or
// given up; after every step, and at every send, it aborts when:
//   the in-flight count is below 0 or below the model's;
//   a request in flight is sent again;
//   after a restart, another request goes out before those the old link
//   left unanswered (each is asked again, in order, before anything else);
// and AddressSanitizer stops at a freed buffer read (the send reads a
// ranking's keys and a snapshot's list as the real send does) or freed twice.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "feed/requests/request_kinds.h"
#include "feed/requests/request_queue.h"
#include "foundation/containers/guarded_heap.h"
#include "foundation/files/packtime.h"
#include "fuzz/request_queue_standin.h"
#include "marketdata/custom_messages.h"

namespace {

// The last is in no market: its refusal tells nobody.
constexpr const char* kCodes[] = {"cu01", "al01", "zn01", "xx99"};

struct Asked {
  DWORD id;
  BYTE kind;
  DWORD time;
};

struct World {
  DWORD now = 100000;
  bool linkUp = true;
  bool noRoom = false;
  bool failNextSend = false;
  bool askFromNotice = false;
  bool replyArriving = false;
  DWORD nextId = 1;
  // What the server was asked and has neither answered nor had given up, oldest first.
  std::deque<Asked> inFlight;
  // What the lost link left unanswered: asked again, in this order, first.
  std::deque<Asked> owed;
};

World world;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "request queue: %s\n", what);
  std::abort();
}

void CheckCounts() {
  Check(gReqQueue.InFlightCount() >= 0, "in-flight count below 0");
  Check(gReqQueue.WaitingCount() >= 0, "waiting count below 0");
  Check(gReqQueue.InFlightCount() >= static_cast<int>(world.inFlight.size()),
        "a request in flight was retired without its reply or its time");
}

int Send(const REQINFO& r) {
  if (!world.linkUp) return kSendLinkDown;
  if (world.noRoom) return kSendNoRoom;
  // Read what the request owns, as the real send does.
  volatile unsigned sum = 0;
  if (r.Kind == kReqRanking && r.Keys)
    for (DWORD i = 0; i < r.Value; ++i) sum = sum + r.Keys[i].index;
  if (r.Kind == kReqSnapshot && r.Instruments)
    for (int i = 0; i < r.Instruments->GetCount(); ++i) sum = sum + r.Instruments->GetData()[i].index;
  for (const Asked& a : world.inFlight) Check(a.id != r.Extra, "a request in flight was sent again");
  if (!world.owed.empty()) {
    Check(world.owed.front().id == r.Extra, "another request went out before one the lost link left unanswered");
    world.owed.pop_front();
  }
  world.inFlight.push_back({r.Extra, r.Kind, world.now});
  if (world.failNextSend) {
    world.failNextSend = false;
    return -1;
  }
  return 16;
}

void Queue(BYTE choice) {
  // The queue gives up the oldest requests it waited on too long first, but
  // not while a reply's handler runs: the oldest is being answered.
  while (!world.replyArriving && !world.inFlight.empty() && TickElapsed(world.inFlight.front().time, world.now, TRequestQueue::kGiveUpMs))
    world.inFlight.pop_front();
  const ReplyOfKind& kind = kReplyOfKind[choice % std::size(kReplyOfKind)];
  REQINFO r;
  r.Kind = kind.kind;
  r.Market = 0;
  std::strcpy(r.Code, kCodes[(choice / std::size(kReplyOfKind)) % std::size(kCodes)]);
  r.Value = 1 + choice % 3;
  // Every request its own requester: a newer one of the same requester
  // would rightly replace it while it waits.
  r.Requester = world.nextId;
  r.Extra = world.nextId++;
  if (r.Kind == kReqNews) r.SubKind = kNewsText;  // a news list replaces a waiting one
  if (r.Kind == kReqRanking) {
    r.Keys = static_cast<STKMS*>(MemAlloc(r.Value * sizeof(STKMS)));
    for (DWORD i = 0; i < r.Value; ++i) r.Keys[i] = STKMS{0, static_cast<WORD>(i)};
  }
  if (r.Kind == kReqSnapshot) {
    r.Instruments = new EArray<STKMS>(4);
    for (DWORD i = 0; i < r.Value; ++i) r.Instruments->Add(STKMS{0, static_cast<WORD>(choice % 4 + i)});
  }
  gReqQueue.QueueRequest(r);
  Check(!r.Keys && !r.Instruments, "the queue left what it took in the record");
}

void Reply(BYTE type) {
  world.replyArriving = false;
  if (!world.inFlight.empty()) {
    const Asked& front = world.inFlight.front();
    if (type == kMsgServerNotice || type == ExpectedReply(front.kind)) world.inFlight.pop_front();
  }
  INFOHEAD head{};
  head.marker = kFrameMarker;
  head.type = type;
  head.partCount = 1;
  gReqQueue.CompleteRequest(head);
}

// The main frame as the intraday chart makes it behave on a refused day.
LRESULT Frame(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_DATA_ARRIVED && wParam == kTrendDayRefused) {
    CheckCounts();
    if (world.askFromNotice) Queue(18);  // a trend day of cu01
  }
  return 0;
}

void Start() {
  for (int i = 0; i < 3; ++i) {
    STKNAME name{};
    std::strcpy(name.code, kCodes[i]);
    name.index = static_cast<WORD>(i);
    fuzzqueue::gInstruments.push_back(name);
  }
  gMainFrameWnd = reinterpret_cast<HWND>(1);
  fuzzqueue::gFrameHandler = Frame;
  TRequestQueue::Hooks& hooks = gReqQueue.hooks();
  hooks.now = [] { return world.now; };
  hooks.send = Send;
  hooks.closeLink = [] { world.linkUp = false; };
  hooks.snapshotHeld = [](STKMS key) { return key.index == 3; };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (Start(), true);
  (void)started;
  gReqQueue.ResetRequestQueue();
  world = World{};
  for (size_t i = 0; i + 1 < size; i += 2) {
    const BYTE choice = data[i + 1];
    switch (data[i] % 11) {
      case 0:
        Queue(choice);
        break;
      case 1:  // the reply the oldest awaits, or another in flight
        Reply(world.inFlight.empty() ? 20 : ExpectedReply(world.inFlight[choice % world.inFlight.size()].kind));
        break;
      case 2:
        Reply(choice % 2 ? kReplyOfKind[choice / 2 % std::size(kReplyOfKind)].replyType : choice);
        break;
      case 3:
        world.askFromNotice = choice % 2;
        Reply(kMsgServerNotice);
        break;
      case 4:
        world.now += choice * 100u;
        break;
      case 5:
        world.linkUp = false;
        break;
      case 6:  // a new link: what the old one left unanswered is asked again
        // Those in flight go in front of those still owed from before.
        for (auto a = world.inFlight.rbegin(); a != world.inFlight.rend(); ++a)
          if (a->kind != kReqRanking && a->kind != kReqSnapshot) world.owed.push_front(*a);
        world.inFlight.clear();
        gReqQueue.RestartLink();
        world.linkUp = true;
        gReqQueue.Resume();
        break;
      case 7:
        world.noRoom = choice % 2;
        if (!world.noRoom) gReqQueue.Resume();
        break;
      case 8:
        world.failNextSend = true;
        break;
      case 9:
        world.now += TRequestQueue::kGiveUpMs;
        break;
      default:  // the reply the oldest awaits, whose handler asks for more
        world.replyArriving = true;
        gReqQueue.ReplyArriving();
        Queue(choice);
        Reply(world.inFlight.empty() ? 20 : ExpectedReply(world.inFlight.front().kind));
        break;
    }
    CheckCounts();
  }
  return 0;
}

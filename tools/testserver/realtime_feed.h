// The data server's real-time port: accepts the opening frame, subscriptions
// and keep-alives, and pushes 128-byte records in type-8 frames: clock records
// at a fixed interval (minute of day in UTC), quote records for the subscribed
// instruments of a generated Universe from its PriceWalk at a chosen rate,
// and news headers, waiting-message notices and raw bytes on request. Frames
// carry the slow-network marker while asked to, and are compressed as chosen.
// It runs its own loop thread; every public call is safe from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/testserver/link.h"
#include "tools/testserver/price_walk.h"
#include "tools/testserver/reply_parts.h"
#include "tools/testserver/today_clock.h"
#include "tools/testserver/universe.h"
#include "tools/testserver/wake_pipe.h"

namespace testserver {

constexpr uint8_t kTypeRealtimeKeepAlive = 1;
constexpr uint8_t kTypeRealtimeRecords = 8;
constexpr uint8_t kTypeSubscribe = 100;
constexpr uint8_t kTypeSubscribeAll = 202;
constexpr size_t kRealtimeRecordBytes = 128;
constexpr size_t kSubscribeKeySlots = 256;
constexpr size_t kSubscribeBodyBytes = kSubscribeKeySlots * 3 + 6;

struct RealtimeOptions {
  uint32_t seed = 1;
  // Quote records a second over all subscribed instruments of a link; 0 none.
  uint32_t quotesPerSecond = 0;
  std::chrono::milliseconds clockInterval{60000};
  Compression compression = Compression::kNone;
  // Records per frame, at most 64 so that a body never exceeds a frame.
  size_t recordsPerFrame = 64;
  // Quotes give each instrument's day as it stands on the clock, the one
  // the data answers read. Unset: each quote of an instrument runs its walk
  // one trading minute on from the opening of the trading day running when
  // it was first quoted, through the days after, so that prices move
  // whatever the hour.
  bool runsToday = false;
  // UTC seconds now; unset: the system's clock. Tests set it to play any moment.
  std::function<time_t()> clock;
  // The feed keeps each client's date on the clock's. A client takes its
  // date from its own system clock (`realClock`, UTC seconds; unset: the
  // system's) whenever its link opens, and its time of day from the clock
  // records, which step its date on by one for a minute past 23:00 followed
  // by one before 01:00. A link's opening is answered at once with the
  // records that step its client from the real date to the clock's, then the
  // clock's minute; afterwards the clock goes out whenever its minute
  // changes, stepping the date on whenever the clock's date moved on.
  // Unset: the clock records go out every `clockInterval`, as they are.
  bool datesClients = false;
  std::function<time_t()> realClock;
};

struct SubscriptionKey {
  uint8_t market;
  uint16_t index;
  bool operator==(const SubscriptionKey&) const = default;
};

struct Subscription {
  std::vector<SubscriptionKey> keys;
  uint16_t newCount;
  uint16_t flag;
};

class RealtimeFeed {
 public:
  RealtimeFeed(const Universe& universe, RealtimeOptions options);
  ~RealtimeFeed();
  RealtimeFeed(const RealtimeFeed&) = delete;
  RealtimeFeed& operator=(const RealtimeFeed&) = delete;

  // Listens on 127.0.0.1:port (0 picks a free port) and starts the loop.
  bool Start(uint16_t port = 0);
  uint16_t port() const { return port_; }
  void Stop();

  // To every open link, in the order asked.
  void PushClock(uint16_t minuteOfDay);
  void PushNewsHeader(uint8_t newsType, uint32_t id, uint32_t dateTime, const std::string& title);
  void PushMessageNotice();
  // Records of the caller's making, in one type-8 frame.
  void PushRecords(const std::vector<uint8_t>& records);
  // Bytes as they stand, framed or not.
  void PushRaw(const std::vector<uint8_t>& bytes);
  // From now on frames carry the slow-network marker (or no longer do).
  void SetSlow(bool slow);
  void SetCompression(Compression compression);
  // Closes every open link once its output is written.
  void CloseLinks();
  // While stalled, links stay open and nothing goes out on them (what is due
  // waits); the clock and quotes go on once it ends.
  void SetStalled(bool stalled);
  // While refusing, the port has no listener, so a connect is refused; the
  // links already open stay as they are.
  void SetRefusing(bool refusing);

  // What the clients did so far.
  int Openings() const;
  int KeepAlives() const;
  std::vector<Subscription> Subscriptions() const;
  size_t OpenLinks() const;
  uint64_t QuotesSent() const;

  // The instrument's day as the feed quotes it now: on a feed that runs
  // today, as it stands on the clock; else as last quoted (the opening before
  // the first quote). An unknown instrument gives an empty day.
  DayState StateOf(uint8_t market, uint16_t index);

  // A quote record of the walk's layout, for the client's tests and benchmarks.
  // previousClose 0: the last price.
  static std::vector<uint8_t> QuoteRecord(uint8_t market, const std::string& code, uint32_t last, float volume,
                                          uint32_t previousClose = 0);
  // The quote record of a day: its prices, lots and level, a book around the last price.
  static std::vector<uint8_t> QuoteRecord(uint8_t market, const std::string& code, const DayState& day);

 private:
  struct Walk {
    PriceWalk::Run run;
    // Not running today: the trading day of the first quote and the quotes given.
    int64_t firstDay = 0;
    uint64_t quotes = 0;
    DayState day{};
  };
  struct Peer {
    std::unique_ptr<Link> link;
    std::vector<SubscriptionKey> keys;
    Link::Clock::time_point since;
    uint64_t quotesCounted = 0;  // quotes sent or skipped since `since`
    size_t nextKey = 0;
    bool opened = false;  // the opening frame came; the clock is still to be sent
    // Per instrument: the day's volume and the lots last quoted to this link.
    struct Quoted {
      float volume = -1;
      float traded = 0;
    };
    std::map<std::pair<uint8_t, uint16_t>, Quoted> quoted;
    bool dated = false;   // the opening was answered: its client stands at `day`
    int64_t day = 0;      // the UTC day number its client stands at
  };

  void Loop();
  void Accept();
  void Serve(Peer& peer);
  void PushQuotes(Peer& peer, Link::Clock::time_point now);
  time_t Now() const;
  time_t RealNow() const;
  // The clock's minute to a dated link, after the records that step its client's date on to the clock's.
  void SendClock(Peer& peer, time_t played);
  // The instrument's walk, started when it has none; walksMutex_ held.
  Walk& WalkOf(uint8_t market, uint16_t index);
  // The walk's day as it stands now (running today) or after its quotes so far; walksMutex_ held.
  DayState DayOf(uint8_t market, uint16_t index, Walk& walk);
  // Whole records, recordsPerFrame to a frame.
  std::vector<uint8_t> Encode(const std::vector<uint8_t>& records);

  const Universe& universe_;
  RealtimeOptions options_;
  PriceWalk prices_;
  std::mutex walksMutex_;
  std::map<std::pair<uint8_t, uint16_t>, Walk> walks_;
  int listenFd_ = -1;
  WakePipe wake_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::vector<Peer> peers_;
  Link::Clock::time_point nextClock_{};
  time_t lastClockMinute_ = -1;  // dating clients: the clock's minute last sent
  int nextLinkId_ = 1;

  mutable std::mutex mutex_;
  bool stopping_ = false;
  bool slow_ = false;
  bool closeLinks_ = false;
  bool stalled_ = false;
  bool refusing_ = false;
  bool listening_ = true;
  std::condition_variable listenerChanged_;
  // Output asked for by the test, in order: records to frame, or raw bytes.
  std::deque<std::pair<bool, std::vector<uint8_t>>> pending_;
  int openings_ = 0;
  int keepAlives_ = 0;
  std::vector<Subscription> subscriptions_;
  size_t openLinks_ = 0;
  uint64_t quotesSent_ = 0;
};

}  // namespace testserver

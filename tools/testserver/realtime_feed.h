// The data server's real-time port: accepts the opening frame, subscriptions
// and keep-alives, and pushes 128-byte records in type-8 frames: clock records
// at a fixed interval (minute of day in UTC), quote records for the subscribed
// instruments from a random walk over a generated Universe at a chosen rate,
// and news headers, waiting-message notices and raw bytes on request. Frames
// carry the slow-network marker while asked to, and are compressed as chosen.
// It runs its own loop thread; every public call is safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/testserver/link.h"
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
  // The walks run today's trading day on the wall clock: each starts in the
  // current minute of its class with the volume of the day so far (10 lots a
  // minute) and keeps the day at the end of every minute it runs through.
  bool runsToday = false;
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

  // What the clients did so far.
  int Openings() const;
  int KeepAlives() const;
  std::vector<Subscription> Subscriptions() const;
  size_t OpenLinks() const;
  uint64_t QuotesSent() const;

  // On a feed that runs today: the instrument's day at the end of each of
  // today's first `count` minutes, as the walk ran through them, rising evenly
  // to where it started before that, and for the current minute as it
  // stands; the next quote carries the last one on. A walk not started yet
  // starts now.
  std::vector<TodayQuote> Today(uint8_t market, uint16_t index, size_t count);

  // A quote record of the walk's layout, for the client's tests and benchmarks.
  // previousClose 0: the last price.
  static std::vector<uint8_t> QuoteRecord(uint8_t market, const std::string& code, uint32_t last, float volume,
                                          uint32_t previousClose = 0);

 private:
  struct Walk {
    uint32_t last = 0;
    float volume = 0;
    uint32_t previousClose = 0;
    float openInterest = 0;
    // Running today: the minute record the walk started in, its day then,
    // and its day at the end of each record from that one on.
    bool started = false;
    size_t firstRecord = 0;
    TodayQuote firstDay{};
    std::vector<TodayQuote> minutes;
  };
  struct Peer {
    std::unique_ptr<Link> link;
    std::vector<SubscriptionKey> keys;
    Link::Clock::time_point since;
    uint64_t quotesCounted = 0;  // quotes sent or skipped since `since`
    size_t nextKey = 0;
  };

  void Loop();
  void Accept();
  void Serve(Peer& peer);
  void PushQuotes(Peer& peer, Link::Clock::time_point now);
  // The instrument's walk, started when it has none; walksMutex_ held.
  Walk& WalkOf(uint8_t market, uint16_t index);
  // The walk's level field: the open interest on a futures market, else the cumulative amount.
  float LevelOf(uint8_t market, const Walk& walk) const;
  // Running today: keeps the walk's day as that of the current minute
  // record, starting the walk there when it has not started or the day
  // began again; walksMutex_ held.
  void KeepToday(uint8_t market, uint16_t index, Walk& walk);
  // Whole records, recordsPerFrame to a frame.
  std::vector<uint8_t> Encode(const std::vector<uint8_t>& records);

  const Universe& universe_;
  RealtimeOptions options_;
  std::mt19937 random_;
  std::mutex walksMutex_;
  std::map<std::pair<uint8_t, uint16_t>, Walk> walks_;
  int listenFd_ = -1;
  WakePipe wake_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::vector<Peer> peers_;
  Link::Clock::time_point nextClock_{};
  int nextLinkId_ = 1;

  mutable std::mutex mutex_;
  bool stopping_ = false;
  bool slow_ = false;
  bool closeLinks_ = false;
  // Output asked for by the test, in order: records to frame, or raw bytes.
  std::deque<std::pair<bool, std::vector<uint8_t>>> pending_;
  int openings_ = 0;
  int keepAlives_ = 0;
  std::vector<Subscription> subscriptions_;
  size_t openLinks_ = 0;
  uint64_t quotesSent_ = 0;
};

}  // namespace testserver

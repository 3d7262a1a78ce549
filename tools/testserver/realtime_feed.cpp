#include "tools/testserver/realtime_feed.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tools/testserver/byte_fields.h"
#include "tools/testserver/listener.h"

namespace testserver {

namespace {

constexpr int kListenBacklog = 16;
constexpr size_t kMaxRecordsPerFrame = kMaxBodySize / kRealtimeRecordBytes;
// A link that falls behind loses at most this many seconds of quotes at once.
constexpr uint64_t kMaxBacklogSeconds = 1;
constexpr int kQuotePollMs = 2;
constexpr int kIdlePollMs = 1000;
constexpr size_t kCodeAt = 116;
constexpr size_t kCodeBytes = 8;
constexpr size_t kNoticeNewsHeader = 1;
constexpr size_t kNoticeMessageWaiting = 2;
constexpr size_t kNewsTitleAt = 10;
constexpr int kLevels = 5;
constexpr size_t kAmountAt = 28;
constexpr size_t kCurrentVolumeAt = 32;
constexpr uint8_t kFuturesMarketType = 2;
constexpr float kStartingOpenInterest = 1000;

uint16_t MinuteOfDayUtc() { return static_cast<uint16_t>(std::time(nullptr) % 86400 / 60); }

}  // namespace

RealtimeFeed::RealtimeFeed(const Universe& universe, RealtimeOptions options)
    : universe_(universe), options_(options), random_(options.seed) {
  options_.recordsPerFrame = std::clamp<size_t>(options_.recordsPerFrame, 1, kMaxRecordsPerFrame);
}

RealtimeFeed::~RealtimeFeed() { Stop(); }

std::vector<uint8_t> RealtimeFeed::QuoteRecord(uint8_t market, const std::string& code, uint32_t last,
                                               float volume, uint32_t previousClose) {
  std::vector<uint8_t> r(kRealtimeRecordBytes, 0);
  Put<uint16_t>(r, 0, market);
  Put<uint32_t>(r, 4, previousClose ? previousClose : last);
  Put<uint32_t>(r, 8, previousClose ? previousClose : last);  // open
  Put<uint32_t>(r, 12, last + 5);  // high
  Put<uint32_t>(r, 16, last - 5);  // low
  Put<uint32_t>(r, 20, last);
  Put<float>(r, 24, volume);
  Put<float>(r, 28, volume * 10);  // amount
  Put<float>(r, 32, 1);            // last trade's volume
  for (int level = 0; level < kLevels; ++level) {
    Put<uint32_t>(r, 36 + level * 8, last - 1 - level);
    Put<float>(r, 40 + level * 8, static_cast<float>(10 + level));
    Put<uint32_t>(r, 76 + level * 8, last + 1 + level);
    Put<float>(r, 80 + level * 8, static_cast<float>(20 + level));
  }
  std::memcpy(r.data() + kCodeAt, code.data(), std::min(code.size(), kCodeBytes));
  Put<uint32_t>(r, 124, last);  // settlement
  return r;
}

bool RealtimeFeed::Start(uint16_t port) {
  if (thread_.joinable()) return false;
  listenFd_ = ListenOnLoopback(port, kListenBacklog, &port_);
  if (listenFd_ < 0) return false;
  if (!wake_.Open()) {
    close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  stopping_ = false;
  nextClock_ = Link::Clock::now() + options_.clockInterval;
  thread_ = std::thread(&RealtimeFeed::Loop, this);
  return true;
}

void RealtimeFeed::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.Wake();
  thread_.join();
  peers_.clear();
  close(listenFd_);
  listenFd_ = -1;
  wake_.Close();
}

void RealtimeFeed::PushClock(uint16_t minuteOfDay) {
  std::vector<uint8_t> r(kRealtimeRecordBytes, 0);
  Put<uint16_t>(r, 2, minuteOfDay);
  PushRecords(r);
}

void RealtimeFeed::PushNewsHeader(uint8_t newsType, uint32_t id, uint32_t dateTime, const std::string& title) {
  std::vector<uint8_t> r(kRealtimeRecordBytes, 0);
  r[0] = static_cast<uint8_t>(universe_.markets().size() + kNoticeNewsHeader);
  r[1] = newsType;
  Put<uint32_t>(r, 2, id);
  Put<uint32_t>(r, 6, dateTime);
  std::memcpy(r.data() + kNewsTitleAt, title.data(), std::min(title.size(), kRealtimeRecordBytes - kNewsTitleAt));
  PushRecords(r);
}

void RealtimeFeed::PushMessageNotice() {
  std::vector<uint8_t> r(kRealtimeRecordBytes, 0);
  r[0] = static_cast<uint8_t>(universe_.markets().size() + kNoticeMessageWaiting);
  PushRecords(r);
}

void RealtimeFeed::PushRecords(const std::vector<uint8_t>& records) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace_back(false, records);
  }
  wake_.Wake();
}

void RealtimeFeed::PushRaw(const std::vector<uint8_t>& bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace_back(true, bytes);
  }
  wake_.Wake();
}

void RealtimeFeed::SetSlow(bool slow) {
  std::lock_guard<std::mutex> lock(mutex_);
  slow_ = slow;
}

void RealtimeFeed::SetCompression(Compression compression) {
  std::lock_guard<std::mutex> lock(mutex_);
  options_.compression = compression;
}

void RealtimeFeed::CloseLinks() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLinks_ = true;
  }
  wake_.Wake();
}

int RealtimeFeed::Openings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return openings_;
}

int RealtimeFeed::KeepAlives() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return keepAlives_;
}

std::vector<Subscription> RealtimeFeed::Subscriptions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return subscriptions_;
}

size_t RealtimeFeed::OpenLinks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return openLinks_;
}

uint64_t RealtimeFeed::QuotesSent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return quotesSent_;
}

std::vector<uint8_t> RealtimeFeed::Encode(const std::vector<uint8_t>& records) {
  Compression compression;
  uint8_t marker;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    compression = options_.compression;
    marker = slow_ ? kSlowMarker : kFrameMarker;
  }
  const size_t chunk = options_.recordsPerFrame * kRealtimeRecordBytes;
  std::vector<Frame> frames;
  for (size_t at = 0; at < records.size() || frames.empty(); at += chunk) {
    const size_t end = std::min(records.size(), at + chunk);
    std::vector<uint8_t> body(records.begin() + static_cast<std::ptrdiff_t>(std::min(at, end)),
                              records.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<Frame> part = MakeReply(kTypeRealtimeRecords, body, compression, marker);
    frames.insert(frames.end(), part.begin(), part.end());
  }
  return EncodeFrames(frames);
}

void RealtimeFeed::Accept() {
  for (;;) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    Peer peer;
    peer.link = std::make_unique<Link>(fd, nextLinkId_++);
    peers_.push_back(std::move(peer));
  }
}

void RealtimeFeed::Serve(Peer& peer) {
  Frame frame;
  for (;;) {
    FrameReader::Status status = peer.link->reader().Next(&frame);
    if (status == FrameReader::Status::kBadHeader) peer.link->Close();
    if (status != FrameReader::Status::kFrame) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (frame.type == kTypeSubscribeAll) ++openings_;
    if (frame.type == kTypeRealtimeKeepAlive) ++keepAlives_;
    if (frame.type == kTypeSubscribe && frame.body.size() >= kSubscribeBodyBytes) {
      const uint8_t* body = frame.body.data();
      const uint8_t* counts = body + kSubscribeKeySlots * 3;
      Subscription s{{}, static_cast<uint16_t>(counts[2] | counts[3] << 8),
                     static_cast<uint16_t>(counts[4] | counts[5] << 8)};
      const size_t n = std::min<size_t>(counts[0] | counts[1] << 8, kSubscribeKeySlots);
      for (size_t i = 0; i < n; ++i)
        s.keys.push_back({body[i * 3], static_cast<uint16_t>(body[i * 3 + 1] | body[i * 3 + 2] << 8)});
      peer.keys = s.keys;
      peer.nextKey = 0;
      peer.since = Link::Clock::now();
      peer.quotesCounted = 0;
      subscriptions_.push_back(std::move(s));
    }
  }
}

void RealtimeFeed::PushQuotes(Peer& peer, Link::Clock::time_point now) {
  if (options_.quotesPerSecond == 0 || peer.keys.empty() || peer.link->HasOutput()) return;
  const auto elapsedUs = std::chrono::duration_cast<std::chrono::microseconds>(now - peer.since).count();
  // A subscription read in this round starts after `now`: nothing is due yet
  // (a negative span taken as unsigned would count the link as ever ahead).
  if (elapsedUs <= 0) return;
  const uint64_t due = static_cast<uint64_t>(elapsedUs) * options_.quotesPerSecond / 1000000;
  const uint64_t backlogCap = options_.quotesPerSecond * kMaxBacklogSeconds;
  if (due > peer.quotesCounted + backlogCap) peer.quotesCounted = due - backlogCap;
  std::vector<uint8_t> records;
  uint64_t made = 0;
  for (; peer.quotesCounted < due; ++peer.quotesCounted, ++made) {
    const SubscriptionKey key = peer.keys[peer.nextKey++ % peer.keys.size()];
    if (key.market >= universe_.markets().size()) continue;
    const auto& instruments = universe_.markets()[key.market].instruments;
    if (key.index >= instruments.size()) continue;
    std::lock_guard<std::mutex> lock(walksMutex_);
    Walk& walk = WalkOf(key.market, key.index);
    if (options_.runsToday && !walk.started) KeepToday(key.market, key.index, walk);
    const int move = static_cast<int>(random_() % 3) - 1;
    walk.last = std::max<uint32_t>(10, walk.last + static_cast<uint32_t>(move));
    const float traded = static_cast<float>(1 + random_() % 10);
    walk.volume += traded;
    // The open interest moves by no more than what traded, as a real trade's would.
    walk.openInterest = std::max(0.0f, walk.openInterest + static_cast<float>(move) * traded);
    std::vector<uint8_t> r =
        QuoteRecord(key.market, instruments[key.index].code, walk.last, walk.volume, walk.previousClose);
    Put<float>(r, kAmountAt, LevelOf(key.market, walk));
    Put<float>(r, kCurrentVolumeAt, traded);
    if (options_.runsToday) KeepToday(key.market, key.index, walk);
    records.insert(records.end(), r.begin(), r.end());
  }
  if (records.empty()) return;
  peer.link->SendRaw(Encode(records));
  std::lock_guard<std::mutex> lock(mutex_);
  quotesSent_ += made;
}

RealtimeFeed::Walk& RealtimeFeed::WalkOf(uint8_t market, uint16_t index) {
  // The walk starts in the band of the instrument's generated history and
  // ticks, so that charts over both agree.
  const uint32_t start = 3000 + 100u * index + 100;
  Walk fresh;
  fresh.last = fresh.previousClose = start;
  fresh.openInterest = kStartingOpenInterest;
  return walks_.try_emplace({market, index}, fresh).first->second;
}

float RealtimeFeed::LevelOf(uint8_t market, const Walk& walk) const {
  const bool futures = market < universe_.markets().size() && universe_.markets()[market].type == kFuturesMarketType;
  return futures ? walk.openInterest : walk.volume * 10;
}

void RealtimeFeed::KeepToday(uint8_t market, uint16_t index, Walk& walk) {
  const Market& m = universe_.markets()[market];
  const size_t record = TodayMinuteCount(m, ClassOf(m, index), std::time(nullptr)) - 1;
  if (!walk.started || record + 1 < walk.firstRecord + walk.minutes.size()) {
    walk.started = true;
    walk.firstRecord = record;
    walk.volume = std::max(walk.volume, kTodayMinuteVolume * static_cast<float>(record + 1));
    walk.firstDay = {walk.volume, walk.last, LevelOf(market, walk)};
    walk.minutes.clear();
  }
  // Minutes without a quote stand where the one before ended.
  while (walk.firstRecord + walk.minutes.size() <= record)
    walk.minutes.push_back(walk.minutes.empty() ? walk.firstDay : walk.minutes.back());
  walk.minutes.back() = {walk.volume, walk.last, LevelOf(market, walk)};
}

std::vector<TodayQuote> RealtimeFeed::Today(uint8_t market, uint16_t index, size_t count) {
  std::vector<TodayQuote> days;
  if (market >= universe_.markets().size() || index >= universe_.markets()[market].instruments.size()) return days;
  std::lock_guard<std::mutex> lock(walksMutex_);
  Walk& walk = WalkOf(market, index);
  KeepToday(market, index, walk);
  const double before = static_cast<double>(walk.firstRecord + 1);
  for (size_t i = 0; i < count; ++i) {
    if (i < walk.firstRecord) {
      // Whole lots, rising evenly to the walk's start; prices as generated.
      const double share = static_cast<double>(i + 1) / before;
      days.push_back({static_cast<float>(std::floor(walk.firstDay.volume * share)), 0,
                      static_cast<float>(std::floor(walk.firstDay.level * share))});
    } else {
      days.push_back(walk.minutes[std::min(i - walk.firstRecord, walk.minutes.size() - 1)]);
    }
  }
  return days;
}

void RealtimeFeed::Loop() {
  using Clock = Link::Clock;
  std::vector<pollfd> fds;
  for (;;) {
    Clock::time_point now = Clock::now();
    bool quoting = false;
    fds.assign({{wake_.readFd(), POLLIN, 0}, {listenFd_, POLLIN, 0}});
    for (const Peer& peer : peers_) {
      fds.push_back({peer.link->fd(), static_cast<short>(POLLIN | (peer.link->HasOutput() ? POLLOUT : 0)), 0});
      quoting = quoting || (!peer.keys.empty() && options_.quotesPerSecond > 0);
    }
    const auto untilClock = std::chrono::ceil<std::chrono::milliseconds>(nextClock_ - now).count();
    int timeout = static_cast<int>(std::clamp<decltype(untilClock)>(untilClock, 0, kIdlePollMs));
    if (quoting) timeout = std::min(timeout, kQuotePollMs);
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
    wake_.Drain();

    std::deque<std::pair<bool, std::vector<uint8_t>>> pending;
    bool closeLinks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      pending.swap(pending_);
      closeLinks = closeLinks_;
      closeLinks_ = false;
    }
    const size_t polled = peers_.size();
    if (fds[1].revents & POLLIN) Accept();
    now = Clock::now();
    if (now >= nextClock_) {
      std::vector<uint8_t> r(kRealtimeRecordBytes, 0);
      Put<uint16_t>(r, 2, MinuteOfDayUtc());
      pending.emplace_back(false, r);
      nextClock_ = now + options_.clockInterval;
    }
    std::vector<bool> gone(peers_.size(), false);
    for (size_t i = 0; i < polled; ++i)
      if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) gone[i] = !peers_[i].link->Receive();
    for (size_t i = 0; i < peers_.size(); ++i) {
      Peer& peer = peers_[i];
      Serve(peer);
      for (const auto& [raw, bytes] : pending) peer.link->SendRaw(raw ? bytes : Encode(bytes));
      PushQuotes(peer, now);
      if (closeLinks) peer.link->Close();
      if (!gone[i]) gone[i] = !peer.link->Flush(now) || peer.link->Finished();
    }
    for (size_t i = peers_.size(); i-- > 0;)
      if (gone[i]) peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
    std::lock_guard<std::mutex> lock(mutex_);
    openLinks_ = peers_.size();
  }
}

}  // namespace testserver

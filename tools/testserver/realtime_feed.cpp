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
#include "tools/testserver/demo_clock.h"
#include "tools/testserver/listener.h"

namespace testserver {

namespace {

constexpr int kListenBacklog = 16;
constexpr size_t kMaxRecordsPerFrame = kMaxBodySize / kRealtimeRecordBytes;
// A link that falls behind loses at most this many seconds of quotes at once.
constexpr uint64_t kMaxBacklogSeconds = 1;
constexpr int kQuotePollMs = 2;
constexpr int kIdlePollMs = 1000;
// Dating clients: how often the clock is read for a new minute.
constexpr int kClockPollMs = 100;
constexpr size_t kCodeAt = 116;
constexpr size_t kCodeBytes = 8;
constexpr size_t kNoticeNewsHeader = 1;
constexpr size_t kNoticeMessageWaiting = 2;
constexpr size_t kNewsTitleAt = 10;
constexpr int kLevels = 5;
constexpr size_t kAmountAt = 28;
constexpr size_t kCurrentVolumeAt = 32;
constexpr size_t kOpenAt = 8;
constexpr size_t kHighAt = 12;
constexpr size_t kLowAt = 16;
constexpr size_t kSettlementAt = 124;
// Not running today, each quote runs the instrument's walk this far on.
constexpr int kSecondsPerQuote = 60;

}  // namespace

RealtimeFeed::RealtimeFeed(const Universe& universe, RealtimeOptions options)
    : universe_(universe), options_(options), prices_(universe, options.seed) {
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
  Put<uint32_t>(r, kSettlementAt, last);
  return r;
}

std::vector<uint8_t> RealtimeFeed::QuoteRecord(uint8_t market, const std::string& code, const DayState& day) {
  std::vector<uint8_t> r = QuoteRecord(market, code, day.last, day.volume, day.previousClose);
  Put<uint32_t>(r, kOpenAt, day.open);
  Put<uint32_t>(r, kHighAt, day.high);
  Put<uint32_t>(r, kLowAt, day.low);
  Put<float>(r, kAmountAt, day.level);
  Put<float>(r, kCurrentVolumeAt, day.traded);
  const Book book = BookOf(code, day);
  for (int level = 0; level < kLevels; ++level) {
    Put<float>(r, 40 + level * 8, book.bid[level]);
    Put<float>(r, 80 + level * 8, book.ask[level]);
  }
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
  if (listenFd_ >= 0) close(listenFd_);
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

void RealtimeFeed::SetStalled(bool stalled) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stalled_ = stalled;
  }
  wake_.Wake();
}

void RealtimeFeed::SetRefusing(bool refusing) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    refusing_ = refusing;
  }
  wake_.Wake();
  // Back once the loop has closed or opened the listener.
  std::unique_lock<std::mutex> lock(mutex_);
  listenerChanged_.wait_for(lock, std::chrono::seconds(5), [&] { return stopping_ || listening_ != refusing; });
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
    if (frame.type == kTypeSubscribeAll) {
      ++openings_;
      peer.opened = options_.datesClients;
    }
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
    ++walk.quotes;
    walk.day = DayOf(key.market, key.index, walk);
    // What traded since this link's quote of the instrument before (the last
    // trade's lots on its first quote and when a new day began), so that a
    // client's current lots add up to the day's volume; a quote after which
    // nothing traded repeats the lots of the one before.
    DayState quoted = walk.day;
    Peer::Quoted& last = peer.quoted[{key.market, key.index}];
    if (last.volume >= 0 && walk.day.volume > last.volume) last.traded = walk.day.volume - last.volume;
    else if (last.volume < 0 || walk.day.volume < last.volume || last.traded <= 0) last.traded = walk.day.traded;
    last.volume = walk.day.volume;
    quoted.traded = last.traded;
    std::vector<uint8_t> r = QuoteRecord(key.market, instruments[key.index].code, quoted);
    records.insert(records.end(), r.begin(), r.end());
  }
  if (records.empty()) return;
  peer.link->SendRaw(Encode(records));
  std::lock_guard<std::mutex> lock(mutex_);
  quotesSent_ += made;
}

time_t RealtimeFeed::Now() const { return options_.clock ? options_.clock() : std::time(nullptr); }

time_t RealtimeFeed::RealNow() const { return options_.realClock ? options_.realClock() : std::time(nullptr); }

void RealtimeFeed::SendClock(Peer& peer, time_t played) {
  const int64_t day = UtcDay(played);
  std::vector<uint16_t> minutes = DayRollRecords(day > peer.day ? day - peer.day : 0);
  minutes.push_back(static_cast<uint16_t>((played - day * 86400) / 60));
  std::vector<uint8_t> records(minutes.size() * kRealtimeRecordBytes, 0);
  for (size_t k = 0; k < minutes.size(); ++k) Put<uint16_t>(records, k * kRealtimeRecordBytes + 2, minutes[k]);
  peer.link->SendRaw(Encode(records));
  peer.day = std::max(peer.day, day);
}

RealtimeFeed::Walk& RealtimeFeed::WalkOf(uint8_t market, uint16_t index) {
  auto found = walks_.find({market, index});
  if (found != walks_.end()) return found->second;
  Walk fresh{PriceWalk::Run(prices_, market, index)};
  const Market& m = universe_.markets()[market];
  fresh.firstDay = MomentOf(m, ClassOf(m, index), Now()).day;
  fresh.day = DayOf(market, index, fresh);
  return walks_.emplace(std::make_pair(market, index), std::move(fresh)).first->second;
}

DayState RealtimeFeed::DayOf(uint8_t market, uint16_t index, Walk& walk) {
  const Market& m = universe_.markets()[market];
  const InstrumentClass& cls = ClassOf(m, index);
  if (options_.runsToday) {
    const TradingMoment moment = MomentOf(m, cls, Now());
    return walk.run.At(moment.day, moment.second);
  }
  const int64_t run = static_cast<int64_t>(walk.quotes) * kSecondsPerQuote;
  const int64_t whole = DaySeconds(cls);
  return walk.run.At(walk.firstDay + run / whole, static_cast<int>(run % whole));
}

DayState RealtimeFeed::StateOf(uint8_t market, uint16_t index) {
  if (!prices_.Has(market, index)) return {};
  std::lock_guard<std::mutex> lock(walksMutex_);
  Walk& walk = WalkOf(market, index);
  if (options_.runsToday) walk.day = DayOf(market, index, walk);
  return walk.day;
}

void RealtimeFeed::Loop() {
  using Clock = Link::Clock;
  std::vector<pollfd> fds;
  for (;;) {
    Clock::time_point now = Clock::now();
    bool quoting = false;
    bool stalled, refusing;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stalled = stalled_;
      refusing = refusing_;
    }
    // Refusing, the port has no listener: a connect is refused outright.
    if (refusing && listenFd_ >= 0) {
      close(listenFd_);
      listenFd_ = -1;
    } else if (!refusing && listenFd_ < 0) {
      listenFd_ = ListenOnLoopback(port_, kListenBacklog, &port_);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      listening_ = listenFd_ >= 0;
    }
    listenerChanged_.notify_all();
    fds.assign({{wake_.readFd(), POLLIN, 0}, {listenFd_, POLLIN, 0}});
    for (const Peer& peer : peers_) {
      const bool writes = peer.link->HasOutput() && !stalled;
      fds.push_back({peer.link->fd(), static_cast<short>(POLLIN | (writes ? POLLOUT : 0)), 0});
      quoting = quoting || (!peer.keys.empty() && options_.quotesPerSecond > 0);
    }
    const auto untilClock = std::chrono::ceil<std::chrono::milliseconds>(nextClock_ - now).count();
    int timeout = options_.datesClients ? kClockPollMs
                                        : static_cast<int>(std::clamp<decltype(untilClock)>(untilClock, 0, kIdlePollMs));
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
    if (listenFd_ >= 0 && (fds[1].revents & POLLIN)) Accept();
    now = Clock::now();
    // Dating clients, the clock goes out to each dated link whenever its minute changes.
    const time_t played = options_.datesClients ? Now() : 0;
    const bool clockMoved = options_.datesClients && played / 60 != lastClockMinute_;
    if (clockMoved) lastClockMinute_ = played / 60;
    if (!options_.datesClients && now >= nextClock_) {
      std::vector<uint8_t> r(kRealtimeRecordBytes, 0);
      Put<uint16_t>(r, 2, static_cast<uint16_t>(Now() % 86400 / 60));
      pending.emplace_back(false, r);
      nextClock_ = now + options_.clockInterval;
    }
    std::vector<bool> gone(peers_.size(), false);
    for (size_t i = 0; i < polled; ++i) {
      if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) gone[i] = !peers_[i].link->Receive();
    }
    for (size_t i = 0; i < peers_.size(); ++i) {
      Peer& peer = peers_[i];
      Serve(peer);
      if (peer.opened) {
        peer.opened = false;
        // A client opens its link at its system clock's date.
        peer.day = UtcDay(RealNow());
        peer.dated = true;
        SendClock(peer, played);
      } else if (clockMoved && peer.dated) {
        SendClock(peer, played);
      }
      for (const auto& [raw, bytes] : pending) peer.link->SendRaw(raw ? bytes : Encode(bytes));
      PushQuotes(peer, now);
      if (closeLinks) peer.link->Close();
      if (!gone[i] && !stalled) gone[i] = !peer.link->Flush(now) || peer.link->Finished();
    }
    for (size_t i = peers_.size(); i-- > 0;) {
      if (!gone[i]) continue;
      peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    openLinks_ = peers_.size();
  }
}

}  // namespace testserver

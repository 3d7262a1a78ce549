// A plain blocking client of the server's ports for the tests: sends frames,
// reads whole answers (the bodies of all parts joined) and the feed's quote
// records, each bounded by a few seconds.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "tools/testserver/loopback.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/wire_frame.h"

namespace testserver_test {

class PlainLink {
 public:
  explicit PlainLink(uint16_t port) : fd_(testserver::ConnectLoopback(port)) {}
  ~PlainLink() {
    if (fd_ >= 0) close(fd_);
  }
  PlainLink(const PlainLink&) = delete;
  PlainLink& operator=(const PlainLink&) = delete;
  bool connected() const { return fd_ >= 0; }

  bool Send(uint8_t type, const std::vector<uint8_t>& body) {
    testserver::Frame frame;
    frame.type = type;
    frame.body = body;
    const std::vector<uint8_t> bytes = testserver::EncodeFrame(frame);
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  // Subscribes the instruments (market, index) on the real-time port.
  bool Subscribe(const std::vector<testserver::SubscriptionKey>& keys) {
    std::vector<uint8_t> body(testserver::kSubscribeBodyBytes, 0);
    for (size_t i = 0; i < keys.size() && i < testserver::kSubscribeKeySlots; ++i) {
      body[i * 3] = keys[i].market;
      body[i * 3 + 1] = static_cast<uint8_t>(keys[i].index);
      body[i * 3 + 2] = static_cast<uint8_t>(keys[i].index >> 8);
    }
    body[testserver::kSubscribeKeySlots * 3] = static_cast<uint8_t>(keys.size());
    body[testserver::kSubscribeKeySlots * 3 + 1] = static_cast<uint8_t>(keys.size() >> 8);
    return Send(testserver::kTypeSubscribe, body);
  }

  // The bodies of every part of the next answer of `type`, joined; empty when none came in time.
  std::vector<uint8_t> Answer(uint8_t type) {
    std::vector<uint8_t> joined;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      testserver::Frame frame;
      if (!NextFrame(&frame, end)) break;
      if (frame.type != type) continue;
      joined.insert(joined.end(), frame.body.begin(), frame.body.end());
      if (frame.partIndex + 1 >= frame.partCount) break;
    }
    return joined;
  }

  // The bodies of every part of the next answer, each alone.
  std::vector<std::vector<uint8_t>> Parts(uint8_t type) {
    std::vector<std::vector<uint8_t>> parts;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      testserver::Frame frame;
      if (!NextFrame(&frame, end)) break;
      if (frame.type != type) continue;
      parts.push_back(frame.body);
      if (frame.partIndex + 1 >= frame.partCount) break;
    }
    return parts;
  }

  // At least `count` quote records, or fewer when the feed stays quiet for the patience.
  std::vector<std::vector<uint8_t>> Quotes(size_t count) {
    std::vector<std::vector<uint8_t>> quotes;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    testserver::Frame frame;
    while (quotes.size() < count && NextFrame(&frame, end)) {
      if (frame.type != testserver::kTypeRealtimeRecords) continue;
      for (size_t at = 0; at + testserver::kRealtimeRecordBytes <= frame.body.size();
           at += testserver::kRealtimeRecordBytes) {
        std::vector<uint8_t> record(frame.body.begin() + static_cast<std::ptrdiff_t>(at),
                                    frame.body.begin() + static_cast<std::ptrdiff_t>(at + testserver::kRealtimeRecordBytes));
        if (record[0] == 0 && record[116] == 0) continue;  // a clock record
        quotes.push_back(std::move(record));
      }
    }
    return quotes;
  }

  // The minutes of day of at least `count` clock records, or fewer when none come within the patience.
  std::vector<uint16_t> ClockMinutes(size_t count) {
    std::vector<uint16_t> minutes;
    const auto end = std::chrono::steady_clock::now() + kPatience;
    testserver::Frame frame;
    while (minutes.size() < count && NextFrame(&frame, end)) {
      if (frame.type != testserver::kTypeRealtimeRecords) continue;
      for (size_t at = 0; at + testserver::kRealtimeRecordBytes <= frame.body.size();
           at += testserver::kRealtimeRecordBytes)
        if (frame.body[at] == 0 && frame.body[at + 1] == 0 && frame.body[at + 116] == 0)
          minutes.push_back(static_cast<uint16_t>(frame.body[at + 2] | frame.body[at + 3] << 8));
    }
    return minutes;
  }

 private:
  static constexpr auto kPatience = std::chrono::seconds(5);

  bool NextFrame(testserver::Frame* frame, std::chrono::steady_clock::time_point end) {
    while (reader_.Next(frame) != testserver::FrameReader::Status::kFrame) {
      if (std::chrono::steady_clock::now() >= end) return false;
      pollfd entry{fd_, POLLIN, 0};
      if (poll(&entry, 1, 100) <= 0) continue;
      uint8_t buffer[8192];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      reader_.Push(buffer, static_cast<size_t>(n));
    }
    return true;
  }

  int fd_;
  testserver::FrameReader reader_;
};

}  // namespace testserver_test

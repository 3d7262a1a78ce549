// Test fixture for the real-time feed: an installation tree with markets built
// in memory (no table files), a window standing in for the main frame that
// records the program's messages, a test tick counter, and the feed's
// process-wide state reset around each test. Record builders for the wire.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "marketdata/custom_messages.h"
#include "feed/realtime/quote_change_ring.h"
#include "feed/realtime/realtime_decoder.h"
#include "feed/realtime/realtime_records.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/news_index.h"
#include "marketdata/program_clock.h"
#include "marketdata/cache/tests/installation_tree.h"

namespace kxtest {

// Stands in for the main frame: records every program message; for quote
// notices also the ring entry as it was during the call.
class FrameRecorder : public EWnd {
 public:
  struct Message {
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
    _ztapp_pkg_ entry;
  };
  FrameRecorder() {
    Create(0, WS_POPUP, 0, 0, 10, 10, nullptr);
    gMainFrameWnd = Handle();
  }
  ~FrameRecorder() override {
    gMainFrameWnd = nullptr;
    Destroy();
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg >= WM_USER) {
      Message m{msg, wParam, lParam, {}};
      if (msg == WM_QUOTE_UPDATE && wParam == kQuoteUpdateInstrument)
        m.entry = *reinterpret_cast<const _ztapp_pkg_*>(lParam);
      messages.push_back(m);
    }
    return EWnd::WindowProc(msg, wParam, lParam);
  }
  std::vector<Message> Of(UINT id) const {
    std::vector<Message> found;
    for (const auto& m : messages)
      if (m.id == id) found.push_back(m);
    return found;
  }
  std::vector<Message> messages;
};

inline DWORD gTestTick = 1000;
inline DWORD TestTick() { return gTestTick; }

class RealtimeTree : public InstallationTree {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(InstallationTree::SetUp());
    SetClock(2026, 12, 10, 1, 30);
    gTestTick = 1000;
    SetRealtimeTickSource(TestTick);
    gClockTick = 0;
    gClockLateNight = 0;
    gQuoteRingNext = 0;
    gRealtimeDecoder = kRealtimeDecoderUntried;
    gNewsIndex.fetching = 0;
    frame = std::make_unique<FrameRecorder>();
  }
  void TearDown() override {
    frame.reset();
    SetRealtimeTickSource(nullptr);
    gRealtimeMessageRequest = nullptr;
    gNewsRightCheck = nullptr;
    gAdviceMerge = nullptr;
    InstallationTree::TearDown();
  }

  // A loaded market with these instruments (index = position).
  TMarketData* AddMarket(const MKINFO& info, const std::vector<Instrument>& instruments) {
    const int number = gMarketCount++;
    auto* table = new TMarketData(number, info);
    gMarkets[number] = table;
    for (size_t i = 0; i < instruments.size() && i < table->capacity; ++i) {
      STKNAME& name = table->names[i];
      name = STKNAME{};
      name.market = static_cast<BYTE>(number);
      name.cls = instruments[i].cls;
      strncpy(name.code, instruments[i].code.c_str(), sizeof name.code - 1);
      name.priceDivisor = 1;
      name.index = static_cast<WORD>(i);
      table->count = static_cast<int>(i + 1);
    }
    return table;
  }

  // Every market of a generated universe (the test server's), its instruments in order.
  template <typename Universe>
  void AddUniverseMarkets(const Universe& universe) {
    for (const auto& m : universe.markets()) {
      std::vector<ClassLayout> classes(m.classes.size());
      std::vector<Instrument> instruments;
      for (const auto& i : m.instruments) instruments.push_back({i.code, "n", i.cls});
      AddMarket(MakeMarket(m.type, m.directory.c_str(), m.extension.c_str(), m.hourOffset, m.capacity, classes),
                instruments);
    }
  }

  std::unique_ptr<FrameRecorder> frame;
};

using Record = std::vector<BYTE>;

template <typename T>
void Put(Record& r, size_t at, T value) {
  std::memcpy(r.data() + at, &value, sizeof value);
}

// A quote record carrying `q` for the code in the market.
inline Record QuoteRecord(int market, const char* code, const STKREAL& q) {
  Record r(kRealtimeRecordSize, 0);
  Put<WORD>(r, 0, static_cast<WORD>(market));
  const auto* bytes = reinterpret_cast<const BYTE*>(&q);
  std::memcpy(r.data() + 4, bytes, 32);
  std::memcpy(r.data() + 36, bytes + 40, 80);
  std::memcpy(r.data() + 116, code, strnlen(code, 8));
  Put<DWORD>(r, 124, q.settlement);
  return r;
}

inline Record ClockRecord(WORD minuteOfDay) {
  Record r(kRealtimeRecordSize, 0);
  Put<WORD>(r, 2, minuteOfDay);
  return r;
}

inline Record Join(const std::vector<Record>& records) {
  Record body;
  for (const auto& r : records) body.insert(body.end(), r.begin(), r.end());
  return body;
}

}  // namespace kxtest

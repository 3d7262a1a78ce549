// The real-time road without the socket: a received byte stream of quote
// frames cut into frames, decoded (LCompressLite or zlib), its records applied
// to a market table and entered in the quote-change ring. Beside it, in the
// same run, zlib's inflate of the same records alone; the counters give both
// rates and how many times longer the whole road takes than the inflate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "feed/link/frame_cutter.h"
#include "feed/realtime/realtime_decoder.h"
#include "feed/realtime/realtime_records.h"
#include "marketdata/instruments/markets.h"
#include "platform/win/text/zlib_inflate.h"
#include "tools/testserver/lzw_encoder.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/wire_frame.h"
#include "tools/testserver/zlib_compress.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInstruments = 64;
constexpr int kRecordsPerFrame = 64;
constexpr int kFrames = 256;
constexpr int kRecords = kRecordsPerFrame * kFrames;
// What one socket read brings, as the client's receive loop sees it.
constexpr int kReadSize = 4096;

std::string Code(int i) { return "ag" + std::to_string(2600 + i); }

// One market of kInstruments instruments, loaded in memory as market 0.
class MarketFixture {
 public:
  MarketFixture() {
    MKINFO info{};
    info.type = 2;
    std::strcpy(info.directory, "BENCH");
    info.capacity = kInstruments;
    info.classCount = 1;
    gMarkets[0] = new TMarketData(0, info);
    gMarketCount = 1;
    for (int i = 0; i < kInstruments; ++i) {
      STKNAME& name = gMarkets[0]->names[i];
      std::strncpy(name.code, Code(i).c_str(), sizeof name.code - 1);
      name.index = static_cast<WORD>(i);
    }
    gMarkets[0]->count = kInstruments;
  }
  ~MarketFixture() {
    ReleaseMarkets();
    gMarketCount = 0;
  }
};

// kFrames bodies of quote records from a random walk over the instruments.
std::vector<std::vector<uint8_t>> WalkBodies() {
  std::mt19937 random(7);
  std::vector<uint32_t> last(kInstruments, 3000);
  std::vector<float> volume(kInstruments, 0);
  std::vector<std::vector<uint8_t>> bodies(kFrames);
  for (auto& body : bodies) {
    for (int r = 0; r < kRecordsPerFrame; ++r) {
      const int i = static_cast<int>(random() % kInstruments);
      last[i] += static_cast<uint32_t>(random() % 5) - 2;
      volume[i] += static_cast<float>(1 + random() % 20);
      auto record = testserver::RealtimeFeed::QuoteRecord(0, Code(i), last[i], volume[i]);
      body.insert(body.end(), record.begin(), record.end());
    }
  }
  return bodies;
}

class ApplySink : public CFrameSink {
 public:
  int OnFrame(const INFOHEAD& head, const BYTE* body, int length) override {
    if (head.compressed) {
      if (!DecodeRealtimeBody(&decoder_, body, length, decoded_, kDecodeBufferSize, &length)) return -1;
      body = decoded_;
    }
    HandleRealtimeRecords(body, length);
    return 0;
  }

 private:
  LCompressLite decoder_;
  BYTE decoded_[kDecodeBufferSize];
};

void RealtimeRoad(benchmark::State& state, bool lzw) {
  MarketFixture market;
  const auto bodies = WalkBodies();
  std::vector<testserver::Frame> frames;
  std::vector<std::vector<uint8_t>> zlibBodies;
  for (const auto& body : bodies) {
    zlibBodies.push_back(testserver::ZlibCompress(body.data(), body.size()));
    testserver::Frame frame;
    frame.type = kMsgRealtimeQuotes;
    frame.compressed = 1;
    frame.body = lzw ? testserver::LzwEncode(body) : zlibBodies.back();
    frames.push_back(frame);
  }
  const std::vector<uint8_t> stream = testserver::EncodeFrames(frames);
  gRealtimeDecoder = lzw ? kRealtimeDecoderLCompress : kRealtimeDecoderZlib;

  auto sink = std::make_unique<ApplySink>();
  auto cutter = std::make_unique<CFrameCutter>(sink.get(), true);
  std::vector<BYTE> inflated(kDecodeBufferSize);
  Clock::duration roadTime{};
  Clock::duration inflateTime{};
  for (auto _ : state) {
    const auto roadStart = Clock::now();
    for (size_t at = 0; at < stream.size(); at += kReadSize) {
      const int piece = static_cast<int>(std::min<size_t>(kReadSize, stream.size() - at));
      if (!cutter->Feed(stream.data() + at, piece)) state.SkipWithError("the stream did not cut");
    }
    const auto inflateStart = Clock::now();
    for (const auto& body : zlibBodies) {
      unsigned long length = kDecodeBufferSize;
      platform::ZlibUncompress(inflated.data(), &length, body.data(), body.size());
      benchmark::DoNotOptimize(inflated.data());
    }
    const auto end = Clock::now();
    roadTime += inflateStart - roadStart;
    inflateTime += end - inflateStart;
  }
  const double records = static_cast<double>(kRecords) * static_cast<double>(state.iterations());
  const double roadSeconds = std::chrono::duration<double>(roadTime).count();
  const double inflateSeconds = std::chrono::duration<double>(inflateTime).count();
  state.counters["road_records_per_s"] = records / roadSeconds;
  state.counters["inflate_records_per_s"] = records / inflateSeconds;
  // How many times the whole road takes what inflating alone takes.
  state.counters["road_per_inflate"] = roadSeconds / inflateSeconds;
}

void BM_RealtimeRoadLCompress(benchmark::State& state) { RealtimeRoad(state, true); }
void BM_RealtimeRoadZlib(benchmark::State& state) { RealtimeRoad(state, false); }

BENCHMARK(BM_RealtimeRoadLCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealtimeRoadZlib)->Unit(benchmark::kMillisecond);

}  // namespace

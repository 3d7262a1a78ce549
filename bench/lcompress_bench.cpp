// Decoding throughput of a real-time body of 128-byte quote records, in bytes of
// output per second: the LZW decoder beside zlib's inflate of the same records.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "feed/link/infohead.h"
#include "feed/link/lcompress_lite.h"
#include "platform/win/text/zlib_inflate.h"
#include "tools/testserver/lzw_encoder.h"
#include "tools/testserver/zlib_compress.h"

namespace {

// The fields below fill this exactly: market and index in bytes 0 to 3, zeros up to 8, six prices
// up to 32, four floats up to 48, then ten levels of 8 bytes, 48 + 80 = 128. A wider field has to
// fit in that too, or memcpy writes past the record.
constexpr int kRecordSize = 128;
// As many records as one decoded body holds.
constexpr int kRecordsPerBody = 127;

// Quote records of consecutive instruments: a code, integer prices near each
// other, volumes and amounts as floats, five levels of bids and asks.
std::vector<uint8_t> QuoteRecords() {
  // The fixed seed yields the same bytes on every call, so both decoders work on identical
  // records.
  std::mt19937 random(42);
  std::vector<uint8_t> body;
  for (int i = 0; i < kRecordsPerBody; ++i) {
    uint8_t record[kRecordSize] = {};
    uint16_t market = 1, index = static_cast<uint16_t>(100 + i);
    std::memcpy(record, &market, 2);
    std::memcpy(record + 2, &index, 2);
    int32_t base = 3000 + static_cast<int32_t>(random() % 2000);
    for (int field = 0; field < 6; ++field) {
      // Within base - 20 to base + 19; the remainder is cast to signed before the subtraction, so
      // it can go negative.
      int32_t price = base + static_cast<int32_t>(random() % 40) - 20;
      std::memcpy(record + 8 + field * 4, &price, 4);
    }
    for (int field = 0; field < 4; ++field) {
      float amount = static_cast<float>(random() % 100000) * 10.0f;
      std::memcpy(record + 32 + field * 4, &amount, 4);
    }
    for (int level = 0; level < 10; ++level) {
      // Ten adjoining prices, from base - 5 up to base + 4.
      int32_t price = base + level - 5;
      int32_t volume = static_cast<int32_t>(random() % 500);
      std::memcpy(record + 48 + level * 8, &price, 4);
      std::memcpy(record + 52 + level * 8, &volume, 4);
    }
    body.insert(body.end(), record, record + kRecordSize);
  }
  return body;
}

void BM_LCompressLiteDecode(benchmark::State& state) {
  std::vector<uint8_t> records = QuoteRecords();
  std::vector<uint8_t> stream = testserver::LzwEncode(records);
  // Built once outside the timed loop, so its construction is not measured and one decoder serves
  // every pass.
  auto decoder = std::make_unique<LCompressLite>();
  std::vector<uint8_t> out(kDecodeBufferSize);
  int length = 0;
  for (auto _ : state) {
    int result = decoder->Decompress(stream.data(), static_cast<int>(stream.size()), out.data(), kDecodeBufferSize,
                                     &length);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(out.data());
  }
  // Looks at the length the last pass left, which has to be 127 * 128 = 16,256 bytes.
  if (length != static_cast<int>(records.size())) state.SkipWithError("decoded body differs");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(records.size()));
  // Set against the decoded size, this gives the compression ratio.
  state.counters["input_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_LCompressLiteDecode);

void BM_ZlibInflate(benchmark::State& state) {
  std::vector<uint8_t> records = QuoteRecords();
  std::vector<uint8_t> stream = testserver::ZlibCompress(records.data(), records.size());
  std::vector<uint8_t> out(kDecodeBufferSize);
  unsigned long length = 0;
  for (auto _ : state) {
    // Goes in as the room in the buffer and comes back as the decoded size, so it is set again
    // before each pass.
    length = out.size();
    int result = platform::ZlibUncompress(out.data(), &length, stream.data(), stream.size());
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(out.data());
  }
  if (length != records.size()) state.SkipWithError("inflated body differs");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(records.size()));
  state.counters["input_bytes"] = static_cast<double>(stream.size());
}
BENCHMARK(BM_ZlibInflate);

}  // namespace

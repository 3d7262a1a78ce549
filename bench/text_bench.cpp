/*
 * Times the conversions between GBK and UTF-16, one call per iteration, on a short Chinese cell, a
 * mixed status line and plain ASCII.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/win/text/text.h"

namespace {

// A quote-list cell and a status line, the texts painted most often.
const std::string kShortChinese = "沪铜0901";
const std::string kLine = "上海期货交易所 铜 cu0901 最新 31250 涨跌 +120 成交量 45678 持仓量 123456";
const std::string kAscii = "cu0901 31250 +120 45678";

void BM_GbkToUtf16(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(platform::GbkToUtf16(text));
}
BENCHMARK_CAPTURE(BM_GbkToUtf16, short_chinese, kShortChinese);
BENCHMARK_CAPTURE(BM_GbkToUtf16, line, kLine);
BENCHMARK_CAPTURE(BM_GbkToUtf16, ascii, kAscii);

void BM_Utf16ToGbk(benchmark::State& state) {
  // Converted once before the loop, so that only the way back to GBK is timed.
  std::u16string text = platform::GbkToUtf16(kLine);
  for (auto _ : state) benchmark::DoNotOptimize(platform::Utf16ToGbk(text));
}
BENCHMARK(BM_Utf16ToGbk);

}  // namespace

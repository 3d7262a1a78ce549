// The member editor's code entry, one keystroke over 8,192 candidates:
// the filter by code, name and pinyin initials against a plain prefix
// filter of the same codes and names (the baseline, measured in the same run).
// The editor decodes the names for the pinyin match once per name table
// (PinyinNameCache), not per keystroke: BM_PinyinDecodeNames is that cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/text/crt.h"
#include "views/blocks/candidate_filter.h"

namespace {

constexpr int kCandidates = 8192;

struct Candidate {
  std::string code;
  std::string name;
};

// Codes "ab1234"; names of four level-1 characters and two digits.
std::vector<Candidate> MakeCandidates() {
  std::vector<Candidate> out;
  unsigned seed = 12345;
  for (int i = 0; i < kCandidates; ++i) {
    Candidate c;
    char code[8];
    std::snprintf(code, sizeof code, "%c%c%04d", 'a' + i % 26, 'a' + (i / 26) % 26, i % 10000);
    c.code = code;
    for (int k = 0; k < 4; ++k) {
      seed = seed * 1103515245u + 12345u;
      c.name += static_cast<char>(0xB0 + (seed >> 16) % 40);
      c.name += static_cast<char>(0xA1 + (seed >> 8) % 94);
    }
    c.name += std::to_string(i % 100);
    out.push_back(std::move(c));
  }
  return out;
}

bool PrefixOnly(const char* entry, const Candidate& c) {
  const size_t n = std::strlen(entry);
  return (c.code.size() >= n && _strnicmp(entry, c.code.c_str(), n) == 0) ||
         (c.name.size() >= n && _strnicmp(entry, c.name.c_str(), n) == 0);
}

void BM_PrefixFilter(benchmark::State& state, const char* entry) {
  const std::vector<Candidate> candidates = MakeCandidates();
  for (auto _ : state) {
    int listed = 0;
    for (const Candidate& c : candidates) listed += PrefixOnly(entry, c);
    benchmark::DoNotOptimize(listed);
  }
}

std::vector<PinyinName> Decoded(const std::vector<Candidate>& candidates) {
  std::vector<PinyinName> out;
  for (const Candidate& c : candidates) out.push_back(DecodePinyinName(c.name.c_str()));
  return out;
}

void BM_PinyinFilter(benchmark::State& state, const char* entry) {
  const std::vector<Candidate> candidates = MakeCandidates();
  const std::vector<PinyinName> decoded = Decoded(candidates);
  const PinyinLevel2 level2;
  int listed = 0;
  for (auto _ : state) {
    listed = 0;
    const CandidateFilter filter(entry, level2);
    for (size_t i = 0; i < candidates.size(); ++i)
      listed += filter.Matches(candidates[i].code.c_str(), candidates[i].name.c_str(), decoded[i]);
    benchmark::DoNotOptimize(listed);
  }
  state.counters["listed"] = listed;
}

void BM_PinyinDecodeNames(benchmark::State& state) {
  const std::vector<Candidate> candidates = MakeCandidates();
  for (auto _ : state) benchmark::DoNotOptimize(Decoded(candidates).data());
}

BENCHMARK_CAPTURE(BM_PrefixFilter, tg, "tg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PinyinFilter, tg, "tg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PrefixFilter, t, "t")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PinyinFilter, t, "t")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PinyinDecodeNames)->Unit(benchmark::kMicrosecond);

}  // namespace

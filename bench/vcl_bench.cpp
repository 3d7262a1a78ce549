/*
 * Times a string list that stays sorted while it is filled, lookups in such a list, and a
 * comma-text round trip, all on generated names.
 */
#include <benchmark/benchmark.h>

#include "platform/vcl/vcl.h"

namespace {

constexpr int kNames = 5000;

AnsiString NameOf(int i) {
  AnsiString s;
  // 7919 shares no factor with 10000, so the 5,000 names are distinct and arrive unsorted: 0000,
  // 7919, 5838.
  s.sprintf("IF%04d合约", (i * 7919) % 10000);
  return s;
}

// Filling a sorted list, as a list of instruments is built.
void BM_SortedStringListAdd(benchmark::State& state) {
  for (auto _ : state) {
    TStringList list;
    list.SetSorted(true);
    for (int i = 0; i < kNames; ++i) list.Add(NameOf(i));
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_SortedStringListAdd);

void BM_SortedStringListIndexOf(benchmark::State& state) {
  TStringList list;
  list.SetSorted(true);
  for (int i = 0; i < kNames; ++i) list.Add(NameOf(i));
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(list.IndexOf(NameOf(i++ % kNames)));
}
BENCHMARK(BM_SortedStringListIndexOf);

void BM_CommaTextRoundTrip(benchmark::State& state) {
  TStringList list;
  // The space makes CommaText quote each item.
  for (int i = 0; i < 200; ++i) list.Add(NameOf(i) + " x");
  AnsiString text = list.CommaText();
  for (auto _ : state) {
    TStringList back;
    back.SetCommaText(text);
    benchmark::DoNotOptimize(back.CommaText());
  }
}
BENCHMARK(BM_CommaTextRoundTrip);

}  // namespace

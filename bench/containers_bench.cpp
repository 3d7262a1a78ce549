/*
 * Times the project's map and array on the loads they see most simply: lookups that hit, an insert
 * followed by a removal, and filling an array from empty. Keys imitate pointers, evenly spaced
 * from a fixed base.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "foundation/containers/earray.h"
#include "foundation/containers/emap.h"

namespace {

// Window handles and objects are pointer-like: 16 bytes apart or more.
constexpr uintptr_t kKeyStep = 48;
constexpr uintptr_t kKeyBase = 0x10000;

void BM_EMapLookupHit(benchmark::State& state) {
  const auto keys = static_cast<uintptr_t>(state.range(0));
  EMap<uintptr_t, uintptr_t> map(10);
  // A table size of 131 makes the three key counts differ in crowding: 16 keys leave most slots
  // empty, 128 come to about one per slot and 1,024 to nearly eight.
  map.InitHashTable(131, false);
  for (uintptr_t i = 0; i < keys; ++i) map.SetAt(kKeyBase + i * kKeyStep, i);
  uintptr_t i = 0;
  for (auto _ : state) {
    uintptr_t value = 0;
    benchmark::DoNotOptimize(map.Lookup(kKeyBase + i * kKeyStep, value));
    benchmark::DoNotOptimize(value);
    // Wraps with a comparison, which keeps a division out of the timed loop.
    if (++i == keys) i = 0;
  }
}
BENCHMARK(BM_EMapLookupHit)->Arg(16)->Arg(128)->Arg(1024);

void BM_EMapInsertRemove(benchmark::State& state) {
  EMap<uintptr_t, uintptr_t> map(10);
  map.InitHashTable(131, false);
  // Key 1 lies below kKeyBase, so no key of the loop meets it.
  map.SetAt(1, 1);  // keeps the table and blocks alive between rounds
  uintptr_t key = kKeyBase;
  for (auto _ : state) {
    map.SetAt(key, key);
    benchmark::DoNotOptimize(map.RemoveKey(key));
    // A new key each round, so the work does not stay on one slot.
    key += kKeyStep;
  }
}
BENCHMARK(BM_EMapInsertRemove);

struct Quote {
  uint32_t fields[32];  // a 128-byte record, as a quote is
};

void BM_EArrayAdd(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const Quote quote{};
  for (auto _ : state) {
    // Created inside the loop, so growing from empty and freeing the memory are both timed.
    EArray<Quote> array(100);
    for (int i = 0; i < items; ++i) array.Add(quote);
    benchmark::DoNotOptimize(array.GetData());
  }
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_EArrayAdd)->Arg(1000)->Arg(100000);

void BM_EArrayAddInt(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  for (auto _ : state) {
    EArray<int> array(384);
    for (int i = 0; i < items; ++i) array.Add(i);
    benchmark::DoNotOptimize(array.GetData());
  }
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_EArrayAddInt)->Arg(100000);

}  // namespace

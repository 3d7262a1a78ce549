// Loading the indicator store: one group of n entries (a short formula each,
// compiled as a load compiles it) parsed from its plain bytes and deleted.
// The time per entry must not grow with the group's length.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "formula/store/index_record.h"
#include "formula/store/index_store_file.h"

namespace {

std::vector<BYTE> OneGroupStore(int entries) {
  std::vector<BYTE> plain;
  AppendBytes(plain, kStoreMagic, kStoreMagicSize);
  AppendU32(plain, kStoreVersion);
  char group[CZtIndexGroup::kNameSize] = "Many";
  AppendBytes(plain, group, sizeof group);
  CZtIndex index;
  std::strcpy(index.name, "ENTRY");
  index.SetFormulaText("X:C;");
  std::vector<BYTE> record{kEntryMarker};
  WriteIndexRecord(record, index);
  for (int i = 0; i < entries; ++i) AppendBytes(plain, record.data(), record.size());
  plain.push_back(0);
  return plain;
}

void BM_StoreGroupLoad(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::vector<BYTE> plain = OneGroupStore(entries);
  for (auto _ : state) {
    CZtIndexGroup* groups = nullptr;
    const StoreReadResult read = ParseStore(plain.data(), plain.size(), groups);
    if (!read.complete || !groups || groups->count != static_cast<DWORD>(entries)) state.SkipWithError("short load");
    delete groups;
  }
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_StoreGroupLoad)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

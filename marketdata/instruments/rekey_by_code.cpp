/*
 * Carries per-instrument records over to a new name table by matching codes. RekeyByCode notes the
 * old place of each code, looks every new code up there, and hands the resulting list to Move,
 * which rewrites one table at a time. The market's names and count must already be the new ones
 * while its other tables are still in the old order.
 */
#include "marketdata/instruments/rekey_by_code.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The code as the tables compare it: up to its NUL, without trailing blanks,
// letters in upper case.
std::string CodeKey(const char* field) {
  std::string key(field, strnlen(field, kCodeSize));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

// Moves `perItem` values of T per place from old place to new place.
template <typename T>
void Move(T* table, int perItem, const std::vector<int>& oldPlaceOf, int oldCount, int capacity) {
  if (!table) return;
  const size_t stride = static_cast<size_t>(perItem);
  // Places can swap, so the source has to be a copy: with old codes A, B and new codes B, A,
  // filling place 0 directly would destroy A's record.
  const std::vector<T> old(table, table + static_cast<size_t>(oldCount) * stride);
  std::fill(table, table + static_cast<size_t>(capacity) * stride, T{});
  for (size_t i = 0; i < oldPlaceOf.size(); ++i) {
    const int from = oldPlaceOf[i];
    if (from < 0) continue;
    std::copy_n(old.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(from) * stride), stride,
                table + i * stride);
  }
}

}  // namespace

void RekeyByCode(TMarketData& market, const STKNAME* oldNames, int oldCount) {
  const int capacity = static_cast<int>(market.capacity);
  oldCount = std::clamp(oldCount, 0, capacity);
  if (!oldNames) oldCount = 0;
  std::unordered_map<std::string, int> oldPlaces;
  for (int j = 0; j < oldCount; ++j) {
    std::string key = CodeKey(oldNames[j].code);
    // For a repeated code emplace keeps the first place. Blank codes never enter, so a blank new
    // code finds nothing.
    if (!key.empty()) oldPlaces.emplace(std::move(key), j);
  }
  const int count = std::clamp(market.count, 0, capacity);
  std::vector<int> oldPlaceOf(static_cast<size_t>(count), -1);
  for (int i = 0; i < count; ++i) {
    const auto found = oldPlaces.find(CodeKey(market.names[i].code));
    if (found != oldPlaces.end()) oldPlaceOf[static_cast<size_t>(i)] = found->second;
  }
  Move(market.quotes, 1, oldPlaceOf, oldCount, capacity);
  Move(market.recentPrices, kRecentPriceSlots, oldPlaceOf, oldCount, capacity);
  Move(market.infos, 1, oldPlaceOf, oldCount, capacity);
  Move(market.exInfos, 1, oldPlaceOf, oldCount, capacity);
}

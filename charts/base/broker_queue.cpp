/*
 * Decodes a packed little-endian record into a BrokerQueue and formats its entries as text.
 */
#include "charts/base/broker_queue.h"

#include <algorithm>
#include <cstdio>

namespace {

WORD U16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

}  // namespace

BrokerQueue ParseBrokerQueue(const BYTE* record, int size) {
  BrokerQueue q;
  constexpr int kNeeded = 4 + 2 * kBrokerEntries * 3;
  // The record needs 4 + 2 * 40 * 3 = 244 bytes; a null or shorter one gives an empty queue.
  if (!record || size < kNeeded) return q;
  q.buyCount = std::min<int>(U16(record), kBrokerEntries);
  q.sellCount = std::min<int>(U16(record + 2), kBrokerEntries);
  for (int i = 0; i < kBrokerEntries; ++i) {
    const BYTE* b = record + 4 + i * 3;
    // Sells follow the 120 bytes of buys, so the first starts at byte 124.
    const BYTE* s = record + 4 + kBrokerEntries * 3 + i * 3;
    q.buys[i] = {b[0], U16(b + 1)};
    q.sells[i] = {s[0], U16(s + 1)};
  }
  return q;
}

void BrokerEntryText(const BrokerEntry& entry, bool buy, char* text, int size) {
  if (entry.level)
    std::snprintf(text, static_cast<size_t>(size), buy ? "  -%i" : "  +%i", entry.number);
  else
    std::snprintf(text, static_cast<size_t>(size), "%04d", entry.number);
}

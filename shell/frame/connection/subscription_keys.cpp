/*
 * Builds key lists without duplicates and prepares them for sending. Searches are linear, which
 * the limit on list length keeps bounded.
 */
#include "shell/frame/connection/subscription_keys.h"

#include <cstring>
#include <vector>

// Compares all bytes of the key, so both keys must be built the same way to match.
bool HasKey(const KeyList& list, const STKMS& key) {
  const STKMS* keys = list.GetData();
  for (int i = list.GetCount() - 1; i >= 0; --i)
    if (std::memcmp(&keys[i], &key, sizeof key) == 0) return true;
  return false;
}

void AddKey(KeyList& list, const STKMS& key) {
  if (!HasKey(list, key)) list.Add(key);
}

bool IsFull(const KeyList& list) { return list.GetCount() >= kMaxKeysPerList; }

STKMS KeyOf(const STKPTR& instrument) { return STKMS{instrument.market, instrument.index}; }

// With previous {A, B} and list {B, C} the list becomes {C, B} and the result is 1. A list that
// only lost keys gives -1.
int NewKeysFirst(KeyList& list, const KeyList* previous, bool newKeysOnly) {
  if (!newKeysOnly || !previous) return list.GetCount();
  std::vector<STKMS> fresh;
  std::vector<STKMS> kept;
  for (int i = 0; i < list.GetCount(); ++i) {
    const STKMS key = list.GetData()[i];
    (HasKey(*previous, key) ? kept : fresh).push_back(key);
  }
  if (fresh.empty()) return -1;
  int at = 0;
  for (const STKMS& key : fresh) list.SetAt(at++, key);
  for (const STKMS& key : kept) list.SetAt(at++, key);
  return static_cast<int>(fresh.size());
}

void CutToLimit(KeyList& list) {
  if (list.GetCount() > kMaxKeysPerList) list.RemoveLast(list.GetCount() - kMaxKeysPerList);
}

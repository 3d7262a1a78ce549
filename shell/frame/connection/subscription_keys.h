// The two key lists of a subscription rebuild: the push list that the
// real-time server works from (at most kMaxKeysPerList keys, no key twice)
// and the snapshot list of shown instruments whose information record has
// not arrived yet.
#pragma once

#include <memory>

#include "foundation/containers/earray.h"
#include "marketdata/instruments/stkptr.h"

constexpr int kSubscriptionGrowBy = 384;

using KeyList = EArray<STKMS>;

// The key searched from the end.
bool HasKey(const KeyList& list, const STKMS& key);
// Appends the key unless it is there already.
void AddKey(KeyList& list, const STKMS& key);
bool IsFull(const KeyList& list);
STKMS KeyOf(const STKPTR& instrument);

// What to send after a rebuild. With `newKeysOnly` and a previous list the
// keys not in `previous` are moved to the front (order kept within each part)
// and their number is returned; -1 means nothing new, nothing to send.
// Otherwise every key counts as new.
int NewKeysFirst(KeyList& list, const KeyList* previous, bool newKeysOnly);

// Cuts a list to kMaxKeysPerList keys.
void CutToLimit(KeyList& list);

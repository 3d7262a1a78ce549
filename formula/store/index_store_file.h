// The plain form of an indicator store: magic "ZtIndex", u32 version 1,
// then groups to the end: a 32-byte name, entries each after a non-zero
// marker byte, and a 0 byte.
#pragma once

#include <vector>

#include "formula/store/index_group.h"

constexpr char kStoreMagic[] = "ZtIndex";
constexpr size_t kStoreMagicSize = 7;
constexpr DWORD kStoreVersion = 1;
constexpr BYTE kEntryMarker = 1;

struct StoreReadResult {
  bool headerOk = false;
  // Every byte was read; false when an entry or group was cut short or held
  // what no writer stores (ReadIndexRecord; a group name that is not written
  // text): what came before is kept.
  bool complete = false;
  int failedEntries = 0;  // entries whose formula did not compile
};

// Parses a plain store into a list of groups (`groups` receives its head, or
// null). Entries that compile join their group's chain with the flags of the
// file; the others are kept as opaque records.
StoreReadResult ParseStore(const BYTE* data, size_t size, CZtIndexGroup*& groups);

// The plain store of every group in `groups` with the indicators (and kept
// records) that have flag 8 (`system`) or lack it.
std::vector<BYTE> WriteStore(const CZtIndexGroup* groups, bool system);

// CZtIndexGroup: a named group of the indicator store, holding a chain of
// indicators (through CZtIndex::next) and the entries that did not compile,
// kept as read so that saving writes them back.
#pragma once

#include <vector>

#include "formula/language/indicator.h"

// An entry of a store file (after its marker) whose formula did not compile.
struct OpaqueIndexRecord {
  std::vector<BYTE> bytes;
  DWORD flags = 0;
};

class CZtIndexGroup {
 public:
  static constexpr int kNameSize = 32;

  // The name is cut to 31 bytes on a character boundary.
  explicit CZtIndexGroup(const char* name);
  // Deletes the groups behind it, then its chain of indicators.
  ~CZtIndexGroup();
  CZtIndexGroup(const CZtIndexGroup&) = delete;
  CZtIndexGroup& operator=(const CZtIndexGroup&) = delete;

  // Appends at the end of the chain; the count grows by 1.
  void AddIndex(CZtIndex* index);
  // The chain becomes the group's whole content; the count is recounted.
  void SetChain(CZtIndex* first);
  // Takes `index` out of the chain (it is not deleted); false when absent.
  bool Unlink(CZtIndex* index);
  CZtIndex* Last() const;

  char name[kNameSize] = {};
  CZtIndex* first = nullptr;
  DWORD count = 0;
  CZtIndexGroup* next = nullptr;
  std::vector<OpaqueIndexRecord> kept;
};

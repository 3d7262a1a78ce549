/*
 * Turns plain store bytes into a linked list of groups and back. ParseStore checks the header,
 * then alternates between a fixed-size group name and that group's entries; entries that compile
 * join the chain, the others stay as raw bytes in `kept`. WriteStore walks the same list and emits
 * only what matches the wanted system flag, so one list in memory yields two files.
 */
#include "formula/store/index_store_file.h"

#include <cstring>
#include <memory>

#include "formula/store/index_record.h"

namespace {

// Reads one group's entries up to its 0 byte; false when the file ends or
// breaks inside it.
bool ReadGroupEntries(ByteReader& in, CZtIndexGroup& group, int& failed) {
  // Appended through a tail of its own: AddIndex walks the chain each time.
  CZtIndex* last = group.Last();
  for (;;) {
    BYTE marker = 0;
    if (!in.ReadU8(marker)) return false;
    if (marker == 0) return true;
    // Taken after the marker, because WriteStore puts a marker of its own before the bytes of a
    // kept record.
    const BYTE* start = in.Position();
    IndexRecord record;
    if (!ReadIndexRecord(in, record)) return false;
    auto index = std::make_unique<CZtIndex>();
    if (BuildIndexFromRecord(record, *index)) {
      CZtIndex* added = index.release();
      added->next = nullptr;
      (last ? last->next : group.first) = added;
      last = added;
      ++group.count;
    } else {
      ++failed;
      group.kept.push_back({std::vector<BYTE>(start, in.Position()), record.flags});
    }
  }
}

}  // namespace

StoreReadResult ParseStore(const BYTE* data, size_t size, CZtIndexGroup*& groups) {
  StoreReadResult result;
  groups = nullptr;
  ByteReader in(data, size);
  char magic[kStoreMagicSize];
  DWORD version = 0;
  if (!in.Read(magic, sizeof magic) || std::memcmp(magic, kStoreMagic, sizeof magic) != 0 || !in.ReadU32(version) ||
      version != kStoreVersion) {
    return result;
  }
  result.headerOk = true;
  CZtIndexGroup** tail = &groups;
  char name[CZtIndexGroup::kNameSize + 1] = {};
  while (!in.AtEnd()) {
    const bool named = in.Read(name, CZtIndexGroup::kNameSize) &&
                       IsNameField(reinterpret_cast<const BYTE*>(name), CZtIndexGroup::kNameSize);
    if (!named) return result;
    // The group is linked before its entries are read, so a read that breaks off inside it still
    // hands the caller what came before.
    auto* group = new CZtIndexGroup(name);
    *tail = group;
    tail = &group->next;
    if (!ReadGroupEntries(in, *group, result.failedEntries)) return result;
  }
  result.complete = true;
  return result;
}

std::vector<BYTE> WriteStore(const CZtIndexGroup* groups, bool system) {
  std::vector<BYTE> out;
  AppendBytes(out, kStoreMagic, kStoreMagicSize);
  AppendU32(out, kStoreVersion);
  for (const CZtIndexGroup* group = groups; group; group = group->next) {
    AppendBytes(out, group->name, sizeof group->name);
    for (const CZtIndex* index = group->first; index; index = index->next) {
      if (((index->flags & kIndexSystem) != 0) != system) continue;
      out.push_back(kEntryMarker);
      WriteIndexRecord(out, *index);
    }
    // Kept records come after the compiled entries, so an entry that failed moves to the end of
    // its group on a save.
    for (const OpaqueIndexRecord& record : group->kept) {
      if (((record.flags & kIndexSystem) != 0) != system) continue;
      out.push_back(kEntryMarker);
      AppendBytes(out, record.bytes.data(), record.bytes.size());
    }
    // Written even when no entry matched: both files carry every group name, in the same order.
    out.push_back(0);
  }
  return out;
}

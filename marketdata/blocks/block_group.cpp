/*
 * Keeps the instrument blocks and the sets that group them in global tables, which the methods of
 * TBlockGroup fill, clear and search. A rebuild clears the tables, makes one block per market and
 * one per instrument class, then loads the preset file and the user's file. Sets refer to blocks
 * by id, and a block's id is its slot in gBlocks. Each used block owns a member array of fixed
 * size, kept across rebuilds, and a growing list of lines that could not be resolved.
 */
#include "marketdata/blocks/block_group.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "foundation/containers/guarded_heap.h"
#include "foundation/files/gbk_text.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/markets.h"

BLOCKSET gBlockSets[kMaxBlockSets];
int gBlockSetCount = 0;
BLOCKINFO gBlocks[kMaxBlocks];
// Slots handed out since the last clear. Some below this count may be free again, so searches also
// test inUse.
int gBlockCount = 0;

namespace {

constexpr char kCategorySetName[] = "分类股板块";
constexpr char kPresetSetName[] = "预设板块";
constexpr char kUserSetName[] = "用户板块";
constexpr char kPresetFile[] = "..\\cfg\\blocks.ini";
constexpr char kUserFileName[] = "blocks.ini";
constexpr char kNewBlockName[] = "板块%02d";
constexpr int kUnresolvedFirstRoom = 16;

// Cuts text that is too long and always terminates the field.
void CopyField(char* field, int size, const char* text) {
  snprintf(field, static_cast<size_t>(size), "%s", text);
}

bool AddToSet(BLOCKSET& set, const BLOCKINFO& block) {
  if (set.blockCount >= kMaxBlocks) return false;
  set.blockIds[set.blockCount++] = block.blockId;
  return true;
}

}  // namespace

// Reads at most `length` bytes, so `text` may be a fixed field without a terminator. The cut falls
// between whole characters, so a two-byte character is not split, and the rest of the name is
// zeroed.
void SetBlockName(BLOCKINFO& block, const char* text, int length) {
  const std::string_view name(text, strnlen(text, static_cast<size_t>(std::max(length, 0))));
  const size_t cut = WholeCharactersLength(name, kBlockNameSize - 1);
  memcpy(block.name, text, cut);
  memset(block.name + cut, 0, static_cast<size_t>(kBlockNameSize - cut));
}

int BlockMemberIndex(const BLOCKINFO& block, BYTE market, WORD instrument) {
  for (int i = 0; block.members && i < block.memberCount; ++i)
    if (block.members[i].market == market && block.members[i].instrument == instrument) return i;
  return -1;
}

// Kept unresolved lines count towards the limit too. Refuses an instrument that is already in the
// block; otherwise its order number is its place at the end.
bool AddBlockMember(BLOCKINFO& block, BYTE market, BYTE cls, WORD instrument) {
  if (!block.members || block.memberCount + block.unresolvedCount >= kMaxBlockMembers) return false;
  if (BlockMemberIndex(block, market, instrument) >= 0) return false;
  block.members[block.memberCount] = {market, cls, instrument, block.memberCount};
  ++block.memberCount;
  return true;
}

// Room grows 16, 32, 64 and so on. The old list is freed after the copy, so a failed allocation
// leaves it intact.
bool KeepUnresolvedMember(BLOCKINFO& block, const char* line) {
  if (block.memberCount + block.unresolvedCount >= kMaxBlockMembers) return false;
  if (block.unresolvedCount == block.unresolvedCapacity) {
    const int grown = block.unresolvedCapacity ? block.unresolvedCapacity * 2 : kUnresolvedFirstRoom;
    auto* bigger = static_cast<UNRESOLVEDMEMBER*>(MemAlloc(sizeof(UNRESOLVEDMEMBER) * static_cast<SIZE_T>(grown)));
    if (!bigger) return false;
    if (block.unresolvedCount) memcpy(bigger, block.unresolved, sizeof(UNRESOLVEDMEMBER) * block.unresolvedCount);
    MemFree(block.unresolved);
    block.unresolved = bigger;
    block.unresolvedCapacity = static_cast<WORD>(grown);
  }
  UNRESOLVEDMEMBER& kept = block.unresolved[block.unresolvedCount++];
  // The number of resolved members ahead of the line: read after three members, it gets position
  // 3, which keeps its place in the order.
  kept.position = block.memberCount;
  CopyField(kept.line, kBlockLineSize, line);
  return true;
}

TBlockGroup::TBlockGroup() { RebuildBlocks(); }

TBlockGroup::~TBlockGroup() { ClearBlocks(true); }

// The order fixes the slots: category blocks get the lowest ids, then preset, then user blocks.
// Block pointers and ids taken before a rebuild may mean another block afterwards.
void TBlockGroup::RebuildBlocks() {
  ClearBlocks(false);
  BuildCategoryBlocks();
  LoadPresetAndUserBlocks();
}

// Without `release` the member arrays stay with their slots, and AllocBlock uses them again
// instead of allocating.
void TBlockGroup::ClearBlocks(bool release) {
  for (BLOCKINFO& block : gBlocks) {
    BLOCKMEMBER* members = block.members;
    if (release) {
      MemFree(members);
      members = nullptr;
    }
    MemFree(block.unresolved);
    // Resets every field, the members pointer included, so the pointer is saved before and put
    // back after.
    block = BLOCKINFO{};
    block.members = members;
  }
  memset(gBlockSets, 0, sizeof gBlockSets);
  gBlockSetCount = 0;
  gBlockCount = 0;
}

// Takes the first free slot, which keeps its id, or else the next new one. Null when the table is
// full or memory runs out.
BLOCKINFO* TBlockGroup::AllocBlock() {
  BLOCKINFO* block = nullptr;
  for (int i = 0; i < gBlockCount && !block; ++i) {
    if (!gBlocks[i].inUse) block = &gBlocks[i];
  }
  if (!block) {
    if (gBlockCount >= kMaxBlocks) return nullptr;
    block = &gBlocks[gBlockCount];
    block->blockId = static_cast<WORD>(gBlockCount);
    ++gBlockCount;
  }
  if (!block->members) {
    block->members = static_cast<BLOCKMEMBER*>(MemAlloc(sizeof(BLOCKMEMBER) * static_cast<SIZE_T>(kMaxBlockMembers)));
    // The slot is not yet marked in use, so a later call finds it again and retries.
    if (!block->members) return nullptr;
  }
  block->setId = 0;
  block->market = 0;
  block->key = 0;
  block->inUse = 1;
  block->origin = kBlockUser;
  block->memberCount = 0;
  block->unresolvedCount = 0;  // the kept lines of a slot's earlier block are dropped
  char name[kBlockNameSize];
  snprintf(name, sizeof name, kNewBlockName, block->blockId);
  SetBlockName(*block, name, kBlockNameSize);
  return block;
}

// The set id is its index. Name and file are copied, so the caller's buffers need not outlive the
// call.
BLOCKSET* TBlockGroup::AddSet(const char* name, const char* file, int kind) {
  if (gBlockSetCount >= kMaxBlockSets) return nullptr;
  BLOCKSET& set = gBlockSets[gBlockSetCount];
  set = BLOCKSET{};
  CopyField(set.name, kBlockNameSize, name);
  CopyField(set.file, kBlockFileSize, file);
  set.kind = kind;
  set.setId = static_cast<WORD>(gBlockSetCount);
  ++gBlockSetCount;
  return &set;
}

// Two passes, so that all market blocks come before the class blocks.
void TBlockGroup::BuildCategoryBlocks() {
  BLOCKSET* set = AddSet(kCategorySetName, "", kBlockSetCategory);
  if (!set) return;
  for (int m = 0; m < gMarketCount; ++m) {
    const TMarketData* table = MarketAt(m);
    BLOCKINFO* block = table ? AllocBlock() : nullptr;
    if (!block) continue;
    block->setId = set->setId;
    block->origin = kBlockMarket;
    block->market = block->key = static_cast<WORD>(m);
    SetBlockName(*block, table->description.name, sizeof table->description.name);
    // A market block holds at most kMaxBlockMembers instruments.
    for (int i = 0; i < table->count && block->memberCount < kMaxBlockMembers; ++i) {
      const STKNAME& name = table->names[i];
      // Written directly rather than through AddBlockMember, which would scan the whole block for
      // duplicates at each instrument.
      block->members[block->memberCount] = {name.market, name.cls, name.index, static_cast<WORD>(i)};
      ++block->memberCount;
    }
    AddToSet(*set, *block);
  }
  WORD classBlocks = 0;
  for (int m = 0; m < gMarketCount; ++m) {
    const TMarketData* table = MarketAt(m);
    if (!table) continue;
    for (int c = 0; c < table->description.classCount; ++c) {
      BLOCKINFO* block = AllocBlock();
      if (!block) return;
      block->setId = set->setId;
      block->origin = kBlockClass;
      block->market = static_cast<WORD>(m);
      // Class keys run on across markets: if market 0 has two classes, the first class of market 1
      // gets key 2.
      block->key = classBlocks++;
      const MKCLASS& cls = table->description.classes[c];
      SetBlockName(*block, cls.name, sizeof cls.name);
      for (int i = 0; i < table->count && block->memberCount < kMaxBlockMembers; ++i) {
        const STKNAME& name = table->names[i];
        if (name.cls != c) continue;
        block->members[block->memberCount] = {name.market, name.cls, name.index, block->memberCount};
        ++block->memberCount;
      }
      AddToSet(*set, *block);
    }
  }
}

void TBlockGroup::LoadPresetAndUserBlocks() {
  if (BLOCKSET* preset = AddSet(kPresetSetName, kPresetFile, kBlockSetPreset)) LoadBlocksFile(*preset, kBlockPreset);
  char userFile[kBlockFileSize];
  UserFilePath(kUserFileName, userFile, sizeof userFile);
  if (BLOCKSET* user = AddSet(kUserSetName, userFile, kBlockSetUser)) LoadBlocksFile(*user, kBlockUser);
}

bool TBlockGroup::SaveUserBlocks() {
  BLOCKSET* set = FindLastUserBlockSet();
  return set && SaveBlocksFile(*set);
}

// Searches from the end, so the set added last wins if there are several.
BLOCKSET* TBlockGroup::FindLastUserBlockSet() {
  for (int s = gBlockSetCount; s-- > 0;) {
    if (gBlockSets[s].kind == kBlockSetUser) return &gBlockSets[s];
  }
  return nullptr;
}

BLOCKINFO* TBlockGroup::FindBlockById(int blockId) {
  for (int i = 0; i < gBlockCount; ++i) {
    if (gBlocks[i].inUse && gBlocks[i].blockId == blockId) return &gBlocks[i];
  }
  return nullptr;
}

// A key is unique only together with its origin: the first market block and the first class block
// both have key 0.
BLOCKINFO* TBlockGroup::FindBlockByOriginKey(int origin, int key) {
  for (int i = 0; i < gBlockCount; ++i) {
    if (gBlocks[i].inUse && gBlocks[i].origin == origin && gBlocks[i].key == key) return &gBlocks[i];
  }
  return nullptr;
}

// Null for an empty name. Of equal names the lowest slot wins, so after a rebuild a category block
// hides a user block of the same name.
BLOCKINFO* TBlockGroup::FindBlockByName(const char* name) {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < gBlockCount; ++i) {
    if (gBlocks[i].inUse && strncmp(gBlocks[i].name, name, kBlockNameSize) == 0) return &gBlocks[i];
  }
  return nullptr;
}

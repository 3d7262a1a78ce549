// TBlockGroup: the one block catalogue of the program, built over the loaded
// market tables: category blocks (one per market and one per instrument
// class), preset blocks from ..\cfg\blocks.ini and the user's blocks from
// %sblocks.ini. The records live in the global tables of blocks.h; block ids
// stay valid until the next rebuild.
#pragma once

#include "marketdata/blocks/blocks.h"

class TBlockGroup {
 public:
  TBlockGroup();  // RebuildBlocks
  ~TBlockGroup();  // ClearBlocks with member storage released
  TBlockGroup(const TBlockGroup&) = delete;
  TBlockGroup& operator=(const TBlockGroup&) = delete;

  // ClearBlocks keeping storage, then the category, preset and user blocks.
  void RebuildBlocks();
  // Zeroes every set and block record and both counts; with `release` the
  // member storage is freed, else it stays with its slot for reuse.
  void ClearBlocks(bool release);
  // A free slot, in use, origin user, no members, named "板块NN"; null when
  // every slot is taken or member storage cannot be had.
  BLOCKINFO* AllocBlock();
  void BuildCategoryBlocks();
  void LoadPresetAndUserBlocks();

  // Reads the set's file (current format; an old-format file is read and
  // rewritten in the current format) into new blocks of that origin. Member
  // lines that name no loaded instrument are kept and written back; member
  // keys are read in the order of their numbers, gaps or not. A file with
  // more than the catalogue can take in marks the set partly read.
  void LoadBlocksFile(BLOCKSET& set, BYTE origin);
  void LoadBlocksFileOld(BLOCKSET& set, BYTE origin);
  // Replaces the set's file with its blocks in the current format; false when
  // it could not be written (the old file stays). A partly read set's file is
  // not written over: false, and the first time a message box says so.
  [[nodiscard]] bool SaveBlocksFile(BLOCKSET& set);
  [[nodiscard]] bool SaveUserBlocks();

  BLOCKSET* FindLastUserBlockSet();
  BLOCKINFO* FindBlockById(int blockId);
  BLOCKINFO* FindBlockByOriginKey(int origin, int key);
  // Case matters; null for a null or empty name.
  BLOCKINFO* FindBlockByName(const char* name);

 private:
  // A new set of that kind, or null when the table is full.
  BLOCKSET* AddSet(const char* name, const char* file, int kind);
};

// The member's place in the block; -1 when the block does not hold it.
int BlockMemberIndex(const BLOCKINFO& block, BYTE market, WORD instrument);
// Appends the instrument unless the block holds it or is full; false when not added.
bool AddBlockMember(BLOCKINFO& block, BYTE market, BYTE cls, WORD instrument);
// Keeps a member line that names no loaded instrument; false when the block is full.
bool KeepUnresolvedMember(BLOCKINFO& block, const char* line);
// Copies `text` into a block name field, cut on a character boundary.
void SetBlockName(BLOCKINFO& block, const char* text, int length);

// Whether a blocks file can hold `name` as a block's own section and read it
// back as the same name.
enum class BlockNameFit {
  kFits,
  kUnfit,     // empty, a blank at either end, or a "]" (which ends a section's name)
  kReserved,  // the file-information section, letter case aside
};
BlockNameFit CheckBlockName(const char* name);

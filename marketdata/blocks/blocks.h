// The block catalogue's records: block sets and blocks (named lists of
// instruments) in fixed global tables.
#pragma once

#include "platform/win/winapi.h"

constexpr int kMaxBlockSets = 32;
constexpr int kMaxBlocks = 512;
constexpr int kMaxBlockMembers = 7168;
constexpr int kBlockNameSize = 16;  // 15 bytes and a NUL
constexpr int kBlockFileSize = 260;
// A member line of a blocks file: "<market directory> <code>", at most 63 bytes.
constexpr int kBlockLineSize = 64;

// Set kinds.
constexpr int kBlockSetCategory = 0;
constexpr int kBlockSetPreset = 1;
constexpr int kBlockSetUser = 2;

// Block origins.
constexpr BYTE kBlockMarket = 0;
constexpr BYTE kBlockClass = 1;
constexpr BYTE kBlockPreset = 2;
constexpr BYTE kBlockUser = 3;

struct BLOCKMEMBER {
  BYTE market;
  BYTE cls;
  WORD instrument;  // index within the market
  WORD order;       // position when it was added
};

// A member line of a blocks file whose market or instrument is not loaded;
// written back unchanged before the resolved member at `position`.
struct UNRESOLVEDMEMBER {
  WORD position;
  char line[kBlockLineSize];
};

struct BLOCKSET {
  char name[kBlockNameSize];
  char file[kBlockFileSize];  // empty for the category set
  int kind;
  WORD setId;
  WORD blockCount;
  WORD blockIds[kMaxBlocks];
  // Its file held what the catalogue could not take in: two sections of one
  // name (letter case aside, also after a name is cut to fit), a section
  // without a name, more than kMaxBlocks blocks or more than
  // kMaxBlockMembers members in a block. Such a file is never written over.
  BYTE partlyRead;
  BYTE partlyReadTold;  // the user was told that changes are not saved
};

struct BLOCKINFO {
  char name[kBlockNameSize];
  WORD setId;
  WORD blockId;  // the slot index
  WORD market;   // category blocks only
  // Market blocks the market number; class blocks a running number over all
  // class blocks; preset and user blocks the position in their set.
  WORD key;
  BYTE inUse;
  BYTE origin;
  WORD memberCount;
  // Room for kMaxBlockMembers, kept with the slot until the catalogue goes.
  BLOCKMEMBER* members;
  WORD unresolvedCount;
  WORD unresolvedCapacity;
  // Grown as lines are kept; members and kept lines together stay within
  // kMaxBlockMembers.
  UNRESOLVEDMEMBER* unresolved;
};

extern BLOCKSET gBlockSets[kMaxBlockSets];
extern int gBlockSetCount;
extern BLOCKINFO gBlocks[kMaxBlocks];
// Slots handed out so far.
extern int gBlockCount;

// The seven column schemes of the quote lists (TABLEDEFS), shared by every
// list of the run: loaded from %sSETTING.INI [TableDef1..7] by the first list
// and written back at shut-down. A list takes the scheme of the block it shows.
#pragma once

#include "marketdata/blocks/blocks.h"
#include "shell/page/cell_data.h"

constexpr int kSchemeCount = 7;
constexpr int kSchemeColumns = 64;
constexpr int kSchemeMixedBlocks = 6;  // preset and user blocks, and no block
constexpr int kColumnWidthMin = 1;
constexpr int kColumnWidthMax = 20;
constexpr int kDefaultColumnWidth = 8;

// 917 signed 32-bit entries, every one -1 until loaded.
struct TABLEDEFS {
  int count[kSchemeCount];
  int id[kSchemeCount][kSchemeColumns];
  int width[kSchemeCount][kSchemeColumns];
  int sortColumn[kSchemeCount];
  int fixed[kSchemeCount];
};
static_assert(sizeof(TABLEDEFS) == 917 * 4);

// The schemes, or null before the first load.
TABLEDEFS* ColumnTables();
// Loads the schemes once per run (later calls return at once). A scheme whose
// Count is 0 or less takes the calling list's columns from its cell data.
// Widths are kept within 1-20 (8 where none was read) and the fixed count
// within 0..count - 1, so that a hand-edited file cannot widen a column
// past use or fix every column.
void LoadColumnTables(const MVCDATA_12* cellData);
// Writes Count, FixedCol, Id and ColWidth of the seven schemes, all in one
// replacement of the file; nothing before the first load. False when the
// file did not take them.
[[nodiscard]] bool SaveColumnTables();
// Forgets the loaded schemes, so that the next load reads the file again.
void ResetColumnTables();

// 6 for no block and for preset and user blocks; else by the type of the
// block's market: 2 -> 0, 1 -> 1, 3 -> 2, 4 -> 3, 6 -> 4, 7 -> 5, other -> 6.
int SchemeForBlock(const BLOCKINFO* block);
// The type (MKINFO) of the market the block's market field names, whatever
// the block's origin; 0 without a block or such a market.
int BlockMarketType(const BLOCKINFO* block);

// The field column j of scheme s shows: its id, or kNoSchemeField for an id
// past the fields (and outside the schemes).
constexpr int kNoSchemeField = 0xFF;
int SchemeField(int scheme, int j);
// Moves the column of scheme s that shows `field` to place `to`, id and width
// together: the one at `from` when it shows that field, else the first that
// does. Nothing moves when none does.
void MoveSchemeColumn(int scheme, int field, int from, int to);

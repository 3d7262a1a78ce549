// Where a dropped instrument lands in the block a quote list shows: the
// drop row's index (-1 below the rows) is a position in the member order.
#pragma once

#include "marketdata/blocks/blocks.h"

constexpr char kUserBlockFull[] = "自选品种数量太多，请加至其它自选板块。  ";
constexpr char kSystemBlockRefused[] = "不能向系统板块中添加品种。  ";

enum class DropOutcome {
  kSelected,        // dropped on its own row: nothing changes but the selection
  kMoved,           // a member moved to the drop row
  kInserted,        // a new member at the drop row (or at the end)
  kRefusedSilently, // a member dropped within a block that is not the user's
  kRefusedFull,     // the user block holds kMaxBlockMembers already
  kRefusedSystem,   // not a user block
};

struct DropPlacement {
  DropOutcome outcome;
  int index = -1;  // the member's index after the drop (kSelected, kMoved, kInserted)
};

// Applies the drop to the block's members; moves and inserts renumber
// every member's order. `target` is the drop row's index, or -1.
DropPlacement PlaceDroppedInstrument(BLOCKINFO& block, BYTE market, BYTE cls, WORD instrument, int target);

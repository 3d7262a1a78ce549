// TMFrame's command executor: the 82 numbered commands of the hot-key table
// (the code is the hot-key number) carried out against the open page, so
// that a hot key, a wizard choice, a menu item and a toolbar button that
// share a code behave the same.
#pragma once

#include "marketdata/blocks/blocks.h"
#include "shell/commands/context.h"

constexpr int kFirstCommand = 1;
constexpr int kLastCommand = 82;
constexpr int kNoBlock = -1;
constexpr int kMaxRecordBlocks = 16;
constexpr char kMyBlockName[] = "我的板块";
constexpr char kNoCycleOrderText[] = "请先设定周期循环次序。  ";

// Runs command `code`; false for a code outside 1..82. A command whose
// condition does not hold does nothing.
bool ExecuteCommand(CommandContext& context, int code);

// Brings up a quote list showing the block (kNoBlock: none); the quote list,
// or null when there is no page to show it in.
CommandView* ShowBlockInQuoteList(CommandContext& context, int blockId);
// Shows the active instrument as a tick chart (period 0) or a K-line chart
// of that period code; periods 3 and 12 have the chart ask for N.
void ShowChartPeriod(CommandContext& context, int period);
// Steps the active chart through the enabled periods of the user's order.
void CyclePeriod(CommandContext& context, bool forward);

// Id of the category block of class `cls` of market 0 or 1.
int CategoryBlockId(int market, int cls);
// A block tab's text: the block's name without a trailing "市场".
void BlockTabText(const char* name, char (&out)[kBlockNameSize]);

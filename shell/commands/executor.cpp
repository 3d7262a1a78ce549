/*
 * Turns a command number into actions on the open page: runs of codes share one parameterised
 * routine and the rest go through a switch. The routines that show a view build a ViewRecord from
 * defaults or history and hand it to BringUp, and for intraday charts ApplyTickFirst then settles
 * the mode. Quote lists take a longer path, because a block also needs a tab in the list's own
 * attributes. No state is kept here; everything goes through the context's interfaces and the
 * global block, market and period tables.
 */
#include "shell/commands/executor.h"

#include <cstring>

#include "marketdata/blocks/block_group.h"
#include "marketdata/bars/cycle_order.h"
#include "marketdata/instruments/markets.h"
#include "shell/entry/block_catalogue.h"
#include "shell/commands/bring_up.h"
#include "shell/page/messages.h"
#include "shell/view/defaults.h"

namespace {

constexpr char kMarketSuffix[] = "市场";
constexpr int kPeriodTick = 0;
constexpr int kPeriodNMinutes = 3;
constexpr int kPeriodNDays = 12;
constexpr int kNotifyCommand = 20;

// Period code of commands 1-15.
constexpr int kPeriodOfCommand[15] = {0, 1, 2, 4, 5, 6, 7, 13, 14, 8, 9, 10, 11, 3, 12};
// Instrument class of the category blocks of commands 16-27 and 52-57, by
// position within their group of three.
constexpr int kCategoryClasses[3] = {1, 2, 5};

// A null view matches no kind, so callers pass ActiveView() straight in and may dereference the
// view once this returns true.
bool IsKind(CommandView* view, std::initializer_list<int> kinds) {
  if (!view) return false;
  for (int kind : kinds)
    if (view->Kind() == kind) return true;
  return false;
}

// Category block of commands 16-27 (six blocks, two markets) and 52-57.
int CategoryOfCommand(int offset) { return CategoryBlockId(offset / 3, kCategoryClasses[offset % 3]); }

// `notice` is taken by value because its `a` is filled in here from the record's block. That is
// the active view's block when `fromHistory` is set, otherwise the default block of the kind.
void BringUpForActive(CommandContext& context, int kind, bool fromHistory, BringUpNotice notice) {
  CommandView* active = context.page.ActiveView();
  ViewRecord record;
  if (!active || !RecordForActiveInstrument(*active, kind, fromHistory, record)) return;
  notice.a = static_cast<int>(record.attr.currentBlock);
  bool found = false;
  CommandView* shown = BringUp(context, kind, false, record, notice, &found);
  ApplyTickFirst(context, shown, found);
}

void ShowIndexTicker(CommandContext& context, int market) {
  const int ticker = context.frame.IndexTicker(market);
  ViewRecord record;
  // A ticker of -1 means no index is shown for that market; nothing has been touched yet at this
  // point.
  if (ticker < 0 || !SetViewAttrDefaults(VIEW_KIND_TREND, &record.attr)) return;
  record.attr.instrument = STKPTR(market, 0, ticker);
  record.attr.currentBlock = market;
  context.page.ShowInLinkedViews(record, context.page.MaximisedView() != nullptr);
  bool found = false;
  // The linked views were already given the record above, so a found chart is only activated,
  // without a notification. A new chart gets the record through the replacement.
  CommandView* shown = BringUp(context, VIEW_KIND_TREND, false, record, BringUpNotice{}, &found);
  ApplyTickFirst(context, shown, found);
}

// K-line, F10 and quote list views lead to the intraday chart, and the intraday chart leads to the
// K-line; other kinds are left as they are.
void SwitchChartKind(CommandContext& context) {
  CommandView* active = context.page.ActiveView();
  if (IsKind(active, {VIEW_KIND_KLINE, VIEW_KIND_F10, VIEW_KIND_REPORT}))
    BringUpForActive(context, VIEW_KIND_TREND, true, {.send = true, .withRecord = true});
  else if (IsKind(active, {VIEW_KIND_TREND}))
    BringUpForActive(context, VIEW_KIND_KLINE, true, {.send = true, .withRecord = true});
}

// Gives the first user block in use, or creates one in the last user block set. When neither is
// possible the result is kNoBlock, with which ShowBlockInQuoteList still brings up a quote list
// but selects no block.
int UserBlockId(CommandContext& context) {
  for (int i = 0; i < gBlockCount; ++i)
    if (gBlocks[i].inUse && gBlocks[i].origin == kBlockUser) return gBlocks[i].blockId;
  if (!gBlockGroup || gBlockCount >= kMaxBlocks) return kNoBlock;
  BLOCKSET* set = gBlockGroup->FindLastUserBlockSet();
  if (!set || set->blockCount >= kMaxBlocks) return kNoBlock;
  BLOCKINFO* block = gBlockGroup->AllocBlock();
  if (!block) return kNoBlock;
  SetBlockName(*block, kMyBlockName, static_cast<int>(strlen(kMyBlockName)));
  block->origin = kBlockUser;
  block->memberCount = 0;
  block->setId = set->setId;
  // The key is the block's position in its set, so it must be read before the count grows: in a
  // set of 4 blocks the new one gets key 4, goes to index 4, and the count becomes 5.
  block->key = set->blockCount;
  set->blockIds[set->blockCount++] = block->blockId;
  (void)gBlockGroup->SaveUserBlocks();  // tells the user itself
  context.frame.UserBlocksChanged();
  return block->blockId;
}

void ShowNews(CommandContext& context) {
  CommandView* active = context.page.ActiveView();
  if (IsKind(active, {VIEW_KIND_NEWS})) return;
  ViewRecord record;
  if (!SetViewAttrDefaults(VIEW_KIND_NEWS, &record.attr)) return;
  // Without an active view the block stays the default one.
  if (active) record.attr.currentBlock = active->Attr().currentBlock;
  BringUp(context, VIEW_KIND_NEWS, true, record, BringUpNotice{});
  if (CommandView* news = context.page.FindView(VIEW_KIND_NEWS, true)) news->Run(kCmdNewsList);
}

void ShowF10(CommandContext& context) {
  CommandView* active = context.page.ActiveView();
  if (!IsKind(active, {VIEW_KIND_TREND, VIEW_KIND_KLINE, VIEW_KIND_REPORT, VIEW_KIND_RANKING})) return;
  // A ranking view is asked for its selected row's instrument; the other kinds already hold theirs
  // in their attributes, which BringUpForActive reads.
  if (active->Kind() != VIEW_KIND_RANKING) {
    BringUpForActive(context, VIEW_KIND_F10, false, {.send = true, .withRecord = true});
    return;
  }
  STKPTR selected;
  ViewRecord record;
  // The view writes into `selected` through the pointer; a result of 0 means it supplied nothing,
  // and the command ends.
  if (!active->Run(kCmdSelectedInstrument, reinterpret_cast<LPARAM>(&selected))) return;
  if (!SetViewAttrDefaults(VIEW_KIND_F10, &record.attr)) return;
  record.attr.instrument = selected;
  BringUp(context, VIEW_KIND_F10, false, record,
          {.send = true, .a = static_cast<int>(record.attr.currentBlock), .withRecord = true});
}

void ShowNotes(CommandContext& context, int block) {
  ViewRecord record;
  if (!SetViewAttrDefaults(VIEW_KIND_NOTES, &record.attr)) return;
  record.attr.currentBlock = block;
  BringUp(context, VIEW_KIND_NOTES, true, record, {.send = true, .a = block});
}

void ShowRanking(CommandContext& context, int block) {
  ViewRecord record;
  if (!SetViewAttrDefaults(VIEW_KIND_RANKING, &record.attr)) return;
  // The default tabs are cut down to this single block.
  record.attr.blockIds[0] = static_cast<WORD>(block);
  record.attr.blockTabCount = 1;
  BringUp(context, VIEW_KIND_RANKING, false, record, {.send = true, .a = block});
}

void AddToUserBlock(CommandContext& context) {
  CommandView* active = context.page.ActiveView();
  if (!IsKind(active, {VIEW_KIND_REPORT, VIEW_KIND_TREND, VIEW_KIND_KLINE})) return;
  const int block = context.frame.ChooseUserBlock();
  // A negative id means no block was chosen.
  if (block >= 0) active->Run(kCmdAddToBlock, block);
}

void ShowMinuteTrend(CommandContext& context) {
  CommandView* active = context.page.ActiveView();
  if (!active) return;
  if (active->Kind() == VIEW_KIND_TREND) {
    // Toggling unconditionally would turn a chart already in minute mode into a tick chart.
    if (active->Attr().TickMode()) active->Run(kCmdToggleTickMode);
    return;
  }
  if (ViewHistory* history = active->History()) {
    // Only the newest stored intraday state has its flags cleared, and this happens before the
    // page message is posted, so its handler sees the changed entry.
    for (int i = history->GetCount() - 1; i >= 0; --i) {
      if (history->GetData()[i].kind == VIEW_KIND_TREND) {
        history->GetData()[i].viewFlags = 0;
        break;
      }
    }
  }
  context.page.Post(WM_PAGE_SHOW_MINUTE, 0, active);
}

// Commands run by the active view of one of the kinds given.
void RunInView(CommandContext& context, std::initializer_list<int> kinds, int command, LPARAM arg = 0) {
  CommandView* active = context.page.ActiveView();
  if (IsKind(active, kinds)) active->Run(command, arg);
}

}  // namespace

// Category ids follow the market ids, market 0's classes first and market 1's after them. With 2
// markets and 8 classes in market 0, class 5 is block 2 + 5 = 7 in market 0 and 2 + 8 + 5 = 15 in
// market 1. An empty market table counts as 0 classes, so its first entry is not read.
int CategoryBlockId(int market, int cls) {
  const int firstClasses = gMarketCount > 0 ? gMarketInfos[0].classCount : 0;
  return gMarketCount + (market == 0 ? cls : firstClasses + cls);
}

void BlockTabText(const char* name, char (&out)[kBlockNameSize]) {
  // Capped one below the buffer size, which leaves room for the terminator written at `out[keep]`.
  const size_t length = strnlen(name, kBlockNameSize - 1);
  const size_t suffix = strlen(kMarketSuffix);
  size_t keep = length;
  // The comparison is strict, so a name consisting of nothing but the suffix is kept whole instead
  // of becoming an empty tab.
  if (length > suffix && memcmp(name + length - suffix, kMarketSuffix, suffix) == 0) keep = length - suffix;
  memcpy(out, name, keep);
  out[keep] = 0;
}

// Uses the active view if it is a quote list, else the first one on the page, else a new one. An
// existing list is changed through tab commands, while a new one receives its tabs inside the
// record and returns early.
CommandView* ShowBlockInQuoteList(CommandContext& context, int blockId) {
  CommandPage& page = context.page;
  CommandView* list = page.ActiveView();
  if (!IsKind(list, {VIEW_KIND_REPORT})) {
    list = page.FindView(VIEW_KIND_REPORT, true);
    if (list) {
      list->Activate();
      CommandView* maximised = page.MaximisedView();
      if (maximised && maximised != list) page.Post(WM_PAGE_MAXIMIZE_VIEW, 0, list);
    } else {
      ViewRecord record;
      SetViewAttrDefaults(VIEW_KIND_REPORT, &record.attr);
      if (blockId != kNoBlock) {
        VIEW_ATTR_12& attr = record.attr;
        // Bounds the stored tab count before it is used as an index limit for `blockIds`.
        const DWORD count = std::min<DWORD>(attr.blockTabCount, kMaxRecordBlocks);
        bool held = false;
        for (DWORD i = 0; i < count; ++i) held |= attr.blockIds[i] == blockId;
        attr.blockTabCount = count;
        if (!held) {
          // A full record gives up its last tab: 16 drops to 15, the block is written at index 15
          // and the count is 16 again.
          if (attr.blockTabCount == kMaxRecordBlocks) --attr.blockTabCount;
          attr.blockIds[attr.blockTabCount++] = static_cast<WORD>(blockId);
        }
        attr.currentBlock = blockId;
      }
      return page.ReplaceActiveView(record);
    }
  }
  if (blockId == kNoBlock) return list;
  // A reference to the view's own attributes, so the edits below change the list itself and have
  // to stay in step with the tab commands.
  VIEW_ATTR_12& attr = list->Attr();
  const DWORD count = std::min<DWORD>(attr.blockTabCount, kMaxBlockTabs);
  for (DWORD i = 0; i < count; ++i) {
    if (attr.blockIds[i] == blockId) {
      list->Run(kCmdSelectBlockTab, static_cast<LPARAM>(i));
      return list;
    }
  }
  attr.blockTabCount = count;
  if (count == kMaxBlockTabs) {
    // Selecting tab 0 first ensures the tab about to be dropped is not the selected one.
    list->Run(kCmdSelectBlockTab, 0);
    list->Run(kCmdDropLastBlockTab);
    // Set explicitly, so the count is right whether or not the drop command lowers it.
    attr.blockTabCount = kMaxBlockTabs - 1;
  }
  attr.blockIds[attr.blockTabCount++] = static_cast<WORD>(blockId);
  char text[kBlockNameSize] = {};
  // The text stays empty when the block cannot be found; the tab is still appended.
  if (const BLOCKINFO* block = gBlockGroup ? gBlockGroup->FindBlockById(blockId) : nullptr)
    BlockTabText(block->name, text);
  list->Run(kCmdAppendBlockTab, reinterpret_cast<LPARAM>(text));
  // The new tab is the last one: with 5 tabs its index is 4.
  list->Run(kCmdSelectBlockTab, static_cast<LPARAM>(attr.blockTabCount) - 1);
  return list;
}

void ShowChartPeriod(CommandContext& context, int period) {
  CommandView* active = context.page.ActiveView();
  if (!active) return;
  // Period 0 belongs to the intraday chart's tick mode, not to the K-line chart. Other views post
  // a request to the page, and a chart already in tick mode is left alone since the command is a
  // toggle.
  if (period == kPeriodTick) {
    if (active->Kind() != VIEW_KIND_TREND)
      context.page.Post(WM_PAGE_SHOW_TICK, 0, active);
    else if (!active->Attr().TickMode())
      active->Run(kCmdToggleTickMode);
    return;
  }
  if (active->Kind() == VIEW_KIND_KLINE) {
    active->Run(kCmdChangePeriod, period);
    return;
  }
  ViewRecord record;
  if (!SetViewAttrDefaults(VIEW_KIND_KLINE, &record.attr)) return;
  record.attr.instrument = active->Attr().instrument;
  record.attr.currentBlock = active->Attr().currentBlock;
  // For the two periods that need an N the record keeps the default period; the request is sent to
  // the chart once it is up, at the end of this function.
  if (period != kPeriodNMinutes && period != kPeriodNDays) record.attr.period = static_cast<BYTE>(period);
  PassNavigation(*active, record);
  CommandView* chart =
      BringUp(context, VIEW_KIND_KLINE, false, record,
              {.send = true, .a = static_cast<int>(record.attr.currentBlock), .withRecord = true});
  if (chart && (period == kPeriodNMinutes || period == kPeriodNDays)) chart->Run(kCmdChangePeriod, period);
}

void CyclePeriod(CommandContext& context, bool forward) {
  CommandView* active = context.page.ActiveView();
  if (!IsKind(active, {VIEW_KIND_TREND, VIEW_KIND_KLINE})) return;
  // Besides being the starting period, finding one proves that at least one period is enabled,
  // without which the stepping loop below would never end.
  int first = -1;
  for (int i = 0; i < kPeriodCodes && first < 0; ++i)
    if (gCycleShown[i]) first = i;
  if (first < 0) {
    context.frame.Message(kNoCycleOrderText, "提示", MB_ICONINFORMATION | MB_TOPMOST);
    context.frame.Run(FrameHandler::kPeriodOrder);
    return;
  }
  const bool trend = active->Kind() == VIEW_KIND_TREND;
  // A minute trend has no place in the cycle, so either direction enters at the first enabled
  // period.
  if (trend && !active->Attr().TickMode()) {
    ShowChartPeriod(context, gCycleCodes[first]);
    return;
  }
  const int current = trend ? kPeriodTick : active->Attr().period;
  int p = kPeriodCodes;
  for (int i = 0; i < kPeriodCodes; ++i)
    if (gCycleCodes[i] == current) p = i;
  do {
    // Both directions wrap; adding kPeriodCodes before subtracting keeps the operand from going
    // negative when `p` is 0. The loop steps before testing, so with a single enabled period it
    // returns to that one.
    p = forward ? (p + 1) % kPeriodCodes : (p + kPeriodCodes - 1) % kPeriodCodes;
  } while (!gCycleShown[p]);
  ShowChartPeriod(context, gCycleCodes[p]);
}

// Codes 1-15, 16-27 and 52-57 are computed from the number; the switch takes the rest. The result
// reports only that the code is in range, not that the command did something.
bool ExecuteCommand(CommandContext& context, int code) {
  if (code < kFirstCommand || code > kLastCommand) return false;
  CommandView* active = context.page.ActiveView();
  if (code <= 15) {
    ShowChartPeriod(context, kPeriodOfCommand[code - 1]);
  } else if (code <= 27) {
    // Codes 22-27 name the same six blocks as 16-21 and add a sort. Code 25 gives offset 3, which
    // is market 1 and class 1, the same block as code 19.
    CommandView* list = ShowBlockInQuoteList(context, CategoryOfCommand((code - 16) % 6));
    if (list && code >= 22) list->Post(WM_REPORT_SORT, kSortColumnChange, 0);
  } else if (code >= 52 && code <= 57) {
    // Code 56 gives offset 4: market 1, class 2.
    ShowRanking(context, CategoryOfCommand(code - 52));
  } else {
    switch (code) {
      case 28: case 29: case 30: case 31:
        // The command's own number is the argument, which tells the view which of the four was
        // asked for.
        RunInView(context, {VIEW_KIND_TREND, VIEW_KIND_KLINE}, kCmdSubView, code);
        break;
      case 32: case 33: ShowIndexTicker(context, 0); break;
      case 34: case 35: ShowIndexTicker(context, 1); break;
      case 36: case 37: SwitchChartKind(context); break;
      case 38: case 39: ShowBlockInQuoteList(context, UserBlockId(context)); break;
      case 40: case 41:
        if (active) active->PressCommandBox();
        break;
      case 42: case 43: CyclePeriod(context, true); break;
      case 74: CyclePeriod(context, false); break;
      case 44: case 45: ShowNews(context); break;
      case 46: case 47: ShowF10(context); break;
      case 48: context.frame.Run(FrameHandler::kTrading); break;
      case 49:
        if (active) active->Notify(kNotifyCommand, STKPTR(0, 0, 0).Packed(), 0, 0);
        break;
      case 50: ShowNotes(context, 0); break;
      case 51: ShowNotes(context, 2); break;
      case 58: context.frame.Run(FrameHandler::kQuoteCycling); break;
      case 59: context.frame.Run(FrameHandler::kFullScreen); break;
      case 60:
        if (active) context.page.Post(WM_PAGE_CLOSE_VIEW, 0, active);
        break;
      case 61: case 75: context.frame.Run(FrameHandler::kPageStep); break;
      case 62: context.frame.Run(FrameHandler::kRefresh); break;
      case 63: RunInView(context, {VIEW_KIND_REPORT}, kCmdAddBlockTab); break;
      case 64: RunInView(context, {VIEW_KIND_REPORT}, kCmdCloseBlockTab); break;
      case 65: AddToUserBlock(context); break;
      case 66:
        if (IsKind(active, {VIEW_KIND_TREND, VIEW_KIND_KLINE})) context.frame.Run(FrameHandler::kInfoWindow);
        break;
      case 67: RunInView(context, {VIEW_KIND_KLINE}, kCmdOverlay); break;
      case 68: RunInView(context, {VIEW_KIND_KLINE}, kCmdSpread); break;
      case 69: RunInView(context, {VIEW_KIND_KLINE}, kCmdDrawingTools); break;
      case 70: RunInView(context, {VIEW_KIND_KLINE}, kCmdAdjustForward); break;
      case 71: RunInView(context, {VIEW_KIND_KLINE}, kCmdAdjustBackward); break;
      case 72: RunInView(context, {VIEW_KIND_KLINE}, kCmdIndicatorManager); break;
      case 73: RunInView(context, {VIEW_KIND_KLINE}, kCmdReverseAxis); break;
      case 76: context.frame.Run(FrameHandler::kQuit); break;
      case 77: case 78: case 79: case 80:
        RunInView(context, {VIEW_KIND_KLINE}, kCmdSubView, code);
        break;
      case 81: context.frame.Run(FrameHandler::kAlarmSettings); break;
      case 82: ShowMinuteTrend(context); break;
      // Not reached: 28-51 and 58-82 each have a case, and the other codes were handled before the
      // switch.
      default: break;
    }
  }
  return true;
}

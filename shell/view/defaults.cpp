/*
 * Builds the settings that a new view or a new cell starts with. SetViewAttrDefaults clears the
 * record, fills what all kinds share and then calls the filler of the kind asked for.
 * FillNewCellData runs it once for a quote list and once for a K-line and joins the two results in
 * one cell. Block and indicator names from the ini files count only if the block catalogue or the
 * indicator lookup knows them, so a wrong name is skipped, not stored.
 */
#include "shell/view/defaults.h"

#include <cstring>

#include "foundation/files/gbk_text.h"
#include "foundation/files/text_buffer.h"
#include "shell/entry/block_catalogue.h"
#include "shell/entry/indicator_lookup.h"
#include "shell/entry/user_files.h"

namespace {

constexpr char kDefaultSysBlocks[] = "上海期货 大连商品 郑州商品 美汇 上海黄金 LME";
constexpr int kSysBlocksSize = 512;
constexpr int kGraphTextSize = 256;
constexpr int kMinBlockName = 3;
constexpr int kMaxBlockName = 15;
constexpr char kDefaultMainIndicator[] = "K";
constexpr int kDefaultPeriod = 8;
constexpr WORD kRankingBlock = 11;
constexpr int kReportColumnCount = 16;
// Quote field ids, the same numbers that index QuoteColumnTitles: the list starts with 0, 1 and 6.
// Keep the number of ids equal to kReportColumnCount, which is stored as the column count.
constexpr BYTE kReportColumns[kReportColumnCount] = {0, 1, 6, 24, 25, 26, 28, 29, 7, 10, 8, 30, 3, 4, 5, 11};
constexpr DWORD kTrendPaneCount = 2;

// Comma-separated names of a [UI] key, each cut to 15 bytes of whole
// characters and trimmed.
std::vector<std::string> GraphNames(const char* key, const char* fallback) {
  char text[kGraphTextSize];
  GetPrivateProfileStringA("UI", key, fallback, text, sizeof text, UserFile(kDefUiIni).path);
  std::vector<std::string> names;
  const char* at = text;
  // The piece after the last comma is taken too, so the list has at least one entry: an empty text
  // gives one empty name, and "A,,B" gives "A", "" and "B". FillKLine needs this for its call of
  // front().
  for (;;) {
    const char* comma = std::strchr(at, ',');
    const size_t length = comma ? static_cast<size_t>(comma - at) : std::strlen(at);
    char name[kIndicatorNameSize] = {};
    (void)CopyWholeText(name, at, length);
    TrimSpaces(name);
    names.emplace_back(name);
    if (!comma) break;
    at = comma + 1;
  }
  return names;
}

void SetName(char (&slot)[kIndicatorNameSize], const std::string& name) {
  (void)CopyWholeText(slot, name.data(), name.size());
}

// Takes the first member of the first listed block that exists and has members. If there is none,
// the instrument and block stay as the caller cleared them.
void FillDefaultInstrument(VIEW_ATTR_12& record) {
  for (const std::string& name : SystemBlockNames()) {
    const BLOCKINFO* block = FindBlockNamed(name.c_str());
    if (!block || block->memberCount == 0) continue;
    const BLOCKMEMBER& first = block->members[0];
    record.instrument = STKPTR(first.market, first.cls, first.instrument);
    record.currentBlock = block->blockId;
    return;
  }
}

void FillKLine(VIEW_ATTR_12& record) {
  const std::vector<std::string> main = GraphNames("MainGraph", kDefaultMainIndicator);
  const std::string& first = main.front();
  const bool usable = !first.empty() && IndicatorKindOf(first.c_str()) == kChartKindMain;
  SetName(record.paneIndicators[0], usable ? first : kDefaultMainIndicator);
  // Pane 0 holds the main indicator, so the count starts at 1. A skipped name uses up no pane: if
  // the second of three names is unknown, the third goes into pane 2.
  int panes = 1;
  for (const std::string& name : GraphNames("SubGraph", "VOL,MACD")) {
    if (panes >= kMaxPanes) break;
    if (name.empty() || IndicatorKindOf(name.c_str()) != kChartKindSub) continue;
    SetName(record.paneIndicators[panes++], name);
  }
  record.paneCount = static_cast<DWORD>(panes);
  record.period = static_cast<BYTE>(GetPrivateProfileIntA("UI", "DefCycle", kDefaultPeriod, UserFile(kDefUiIni).path));
  record.periodN = 1;
}

void FillReport(VIEW_ATTR_12& record) {
  record.fontStep = 1;
  record.periodN = -1;
  int tabs = 0;
  for (const std::string& name : SystemBlockNames()) {
    if (tabs >= kMaxBlockTabs) break;
    if (const BLOCKINFO* block = FindBlockNamed(name.c_str())) record.blockIds[tabs++] = block->blockId;
  }
  // The count stays at least 1 even when no block was found; the one tab then has the id 0 left by
  // the clearing.
  record.blockTabCount = tabs > 0 ? static_cast<DWORD>(tabs) : 1;
  record.sortColumn = 0;
  record.fixedColumns = 0;
  record.columnCount = kReportColumnCount;
  std::memcpy(record.columnIds, kReportColumns, sizeof kReportColumns);
}

}  // namespace

std::vector<std::string> SystemBlockNames() {
  char text[kSysBlocksSize];
  GetPrivateProfileStringA("PARAMETER", "SysBlocks", kDefaultSysBlocks, text, sizeof text, kProgramSettingIni);
  std::vector<std::string> names;
  const char* at = text;
  for (;;) {
    const char* blank = std::strchr(at, ' ');
    const size_t length = blank ? static_cast<size_t>(blank - at) : std::strlen(at);
    // Lengths are bytes, not characters: in GBK 美汇 has 4 and LME has 3, so both stay. Two blanks
    // in a row give a piece of length 0, which is dropped here too.
    if (length >= kMinBlockName && length <= kMaxBlockName) names.emplace_back(at, length);
    if (!blank) break;
    at = blank + 1;
  }
  return names;
}

int SetViewAttrDefaults(int kind, VIEW_ATTR_12* record) {
  // This has to come first: the fillers write only their own fields and count on zero in the
  // others, such as unused tabs and panes.
  std::memset(static_cast<void*>(record), 0, sizeof *record);
  record->kind = static_cast<short>(kind);
  FillDefaultInstrument(*record);
  record->displayOptions = ReadDisplayOptions();
  ReadDetailItems(record->detailItems);
  switch (kind) {
    case VIEW_KIND_KLINE:
      FillKLine(*record);
      return 1;
    case VIEW_KIND_RANKING:
      record->blockTabCount = 1;
      record->blockIds[0] = kRankingBlock;
      return 1;
    case VIEW_KIND_REPORT:
      FillReport(*record);
      return 1;
    case VIEW_KIND_TREND:
    case VIEW_KIND_NEWS:
    case VIEW_KIND_F10:
    case VIEW_KIND_NOTES:
      return 1;
    default:
      return 0;
  }
}

void FillNewCellData(MVCDATA_12& data) {
  VIEW_ATTR_12 report;
  SetViewAttrDefaults(VIEW_KIND_REPORT, &report);
  data.blockTabCount = report.blockTabCount;
  // The size is that of the target, so the record's array must be at least as long; the same holds
  // for the column ids and pane indicators below.
  std::memcpy(data.blockIds, report.blockIds, sizeof data.blockIds);
  data.currentBlock = 0;
  data.columnCount = report.columnCount;
  std::memcpy(data.columnIds, report.columnIds, sizeof data.columnIds);
  data.sortColumn = 0;
  data.fixedColumns = report.fixedColumns;
  data.trendPaneCount = kTrendPaneCount;

  VIEW_ATTR_12 kline;
  SetViewAttrDefaults(VIEW_KIND_KLINE, &kline);
  data.klinePaneCount = kline.paneCount;
  std::memcpy(data.paneIndicators, kline.paneIndicators, sizeof data.paneIndicators);
  std::memcpy(data.detailItems, kline.detailItems, sizeof kline.detailItems);
  data.displayOptions = kline.displayOptions;

  data.linked = 0;
  data.infoVisible = GetPrivateProfileIntA("UI", "InfoVisible", 1, UserFile(kDefUiIni).path) != 0 ? 1 : 0;

  const std::vector<std::string> main = GraphNames("MainGraph", "K,MA");
  int overlays = 0;
  // Entry 0 is the main indicator, which FillKLine handles, so overlays start at 1. Slots after
  // the last overlay found are left as they came in.
  for (size_t i = 1; i < main.size() && overlays < kOverlayIndicators; ++i) {
    if (main[i].empty() || IndicatorKindOf(main[i].c_str()) != kChartKindOverlay) continue;
    SetName(data.overlayIndicators[overlays++], main[i]);
  }
}

/*
 * Takes one of two routes by version. From 11 on the stored bytes are a prefix of the current
 * record and are copied straight over it; older ones go into a zeroed old struct first and are
 * then moved field by field. Either way instruments are rebuilt from market and index, and for
 * cell data the overlay texts and overlay instruments are then brought into step. The caller
 * passes a version that PageLayoutOf knows and a target already constructed, because fields that
 * neither route sets keep what they hold.
 */
#include "shell/page/record_upgrade.h"

#include <cstring>

#include "shell/page/file_format.h"
#include "shell/page/names.h"
#include "shell/page/records_old.h"

namespace {

// Versions 11 on store prefixes of the current records.
constexpr int kFirstCurrentLayout = 11;
constexpr int kFirstWithTopRow = 8;
constexpr int kQuoteListTopRowReset = 8;  // its top rows were not kept
constexpr int kNoTopRow = -1;
constexpr int kDefaultFontStep = 1;
constexpr int kDefaultPeriodN = 1;

// Every file byte copied as it is; the instrument's class then comes from
// this run's name tables.
STKPTR StoredInstrument(const BYTE (&stored)[4]) {
  STKPTR instrument;
  std::memcpy(static_cast<void*>(&instrument), stored, sizeof stored);
  return STKPTR(instrument.market, 0, instrument.index);
}

void CopyBlockIds(const DWORD (&stored)[kOldBlockTabs], WORD (&ids)[kMaxBlockTabs]) {
  std::memset(ids, 0, sizeof ids);
  // 0x00010015 gives id 21; the memset has cleared any slots past the old sixteen.
  for (int i = 0; i < kOldBlockTabs; ++i) ids[i] = static_cast<WORD>(stored[i] & 0xFFFF);
}

// The quote-list layout, which the view record and the cell data both keep.
template <typename Old, typename Current>
void CopyQuoteListFields(const Old& old, Current& current) {
  current.columnCount = old.columnCount;
  current.fixedColumns = old.fixedColumns;
  current.sortColumn = old.sortColumn;
  std::memcpy(current.columnIds, old.columnIds, sizeof current.columnIds);
  current.blockTabCount = old.blockTabCount;
  current.currentBlock = old.currentBlock;
  CopyBlockIds(old.blockIds, current.blockIds);
}

void FromViewAttr10(const VIEW_ATTR_10& old, int version, VIEW_ATTR_12& attr) {
  attr.kind = old.kind;
  attr.instrument = StoredInstrument(old.instrument);
  CopyQuoteListFields(old, attr);
  attr.paneCount = old.paneCount;
  std::memcpy(attr.paneIndicators, old.paneIndicators, sizeof attr.paneIndicators);
  attr.period = old.period;
  attr.viewFlags = old.viewFlags;
  // For a quote list periodN holds the top row. With 7 stored, version 8 gives -1 and version 9
  // gives 7; version 5 has no such field, so a quote list gets -1 and other kinds get 1.
  const bool quoteList = old.kind == VIEW_KIND_REPORT;
  if (version < kFirstWithTopRow) {
    attr.fontStep = kDefaultFontStep;
    attr.periodN = quoteList ? kNoTopRow : kDefaultPeriodN;
  } else {
    attr.fontStep = old.fontStep;
    attr.periodN = quoteList && version == kQuoteListTopRowReset ? kNoTopRow : old.periodN;
  }
}

// Overlay instruments copied byte for byte take their classes from this
// run's tables; the end marks stay as they are.
void RederiveOverlayClasses(MVCDATA_12& cell) {
  // End marks are left out because a rebuilt one would get another class and might no longer be
  // recognised.
  for (STKPTR& instrument : cell.overlayInstruments)
    if (!IsOverlayEnd(instrument)) instrument = STKPTR(instrument.market, 0, instrument.index);
}

void FromCellData10(const MVCDATA_10& old, MVCDATA_12& cell) {
  CopyQuoteListFields(old, cell);
  cell.trendPaneCount = old.trendPaneCount;
  cell.klinePaneCount = old.klinePaneCount;
  std::memcpy(cell.paneIndicators, old.paneIndicators, sizeof cell.paneIndicators);
  std::memcpy(cell.overlayIndicators, old.overlayIndicators, sizeof cell.overlayIndicators);
  std::memcpy(static_cast<void*>(cell.overlayInstruments), old.overlayInstruments, sizeof cell.overlayInstruments);
  RederiveOverlayClasses(cell);
  cell.spreadSetting = old.spreadSetting;
  std::memcpy(cell.refLines, old.refLines, sizeof cell.refLines);
  std::memcpy(cell.paneParams, old.paneParams, sizeof cell.paneParams);
  std::memcpy(cell.overlayParams, old.overlayParams, sizeof cell.overlayParams);
  cell.spreadShown = old.spreadShown;
  cell.overlayAxisRelative = old.overlayAxisRelative;
  cell.linked = old.linked;
  cell.infoVisible = old.infoVisible;
  // Zero for versions before 7, as are the texts below before 10: their shorter records leave the
  // tail of the old struct cleared.
  std::memcpy(cell.paneShares, old.paneShares, sizeof cell.paneShares);
  std::memcpy(cell.overlayTexts, old.overlayTexts, sizeof cell.overlayTexts);
}

}  // namespace

void UpgradeViewAttr(const BYTE* stored, int version, VIEW_ATTR_12& attr) {
  const PageRecordLayout& layout = *PageLayoutOf(version);
  if (version >= kFirstCurrentLayout) {
    std::memcpy(static_cast<void*>(&attr), stored, static_cast<size_t>(layout.attrBytes));
    attr.instrument = STKPTR(attr.instrument.market, 0, attr.instrument.index);
    return;
  }
  VIEW_ATTR_10 old{};
  std::memcpy(&old, stored, static_cast<size_t>(layout.attrBytes));
  FromViewAttr10(old, version, attr);
}

void UpgradeCellData(const BYTE* stored, int version, const PageLookups& lookups, MVCDATA_12& cell) {
  const PageRecordLayout& layout = *PageLayoutOf(version);
  if (version >= kFirstCurrentLayout) {
    std::memcpy(static_cast<void*>(&cell), stored, static_cast<size_t>(layout.cellSize));
    RederiveOverlayClasses(cell);
    // Runs last because the texts decide: a resolved one replaces the stored instrument, and the
    // first that fails ends the list there.
    ResolveOverlayTexts(lookups, cell);
    return;
  }
  MVCDATA_10 old{};
  std::memcpy(&old, stored, static_cast<size_t>(layout.cellSize));
  FromCellData10(old, cell);
  // The record's size tells whether texts were stored: the 3,784 bytes of version 9 fall short of
  // 4,040, so texts are built from the instruments; version 10 fills the struct.
  if (layout.cellSize < static_cast<int>(sizeof(MVCDATA_10))) {
    RebuildOverlayTexts(lookups, cell);
  } else {
    ResolveOverlayTexts(lookups, cell);
  }
}

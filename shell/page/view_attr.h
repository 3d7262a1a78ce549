// VIEW_ATTR_12: what one view of a page shows (kind, instrument, quote-list
// layout, K-line layout, display flags, detail items). The record is also the
// first 376 bytes of a page file's cell record, so its layout is fixed byte
// for byte. The navigation list a chart steps through does not live in the
// record: it travels beside it in a ViewRecord as a counted handle, and the
// record's own four bytes for it stay zero.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "marketdata/instruments/stkptr.h"

constexpr short VIEW_KIND_NONE = 0;
constexpr short VIEW_KIND_TREND = 0x1001;
constexpr short VIEW_KIND_KLINE = 0x1002;
constexpr short VIEW_KIND_RANKING = 0x2000;
constexpr short VIEW_KIND_REPORT = 0x2001;
constexpr short VIEW_KIND_NEWS = 0x2003;
constexpr short VIEW_KIND_F10 = 0x2004;
constexpr short VIEW_KIND_NOTES = 0x2005;

// A kind of the view table (kind 0, the blank cell, is none).
bool IsViewKind(int kind);

// Display options, [UI] Property of %sdefui.ini.
constexpr DWORD kOptionTicksBottomUp = 0x001;
constexpr DWORD kOptionInfoPanelLeft = 0x004;
constexpr DWORD kOptionTrendNotCentred = 0x008;
constexpr DWORD kOptionNoAxis = 0x020;
constexpr DWORD kOptionAxisRight = 0x040;
constexpr DWORD kOptionWheelPage = 0x080;
constexpr DWORD kOptionWheelInstrument = 0x100;
constexpr DWORD kOptionNoEnterCycle = 0x200;
constexpr DWORD kOptionTickNoAverage = 0x400;

// View flags of the intraday chart.
constexpr DWORD kViewFlagTickMode = 0x8;

constexpr int kMaxColumns = 64;
constexpr int kMaxBlockTabs = 64;
constexpr int kMaxPanes = 6;
constexpr int kIndicatorNameSize = 16;
constexpr int kDetailItems = 26;

struct VIEW_ATTR_12 {
  // Kind 0, instrument (0, 0, 0), every count 0; display options and detail
  // items from %sdefui.ini [UI].
  VIEW_ATTR_12();
  VIEW_ATTR_12(const VIEW_ATTR_12&) = default;
  VIEW_ATTR_12& operator=(const VIEW_ATTR_12&) = default;

  // Block ids 60-61 and 62-63 double as the navigation position and the
  // navigation slot for chart and F10 kinds.
  int NavigationPosition() const;
  void SetNavigationPosition(int position);
  bool TickMode() const { return (viewFlags & kViewFlagTickMode) != 0; }

  short kind;
  STKPTR instrument;
  BYTE reserved6[2];
  DWORD columnCount;
  int fixedColumns;
  DWORD sortColumn;
  BYTE columnIds[kMaxColumns];
  DWORD blockTabCount;
  DWORD currentBlock;
  WORD blockIds[kMaxBlockTabs];
  DWORD reserved220;
  DWORD paneCount;
  char paneIndicators[kMaxPanes][kIndicatorNameSize];
  BYTE period;
  BYTE reserved325[3];
  DWORD viewFlags;
  int fontStep;
  int periodN;  // quote list: the remembered top row
  BYTE detailItems[kDetailItems];
  BYTE reserved366[6];
  DWORD displayOptions;
};
static_assert(sizeof(VIEW_ATTR_12) == 376, "VIEW_ATTR_12 is a 376-byte file record");
static_assert(offsetof(VIEW_ATTR_12, blockIds) == 92 && offsetof(VIEW_ATTR_12, paneCount) == 224 &&
                  offsetof(VIEW_ATTR_12, period) == 324 && offsetof(VIEW_ATTR_12, detailItems) == 340 &&
                  offsetof(VIEW_ATTR_12, displayOptions) == 372,
              "VIEW_ATTR_12 offsets are a file format");
constexpr int kNavigationPositionAt = 212;
constexpr int kNavigationSlotAt = 216;

// The instruments a chart steps through with PageUp and PageDown, shared by
// the views that hand a record on.
struct NavigationList {
  std::vector<STKPTR> instruments;
};
using NavigationHandle = std::shared_ptr<NavigationList>;

// A record as one view hands it to another: the record and the navigation
// list that goes with it (null: none).
struct ViewRecord {
  VIEW_ATTR_12 attr;
  NavigationHandle navigation;
};

// [UI] Property of %sdefui.ini.
DWORD ReadDisplayOptions();
// [UI] DetailItem of %sdefui.ini: up to 26 numbers (decimal, 0x hex, leading-0
// octal) up to the first that does not parse; the rest 0.
void ReadDetailItems(BYTE (&items)[kDetailItems]);

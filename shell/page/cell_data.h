// MVCDATA_12: the data of one page cell, holding the settings of every kind
// of view the cell has shown; it passes from view to view when the cell
// changes content and is stored byte for byte in page files.
#pragma once

#include "shell/page/view_attr.h"

constexpr int kOverlayIndicators = 8;
constexpr int kOverlayInstruments = 8;
constexpr int kRefLinesPerPane = 16;
constexpr int kParamsPerIndicator = 16;
constexpr int kPaneShares = 5;
constexpr int kInstrumentTextSize = 32;
constexpr int kCellDetailItems = 32;

struct CELL_REFLINE {
  DWORD decimals;
  BYTE reserved[4];
  double value;  // all bits one ends a pane's list
};

struct MVCDATA_12 {
  // Every byte zero, then: overlay instrument 0 the end mark, the first
  // reference line of each pane and the first parameter of each of the 14
  // indicators "none" (all bits one), display options and detail items from
  // %sdefui.ini [UI].
  MVCDATA_12();

  DWORD blockTabCount;
  DWORD currentBlock;
  WORD blockIds[kMaxBlockTabs];
  DWORD columnCount;
  int fixedColumns;
  DWORD sortColumn;
  BYTE columnIds[kMaxColumns];
  DWORD trendPaneCount;
  DWORD klinePaneCount;
  char paneIndicators[kMaxPanes][kIndicatorNameSize];
  char overlayIndicators[kOverlayIndicators][kIndicatorNameSize];
  STKPTR overlayInstruments[kOverlayInstruments];
  int spreadSetting;
  CELL_REFLINE refLines[kMaxPanes][kRefLinesPerPane];
  double paneParams[kMaxPanes][kParamsPerIndicator];
  double overlayParams[kOverlayIndicators][kParamsPerIndicator];
  BYTE spreadShown;
  BYTE overlayAxisRelative;
  BYTE linked;
  BYTE infoVisible;
  float paneShares[kPaneShares];
  char overlayTexts[kOverlayInstruments][kInstrumentTextSize];
  BYTE detailItems[kCellDetailItems];
  DWORD displayOptions;
  BYTE reserved[4];
};
static_assert(sizeof(MVCDATA_12) == 4128, "MVCDATA_12 is a 4,128-byte file record");
static_assert(offsetof(MVCDATA_12, trendPaneCount) == 212 && offsetof(MVCDATA_12, overlayInstruments) == 444 &&
                  offsetof(MVCDATA_12, refLines) == 480 && offsetof(MVCDATA_12, paneParams) == 2016 &&
                  offsetof(MVCDATA_12, overlayParams) == 2784 && offsetof(MVCDATA_12, spreadShown) == 3808 &&
                  offsetof(MVCDATA_12, paneShares) == 3812 && offsetof(MVCDATA_12, overlayTexts) == 3832 &&
                  offsetof(MVCDATA_12, detailItems) == 4088 && offsetof(MVCDATA_12, displayOptions) == 4120,
              "MVCDATA_12 offsets are a file format");

// The end of the overlay instrument list: market 255, class 255, index 0xFFFF.
bool IsOverlayEnd(const STKPTR& instrument);
void SetOverlayEnd(STKPTR& instrument);
// True when the double has every bit set ("none" in the cell data).
bool IsNoneValue(double value);

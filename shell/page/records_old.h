// The view records and cell data of page file versions 5 to 10, as stored.
// Version 5 ends the view record after the view flags and the cell data after
// the four flag bytes; version 7 adds the pane height shares, version 8 the
// font step, the top row and eight reserved cell bytes, version 10 the
// overlay instrument texts. Each struct is the longest form; shorter versions
// fill a prefix and leave the rest zero.
#pragma once

#include <cstddef>

#include "shell/page/cell_data.h"

constexpr int kOldBlockTabs = 16;

struct VIEW_ATTR_10 {
  short kind;
  BYTE instrument[4];  // STKPTR as stored
  BYTE reserved6[2];
  DWORD columnCount;
  int fixedColumns;
  DWORD sortColumn;
  BYTE columnIds[kMaxColumns];
  DWORD blockTabCount;
  DWORD currentBlock;
  DWORD blockIds[kOldBlockTabs];  // the id in the low 16 bits
  DWORD reserved156;
  DWORD paneCount;
  char paneIndicators[kMaxPanes][kIndicatorNameSize];
  BYTE period;
  BYTE reserved261[3];
  DWORD viewFlags;
  int fontStep;  // version 8 on
  int periodN;   // version 8 on
};
static_assert(sizeof(VIEW_ATTR_10) == 276, "VIEW_ATTR_10 is a 276-byte file record");
static_assert(offsetof(VIEW_ATTR_10, paneCount) == 160 && offsetof(VIEW_ATTR_10, period) == 260 &&
                  offsetof(VIEW_ATTR_10, fontStep) == 268,
              "VIEW_ATTR_10 offsets are a file format");
constexpr int kViewAttr5Size = 268;

struct MVCDATA_10 {
  DWORD blockTabCount;
  DWORD currentBlock;
  DWORD blockIds[kOldBlockTabs];  // the id in the low 16 bits
  DWORD columnCount;
  int fixedColumns;
  DWORD sortColumn;
  BYTE columnIds[kMaxColumns];
  DWORD trendPaneCount;
  DWORD klinePaneCount;
  char paneIndicators[kMaxPanes][kIndicatorNameSize];
  char overlayIndicators[kOverlayIndicators][kIndicatorNameSize];
  BYTE overlayInstruments[kOverlayInstruments][4];  // STKPTR as stored
  int spreadSetting;
  CELL_REFLINE refLines[kMaxPanes][kRefLinesPerPane];
  double paneParams[kMaxPanes][kParamsPerIndicator];
  double overlayParams[kOverlayIndicators][kParamsPerIndicator];
  BYTE spreadShown;
  BYTE overlayAxisRelative;
  BYTE linked;
  BYTE infoVisible;
  BYTE reserved3748[4];
  float paneShares[kPaneShares];  // version 7 on
  BYTE reserved3772[4];
  BYTE reserved3776[8];  // version 8 on
  char overlayTexts[kOverlayInstruments][kInstrumentTextSize];  // version 10 on
};
static_assert(sizeof(MVCDATA_10) == 4040, "MVCDATA_10 is a 4,040-byte file record");
static_assert(offsetof(MVCDATA_10, overlayInstruments) == 380 && offsetof(MVCDATA_10, refLines) == 416 &&
                  offsetof(MVCDATA_10, spreadShown) == 3744 && offsetof(MVCDATA_10, paneShares) == 3752 &&
                  offsetof(MVCDATA_10, overlayTexts) == 3784,
              "MVCDATA_10 offsets are a file format");

// Version 11 stores the first 340 bytes of VIEW_ATTR_12 (up to the detail
// items) and the first 4,088 bytes of MVCDATA_12 (up to the detail items).
constexpr int kViewAttr11Size = 340;
constexpr int kCellData11Size = 4088;

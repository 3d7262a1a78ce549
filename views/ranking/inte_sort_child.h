// InteSortChild: one panel of the integrated ranking: a title row and the
// top entries of one ranking (name, price, ranked value), drawn through the
// back buffer the nine panels of a view share.
#pragma once

#include "foundation/containers/earray.h"
#include "foundation/windows/ewnd.h"
#include "marketdata/instruments/stkptr.h"
#include "views/ranking/ranking_chain.h"

constexpr int kEntryNameSize = 12;
constexpr int kEntryGrowBy = 20;

// One ranked entry.
struct ISCI {
  char name[kEntryNameSize];
  double price;
  double value;
  DWORD flags;
  STKPTR instrument;
};

// What the nine panels of one view share.
struct ISLAYOUT {
  HFONT font = nullptr;
  int rowsPerPanel = 0;
  int rowHeight = 0;
  int nameWidth = 0;
  HBITMAP buffer = nullptr;
  DWORD bufferSize = 0;  // width in the low 16 bits, height in the high 16 bits
};

// The three texts of one panel row as drawn: each is "*" when it is wider
// than its column.
struct ISROWTEXTS {
  char name[kEntryNameSize];
  char price[48];
  char value[48];
};

// The texts of `entry` measured with the font selected into `dc`: the price
// with `decimals` places, the value in the panel's `valueFormat`.
void RankingRowTexts(HDC dc, const ISCI& entry, int decimals, const char* valueFormat, int nameRoom, int priceRoom,
                     int valueRoom, ISROWTEXTS& out);

class TInteSort;

class InteSortChild : public EWnd {
 public:
  // A visible child window of `parent`, 0 x 0 at the origin; no selection.
  InteSortChild(TInteSort* owner, HWND parent, const char* title, int number, ISLAYOUT* layout);
  ~InteSortChild() override;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc);
  // The texts row `row` shows, with the layout font selected into `dc`;
  // false past the entries.
  bool RowTexts(HDC dc, int row, ISROWTEXTS& out) const;

  EArray<ISCI> Entries;
  char Title[kRankingTitleSize];
  int Number;
  int Selection = -1;

 private:
  // The right end of the price column in a panel `width` wide.
  int PriceRight(int width) const;
  // The shared buffer at least as large as this panel.
  void GrowBuffer(int width, int height);
  TInteSort* owner_;
  ISLAYOUT* layout_;
};

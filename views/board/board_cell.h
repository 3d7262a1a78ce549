// One cell of the quote board: four bands over one instrument (name, time of
// the last quote, last price with its last digits in the day's colour, low
// and high), measured and drawn with the theme's fonts.
#pragma once

#include "marketdata/instruments/stkptr.h"
#include "platform/win/winapi.h"

constexpr int kBoardBands = 4;
constexpr int kBoardTextSize = 32;

// The fonts of a cell and the sizes measured with them.
struct BoardLook {
  HFONT name = nullptr;    // FONT01
  HFONT time = nullptr;    // FONT08
  HFONT price = nullptr;   // FONT09, the leading part
  HFONT digits = nullptr;  // FONT11, the last digits
  HFONT range = nullptr;   // FONT15, low and high
  int bandHeight[kBoardBands] = {};
  int cellWidth = 0;
  int cellHeight = 0;
};

// Makes the five fonts from the theme's font table (old ones freed).
void MakeBoardFonts(BoardLook& look);
void FreeBoardFonts(BoardLook& look);
// The band heights and the cell's size from the sample texts, on `dc`.
void MeasureBoardCell(HDC dc, BoardLook& look);

// A price text cut into the leading part and the last digits: the last 3
// characters with one decimal place, else the last 2; a text shorter than 3
// characters is all last digits.
void SplitPrice(const char* text, int decimals, char (&lead)[kBoardTextSize], char (&tail)[kBoardTextSize]);

// The four bands of the instrument in `cell` and its frame; `column` and
// `row` move the frame so that neighbours share their lines. While the
// quotes are stale (gQuotesStale) the time and the prices are greyed.
void DrawBoardCell(HDC dc, const RECT& cell, const BoardLook& look, STKPTR instrument, int column, int row);
// The hint of an empty board in cell (0, 0): no block, or an empty one.
void DrawBoardHint(HDC dc, const RECT& cell, bool blockChosen);

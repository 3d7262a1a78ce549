// The quote board's cell beside its baseline, in the same run: one cell drawn
// per quote change (name, time, split price and range looked up, formatted,
// measured and drawn) against bare GDI drawing the same four bands with the
// texts and places worked out beforehand.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/memory_dc.h"
#include "views/board/board_cell.h"

namespace {

constexpr int kInstruments = 64;

// One market of instruments with live quotes, the theme's colours and fonts.
class BoardWorld {
 public:
  // Fills the global theme and market tables, then prepares the bitmap, fonts and cell. Markets
  // left by an earlier run are released before slot 0 is filled again.
  BoardWorld() {
    platform::testing::EnsureApplication();
    for (int i = 0; i < kThemeColors; ++i) gColorTable[i] = RGB(i * 4, 255 - i * 4, (i * 37) % 256);
    for (int f = 0; f < kThemeFonts; ++f) gFontTable[f] = FONTREC{static_cast<BYTE>(f % 2), "宋体", 14};
    ReleaseMarkets();
    MKINFO info{};
    info.type = 2;
    info.capacity = kInstruments;
    info.classCount = 1;
    std::strcpy(info.directory, "bench");
    std::strcpy(info.name, "上海期货");
    gMarkets[0] = new TMarketData(0, info);
    gMarketCount = 1;
    TMarketData& market = *gMarkets[0];
    for (int i = 0; i < kInstruments; ++i) {
      STKNAME& name = market.names[i];
      name.index = static_cast<WORD>(i);
      std::snprintf(name.name, kInstrumentNameSize, "沪铜%04d", 2701 + i);
      name.priceDivisor = 100;
      name.decimals = 2;
      STKREAL& q = market.quotes[i];
      // With the divisor of 100 this reads 68123.45 for the first instrument, the figure the bare
      // benchmark writes as "68123." and "45".
      q.prevClose = 6812345 + i;
      // The change from the previous close cycles through -50, -25, 0, 25 and 50, so falling,
      // unchanged and rising prices all get drawn.
      q.last = q.prevClose + (i % 5) * 25 - 50;
      q.low = q.last - 300;
      q.high = q.last + 300;
      // Packed clock time: seconds in the low six bits, minutes in the next six, hours above them.
      // This is 14:35:17.
      q.receiveTime = (14u << 12) | (35u << 6) | 17u;
    }
    market.count = kInstruments;
    dc.Adopt(CreateCompatibleBitmap(dc.dc(), 400, 200));
    MakeBoardFonts(look);
    // Needs the bitmap and fonts from the two lines above, and has to run before the cell
    // rectangle is taken from the measured width and height.
    MeasureBoardCell(dc.dc(), look);
    cell = RECT{0, 0, look.cellWidth, look.cellHeight};
  }
  // The fonts go while look still holds them; the members themselves are destroyed after this
  // body.
  ~BoardWorld() {
    FreeBoardFonts(look);
    ReleaseMarkets();
    gMarketCount = 0;
  }
  platform::testing::MemoryDC dc;
  BoardLook look;
  RECT cell{};
};

void BM_BoardCellPerQuote(benchmark::State& state) {
  BoardWorld world;
  int i = 0;
  for (auto _ : state) {
    // Moves to another instrument on each pass, so name and price differ from one draw to the
    // next.
    DrawBoardCell(world.dc.dc(), world.cell, world.look, STKPTR(0, 0, i), 1, 1);
    i = (i + 1) % kInstruments;
  }
}
BENCHMARK(BM_BoardCellPerQuote)->Unit(benchmark::kMicrosecond);

// The same four fills, seven texts and frame, all prepared.
void BM_BareGdiBoardBands(benchmark::State& state) {
  // Used for its fonts, band heights and bitmap, so both benchmarks draw at the same size on the
  // same kind of surface.
  BoardWorld world;
  const BoardLook& look = world.look;
  const RECT& c = world.cell;
  int top = c.top;
  RECT bands[kBoardBands];
  for (int b = 0; b < kBoardBands; ++b) {
    // Bands are stacked: each starts at the bottom of the one before, the first at the top of the
    // cell.
    bands[b] = RECT{c.left, top, c.right, top + look.bandHeight[b]};
    top = bands[b].bottom;
  }
  const int middle = (c.left + c.right) / 2;
  // The split price meets at middle + 10: the large part is right-aligned up to that edge and the
  // small digits are left-aligned from it.
  RECT lead{c.left, bands[2].top, middle + 10, bands[2].bottom};
  RECT tail{middle + 10, bands[2].top, c.right, bands[2].bottom};
  RECT low{c.left, bands[3].top, middle, bands[3].bottom};
  RECT high{middle, bands[3].top, c.right, bands[3].bottom};
  const COLORREF backs[kBoardBands] = {gColorTable[55], gColorTable[61], gColorTable[55], gColorTable[61]};
  HDC dc = world.dc.dc();
  for (auto _ : state) {
    SetBkMode(dc, TRANSPARENT);
    for (int b = 0; b < kBoardBands; ++b) {
      // Brushes are created and deleted inside the timed pass, so their cost is part of the
      // baseline.
      HBRUSH brush = CreateSolidBrush(backs[b]);
      FillRect(dc, &bands[b], brush);
      DeleteObject(brush);
    }
    // Takes the rectangle by value because DrawTextA wants a writable one. The old font is
    // selected back each time, so none of the look's fonts is still in the DC when they are freed.
    auto text = [&](HFONT font, COLORREF color, const char* s, RECT r, UINT format) {
      HGDIOBJ old = SelectObject(dc, font);
      SetTextColor(dc, color);
      // DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE.
      DrawTextA(dc, s, -1, &r, format | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
    };
    text(look.name, gColorTable[23], "沪铜2701", bands[0], DT_CENTER | DT_VCENTER);
    text(look.time, gColorTable[17], "14:35:17", bands[1], DT_CENTER | DT_VCENTER);
    text(look.price, gColorTable[47], "68123.", lead, DT_RIGHT | DT_BOTTOM);
    text(look.digits, gColorTable[20], "45", tail, DT_LEFT | DT_BOTTOM);
    text(look.range, gColorTable[17], "L:68120.45", low, DT_CENTER | DT_VCENTER);
    text(look.range, gColorTable[17], "H:68126.45", high, DT_CENTER | DT_VCENTER);
    HBRUSH frame = CreateSolidBrush(gColorTable[31]);
    FrameRect(dc, &c, frame);
    DeleteObject(frame);
  }
}
BENCHMARK(BM_BareGdiBoardBands)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Measures and paints one cell of the quote board with GDI. MakeBoardFonts fills a BoardLook with
 * fonts, MeasureBoardCell derives the band heights and the cell size from sample texts, and
 * DrawBoardCell stacks the four bands by those heights, so they run in that order. Raw prices are
 * divided and printed, then SplitPrice cuts the text of the last price for its two fonts. Colours
 * and the stale flag are read from globals at each draw, so a change of theirs needs only a
 * repaint.
 */
#include "views/board/board_cell.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "marketdata/instruments/markets.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"

namespace {

constexpr int kFontName = 0;  // FONT01
constexpr int kFontTime = 7;  // FONT08
constexpr int kFontPrice = 8;
constexpr int kFontDigits = 10;
constexpr int kFontRange = 14;
constexpr int kBold = 700;
constexpr int kNormal = 400;
constexpr BYTE kSwissFamily = 32;
constexpr int kHintFontHeight = 12;
constexpr int kHintInset = 4;
constexpr int kRangeGap = 12;
// Colour entries (COLOR<n> is entry n - 1).
constexpr int kNameBack = 55;    // COLOR56
constexpr int kNameText = 23;    // COLOR24
constexpr int kTimeBack = 61;    // COLOR62
constexpr int kTimeText = 17;    // COLOR18
constexpr int kLeadText = 47;    // COLOR48
constexpr int kCellFrame = 31;   // COLOR32
constexpr char kNoBlockHint[] = "点击鼠标右键，在弹出的菜单中指定窗口内容。";
constexpr char kEmptyBlockHint[] = "请向报价排板块中添加品种。";

// Top to bottom, and also the index into BoardLook::bandHeight, so order and count must agree with
// kBoardBands.
enum Band { kNameBand, kTimeBand, kPriceBand, kRangeBand };

// A text 12 high gives 173 / 10 = 17, one 16 high gives 229 / 10 = 22.
int Scaled(int height) { return (height * 14 + 5) / 10; }  // 1.4 times, half up

HFONT ThemeFont(int n) {
  const FONTREC& f = gFontTable[n];
  return CreateFontA(f.height, 0, 0, 0, f.bold ? kBold : kNormal, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, kSwissFamily,
                     f.face);
}

SIZE Measure(HDC dc, HFONT font, const char* text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  return size;
}

void FillBand(HDC dc, const RECT& band, int colorEntry) {
  HBRUSH brush = CreateSolidBrush(gColorTable[colorEntry]);
  FillRect(dc, &band, brush);
  DeleteObject(brush);
}

void DrawCentred(HDC dc, HFONT font, COLORREF color, const char* text, RECT band) {
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, color);
  DrawTextA(dc, text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

// What the feed moves (time, prices) in `textEntry`'s colour, greyed on its
// band's background while the quotes are stale, as the quote list draws them.
COLORREF FedColor(int textEntry, int backEntry) {
  const COLORREF text = gColorTable[textEntry];
  return gQuotesStale ? GreyedColor(text, gColorTable[backEntry]) : text;
}

// "%%.%df" made of the decimal places, with a prefix.
void PriceFormat(char* out, int size, const char* prefix, int decimals) {
  // The doubled percent comes out as one: prefix "L:" with 2 decimals gives "L:%.2f". The prefix
  // becomes part of a format string, so it must hold no percent sign.
  std::snprintf(out, static_cast<size_t>(size), "%s%%.%df", prefix, decimals);
}

}  // namespace

void FreeBoardFonts(BoardLook& look) {
  for (HFONT* font : {&look.name, &look.time, &look.price, &look.digits, &look.range}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

void MakeBoardFonts(BoardLook& look) {
  FreeBoardFonts(look);
  look.name = ThemeFont(kFontName);
  look.time = ThemeFont(kFontTime);
  look.price = ThemeFont(kFontPrice);
  look.digits = ThemeFont(kFontDigits);
  look.range = ThemeFont(kFontRange);
}

void MeasureBoardCell(HDC dc, BoardLook& look) {
  const SIZE name = Measure(dc, look.name, "欧元美元");
  const SIZE time = Measure(dc, look.time, "00:00:00");
  const SIZE price = Measure(dc, look.price, "00.00");
  const SIZE digits = Measure(dc, look.digits, "00");
  const SIZE range = Measure(dc, look.range, "L:00.0000");
  const int priceHeight = std::max(price.cy, digits.cy);
  look.bandHeight[kNameBand] = Scaled(name.cy);
  look.bandHeight[kTimeBand] = Scaled(time.cy);
  look.bandHeight[kPriceBand] = Scaled(priceHeight);
  look.bandHeight[kRangeBand] = Scaled(range.cy);
  look.cellHeight = Scaled(priceHeight + name.cy + time.cy + range.cy);
  // The width must hold the widest band: price and digits side by side, the name, the time, or low
  // and high with a gap. It is then raised to the height, so a cell is never taller than wide.
  int w = std::max<int>(price.cx + digits.cx, name.cx);
  w = std::max<int>(w, time.cx);
  w = std::max<int>(w, 2 * range.cx + kRangeGap);
  look.cellWidth = std::max(w, look.cellHeight);
}

void SplitPrice(const char* text, int decimals, char (&lead)[kBoardTextSize], char (&tail)[kBoardTextSize]) {
  const size_t length = strnlen(text, kBoardTextSize - 1);
  // With 1 decimal place "123.5" splits into "12" and "3.5"; with 2, "1234.56" splits into "1234."
  // and "56". The length is capped at 31, which leaves room for the terminators.
  const size_t digits = length < 3 ? length : decimals == 1 ? 3 : 2;
  std::memcpy(lead, text, length - digits);
  lead[length - digits] = 0;
  std::memcpy(tail, text + length - digits, digits);
  tail[digits] = 0;
}

void DrawBoardHint(HDC dc, const RECT& cell, bool blockChosen) {
  HFONT font = CreateFontA(kHintFontHeight, 0, 0, 0, kNormal, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, gColorTable[kNameText]);
  RECT inset{cell.left + kHintInset, cell.top + kHintInset, cell.right - kHintInset, cell.bottom - kHintInset};
  DrawTextA(dc, blockChosen ? kEmptyBlockHint : kNoBlockHint, -1, &inset, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

void DrawBoardCell(HDC dc, const RECT& cell, const BoardLook& look, STKPTR instrument, int column, int row) {
  const TMarketData* market = MarketAt(instrument.market);
  // An instrument without loaded tables or beyond the capacity leaves the cell untouched, frame
  // included.
  if (!market || !market->names || !market->quotes || instrument.index >= market->capacity) return;
  const STKNAME& name = market->names[instrument.index];
  const STKREAL& quote = market->quotes[instrument.index];
  SetBkMode(dc, TRANSPARENT);
  RECT band{cell.left, cell.top, cell.right, cell.top};
  // Moves the shared band down: its top takes the old bottom, starting from a band of no height at
  // the cell's top. The text after each fill is placed by the moved band, so the calls must follow
  // the enum's order.
  auto next = [&](Band b) {
    band.top = band.bottom;
    band.bottom = band.top + look.bandHeight[b];
    return band;
  };

  FillBand(dc, next(kNameBand), kNameBack);
  // One byte longer than the field and zeroed, so a name that fills its array still ends in a
  // terminator.
  char shown[sizeof name.name + 1] = {};
  std::memcpy(shown, name.name, strnlen(name.name, sizeof name.name));
  DrawCentred(dc, look.name, gColorTable[kNameText], shown, band);

  FillBand(dc, next(kTimeBand), kTimeBack);
  // Hours start at bit 12, minutes take bits 6 to 11 and seconds bits 0 to 5: 38799 reads as
  // 09:30:15 before the zone shift.
  int hour = static_cast<int>((quote.receiveTime >> 12) & 0x1F);
  ShiftHourForZone(gTimeZones, instrument.market, name.cls, hour);
  char text[kBoardTextSize];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, static_cast<int>((quote.receiveTime >> 6) & 0x3F),
                static_cast<int>(quote.receiveTime & 0x3F));
  DrawCentred(dc, look.time, FedColor(kTimeText, kTimeBack), text, band);

  FillBand(dc, next(kPriceBand), kNameBack);
  // A divisor of 0 counts as 1. A last of 123456 with divisor 100 and 2 decimals prints 1234.56.
  const double divisor = name.priceDivisor ? static_cast<double>(name.priceDivisor) : 1.0;
  const int decimals = std::min<int>(name.decimals, 9);
  char format[16];
  PriceFormat(format, sizeof format, "", decimals);
  std::snprintf(text, sizeof text, format, quote.last / divisor);
  char lead[kBoardTextSize], tail[kBoardTextSize];
  SplitPrice(text, decimals, lead, tail);
  const SIZE leadSize = Measure(dc, look.price, lead);
  const SIZE tailSize = Measure(dc, look.digits, tail);
  const int bandWidth = band.right - band.left;
  const int bandHeight = band.bottom - band.top;
  // Lead and tail are centred as a pair and meet at split: in a band 100 wide with texts of 40 and
  // 20, the pair starts at 20 and splits at 60. Both rectangles end at the same baseline, so the
  // two fonts line up at the bottom.
  const int split = band.left + (bandWidth - leadSize.cx - tailSize.cx) / 2 + leadSize.cx;
  const int baseline = band.bottom - (bandHeight - tailSize.cy) / 2;
  RECT leadRect{band.left, band.top, split, baseline};
  RECT tailRect{split, band.top, band.right, baseline};
  HGDIOBJ old = SelectObject(dc, look.price);
  SetTextColor(dc, FedColor(kLeadText, kNameBack));
  DrawTextA(dc, lead, -1, &leadRect, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, look.digits);
  SetTextColor(dc, FedColor(PriceColorIndex(quote.last, quote.prevClose), kNameBack));
  DrawTextA(dc, tail, -1, &tailRect, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);

  FillBand(dc, next(kRangeBand), kTimeBack);
  const int middle = band.left + bandWidth / 2;
  PriceFormat(format, sizeof format, "L:", decimals);
  std::snprintf(text, sizeof text, format, quote.low / divisor);
  DrawCentred(dc, look.range, FedColor(kTimeText, kTimeBack), text, RECT{band.left, band.top, middle, band.bottom});
  PriceFormat(format, sizeof format, "H:", decimals);
  std::snprintf(text, sizeof text, format, quote.high / divisor);
  DrawCentred(dc, look.range, FedColor(kTimeText, kTimeBack), text, RECT{middle, band.top, band.right, band.bottom});

  // With cells 100 wide, column 1's frame starts at x = 99, where column 0's right line lies, so
  // the two draw one line. The frame comes last because the band fills would cover it.
  const int dx = column > 0 ? 1 : 0;
  const int dy = row > 0 ? 1 : 0;
  RECT frame{cell.left - dx, cell.top - dy, cell.right - dx, cell.bottom - dy};
  HBRUSH brush = CreateSolidBrush(gColorTable[kCellFrame]);
  FrameRect(dc, &frame, brush);
  DeleteObject(brush);
}

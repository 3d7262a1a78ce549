/*
 * Turns one quote field of one instrument into text and colour keys ready to draw. The
 * instrument's records are looked up first, the plain text and colour are filled in from them and
 * from GetQuoteField, and then the row's change bits may swap a colour or invert the cell. That
 * order matters, because the flash step starts from the colour the fill step chose. Price colours
 * come from comparing whole numbers in raw price units with the raw previous close, not from the
 * rounded text. What has no value mostly keeps the default dashes.
 */
#include "views/quotelist/quote_cell.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/clamped_integer.h"
#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/stkptr.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "shell/view/quote_fields.h"

namespace {

constexpr int kMarketTypeFutures = 2;
constexpr int kMarketTypeInterest = 7;
constexpr int kRatioScale = 100;
constexpr int kRatioBase = 1000000;
constexpr int kFirstRecentPrice = 34;

constexpr DWORD kBitLast = 0x01;
constexpr DWORD kBitCurrentVolume = 0x02;
constexpr DWORD kBitBid = 0x08;
constexpr DWORD kBitAsk = 0x10;
constexpr DWORD kBitBidVolume = 0x20;
constexpr DWORD kBitAskVolume = 0x40;
constexpr DWORD kBitVolume = 0x80;

// When Find fails these may be only partly set, so Fill may then be called for field 0 alone,
// which reads none of them.
struct Records {
  const TMarketData* market = nullptr;
  const STKNAME* name = nullptr;
  const STKREAL* quote = nullptr;
  const DWORD* recent = nullptr;
  DWORD divisor = 0;
  double unit = 1;
  int decimals = 0;
  int type = 0;
};

// Quotes and names are required and the index must lie below the market's count. Recent prices are
// optional: they sit in one flat array with kRecentPriceSlots entries per instrument, and recent
// stays null without it.
bool Find(DWORD packed, Records& r) {
  const STKPTR key = STKPTR::FromPacked(packed);
  r.market = MarketAt(key.market);
  if (!r.market || !r.market->quotes || !r.market->names || key.index >= r.market->count) return false;
  r.name = &r.market->names[key.index];
  r.quote = &r.market->quotes[key.index];
  r.recent = r.market->recentPrices ? &r.market->recentPrices[key.index * kRecentPriceSlots] : nullptr;
  r.divisor = r.name->priceDivisor;
  r.unit = VolumeDivisor(*r.name);
  r.decimals = r.name->decimals;
  r.type = r.market->description.type;
  return true;
}

// A value of 0 means there is no price, so it is flat and not a fall: 0 against 1000 gives
// kKeyFlat, 999 gives kKeyFall.
int UpDownKey(int value, int reference) {
  if (value == 0 || value == reference) return kKeyFlat;
  return value > reference ? kKeyRise : kKeyFall;
}

// Only the three plain price colours have a flash partner. Other keys come back unchanged, so
// swapping twice does not undo the first swap.
int Swapped(int key) {
  switch (key) {
    case kKeyRise: return kKeyFlashRise;
    case kKeyFall: return kKeyFlashFall;
    case kKeyFlat: return kKeyFlashFlat;
    default: return key;
  }
}

void Put(char* out, const char* format, double value) { std::snprintf(out, kCellTextSize, format, value); }
void Decimal(char* out, const Records& r, double value) { std::snprintf(out, kCellTextSize, "%.*f", r.decimals, value); }

bool Value(DWORD instrument, int field, double& value) { return GetQuoteField(instrument, field, &value) != 0; }

// Fields 6, 10 and 11 fall to the default, so the change and the percentage are coloured by the
// last price against the previous close.
DWORD RawPrice(const Records& r, int field) {
  const STKREAL& q = *r.quote;
  switch (field) {
    case 3: return q.open;
    case 4: return q.high;
    case 5: return q.low;
    case 25: return q.bids[0].price;
    case 26: return q.asks[0].price;
    case 27: return q.settlement;
    default: return q.last;
  }
}

void PriceCell(QuoteCell& cell, const Records& r, DWORD instrument, int field) {
  double value = 0;
  // A price of 0 keeps the dashes, but a change of 0 (field 10) is a real value and is printed.
  // Field 11 has two decimals whatever the instrument's own number of decimals.
  if (Value(instrument, field, value)) {
    if (field == 11)
      Put(cell.text, "%.2f", value);
    else if (value != 0 || field == 10)
      Decimal(cell.text, r, value);
  }
  const DWORD raw = RawPrice(r, field);
  cell.colorKey = raw ? UpDownKey(static_cast<int>(raw), static_cast<int>(r.quote->prevClose)) : kKeyFlat;
}

// The value is divided by the instrument's volume unit. The caller chooses the text for a missing
// value: "---" for a whole cell, "-" for half of a two-part one.
void VolumeText(char* out, DWORD instrument, int field, const Records& r, const char* missing) {
  double value = 0;
  if (Value(instrument, field, value))
    Put(out, "%.0f", value / r.unit);
  else
    std::snprintf(out, kCellTextSize, "%s", missing);
}

void TimeCell(QuoteCell& cell, const Records& r, DWORD instrument) {
  double raw = 0;
  if (!Value(instrument, kFieldReceiveTime, raw)) return;
  DWORD packed;
  // The double carries a packed time in its first four bytes and is no number to convert, so the
  // bytes are copied. Seconds take bits 0-5, minutes 6-11 and the hour 12-16: 09:30:15 is 9 * 4096
  // + 30 * 64 + 15 = 38,799.
  std::memcpy(&packed, &raw, sizeof packed);
  int hour = (packed >> 12) & 0x1F;
  const STKPTR key = STKPTR::FromPacked(instrument);
  // The shift takes the hour alone, by market and instrument class, and must come before the text
  // is made.
  ShiftHourForZone(gTimeZones, key.market, r.market->ClassOfInstrument(key.index), hour);
  std::snprintf(cell.text, kCellTextSize, "%02d:%02d:%02d", hour, static_cast<int>((packed >> 6) & 0x3F),
                static_cast<int>(packed & 0x3F));
}

void BidAskCell(QuoteCell& cell, const Records& r, DWORD instrument, bool swapBid, bool swapAsk) {
  cell.twoPart = true;
  double value = 0;
  const int prevClose = static_cast<int>(r.quote->prevClose);
  // Each half falls back to its own dash, so an instrument with only a bid or only an ask still
  // shows the side it has.
  if (Value(instrument, 25, value)) Decimal(cell.text, r, value); else std::strcpy(cell.text, "-");
  if (Value(instrument, 26, value)) Decimal(cell.second, r, value); else std::strcpy(cell.second, "-");
  cell.colorKey = UpDownKey(static_cast<int>(r.quote->bids[0].price), prevClose);
  cell.secondColorKey = UpDownKey(static_cast<int>(r.quote->asks[0].price), prevClose);
  if (swapBid) cell.colorKey = Swapped(cell.colorKey);
  if (swapAsk) cell.secondColorKey = Swapped(cell.secondColorKey);
}

// Text and colour before any flash.
void Fill(QuoteCell& cell, int field, const Records& r, const QuoteCellInput& in) {
  double value = 0;
  const DWORD instrument = in.instrument;
  switch (field) {
    case 0:
      std::snprintf(cell.text, kCellTextSize, "%d", in.gridRow);
      cell.colorKey = kKeyRowNumber;
      return;
    case 1:
    case 9:
      // The precision stops the copy at the size of the record's field, so a name or code that
      // fills its array without a terminating zero is not read beyond it.
      std::snprintf(cell.text, kCellTextSize, "%.*s", field == 1 ? kInstrumentNameSize : kCodeSize,
                    field == 1 ? r.name->name : r.name->code);
      cell.colorKey = kKeyName;
      return;
    case 2:
      // The raw price is divided by the price divisor: 12340 with a divisor of 1000 and two
      // decimals shows 12.34. With either at 0 the dashes stay, which also avoids a division by
      // zero.
      if (r.quote->prevClose != 0 && r.divisor != 0) Decimal(cell.text, r, static_cast<double>(r.quote->prevClose) / r.divisor);
      return;
    case 3: case 4: case 5: case 6: case 10: case 11: case 25: case 26: case 27:
      PriceCell(cell, r, instrument, field);
      return;
    case 7: case 24: case 28: case 29:
      VolumeText(cell.text, instrument, field, r, "---");
      cell.colorKey = field == 24 ? kKeyCurrentVolume : kKeyVolume;
      return;
    case 8: case 30:
      // The colour is set before the early return, so the dashes of a missing amount are drawn in
      // the amount colour too.
      cell.colorKey = kKeyAmount;
      if (!Value(instrument, field, value)) return;
      // In these two market types the field counts contracts, so it is shown in volume units
      // without decimals, not as money.
      if (r.type == kMarketTypeFutures || r.type == kMarketTypeInterest)
        Put(cell.text, "%.0f", value / r.unit);
      else
        FormatAmount(value, cell.text, kCellTextSize);
      return;
    case 12: case 14: case 20: case 21:
      if (!Value(instrument, field, value)) return;
      Put(cell.text, "%+.2f", value);
      // The percentage is compared in hundredths around a base of 1,000,000: +1.50 gives 1,000,150
      // and rises, -1.50 gives 999,850 and falls, 0 meets the base and is flat.
      cell.colorKey = UpDownKey(ClampedInteger<int>(value * kRatioScale + kRatioBase), kRatioBase);
      return;
    case 13: case 22: case 23:
      if (Value(instrument, field, value)) Put(cell.text, "%.2f", value);
      return;
    case 15: case 16: case 17: case 18: case 19:
      if (!Value(instrument, field, value)) return;
      Decimal(cell.text, r, value);
      // The value is in price units again before it meets the raw previous close.
      cell.colorKey = UpDownKey(ClampedInteger<int>(value * r.divisor), static_cast<int>(r.quote->prevClose));
      return;
    case kFieldReceiveTime:
      cell.colorKey = kKeyRowNumber;
      TimeCell(cell, r, instrument);
      return;
    case 32:
      BidAskCell(cell, r, instrument, false, false);
      return;
    case 33:
      cell.twoPart = true;
      VolumeText(cell.text, instrument, 28, r, "-");
      VolumeText(cell.second, instrument, 29, r, "-");
      cell.colorKey = cell.secondColorKey = kKeyVolume;
      return;
    default:
      // Field 34 reads slot 0 of the recent prices and field 38 slot 4. Without a recent price the
      // colour is flat, and an id past the last field keeps the default cell.
      if (field >= kFirstRecentPrice && field < kQuoteFieldCount) {
        if (Value(instrument, field, value)) Decimal(cell.text, r, value);
        const DWORD price = r.recent ? r.recent[field - kFirstRecentPrice] : 0;
        cell.colorKey = UpDownKey(static_cast<int>(price), static_cast<int>(r.quote->prevClose));
      }
      return;
  }
}

// The change bits are 0 once the row's flash has run out, and the cell then keeps its plain look.
// Fields 6 and 24 flash by inversion whatever the setting, while single bid, ask and volume cells
// invert or change colour according to invertDisplay.
void Flash(QuoteCell& cell, int field, const QuoteCellInput& in) {
  const DWORD bits = static_cast<DWORD>(in.flashBits);
  switch (field) {
    case 6:
    case 24:
      cell.inverted = (bits & FlashBitOf(field)) != 0;
      return;
    case 25:
    case 26:
      if (!(bits & FlashBitOf(field))) return;
      if (in.invertDisplay) cell.inverted = true; else cell.colorKey = Swapped(cell.colorKey);
      return;
    case 7:
    case 28:
    case 29:
      if (!(bits & FlashBitOf(field))) return;
      if (in.invertDisplay) cell.inverted = true; else cell.colorKey = kKeyFlashVolume;
      return;
    case 32:
      // The inverted mark covers the whole cell, so a two-part cell swaps colours instead: the bid
      // can flash while the ask stays plain.
      if (bits & kBitBid) cell.colorKey = Swapped(cell.colorKey);
      if (bits & kBitAsk) cell.secondColorKey = Swapped(cell.secondColorKey);
      return;
    case 33:
      if (bits & kBitBidVolume) cell.colorKey = kKeyFlashVolume;
      if (bits & kBitAskVolume) cell.secondColorKey = kKeyFlashVolume;
      return;
    default:
      return;
  }
}

}  // namespace

// Keys count from 1 and the table from 0, so key 18 reads entry 17. A key outside the theme gives
// 0, which is black.
COLORREF ListColor(int key) { return key >= 1 && key <= kThemeColors ? gColorTable[key - 1] : 0; }

// Fields 32 and 33 return two bits, so callers must test for a common bit and not for equality.
DWORD FlashBitOf(int field) {
  switch (field) {
    case 6: return kBitLast;
    case 24: return kBitCurrentVolume;
    case 25: return kBitBid;
    case 26: return kBitAsk;
    case 7: return kBitVolume;
    case 28: return kBitBidVolume;
    case 29: return kBitAskVolume;
    case 32: return kBitBid | kBitAsk;
    case 33: return kBitBidVolume | kBitAskVolume;
    default: return 0;
  }
}

// The unit is chosen from the value before rounding: 56,789 is below 1e8 and prints as 5.68万,
// 123,456,789 as 1.23亿. Negative values fall in the first branch and get no unit.
void FormatAmount(double value, char* out, int size) {
  if (value < 1e4)
    std::snprintf(out, size, "%.2f", value);
  else if (value < 1e8)
    std::snprintf(out, size, "%.2f万", value * 0.0001);
  else if (value < 1e12)
    std::snprintf(out, size, "%.2f亿", value * 0.00000001);
  else
    std::snprintf(out, size, "%.2f万亿", value * 0.000000000001);
}

QuoteCell QuoteCellOf(int field, const QuoteCellInput& input) {
  QuoteCell cell;
  Records records;
  if (!Find(input.instrument, records)) {
    // The row number comes from the input alone, so it is shown even when the instrument is not in
    // the tables.
    if (field == 0) Fill(cell, field, records, input);
    return cell;
  }
  Fill(cell, field, records, input);
  Flash(cell, field, input);
  // What the feed moves stopped with it: every field but the row number, the
  // name and the code.
  cell.stale = gQuotesStale && field != 0 && field != 1 && field != 9;
  return cell;
}

/*
 * Checks the text, colour keys and inversion that QuoteCellOf gives for one field of one
 * instrument. Each test builds a quote, puts it in a one-instrument ListMarkets, and then asks for
 * the cell through that instrument's packed STKPTR. The market data is reached through the global
 * gMarkets, so the ListMarkets object has to exist before the cell is requested or a price is
 * patched in.
 */
#include "views/quotelist/quote_cell.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

#include "marketdata/instruments/stkptr.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "views/quotelist/tests/list_markets.h"

namespace {

using kxtest::ListMarkets;
using kxtest::Quote;

constexpr int kStocks = 1;
constexpr int kFutures = 2;

class QuoteCellTest : public kxtest::InstallationTree {};

struct CellCase {
  const char* name;
  // Decides how field 8 reads: 123456789 is expected as 1.23亿 for stocks but as a plain whole
  // number for futures.
  int marketType;
  STKREAL quote;
  int field;
  // A mask in which a field reacts only to its own bit: 0x01 for field 6, 0x08 for 25 and 0x80 for
  // 7. Field 8 stays plain even with 0xFFFF.
  int flashBits;
  // Matters for the flashing bid: false expects the flash colour without inversion, true the
  // ordinary colour with inversion. The last price is inverted even when this is false.
  bool invertDisplay;
  std::string text;
  int colorKey;
  bool inverted;
};

// A float keeps 24 significant bits, so 123456789 is stored as 123456792, the nearest multiple of
// 8; the futures case expects that rounded number.
STKREAL WithAmount(float amount) { return Quote(1000, 1000, 10, amount); }
// Last equals the previous close, so a rise or fall in the cell can come only from the fast
// change.
STKREAL WithFastChange(float change) {
  STKREAL q = Quote(1000, 1000);
  q.fastChange = change;
  return q;
}
// A bid of 1005 lies above the previous close of 1000 but below the last price of 1010, so the
// expected rise shows that the bid is coloured against the close.
STKREAL WithBid(DWORD bid) {
  STKREAL q = Quote(1000, 1010, 5);
  q.bids[0] = {bid, 3};
  return q;
}

TEST_F(QuoteCellTest, TextColourAndFlashFollowTheFieldTable) {
  const CellCase cases[] = {
      {"a flat change is zero in the decimal format", kStocks, Quote(1000, 1000), 10, 0, false, "0.00", kKeyFlat, false},
      {"a zero price is ---", kStocks, Quote(1000, 0), 3, 0, false, "---", kKeyFlat, false},
      {"no last price: change ---", kStocks, Quote(1000, 0), 10, 0, false, "---", kKeyFlat, false},
      {"no last price: change % ---", kStocks, Quote(1000, 0), 11, 0, false, "---", kKeyFlat, false},
      {"a rise", kStocks, Quote(1000, 1012), 6, 0, false, "10.12", kKeyRise, false},
      {"a fall in percent", kStocks, Quote(1000, 990), 11, 0, false, "-1.00", kKeyFall, false},
      {"+0.004 is flat", kStocks, WithFastChange(0.004f), 21, 0, false, "+0.00", kKeyFlat, false},
      {"-0.004 is a fall", kStocks, WithFastChange(-0.004f), 21, 0, false, "-0.00", kKeyFall, false},
      {"below ten thousand", kStocks, WithAmount(9999), 8, 0, false, "9999.00", kKeyAmount, false},
      {"万", kStocks, WithAmount(12345), 8, 0, false, "1.23万", kKeyAmount, false},
      {"亿", kStocks, WithAmount(123456789), 8, 0, false, "1.23亿", kKeyAmount, false},
      {"万亿", kStocks, WithAmount(1.5e12f), 8, 0, false, "1.50万亿", kKeyAmount, false},
      {"open interest is whole lots", kFutures, WithAmount(123456789), 8, 0, false, "123456792", kKeyAmount, false},
      {"amounts never flash", kStocks, WithAmount(12345), 8, 0xFFFF, false, "1.23万", kKeyAmount, false},
      {"a flashing last price is inverted", kStocks, Quote(1000, 1012), 6, 0x01, false, "10.12", kKeyRise, true},
      {"a flashing bid swaps colours", kStocks, WithBid(1005), 25, 0x08, false, "10.05", kKeyFlashRise, false},
      {"a flashing bid with invert display", kStocks, WithBid(1005), 25, 0x08, true, "10.05", kKeyRise, true},
      {"a flashing volume", kStocks, Quote(1000, 1000, 7), 7, 0x80, false, "7", kKeyFlashVolume, false},
      {"another field's bit does not flash", kStocks, Quote(1000, 1012), 6, 0x80, false, "10.12", kKeyRise, false},
      {"an id past the table", kStocks, Quote(1000, 1012), 99, 0x01, false, "---", kKeyFlat, false},
  };
  for (const CellCase& c : cases) {
    // Rebuilt for each case, since market type and quote vary. With 100 and 2 here, a raw price of
    // 1012 reads 10.12.
    ListMarkets markets(c.marketType, {{"A1", "甲", 100, 2, c.quote}});
    const QuoteCell cell = QuoteCellOf(c.field, {STKPTR(0, 0, 0).Packed(), 1, c.flashBits, c.invertDisplay});
    EXPECT_EQ(cell.text, c.text) << c.name;
    EXPECT_EQ(cell.colorKey, c.colorKey) << c.name;
    EXPECT_EQ(cell.inverted, c.inverted) << c.name;
  }
}

// Both prices must be on the same scale: a raw 900 set against an already divided 10.00 would be
// coloured as a rise instead of a fall.
TEST_F(QuoteCellTest, AnalysisPricesMeetThePreviousCloseInPriceUnits) {
  ListMarkets markets(kStocks, {{"A1", "甲", 100, 2, Quote(1000, 1000)}});
  gMarkets[0]->infos[0].balancePrice = 900;  // 9.00 under a previous close of 10.00
  const QuoteCell cell = QuoteCellOf(15, {STKPTR(0, 0, 0).Packed(), 1, 0, false});
  EXPECT_EQ(std::string(cell.text), "9.00");
  EXPECT_EQ(cell.colorKey, kKeyFall);
}

// What a server may send: values no 32-bit integer holds keep the colour
// of their sign, and a NaN is flat.
TEST_F(QuoteCellTest, ValuesBeyondAnIntegerAreColouredByTheirSign) {
  // The previous close of 1 makes the percentage huge: 2000000000 / 1 x 100 = 2e11, far past the
  // 32-bit limit of about 2.1e9, although the raw high itself still fits.
  STKREAL wide = Quote(1, 1000);
  wide.high = 2000000000u;  // an amplitude of 2e11 %
  const struct {
    const char* name;
    STKREAL quote;
    int field;
    // Unsigned on purpose: 0xF0000000 is 4026531840, but read as a signed 32-bit value it would be
    // -268435456 and turn the expected rise into a fall.
    DWORD balancePrice;
    int colorKey;
  } cases[] = {
      {"a huge fast change", WithFastChange(1e30f), 21, 0, kKeyRise},
      {"a huge fall", WithFastChange(-1e30f), 21, 0, kKeyFall},
      {"the largest float", WithFastChange(FLT_MAX), 21, 0, kKeyRise},
      {"a NaN fast change", WithFastChange(std::numeric_limits<float>::quiet_NaN()), 21, 0, kKeyFlat},
      {"a huge amplitude", wide, 12, 0, kKeyRise},
      {"a balance price past 2^31", Quote(1000, 1000), 15, 0xF0000000u, kKeyRise},
  };
  for (const auto& c : cases) {
    ListMarkets markets(kStocks, {{"A1", "甲", 100, 2, c.quote}});
    gMarkets[0]->infos[0].balancePrice = c.balancePrice;
    const QuoteCell cell = QuoteCellOf(c.field, {STKPTR(0, 0, 0).Packed(), 1, 0, false});
    EXPECT_EQ(cell.colorKey, c.colorKey) << c.name;
  }
}

TEST_F(QuoteCellTest, TwoPartCellsFlashOnePartEach) {
  STKREAL q = WithBid(990);
  q.asks[0] = {1020, 4};
  ListMarkets markets(kStocks, {{"A1", "甲", 100, 2, q}});
  // Bit 0x10 belongs to the ask alone. The bid of 990 keeps the plain fall colour against 1000,
  // while the ask of 1020 takes the flashing rise colour.
  const QuoteCell prices = QuoteCellOf(32, {STKPTR(0, 0, 0).Packed(), 1, 0x10, false});
  EXPECT_TRUE(prices.twoPart);
  EXPECT_EQ(std::string(prices.text) + "/" + prices.second, "9.90/10.20");
  EXPECT_EQ(prices.colorKey, kKeyFall);
  EXPECT_EQ(prices.secondColorKey, kKeyFlashRise);
  // Here 0x20 flashes the first part, the bid volume of 3, and the ask volume of 4 keeps its
  // ordinary colour.
  const QuoteCell volumes = QuoteCellOf(33, {STKPTR(0, 0, 0).Packed(), 1, 0x20, false});
  EXPECT_EQ(std::string(volumes.text) + "/" + volumes.second, "3/4");
  EXPECT_EQ(volumes.colorKey, kKeyFlashVolume);
  EXPECT_EQ(volumes.secondColorKey, kKeyVolume);
}

}  // namespace

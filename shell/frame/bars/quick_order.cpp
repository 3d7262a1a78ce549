/*
 * Turns a click on one of six cells into an order and hands it to the installed handler.
 * PlaceQuickOrder first has MakeQuickOrder check the cell, the divisor and the price. When that
 * fails, it tells a quote without a price, which gets a box, from bad arguments, which get
 * silence.
 */
#include "shell/frame/bars/quick_order.h"

void (*gPlaceQuickOrder)(const QuickOrder& order) = nullptr;

const char kNoAskOrderText[] = "没有卖出价，委托未发出。  ";
const char kNoBidOrderText[] = "没有买入价，委托未发出。  ";

namespace {

constexpr WPARAM kCells = 6;

bool Buys(WPARAM cell) { return cell % 2 == 0; }

// A buy goes at the best ask, a sell at the best bid.
DWORD PriceFor(WPARAM cell, const STKREAL& quote) { return Buys(cell) ? quote.asks[0].price : quote.bids[0].price; }

}  // namespace

bool MakeQuickOrder(WPARAM cell, LPARAM lots, const STKPTR& instrument, const STKREAL& quote, DWORD divisor,
                    QuickOrder& out) {
  // Indexed by cell / 2: cell 3 is odd, so it sells, with kind kKinds[1] = 2.
  constexpr int kKinds[3] = {0, 2, 1};
  if (cell >= kCells || divisor == 0) return false;
  const DWORD price = PriceFor(cell, quote);
  if (price == 0) return false;
  out.instrument = instrument;
  out.side = Buys(cell) ? 0 : 1;
  out.kind = kKinds[cell / 2];
  out.lots = static_cast<int>(lots);
  // The quote holds scaled integers: 12345 with divisor 1000 becomes 12.345.
  out.price = static_cast<double>(price) / divisor;
  return true;
}

void PlaceQuickOrder(HWND owner, WPARAM cell, LPARAM lots, const STKPTR& instrument, const STKREAL& quote,
                     DWORD divisor) {
  QuickOrder order{};
  if (MakeQuickOrder(cell, lots, instrument, quote, divisor, order)) {
    if (gPlaceQuickOrder) gPlaceQuickOrder(order);
    return;
  }
  if (cell >= kCells || divisor == 0 || PriceFor(cell, quote) != 0) return;
  MessageBoxA(owner, Buys(cell) ? kNoAskOrderText : kNoBidOrderText, "提示",
              MB_TOPMOST | MB_ICONINFORMATION);
}

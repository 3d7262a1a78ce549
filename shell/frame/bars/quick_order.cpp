#include "shell/frame/bars/quick_order.h"

void (*gPlaceQuickOrder)(const QuickOrder& order) = nullptr;

bool MakeQuickOrder(WPARAM cell, LPARAM lots, const STKPTR& instrument, const STKREAL& quote, DWORD divisor,
                    QuickOrder& out) {
  constexpr WPARAM kCells = 6;
  constexpr int kKinds[3] = {0, 2, 1};
  if (cell >= kCells || divisor == 0) return false;
  const DWORD price = cell % 2 == 0 ? quote.asks[0].price : quote.bids[0].price;
  if (price == 0) return false;
  out.instrument = instrument;
  out.side = static_cast<int>(cell % 2);
  out.kind = kKinds[cell / 2];
  out.lots = static_cast<int>(lots);
  out.price = static_cast<double>(price) / divisor;
  return true;
}

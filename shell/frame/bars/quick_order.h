// A quick order from the quick-order bar: cell 0-5 of the bar, lots, for the
// instrument of the active view.
#pragma once

#include "marketdata/instruments/stkptr.h"
#include "marketdata/instruments/stkreal.h"

struct QuickOrder {
  STKPTR instrument;
  int side;  // 0 buy, 1 sell
  int kind;  // 0, 2 or 1 by the cell pair
  int lots;
  double price;
};

// Even cells buy at ask 1, odd cells sell at bid 1; cells 0-1 kind 0, 2-3
// kind 2, 4-5 kind 1. False (no order) for a cell outside 0-5, a zero price
// or a zero price divisor: an order must never go out at a price of 0.
bool MakeQuickOrder(WPARAM cell, LPARAM lots, const STKPTR& instrument, const STKREAL& quote, DWORD divisor,
                    QuickOrder& out);

// What a box says of an order whose quote lacks the price it would go at.
extern const char kNoAskOrderText[];  // a buy: no best ask
extern const char kNoBidOrderText[];  // a sell: no best bid

// Order placement puts its confirm-and-place here; null: quick orders go nowhere.
extern void (*gPlaceQuickOrder)(const QuickOrder& order);

// The frame's handling of a click on the bar: the order goes to
// gPlaceQuickOrder, or, when the quote lacks the price it would go at (no
// ask to buy at, no bid to sell at), a box over `owner` says so.
void PlaceQuickOrder(HWND owner, WPARAM cell, LPARAM lots, const STKPTR& instrument, const STKREAL& quote,
                     DWORD divisor);

// The hand-over of one order leg to the outside trading client. The order
// driver puts itself in gPlaceOrder; until it does, nothing is placed and
// every call reports so.
#pragma once

#include <functional>

#include "marketdata/instruments/stkptr.h"

struct OrderRequest {
  STKPTR instrument;
  int side = 0;       // 0 buy, 1 sell
  int openClose = 0;  // 0 open, 1 close, 2 close today
  int lots = 0;
  double price = 0;  // display units
  bool confirm = false;
};

// True when the client took the order.
extern std::function<bool(const OrderRequest& request)> gPlaceOrder;
bool PlaceOrder(const OrderRequest& request);

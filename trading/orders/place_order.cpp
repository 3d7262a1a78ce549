/*
 * Forwards an order request to the registered handler, refusing requests without lots.
 */
#include "trading/orders/place_order.h"

std::function<bool(const OrderRequest&)> gPlaceOrder;

bool PlaceOrder(const OrderRequest& request) { return gPlaceOrder && request.lots > 0 && gPlaceOrder(request); }

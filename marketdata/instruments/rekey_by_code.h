// The tables the market keeps per instrument place (quotes, recent prices,
// information, extended information) follow the codes when a new name table
// takes the old one's place: a record moves from its instrument's old place
// to its new one, and an instrument the old table did not hold starts empty.
// The quote file and the server's lists stay by place, as they are.
#pragma once

#include "marketdata/instruments/market_data.h"

// `oldNames` is the table the records were kept under, `oldCount` records of
// it; market.names is the new table. A record whose code is blank, or found
// at no place of the new table, is dropped.
void RekeyByCode(TMarketData& market, const STKNAME* oldNames, int oldCount);

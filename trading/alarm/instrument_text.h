// An instrument's name, code and price decimals for the alarm and order
// windows, and prices printed with those decimals.
#pragma once

#include <string>

#include "marketdata/instruments/stkptr.h"

// Empty for an instrument that is not in a loaded name table.
std::string InstrumentName(STKPTR instrument);
std::string InstrumentCode(STKPTR instrument);
// 0 for an unknown instrument; at most 6.
int InstrumentDecimals(STKPTR instrument);
// "%.<decimals>f" of the value.
std::string FormatDecimals(double value, int decimals);

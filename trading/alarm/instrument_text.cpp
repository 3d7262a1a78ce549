/*
 * Looks up an instrument's display texts and prints prices, with fallbacks for unknown
 * instruments.
 */
#include "trading/alarm/instrument_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "marketdata/instruments/instrument_lookup.h"

std::string InstrumentName(STKPTR instrument) {
  const STKNAME* name = GetInstrument(instrument);
  // The length is bounded by the array, which may be full and lack a terminator.
  return name ? std::string(name->name, strnlen(name->name, sizeof name->name)) : std::string();
}

std::string InstrumentCode(STKPTR instrument) {
  const STKNAME* name = GetInstrument(instrument);
  return name ? std::string(name->code, strnlen(name->code, sizeof name->code)) : std::string();
}

int InstrumentDecimals(STKPTR instrument) {
  const STKNAME* name = GetInstrument(instrument);
  return name ? std::min<int>(name->decimals, 6) : 0;
}

std::string FormatDecimals(double value, int decimals) {
  char format[16];
  // Builds the format first: 2 decimals give "%.2f", so 3.14159 prints as 3.14; -1 is taken as 0
  // and 9 as 6.
  std::snprintf(format, sizeof format, "%%.%df", std::clamp(decimals, 0, 6));
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

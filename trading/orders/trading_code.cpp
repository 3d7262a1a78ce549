/*
 * Turns an instrument into the code sent to the outside trading client: ConvertConsignCode picks
 * the text from the loaded markets, and ConvertTradingCode checks it and, where asked, shortens
 * it.
 */
#include "trading/orders/trading_code.h"

#include <cstring>

#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/instruments/markets.h"

namespace {
constexpr BYTE kShortenedClass = 2;
}

bool ConvertTradingCode(const char* raw, BYTE cls, bool keep, char (&out)[kConsignCodeSize]) {
  // Cleared first, so a refused code leaves an empty string and the copies below need no
  // terminator of their own.
  std::memset(out, 0, sizeof out);
  if (!raw) return false;
  const size_t length = strnlen(raw, kCodeSize);
  if (length == 0) return false;
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c <= ' ' || c == 0x7F || c == '|') return false;
  }
  if (!keep && cls == kShortenedClass && length > 2) {
    out[0] = raw[0];
    out[1] = raw[1];
    // For SR0901 the length is 6, so the three characters from index 3, 901, follow SR.
    std::memcpy(out + 2, raw + 3, length - 3 < 3 ? length - 3 : 3);
  } else {
    std::memcpy(out, raw, length);
  }
  return true;
}

bool ConvertConsignCode(STKPTR instrument, char (&out)[kConsignCodeSize], bool keep) {
  const STKNAME* name = GetInstrument(instrument);
  if (!name) {
    std::memset(out, 0, sizeof out);
    return false;
  }
  // Markets without a code table of their own trade under their quote codes.
  const TMarketData* market = MarketAt(instrument.market);
  const STKEXTRA* extra = GetInstrumentExtra(instrument);
  const char* code = market && !market->extras ? name->code : extra ? extra->code : nullptr;
  return ConvertTradingCode(code, name->cls, keep, out);
}

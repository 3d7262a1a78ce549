// The quote fields of an instrument, by the field ids that the quote-list
// columns, the rankings and the column schemes use, and their titles.
#pragma once

#include "platform/win/winapi.h"

constexpr int kQuoteFieldCount = 39;
constexpr int kQuoteTitleSize = 16;
constexpr int kFieldReceiveTime = 31;

extern const char QuoteColumnTitles[kQuoteFieldCount][kQuoteTitleSize];

// The field of the instrument (STKPTR packed: market byte 0, index bytes
// 2-3) into *result as a double; id 31 copies the quote's raw receive time
// into the first four bytes instead. 1 delivered, 0 missing. A price field
// of an instrument whose price divisor is 0 is missing.
DWORD GetQuoteField(DWORD instrument, int id, void* result);

// The outside trading client's code of an instrument: the seven-character
// entry of its market's per-instrument code table, or its quote code in a
// market that keeps no such table.
#pragma once

#include "marketdata/instruments/stkptr.h"
#include "platform/win/winapi.h"

constexpr int kConsignCodeSize = 64;

// `raw` (up to seven characters, NUL-terminated within them or not) into `out`.
// Without `keep`, an instrument of class 2 loses the code's third character
// and keeps the three after it (SR0901 becomes SR901). False for an empty code
// and for one holding "|", a blank or a control character, which would shift
// or split the fields of the command line.
bool ConvertTradingCode(const char* raw, BYTE cls, bool keep, char (&out)[kConsignCodeSize]);
// The same for an instrument of the loaded markets; false without a code.
bool ConvertConsignCode(STKPTR instrument, char (&out)[kConsignCodeSize], bool keep);

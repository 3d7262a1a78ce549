// The line a pushed news item adds to the top of a news view's list.
#pragma once

#include "foundation/files/packtime.h"
#include "marketdata/news_index.h"

constexpr int kNewsLineSize = 128;

// The packed time word of a news item or note (bits 0-19 the date ending in
// MMDD, bits 20-31 HHMM) as a date-time shifted to the display zone of
// market 0, class 0.
PACKTIME NewsItemTime(DWORD dateTime);
// "  M/DD HH:MM title" of the item's date-time, shifted to the display zone
// of market 0, class 0 (the day rolls with the hour). The text is bounded by
// the title's own field.
void FormatNewsLine(const NEWSITEM& item, char (&out)[kNewsLineSize]);

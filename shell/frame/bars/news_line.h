// The line a pushed news item adds to the top of a news view's list.
#pragma once

#include "foundation/files/packtime.h"
#include "marketdata/news_index.h"

constexpr int kNewsLineSize = 128;

// A news item's or note's packed time word (bits 0-19 the date ending in
// MMDD, bits 20-31 HHMM) as a date-time shifted to the display zone of
// market 0, class 0. A part whose fields are out of range (month 1-12, day
// 1-31, hour 0-23, minute 0-59) cannot be read and is not shown; a time that
// cannot be read leaves the date as stored.
struct NewsTime {
  PACKTIME t;
  bool hasDate;
  bool hasTime;
};
NewsTime NewsItemTime(DWORD dateTime);
// "  M/DD HH:MM title" of the item's date-time, shifted to the display zone
// of market 0, class 0 (the day rolls with the hour); a part that cannot be
// read shows as blanks of its width. The text is bounded by the title's own
// field.
void FormatNewsLine(const NEWSITEM& item, char (&out)[kNewsLineSize]);

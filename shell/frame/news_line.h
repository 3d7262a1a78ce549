// The line a pushed news item adds to the top of a news view's list.
#pragma once

#include "marketdata/news_index.h"

constexpr int kNewsLineSize = 128;

// "  M/DD HH:MM title" of the item's date-time, shifted to the display zone
// of market 0, class 0 (the day rolls with the hour). The text is bounded by
// the title's own field.
void FormatNewsLine(const NEWSITEM& item, char (&out)[kNewsLineSize]);

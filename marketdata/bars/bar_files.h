// The bar files of the data cache (.m1, .min, .hr, .day) and the day-bar
// look-up. Bars are BARDATA records in ascending time order.
#pragma once

#include "foundation/containers/bardata.h"

// File kinds of ReadBarFile.
constexpr int kBarFileOneMinute = 1;
constexpr int kBarFileFiveMinutes = 4;
constexpr int kBarFileHour = 7;
constexpr int kBarFileDay = 8;

// Room kept after a history for today's bars: the market's longest day in
// minutes plus this many.
constexpr int kTodayBarSlack = 16;

// Reads the newest bars of `code`'s bar file of that kind into *buffer and
// sets `count`. `wanted` 0 reads the whole file; else the history is wanted
// less the room for today's bars (L + 16, L the market's longest day), none
// when that is 0 or less. When *buffer is null a block is allocated for the
// bars read and L + 16 more; a given block (MemAlloc) takes as many of the
// newest as fit. A missing file gives count 0 (and the allocated room) with
// result 1. 0 without a buffer reference or code, for an unknown market or
// kind, or when memory ran out.
int ReadBarFile(int market, BARDATA** buffer, const char* code, int& count, int kind, int wanted);

// The day bar dated exactly `date` (`found`) and the one before it
// (`previous`); for the first bar of the file `previous` is zero with its
// close set to the found bar's open. True when found.
bool ReadDayBar(int market, const char* code, PACKTIME date, BARDATA& previous, BARDATA& found);

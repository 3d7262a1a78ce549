// Turning base bars into bars of a chart period (codes of chart_periods.h).
// The destination needs room for `count` bars and may be the source itself:
// aggregation never writes past the bar it is reading.
#pragma once

#include "foundation/containers/bardata.h"

// From the base file's bars (.m1, .min, .hr or .day as the period chooses):
// unchanged for codes 0, 1, 4, 7, 8, 12 with N = 1 and 3 with N of 1, 5 or 60;
// one bar per calendar week (Sunday to Saturday), month or quarter for codes
// 9-11; groups of at most G bars of one day for the intraday codes 2, 3, 5, 6,
// 13, 14; groups of exactly N bars (N days) for any other code, clearing
// `lastComplete` when the last group is short. `lastComplete` is 1 otherwise.
void AggregateBars(int periodCode, int n, const BARDATA* source, int count, BARDATA* destination, int& outCount,
                   int marketType, int& lastComplete);

// Today's N-minute bars from one-minute bars: codes 1 and 3 with N = 1
// unchanged; otherwise groups of at most 3, N, 5, 15, 30, 60, 120 or 240
// bars (codes 2, 3, 4, 5, 6, 7, 13, 14; 1 for any other code) of one day.
void BuildMinuteBars(int periodCode, int n, const BARDATA* source, int count, BARDATA* destination, int& outCount,
                     int marketType);

// The base-file granularity of an N-minute period: kHourBase when N is a
// multiple of 60, kFiveMinuteBase for a multiple of 5, else kMinuteBase.
constexpr int kMinuteBase = 1;
constexpr int kFiveMinuteBase = 2;
constexpr int kHourBase = 3;
int MinuteBaseOf(int n);

// Chart period codes, as the period commands, the data agents and the history
// requests use them.
#pragma once

constexpr int kPeriodTicks = 0;
constexpr int kPeriodMinute = 1;
constexpr int kPeriodThreeMinutes = 2;
constexpr int kPeriodNMinutes = 3;
constexpr int kPeriodFiveMinutes = 4;
constexpr int kPeriodFifteenMinutes = 5;
constexpr int kPeriodThirtyMinutes = 6;
constexpr int kPeriodSixtyMinutes = 7;
constexpr int kPeriodDay = 8;
constexpr int kPeriodWeek = 9;
constexpr int kPeriodMonth = 10;
constexpr int kPeriodQuarter = 11;
constexpr int kPeriodNDays = 12;
constexpr int kPeriod120Minutes = 13;
constexpr int kPeriod240Minutes = 14;

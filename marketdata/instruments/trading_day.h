// The trading day a class's quotes stand for at the market's clock: the one
// its last roll opened. Agents, day files, the bars of the running day and
// the class's minute index all ask this one rule.
//
// A roll at the class's roll minute + 2 of its roll date opens the day whose
// sessions follow it, laid out forward from the roll on the market clock:
// when the last of them lies past midnight after the roll (a night market
// whose whole day sits on the next market date), the day is named by that
// next date. A name that falls on a Saturday or Sunday moves to the Monday,
// and the day it names then runs on the Monday's market date.
#pragma once

#include "marketdata/instruments/market_data.h"

struct TradingDay {
  // The market date (time bits 0) that names the day's bars. When no day
  // runs and the last roll's day has not reached its first session, the
  // weekday before it: the last day that has data.
  PACKTIME date;
  // The market clock lies between the roll that opened the day and the roll
  // that opens the next, on a weekday market date.
  bool running;
  // Trading-minute index of the clock within the day; the day's last index
  // when it does not run.
  int minuteIndex;
  // 0 before the day's first open, minuteIndex + 1 during its sessions and
  // breaks, minutes-per-day after its last close or when it does not run.
  int minuteRecord;
};

// A class outside the market's table gets date 0, not running.
TradingDay RunningTradingDay(const TMarketData& table, int cls);

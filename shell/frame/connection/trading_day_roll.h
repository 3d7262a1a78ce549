// The trading-day check of the heartbeat: a class rolls over to a new day on
// a weekday once its trading day is over and its roll date is not the
// market's date. The markets and what a roll sets off go through RollHost.
#pragma once

#include "foundation/files/packtime.h"

class RollHost {
 public:
  virtual ~RollHost() = default;
  virtual int MarketCount() = 0;
  // 0 for a market that is not loaded.
  virtual int ClassCount(int market) = 0;
  virtual bool IsClassDayOver(int market, int cls) = 0;
  virtual PACKTIME MarketTime(int market) = 0;
  virtual PACKTIME RollDate(int market, int cls) = 0;
  virtual void SetRollDate(int market, int cls, PACKTIME date) = 0;
  virtual bool HasRequestClient() = 0;
  // Zeroes the class's day data.
  virtual void ResetClass(int market, int cls) = 0;
  // Once per rolled market, before its classes are stamped: subscription and quote lists.
  virtual void MarketRolled(int market) = 0;
  // Once per rolled class, after its stamp: agents, charts, request queue.
  virtual void ClassRolled(int market, int cls) = 0;
};

// Rolls what is due and returns whether the name tables should be asked for
// again (class 0 of market 0 was due while the request client existed). The
// answer is taken before any roll date is stamped.
bool CheckTradingDay(RollHost& host);

// The six texts of a conditional order's row, as the fired-orders window and
// the order wizard list them: number, trigger kind, condition, order price,
// lots per leg and batches.
#pragma once

#include <array>
#include <string>

#include "trading/alarm/alarm_records.h"

// An order as a list row showed it: its position then and its record, by
// which it is found again (TAlarmEngine::FindDeal).
struct ShownDeal {
  int index;
  DealData deal;
};

using DealRowTexts = std::array<std::string, 6>;
// `number` is the order's position in the engine's list + 1.
DealRowTexts FormatDealRow(const DealData& deal, int number);

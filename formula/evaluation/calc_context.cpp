/*
 * Numbers computation passes from one counter; peeking does not advance it.
 */
#include "formula/evaluation/calc_context.h"

namespace {
uint64_t gCalcId = 1;
}

uint64_t TakeCalcId() { return gCalcId++; }
uint64_t PeekCalcId() { return gCalcId; }

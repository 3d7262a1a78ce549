// Binary searches over ascending records.
#pragma once

#include "foundation/containers/bardata.h"

// Index of the bar whose time equals `time`, or -1 when there is none (also
// for count <= 0). Bars must be in ascending time order.
int FindBarByTime(const BARDATA* bars, int count, PACKTIME time);

// Index of `key` in ascending `values`, or -1 when it is absent.
int FindUIntSorted(const DWORD* values, int count, DWORD key);

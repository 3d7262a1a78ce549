// The row and instrument sorts of the quote list and the ranking view.
#pragma once

#include "platform/win/winapi.h"

#pragma pack(push, 1)
// One row of a quote list.
struct STKITEM {
  BYTE market;
  BYTE cls;
  WORD index;
  WORD order;       // position in the block's member order
  WORD flashTick;
  int flashValue;
};
#pragma pack(pop)
static_assert(sizeof(STKITEM) == 12);

class TChildView;

// By the order field; `direction` non-zero ascending. Equal rows keep their order.
void SortRowsByCode(TChildView* view, STKITEM* rows, int count, int direction);
// By market, class and code; `direction` non-zero ascending. Rows whose
// instrument is not in its market's name table go last, in their order.
void SortRowsByName(TChildView* view, STKITEM* rows, int count, int direction);
// Rows with their keys; `direction` non-zero puts the larger key first.
void SortRowsByKey(TChildView* view, STKITEM* rows, double* keys, int count, int direction);
// The `top` best entries, in order, at the front of both arrays; `direction`
// non-zero largest first. The rest stay unsorted.
void SortInstrumentsByKey(TChildView* view, DWORD* instruments, double* keys, int count, int top, int direction);

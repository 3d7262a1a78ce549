// K-line history of any chart period from the bar files of the data cache.
#pragma once

#include "foundation/containers/bardata.h"

// Reads the base bar file of the period (.day for codes 8-12, .min for 4-6
// and N minutes on a five-minute base, .hr for 7, 13, 14 and N minutes on an
// hour base, .m1 for 1, 2 and other N minutes) into the shared scratch buffer,
// keeping about `wanted` bars and room for today's, and aggregates it into
// *out. When *out is null it is allocated for gMaxDataRecords + 16 bars; a
// given block (MemAlloc) takes as many of the newest bars as fit. A non-zero
// request id asks the request client, when there is one, for the history,
// whatever the read gave. 0 without an output reference, for an empty code,
// an unknown market, period code 0 or an unknown one, or when memory ran out.
// With `held`, a day file whose last bar falls on the date of `holdOutDay`
// gives that bar to *held instead of to the aggregation (*held is zeroed
// otherwise): a bar of a day still trading, which the caller replaces by the
// live quote's.
int LoadKLineHistory(BARDATA** out, int market, const char* code, int& count, int periodCode, int n, int wanted,
                     int older, DWORD requestId, int& lastComplete, PACKTIME holdOutDay = 0,
                     BARDATA* held = nullptr);

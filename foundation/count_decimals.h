// The number of decimals a value is printed with.
#pragma once

// Decimal places of `value` (sign ignored), at most 5; 0 for a whole number
// or a magnitude below 1e-7. For a whole number the result counts its
// trailing zeros as negative numbers, down to -8 (10 gives -1, 1200 gives -2).
int CountDecimals(double value);

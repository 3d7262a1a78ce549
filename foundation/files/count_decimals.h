// The number of decimals a value is printed with.
#pragma once

// Decimal places of `value` (sign ignored), at most 5; a value counts as having
// n decimals when it lies within 1e-7 of such a number, and a magnitude below
// 1e-7 gives 0. A whole number gives minus the count of its trailing zeros, at
// most 8 of them (123 gives 0, 10 gives -1, 1200 gives -2).
int CountDecimals(double value);

// Titles of the quote list's columns: the quote field titles, except that
// fields 2 (previous close) and 8 (amount or open interest) are named after
// what they hold in the markets of a scheme or of the shown block (its
// market's type first, then whether it is a preset or user block). Ids
// outside 0-38 have an empty title.
#pragma once

#include "marketdata/blocks/blocks.h"

const char* SchemeColumnTitle(int field, int scheme);
const char* HeaderColumnTitle(int field, const BLOCKINFO* block);

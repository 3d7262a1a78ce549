/*
 * Forwards a name to the installed lookup, answering -1 while none is installed.
 */
#include "shell/entry/indicator_lookup.h"

IndicatorKindLookup gIndicatorKindLookup = nullptr;

int IndicatorKindOf(const char* name) { return gIndicatorKindLookup ? gIndicatorKindLookup(name) : -1; }

// Blocks and instruments in page files go by name: block names for a quote
// list's tabs, "%s %s" of market directory and code for instruments. These
// turn the names back into the ids and instruments of this run, and the
// other way.
#pragma once

#include "shell/page/cell_data.h"
#include "shell/page/lookups.h"

// The ids of the named blocks, in order; names that name no block are
// skipped. With none found, one tab of block id 0. `names` holds `count`
// fields of kPageBlockNameSize bytes, not necessarily terminated.
void ResolveBlockNames(const char* names, int count, const PageLookups& lookups, VIEW_ATTR_12& attr);
// The instrument a text names: split at its first blank into market
// directory and code. False when the text has no blank or names nothing.
bool ResolveInstrumentText(const char* text, int size, const PageLookups& lookups, STKPTR& instrument);
// Overlay instruments from their texts, in order, up to the first text that
// names nothing, which becomes the end of the list.
void ResolveOverlayTexts(const PageLookups& lookups, MVCDATA_12& cell);
// The overlay texts of the overlay instruments before the end of the list;
// the rest zero.
void RebuildOverlayTexts(const PageLookups& lookups, MVCDATA_12& cell);

// A leaf's stored records turned into this run's VIEW_ATTR_12 and MVCDATA_12,
// whatever the version: fields moved to their current places, what older
// versions lack given its default. Names and texts are not resolved here.
#pragma once

#include "shell/page/cell_data.h"
#include "shell/page/lookups.h"

// `stored` holds the version's attribute record. Display options and detail
// items of versions before 12 stay as `attr` was constructed.
void UpgradeViewAttr(const BYTE* stored, int version, VIEW_ATTR_12& attr);
// `stored` holds the version's cell data. Versions 5 to 9, which keep no
// overlay texts, get them built from their overlay instruments; versions 10
// on resolve their overlay instruments from their texts. Display options and
// detail items of versions before 12 stay as `cell` was constructed.
void UpgradeCellData(const BYTE* stored, int version, const PageLookups& lookups, MVCDATA_12& cell);

// The page-file lookups of this run: the block catalogue and the loaded
// market tables.
#pragma once

#include "shell/page/lookups.h"

class MarketPageLookups : public PageLookups {
 public:
  bool FindBlockByName(const char* name, WORD& id) const override;
  bool FindBlockById(WORD id, char (&name)[kPageBlockNameSize]) const override;
  bool FindInstrument(const char* marketDirectory, const char* code, STKPTR& instrument) const override;
  bool HasInstrument(const STKPTR& instrument) const override;
  bool InstrumentText(const STKPTR& instrument, char (&text)[kPageInstrumentTextSize]) const override;
};

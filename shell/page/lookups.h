// What page files need of the block catalogue and the name tables: a file
// names blocks and instruments by text, because block ids and instrument
// indexes change when the catalogue or the tables do.
#pragma once

#include "marketdata/instruments/stkptr.h"
#include "shell/page/file_format.h"

class PageLookups {
 public:
  virtual ~PageLookups() = default;

  // The id of the block of exactly that name; false when there is none.
  virtual bool FindBlockByName(const char* name, WORD& id) const = 0;
  // The name of the block with that id; false when there is none.
  virtual bool FindBlockById(WORD id, char (&name)[kPageBlockNameSize]) const = 0;
  // The instrument whose market has the directory name and which has the
  // code, both compared without regard to letter case; false when none.
  virtual bool FindInstrument(const char* marketDirectory, const char* code, STKPTR& instrument) const = 0;
  // Whether the name tables hold the instrument.
  virtual bool HasInstrument(const STKPTR& instrument) const = 0;
  // "%s %s" of the instrument's market directory name and code; false when
  // the name tables do not hold it.
  virtual bool InstrumentText(const STKPTR& instrument, char (&text)[kPageInstrumentTextSize]) const = 0;
};

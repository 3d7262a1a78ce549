// The plain indicator store reader: any bytes parse without a fault, and
// what was read writes back into a store that reads whole.
#include <cstdlib>

#include "formula/store/index_store_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CZtIndexGroup* groups = nullptr;
  const StoreReadResult read = ParseStore(data, size, groups);
  if (read.headerOk) {
    for (bool system : {true, false}) {
      const std::vector<BYTE> written = WriteStore(groups, system);
      CZtIndexGroup* again = nullptr;
      const StoreReadResult reread = ParseStore(written.data(), written.size(), again);
      if (!reread.headerOk || !reread.complete) std::abort();
      delete again;
    }
  }
  delete groups;
  return 0;
}

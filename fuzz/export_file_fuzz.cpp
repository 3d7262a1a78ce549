// The indicator export file reader: any bytes parse without a fault, and
// every indicator item builds (and compiles) into an indicator.
#include "formula/store/export_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ExportContent content = ParseExport(data, size);
  for (const ExportItem& item : content.items) {
    if (item.isGroup) continue;
    CZtIndex index;
    BuildIndexFromRecord(item.record, index);
  }
  return 0;
}

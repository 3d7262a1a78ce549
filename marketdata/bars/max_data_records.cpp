/*
 * Holds the record cap and one lazily allocated scratch block whose size follows it.
 */
#include "marketdata/bars/max_data_records.h"

#include "foundation/containers/guarded_heap.h"

int gMaxDataRecords = kDefaultMaxDataRecords;
void* gBarScratch = nullptr;

namespace {

constexpr char kProgramSettings[] = "..\\CFG\\SETTING.INI";

SIZE_T ScratchBytes() { return static_cast<SIZE_T>(gMaxDataRecords) * kScratchBarSize + kScratchSlack; }

}  // namespace

void LoadMaxDataRecords() {
  const int records = static_cast<int>(
      GetPrivateProfileIntA("Parameter", "MaxDataRecords", kDefaultMaxDataRecords, kProgramSettings));
  gMaxDataRecords = records > 0 ? records : kDefaultMaxDataRecords;
}

void* GetBarScratchBuffer() {
  // The old block is freed, not resized, so its bars are lost and pointers from earlier calls must
  // not be used once the cap has grown.
  if (gBarScratch && MemSize(gBarScratch) < ScratchBytes()) FreeBarScratchBuffer();
  if (!gBarScratch) gBarScratch = MemAlloc(ScratchBytes());
  return gBarScratch;
}

void FreeBarScratchBuffer() {
  MemFree(gBarScratch);
  gBarScratch = nullptr;
}

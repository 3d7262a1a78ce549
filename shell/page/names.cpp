/*
 * Translates between the fixed-width name fields of page records and the ids and instruments the
 * lookups know. Fields are first copied into a terminated buffer, since the lookups get no length
 * with a name. Overlay texts and overlay instruments run in parallel, slot for slot, and an end
 * mark in the instruments closes the list.
 */
#include "shell/page/names.h"

#include <cstring>

static_assert(kInstrumentTextSize == kPageInstrumentTextSize, "cell data holds instrument texts as files do");

namespace {

// A copy of a fixed field that is not necessarily terminated.
template <int kSize>
struct FieldText {
  char text[kSize + 1] = {};
  FieldText(const char* field, int size) { std::memcpy(text, field, static_cast<size_t>(size < kSize ? size : kSize)); }
};

}  // namespace

void ResolveBlockNames(const char* names, int count, const PageLookups& lookups, VIEW_ATTR_12& attr) {
  WORD ids[kMaxBlockTabs] = {};
  int found = 0;
  for (int i = 0; i < count && found < kMaxBlockTabs; ++i) {
    const FieldText<kPageBlockNameSize> name(names + i * kPageBlockNameSize, kPageBlockNameSize);
    WORD id = 0;
    // Only hits advance found, so for a known, an unknown and a known name the two ids land in
    // slots 0 and 1.
    if (name.text[0] && lookups.FindBlockByName(name.text, id)) ids[found++] = id;
  }
  std::memcpy(attr.blockIds, ids, sizeof ids);
  attr.blockTabCount = found > 0 ? static_cast<DWORD>(found) : 1;
}

bool ResolveInstrumentText(const char* text, int size, const PageLookups& lookups, STKPTR& instrument) {
  FieldText<kPageInstrumentTextSize> copy(text, size);
  // "shf cu01" becomes "shf" and "cu01"; any later blank stays in the code.
  char* blank = std::strchr(copy.text, ' ');
  if (!blank) return false;
  *blank = 0;
  return lookups.FindInstrument(copy.text, blank + 1, instrument);
}

void ResolveOverlayTexts(const PageLookups& lookups, MVCDATA_12& cell) {
  for (int i = 0; i < kOverlayInstruments; ++i) {
    STKPTR found;
    if (!ResolveInstrumentText(cell.overlayTexts[i], kInstrumentTextSize, lookups, found)) {
      SetOverlayEnd(cell.overlayInstruments[i]);
      return;
    }
    cell.overlayInstruments[i] = found;
  }
}

void RebuildOverlayTexts(const PageLookups& lookups, MVCDATA_12& cell) {
  std::memset(cell.overlayTexts, 0, sizeof cell.overlayTexts);
  for (int i = 0; i < kOverlayInstruments && !IsOverlayEnd(cell.overlayInstruments[i]); ++i) {
    char text[kPageInstrumentTextSize] = {};
    // A failed lookup leaves its slot empty rather than closing the gap, so text i still belongs
    // to instrument i.
    if (lookups.InstrumentText(cell.overlayInstruments[i], text)) {
      std::memcpy(cell.overlayTexts[i], text, sizeof text);
      cell.overlayTexts[i][kInstrumentTextSize - 1] = 0;
    }
  }
}

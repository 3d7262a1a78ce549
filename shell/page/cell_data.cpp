/*
 * Gives a new cell record its defaults and keeps the writing and the testing of its end and "none"
 * marks together, so that both use the same bit patterns.
 */
#include "shell/page/cell_data.h"

#include <cstring>

namespace {

double NoneValue() {
  double value;
  std::memset(&value, 0xFF, sizeof value);
  return value;
}

}  // namespace

MVCDATA_12::MVCDATA_12() {
  // Has to come first, as it would wipe out the marks and settings written below.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  SetOverlayEnd(overlayInstruments[0]);
  for (auto& pane : refLines) pane[0].value = NoneValue();
  for (auto& params : paneParams) params[0] = NoneValue();
  for (auto& params : overlayParams) params[0] = NoneValue();
  displayOptions = ReadDisplayOptions();
  BYTE items[kDetailItems];
  ReadDetailItems(items);
  std::memcpy(detailItems, items, sizeof items);
}

bool IsOverlayEnd(const STKPTR& instrument) {
  return instrument.market == 0xFF || instrument.cls == 0xFF || instrument.index == STKPTR::kNoIndex;
}

void SetOverlayEnd(STKPTR& instrument) {
  // Written as bytes: an assignment would take the class from the name tables.
  const BYTE end[sizeof(STKPTR)] = {0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(static_cast<void*>(&instrument), end, sizeof end);
}

bool IsNoneValue(double value) {
  // All bits one is a NaN, which compares unequal even to itself, so the bytes are compared
  // instead.
  const double none = NoneValue();
  return std::memcmp(&value, &none, sizeof value) == 0;
}

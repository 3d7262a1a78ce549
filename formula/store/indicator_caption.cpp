/*
 * Builds the menu text of an indicator and rebuilds it later to check a menu item against the
 * store. A position that now holds an indicator with another caption gives null.
 */
#include "formula/store/indicator_caption.h"

#include <cstdio>
#include <cstring>

#include "formula/language/gbk_cut.h"
#include "formula/language/indicator.h"
#include "formula/store/index_manager.h"

namespace {

constexpr size_t kDescriptionCut = 111;

}  // namespace

std::string IndicatorMenuCaption(const CZtIndex& index) {
  char name[CZtIndex::kNameSize + 1];
  // The width pads and the precision cuts: "MA" gets 14 blanks, a name of 20 bytes loses its last
  // 4.
  std::snprintf(name, sizeof name, "%-16.16s", index.name);
  const size_t length =
      GbkPrefixLength(index.description, strnlen(index.description, sizeof index.description), kDescriptionCut);
  return std::string(name) + std::string(index.description, length);
}

const CZtIndex* ListedIndicator(int position, const char* caption) {
  const CZtIndex* index = gIndexManager.IndexAt(position);
  return index && caption && IndicatorMenuCaption(*index) == caption ? index : nullptr;
}

/*
 * Translates between a page file's magic and its version number, and describes the leaf records of
 * each readable version. The layout table is the single list of what can be read: PageFileVersion
 * accepts a number only if PageLayoutOf finds it there. A new version therefore needs a row in the
 * table, which LayoutsAdd then checks at compile time.
 */
#include "shell/page/file_format.h"

#include <cstring>

#include "shell/page/cell_data.h"
#include "shell/page/records_old.h"

namespace {

constexpr int kStemSize = sizeof kPageMagicStem - 1;
constexpr int kViewFile12Size = 1432;

// Each version's view record: attributes, block names, instrument text.
constexpr PageRecordLayout kLayouts[] = {
    {5, kViewAttr5Size, kViewAttr5Size, 0, -1, 3752},
    {7, 524, kViewAttr5Size, kOldBlockTabs, -1, 3776},
    {8, 532, sizeof(VIEW_ATTR_10), kOldBlockTabs, -1, 3784},
    {9, 532, sizeof(VIEW_ATTR_10), kOldBlockTabs, -1, 3784},
    {10, 564, sizeof(VIEW_ATTR_10), kOldBlockTabs, 532, sizeof(MVCDATA_10)},
    {11, 1396, kViewAttr11Size, kMaxBlockTabs, 1364, kCellData11Size},
    {12, kViewFile12Size, sizeof(VIEW_ATTR_12), kMaxBlockTabs, 1400, sizeof(MVCDATA_12)},
};

constexpr bool LayoutsAdd(const PageRecordLayout& layout) {
  // For version 12 the attributes and names end at 1400, where the text starts, and its 32 bytes
  // bring the record to 1432.
  const int textEnd = layout.attrBytes + layout.blockNames * kPageBlockNameSize;
  return layout.instrumentTextAt < 0 ? textEnd == layout.viewSize
                                     : layout.instrumentTextAt == textEnd &&
                                           textEnd + kPageInstrumentTextSize == layout.viewSize;
}
static_assert(LayoutsAdd(kLayouts[0]) && LayoutsAdd(kLayouts[1]) && LayoutsAdd(kLayouts[2]) &&
                  LayoutsAdd(kLayouts[3]) && LayoutsAdd(kLayouts[4]) && LayoutsAdd(kLayouts[5]) &&
                  LayoutsAdd(kLayouts[6]),
              "each view record is its attributes, names and text");

}  // namespace

const PageRecordLayout* PageLayoutOf(int version) {
  for (const PageRecordLayout& layout : kLayouts)
    if (layout.version == version) return &layout;
  return nullptr;
}

int PageFileVersion(const BYTE* magic) {
  if (std::memcmp(magic, kPageMagicStem, kStemSize) != 0) return 0;
  const BYTE tens = magic[kStemSize];
  const BYTE units = magic[kStemSize + 1];
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return 0;
  const int version = (tens - '0') * 10 + (units - '0');
  // Two valid digits are not enough: "06" parses as 6 but has no layout, so it yields 0.
  return PageLayoutOf(version) ? version : 0;
}

void PageFileMagic(int version, char (&magic)[kPageMagicSize]) {
  std::memcpy(magic, kPageMagicStem, kStemSize);
  // Version 5 is written as "05". The stem and digits fill all 8 bytes, so the magic has no
  // terminating zero.
  magic[kStemSize] = static_cast<char>('0' + version / 10 % 10);
  magic[kStemSize + 1] = static_cast<char>('0' + version % 10);
}

/*
 * Keeps the news type settings: which types are enabled, what they are called and which keywords
 * make up their branches. LoadNewsTypeTable reads the filter mask first and then loads a record
 * with its branches for each enabled type, and FindNewsType looks the records up by type. Both the
 * mask and the names are read from the file again at each call; only the table is held in memory.
 */
#include "views/info/news_types.h"

#include <cstdio>
#include <cstring>

#include "formula/language/gbk_cut.h"
#include "marketdata/not_saved_notice.h"

namespace {

// Values are read as the table reads them: at most 254 bytes count.
constexpr int kValueBuffer = 255;
constexpr int kFilterWords = 4;

std::string ReadValue(const char* key) {
  char value[kValueBuffer] = {};
  GetPrivateProfileStringA(kNewsTypeSection, key, "", value, sizeof value, kNewsTypeIni);
  return value;
}

}  // namespace

std::vector<cls_msg_search> gNewsTypeTable;

// Type 33 is bit 0 of word 1 and type 128 is bit 31 of word 3; a type out of range counts as not
// enabled.
bool NewsFilterMask::Has(int type) const {
  return type >= 1 && type <= kNewsTypeCount && (words[(type - 1) / 32] >> ((type - 1) % 32) & 1) != 0;
}

void NewsFilterMask::Set(int type) {
  if (type >= 1 && type <= kNewsTypeCount) words[(type - 1) / 32] |= 1u << ((type - 1) % 32);
}

NewsFilterMask ReadNewsTypeFilter() {
  NewsFilterMask filter;
  const std::string value = ReadValue("Filter");
  int words[kFilterWords] = {};
  // Signed decimals carry all 32 bits: with only type 32 set, word 0 is written as -2147483648 and
  // reads back to the same bits.
  std::sscanf(value.empty() ? "0,0,0,0" : value.c_str(), "%d,%d,%d,%d", &words[0], &words[1], &words[2], &words[3]);
  for (int i = 0; i < kFilterWords; ++i) filter.words[i] = static_cast<DWORD>(words[i]);
  return filter;
}

void WriteNewsTypeFilter(const NewsFilterMask& filter) {
  char value[64];
  std::snprintf(value, sizeof value, "%d,%d,%d,%d", static_cast<int>(filter.words[0]),
                static_cast<int>(filter.words[1]), static_cast<int>(filter.words[2]),
                static_cast<int>(filter.words[3]));
  TellOnceIfNotSaved(WritePrivateProfileStringA(kNewsTypeSection, "Filter", value, kNewsTypeIni),
                     "新闻类别文件无法写入，选择的新闻类别没有保存。  ");
}

std::string NewsTypeName(int type) {
  char key[16];
  std::snprintf(key, sizeof key, "ID%d", type);
  return ReadValue(key);
}

// "ab,cd" gives "ab" and 3; "cd" gives "cd" and 2. An empty field gives 1 before a comma and 0 at
// the end of the text.
int TakeCommaField(std::string& out, const char* text) {
  const char* comma = std::strchr(text, ',');
  const size_t length = comma ? static_cast<size_t>(comma - text) : std::strlen(text);
  out.assign(text, length);
  return static_cast<int>(length) + (comma ? 1 : 0);
}

bool cls_msg_branch::Load(int type, int index) {
  char key[32];
  std::snprintf(key, sizeof key, "ID%d_BRANCH%d", type, index + 1);
  const std::string value = ReadValue(key);
  keywords.clear();
  std::string field;
  int used = TakeCommaField(field, value.c_str());
  name = " " + field + " ";
  size_t at = static_cast<size_t>(used);
  // "A,b,,c" gives the name A and the keyword b: the empty field consumes just its comma, so used
  // is 1 and the loop stops before c.
  while (used > 1 && at < value.size()) {
    used = TakeCommaField(field, value.c_str() + at);
    at += static_cast<size_t>(used);
    if (!field.empty()) keywords.push_back(field);
  }
  // The two padding blanks are always there, so a size above 2 means that the name itself is not
  // empty.
  return name.size() > 2 && !keywords.empty();
}

bool cls_msg_branch::Matches(const char* title) const {
  for (const std::string& keyword : keywords)
    if (ContainsGbkText(title, keyword.c_str())) return true;
  return false;
}

bool cls_msg_search::Load(int type) {
  id = static_cast<BYTE>(type);
  name = NewsTypeName(type);
  if (name.empty()) return false;
  branches.clear();
  // Branch numbers must run without a gap: with BRANCH1 and BRANCH3 alone, only the first is
  // loaded.
  for (int index = 0;; ++index) {
    cls_msg_branch branch;
    if (!branch.Load(type, index)) break;
    branches.push_back(std::move(branch));
  }
  return true;
}

namespace {
// A flag rather than a test for an empty table, since a table with no enabled types is a valid
// result.
bool gNewsTypeTableLoaded = false;
}  // namespace

void EnsureNewsTypeTable() {
  if (!gNewsTypeTableLoaded) LoadNewsTypeTable();
}

// Rebuilding invalidates every pointer FindNewsType has returned, so callers look a record up
// again instead of keeping it.
void LoadNewsTypeTable() {
  gNewsTypeTableLoaded = true;
  const NewsFilterMask filter = ReadNewsTypeFilter();
  gNewsTypeTable.clear();
  for (int type = 1; type <= kNewsTableTypes; ++type) {
    cls_msg_search record;
    if (filter.Has(type) && record.Load(type)) gNewsTypeTable.push_back(std::move(record));
  }
}

const cls_msg_search* FindNewsType(int type) {
  for (const cls_msg_search& record : gNewsTypeTable)
    if (record.id == type) return &record;
  return nullptr;
}

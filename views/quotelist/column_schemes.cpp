#include "views/quotelist/column_schemes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/files/set_aside.h"
#include "marketdata/instruments/markets.h"
#include "platform/vcl/core/inifile.h"
#include "shell/entry/user_files.h"
#include "shell/view/quote_fields.h"

namespace {

constexpr int kDefaultCount = 16;
constexpr char kDefaultIds[] = "0,9,1,3,6,10,11,7,24,8,4,5,12,13,21,2";
constexpr char kDefaultWidths[] = "8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8";
// Room for 64 numbers of any size and their commas: a list is never cut
// inside a number.
constexpr int kListTextSize = kSchemeColumns * 12 + 1;

// Market type -> scheme.
constexpr int kTypeSchemes[][2] = {{2, 0}, {1, 1}, {3, 2}, {4, 3}, {6, 4}, {7, 5}};

std::unique_ptr<TABLEDEFS> gTables;

void Section(int scheme, char (&out)[16]) { std::snprintf(out, sizeof out, "TableDef%d", scheme + 1); }

// Up to 64 decimals separated by commas, stopping at the first non-number;
// how many were read.
int ParseList(const char* text, int (&out)[kSchemeColumns]) {
  const char* at = text;
  int i = 0;
  for (; i < kSchemeColumns && *at; ++i) {
    char* end = nullptr;
    const long value = std::strtol(at, &end, 10);
    if (end == at) return i;
    out[i] = static_cast<int>(value);
    if (*end != ',') return i + 1;
    at = end + 1;
  }
  return i;
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

void LoadScheme(TABLEDEFS& t, int k, const MVCDATA_12* cellData, const char* file) {
  char section[16];
  Section(k, section);
  // A column with no id would show nothing: the count is that of the ids.
  char text[kListTextSize];
  GetPrivateProfileStringA(section, "Id", kDefaultIds, text, sizeof text, file);
  const int ids = ParseList(text, t.id[k]);
  // A count no scheme can have is the key's fault alone: the user's columns
  // are those of the ids, not the page's that a count of 0 stands for.
  const int stored = static_cast<int>(GetPrivateProfileIntA(section, "Count", kDefaultCount, file));
  const int count = stored < 0 || stored > kSchemeColumns ? ids : std::min(stored, ids);
  t.sortColumn[k] = 0;
  if (count <= 0) {
    std::fill(t.id[k], t.id[k] + kSchemeColumns, -1);
    const int own = cellData ? Clamp(static_cast<int>(cellData->columnCount), 0, kSchemeColumns) : 0;
    t.count[k] = own;
    for (int j = 0; j < own; ++j) {
      t.id[k][j] = cellData->columnIds[j];
      t.width[k][j] = kDefaultColumnWidth;
    }
    t.fixed[k] = own > 0 ? Clamp(cellData->fixedColumns, 0, own - 1) : 0;
    return;
  }
  t.count[k] = count;
  GetPrivateProfileStringA(section, "ColWidth", kDefaultWidths, text, sizeof text, file);
  ParseList(text, t.width[k]);
  for (int j = 0; j < t.count[k]; ++j)
    t.width[k][j] = t.width[k][j] < 0 ? kDefaultColumnWidth : Clamp(t.width[k][j], kColumnWidthMin, kColumnWidthMax);
  t.fixed[k] = Clamp(GetPrivateProfileIntA(section, "FixedCol", 0, file), 0, t.count[k] - 1);
}

std::string Joined(const int* values, int count) {
  std::string text;
  for (int j = 0; j < count; ++j) {
    if (j) text += ',';
    text += std::to_string(values[j]);
  }
  return text;
}

}  // namespace

TABLEDEFS* ColumnTables() { return gTables.get(); }

void LoadColumnTables(const MVCDATA_12* cellData) {
  if (gTables) return;
  gTables = std::make_unique<TABLEDEFS>();
  std::memset(gTables.get(), 0xFF, sizeof(TABLEDEFS));
  const UserFile settings(kUserSettingIni);
  SetAsideUnlessText(settings.path);  // schemes read from no settings file would be saved over it
  for (int k = 0; k < kSchemeCount; ++k) LoadScheme(*gTables, k, cellData, settings.path);
}

bool SaveColumnTables() {
  if (!gTables) return true;
  const UserFile settings(kUserSettingIni);
  const TABLEDEFS& t = *gTables;
  // All seven schemes in one replacement of the file: a crash never leaves
  // some of them new and the rest old.
  TMemIniFile file(settings.path);
  for (int k = 0; k < kSchemeCount; ++k) {
    char section[16];
    Section(k, section);
    const int count = Clamp(t.count[k], 0, kSchemeColumns);
    file.WriteInteger(section, "Count", count);
    file.WriteInteger(section, "FixedCol", t.fixed[k]);
    file.WriteString(section, "Id", Joined(t.id[k], count).c_str());
    file.WriteString(section, "ColWidth", Joined(t.width[k], count).c_str());
  }
  return file.UpdateFile();
}

void ResetColumnTables() { gTables.reset(); }

int BlockMarketType(const BLOCKINFO* block) {
  if (!block) return 0;
  const TMarketData* market = MarketAt(block->market);
  return market ? market->description.type : 0;
}

int SchemeForBlock(const BLOCKINFO* block) {
  if (!block || block->origin >= kBlockPreset) return kSchemeMixedBlocks;
  const int type = BlockMarketType(block);
  for (const auto& [marketType, scheme] : kTypeSchemes)
    if (marketType == type) return scheme;
  return kSchemeMixedBlocks;
}

int SchemeField(int scheme, int j) {
  if (!gTables || scheme < 0 || scheme >= kSchemeCount || j < 0 || j >= kSchemeColumns) return kNoSchemeField;
  const int id = gTables->id[scheme][j];
  return id >= 0 && id < kQuoteFieldCount ? id : kNoSchemeField;
}

void MoveSchemeColumn(int scheme, int field, int from, int to) {
  if (!gTables || scheme < 0 || scheme >= kSchemeCount) return;
  TABLEDEFS& t = *gTables;
  const int count = Clamp(t.count[scheme], 0, kSchemeColumns);
  if (to < 0 || to >= count) return;
  // The list that moved the column may have been laid out before another
  // list moved one: its place names the scheme's column only when the field
  // is the same there.
  int at = from >= 0 && from < count && SchemeField(scheme, from) == field ? from : -1;
  for (int j = 0; j < count && at < 0; ++j)
    if (SchemeField(scheme, j) == field) at = j;
  if (at < 0 || at == to) return;
  for (int* row : {t.id[scheme], t.width[scheme]}) {
    const int moved = row[at];
    if (at < to)
      std::memmove(row + at, row + at + 1, sizeof(int) * (to - at));
    else
      std::memmove(row + to + 1, row + to, sizeof(int) * (at - to));
    row[to] = moved;
  }
}

// Test lookups for page files: a fixed block catalogue and name tables, so
// that reading and writing can be checked without loading markets.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "marketdata/cache/data_io.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/win/winapi.h"
#include "shell/page/lookups.h"

namespace kxtest {

// The markets the lookups below know, loaded, so that instruments get their
// classes: "shf" (上海期货: cu01, al01) and "dce" (大连商品: m01, y01).
inline void LoadPageMarkets() {
  MKINFO shf = MakeMarket(2, "shf", "shf", 8, 10, {{{{540, 900}}, 500}});
  MKINFO dce = MakeMarket(2, "dce", "dce", 8, 10, {{{{540, 900}}, 500}});
  std::strcpy(shf.name, "上海期货");
  std::strcpy(shf.classes[0].name, "有色");
  std::strcpy(dce.name, "大连商品");
  std::strcpy(dce.classes[0].name, "农产品");
  WriteMkInfo({shf, dce});
  WriteNameTable(shf, {{"cu01", "", 0}, {"al01", "", 0}});
  WriteNameTable(dce, {{"m01", "", 0}, {"y01", "", 0}});
  ASSERT_EQ(LoadMarkets(true, nullptr), 1);
}

class FakePageLookups : public PageLookups {
 public:
  // Blocks by name and id; instruments as "<market directory> <code>" with
  // their (market, index).
  std::map<std::string, WORD> blocks = {{"BlkA", 21}, {"BlkB", 22}, {"BlkC", 23}};
  std::map<std::string, std::pair<int, int>> instruments = {
      {"shf cu01", {0, 0}}, {"shf al01", {0, 1}}, {"dce m01", {1, 0}}, {"dce y01", {1, 1}}};

  bool FindBlockByName(const char* name, WORD& id) const override {
    auto it = blocks.find(name);
    if (it == blocks.end()) return false;
    id = it->second;
    return true;
  }
  bool FindBlockById(WORD id, char (&name)[kPageBlockNameSize]) const override {
    for (const auto& [text, blockId] : blocks) {
      if (blockId != id) continue;
      std::memset(name, 0, sizeof name);
      std::strncpy(name, text.c_str(), sizeof name - 1);
      return true;
    }
    return false;
  }
  bool FindInstrument(const char* market, const char* code, STKPTR& instrument) const override {
    for (const auto& [text, at] : instruments) {
      const size_t blank = text.find(' ');
      if (_stricmp(text.substr(0, blank).c_str(), market) || _stricmp(text.substr(blank + 1).c_str(), code)) continue;
      instrument = STKPTR(at.first, 0, at.second);
      return true;
    }
    return false;
  }
  bool HasInstrument(const STKPTR& instrument) const override { return !Text(instrument).empty(); }
  bool InstrumentText(const STKPTR& instrument, char (&text)[kPageInstrumentTextSize]) const override {
    const std::string found = Text(instrument);
    if (found.empty()) return false;
    std::memset(text, 0, sizeof text);
    std::strncpy(text, found.c_str(), sizeof text - 1);
    return true;
  }

 private:
  std::string Text(const STKPTR& instrument) const {
    for (const auto& [text, at] : instruments)
      if (at.first == instrument.market && at.second == instrument.index) return text;
    return "";
  }
};

}  // namespace kxtest

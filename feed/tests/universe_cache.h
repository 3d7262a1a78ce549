// Writes a generated universe into the installation tree's cache the way a
// first login leaves it: the market file, and each market's folder with its
// name table. The markets are then ready to load.
#pragma once

#include <string>
#include <vector>

#include "marketdata/tests/installation_tree.h"
#include "tools/testserver/universe.h"

namespace kxtest {

inline void WriteUniverseCache(const testserver::Universe& universe) {
  const std::vector<uint8_t> mkinfo = universe.MarketFile();
  WriteBytes("..\\cfg\\mkinfo.cfg", mkinfo.data(), mkinfo.size());
  for (size_t m = 0; m < universe.markets().size(); ++m) {
    const testserver::Market& market = universe.markets()[m];
    const std::string folder = "..\\data\\" + market.directory;
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::vector<uint8_t> names = universe.NameTable(m);
    WriteBytes(folder + "\\nametbl." + market.extension, names.data(), names.size());
  }
}

}  // namespace kxtest

// Markets in memory for the keyboard wizard: name tables (and market 3's
// extra codes) filled directly, with one market block per market listing
// its instruments in table order. Run it inside a temporary folder.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "marketdata/blocks/blocks.h"
#include "marketdata/instruments/markets.h"

namespace kxtest {

struct WizardInstrument {
  WizardInstrument(std::string c, std::string n, std::string e = "") : code(c), name(n), extra(e) {}
  std::string code;
  std::string name;
  std::string extra;  // market 3 only
  // Copied into both the name table and the block member, so the two agree on the class of an
  // instrument.
  BYTE cls = 0;
};

// The blocks and their members belong to this object, but the tables hang in the global gMarkets.
// Keep one object alive at a time, and do not use the blocks after it is gone.
class WizardMarkets {
 public:
  explicit WizardMarkets(const std::vector<std::vector<WizardInstrument>>& markets) {
    // Earlier tables are released first, because the loop overwrites their slots in gMarkets.
    ReleaseMarkets();
    gMarketCount = static_cast<int>(markets.size());
    members_.resize(markets.size());
    blocks_.assign(markets.size(), BLOCKINFO{});
    for (size_t m = 0; m < markets.size(); ++m) {
      MKINFO info{};
      info.type = 2;
      snprintf(info.directory, sizeof info.directory, "m%zu", m);
      // One more than the instruments listed, so an empty market still gets a capacity of 1.
      info.capacity = static_cast<WORD>(markets[m].size() + 1);
      info.classCount = 8;
      auto* table = new TMarketData(static_cast<int>(m), info);
      gMarkets[m] = table;
      for (size_t i = 0; i < markets[m].size(); ++i) {
        const WizardInstrument& item = markets[m][i];
        STKNAME& name = table->names[i];
        name.market = static_cast<BYTE>(m);
        name.cls = item.cls;
        name.index = static_cast<WORD>(i);
        // At most kCodeSize - 1 bytes are copied, so a code that fills the field ends at the byte
        // already in the table.
        strncpy(name.code, item.code.c_str(), kCodeSize - 1);
        strncpy(name.name, item.name.c_str(), kInstrumentNameSize - 1);
        // A table without extras ignores the extra code given by the test.
        if (table->extras) strncpy(table->extras[i].code, item.extra.c_str(), kCodeSize - 1);
        members_[m].push_back(BLOCKMEMBER{static_cast<BYTE>(m), item.cls, static_cast<WORD>(i), static_cast<WORD>(i)});
      }
      table->count = static_cast<int>(markets[m].size());
      BLOCKINFO& block = blocks_[m];
      block.inUse = 1;
      block.origin = kBlockMarket;
      block.blockId = static_cast<WORD>(m);
      block.memberCount = static_cast<WORD>(members_[m].size());
      // Taken after the last push_back, since growing the vector could move the array this points
      // to.
      block.members = members_[m].data();
    }
  }
  ~WizardMarkets() {
    ReleaseMarkets();
    gMarketCount = 0;
  }
  // A copy would hold blocks pointing into the members of the first object, and each destructor
  // would empty the global tables.
  WizardMarkets(const WizardMarkets&) = delete;
  WizardMarkets& operator=(const WizardMarkets&) = delete;

  const BLOCKINFO* Blocks() const { return blocks_.data(); }
  int Count() const { return static_cast<int>(blocks_.size()); }

 private:
  std::vector<std::vector<BLOCKMEMBER>> members_;
  std::vector<BLOCKINFO> blocks_;
};

}  // namespace kxtest

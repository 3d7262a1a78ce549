// Shared by the block and picker dialog tests: one market of six
// instruments, its catalogue, and helpers that make preset and user blocks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "marketdata/blocks/block_group.h"
#include "marketdata/cache/data_paths.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"
#include "shell/entry/block_catalogue.h"
#include "views/quotelist/tests/list_markets.h"

namespace blocktest {

// Builds the data the dialog tests share: one loaded market of six instruments and a fresh
// gBlockGroup for each test, both taken down again afterwards. Tests may replace gBlockGroup in
// between, as teardown deletes whichever group is current. MakeBlock fills records in that group
// directly, without going through a dialog.
class BlockTest : public shelltest::DialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
    // The position here is the instrument's index in tests, from 0 for TG01 to 5 for SR01, so
    // reordering breaks them. The market must exist before the group, which matches the codes in
    // the blocks file to loaded instruments.
    markets = std::make_unique<kxtest::ListMarkets>(
        1, std::vector<kxtest::ListInstrument>{{"TG01", "棉花"},
                                               {"zz01", "通过期货"},
                                               {"zz02", "通期过货"},
                                               {"a01", "豆一"},
                                               {"cu01", "沪铜"},
                                               {"SR01", "白糖"}});
    gBlockGroup = new TBlockGroup;
  }
  void TearDown() override {
    delete gBlockGroup;
    gBlockGroup = nullptr;
    markets.reset();
    DialogTest::TearDown();
  }

  // A block of that origin holding the instruments of market 0; user blocks
  // join the user set.
  static BLOCKINFO* MakeBlock(BYTE origin, const char* name, const std::vector<WORD>& indexes) {
    BLOCKINFO* block = gBlockGroup->AllocBlock();
    if (!block) return nullptr;
    block->origin = origin;
    SetBlockName(*block, name, kBlockNameSize - 1);
    for (WORD i : indexes) AddBlockMember(*block, 0, 0, i);
    // Runs on across tests in the process, so preset keys are distinct but need not start at 0.
    static WORD presetKeys = 0;
    if (origin == kBlockUser) {
      BLOCKSET* set = gBlockGroup->FindLastUserBlockSet();
      block->setId = set->setId;
      // The count before the increment is both key and slot: the first user block gets 0.
      block->key = set->blockCount;
      set->blockIds[set->blockCount++] = block->blockId;
    } else {
      block->key = presetKeys++;
    }
    return block;
  }
  static std::vector<WORD> Members(const BLOCKINFO& block) {
    std::vector<WORD> out;
    for (int i = 0; i < block.memberCount; ++i) out.push_back(block.members[i].instrument);
    return out;
  }
  static std::string UserBlocksFile() {
    char path[MAX_PATH];
    UserFilePath("blocks.ini", path, sizeof path);
    return path;
  }

  std::unique_ptr<kxtest::ListMarkets> markets;
};

}  // namespace blocktest

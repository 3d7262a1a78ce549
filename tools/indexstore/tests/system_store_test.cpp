// The shipped system store: it loads whole, holds the indicators other
// parts ask for by name, and every indicator calculates finite values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/testing/build_paths.h"
#include "formula/store/des_enc.h"
#include "formula/store/index_manager.h"
#include "formula/store/index_store_file.h"
#include "formula/evaluation/tests/formula_fixture.h"
#include "marketdata/cache/data_paths.h"
#include "platform/testing/process/temp_dir.h"
#include "tools/indexstore/store_source.h"

namespace {

// Runs in a temporary folder laid out with bin and cfg side by side, and checks the store twice:
// through the manager and by parsing the file directly.
TEST(SystemStore, LoadsWholeAndEveryIndicatorCalculatesFiniteValues) {
  platform::ScopedTempDir dir;
  std::filesystem::create_directories(dir.path() + "/bin");
  std::filesystem::create_directories(dir.path() + "/cfg");
  std::filesystem::copy_file(kxbuild::kSystemStore, dir.path() + "/cfg/ZtIndexS.dat");
  // Must come before Load and the direct read below, whose path "..\\cfg" starts from bin.
  std::filesystem::current_path(dir.path() + "/bin");
  std::strcpy(gUserDir, ".\\");
  int boxes = 0;
  // Counts message boxes and answers OK, so an unexpected one shows up as a failed check. It holds
  // a reference to a local variable and is therefore removed right after Load.
  platform::SetMessageBoxResponder([&](const char*, const char*, UINT) { return ++boxes, IDOK; });
  CZtIndexManager manager;
  // No user store yet: the system store is read whole, nothing reported.
  EXPECT_EQ(manager.Load(), 0);
  platform::SetMessageBoxResponder(nullptr);
  EXPECT_EQ(boxes, 0);
  for (const char* name : {"K", "VOL", "MA", "MACD", "AMOUNT", "RSI", "DMA", "BAR", "TWR", "OX", "KDJ", "BOLL"}) {
    EXPECT_NE(manager.FindIndex(name), nullptr) << name;
  }
  // Every field passes the reader's checks: the store reads to its end.
  std::vector<BYTE> enciphered, plain;
  // ASSERT rather than EXPECT, because the steps after it need these bytes.
  ASSERT_TRUE(ReadWholeFile("..\\cfg\\ZtIndexS.dat", CDesEnc::kMaxFileSize, enciphered));
  ASSERT_TRUE(CDesEnc(kStoreKey).DecryptBytes(enciphered.data(), enciphered.size(), plain));
  CZtIndexGroup* groups = nullptr;
  EXPECT_TRUE(ParseStore(plain.data(), plain.size(), groups).complete);
  delete groups;
  EXPECT_EQ(manager.FindIndex("DKTS"), nullptr);
  EXPECT_EQ(manager.FindIndex("K")->flags & kIndexKindMask, 2u);
  EXPECT_EQ(manager.FindIndex("MA")->flags & kIndexKindMask, 1u);

  const std::vector<BARDATA> bars = kxtest::WalkBars(10000);
  int count = 0;
  // The walk ends at the first null, which leaves count equal to the number of stored indicators.
  for (CZtIndex* stored = manager.IndexAt(0); stored; stored = manager.IndexAt(++count)) {
    EXPECT_NE(stored->flags & kIndexSystem, 0u) << stored->name;
    // A fresh object each round, so no results carry over from the indicator before.
    CZtIndex index;
    ASSERT_EQ(manager.GetIndex(stored->name, index), 1) << stored->name << ": " << index.ErrorMessage();
    kxtest::CalculateAll(index, bars);
    for (int v = 0; v < index.VariableCount(); ++v) {
      const CZtIndexVariable* output = index.GetVariable(v);
      // The first bars count too, where an average over many bars does not yet have its full span.
      for (DWORD bar = 0; bar < bars.size(); ++bar) {
        ASSERT_TRUE(std::isfinite(output->GetValue(bar))) << stored->name << "." << output->name << " bar " << bar;
      }
    }
  }
  EXPECT_GE(count, 30);
}

TEST(SystemStore, ASourceErrorNamesItsLine) {
  struct Case {
    const char* source;
    int line;
  } cases[] = {
      {"[group G]\n[index X]\nformula:\nA:MA(C,;\nhelp:\nend\n", 2},
      {"[group G]\n[index X]\nparam = N, 5, 1, 3\n", 3},
      {"[index X]\n", 1},
      {"[group G]\n[index X]\nformula:\nC;\n", 4},
  };
  for (const Case& c : cases) {
    CZtIndexGroup* groups = nullptr;
    SourceError error;
    EXPECT_FALSE(BuildStoreFromSource(c.source, groups, error)) << c.source;
    EXPECT_EQ(error.line, c.line) << c.source << error.message;
    // Three of the cases had already linked a group when they failed, so this checks that the
    // partial list is not handed out.
    EXPECT_EQ(groups, nullptr);
  }
}

}  // namespace

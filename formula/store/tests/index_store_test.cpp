// The indicator store: loading both stores, saving them split by flag 8,
// what survives bad or failed files, and the save thread.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formula/store/index_manager.h"
#include "formula/store/store_messages.h"
#include "formula/store/tests/store_fixture.h"
#include "foundation/windows/gui_thread.h"
#include "platform/testing/driver.h"

namespace {

using kxtest::StoreBytes;

class IndexStore : public kxtest::StoreTree {
 protected:
  static constexpr char kUserPath[] = "..\\user\\ztindexu.dat";
  void WriteStores(const StoreBytes& system, const StoreBytes& user) {
    WritePlain(kSystemStorePath, system.bytes);
    WritePlain(kUserPath, user.bytes);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; CZtIndex* index = manager.IndexAt(i); ++i) names.push_back(index->name);
    return names;
  }
  CZtIndexManager manager;
};

TEST_F(IndexStore, UserGroupsMergeIntoSystemGroupsAndSaveSplitsThemAgain) {
  WriteStores(StoreBytes().Group("Trend").Index("MA", "M:MA(C,5);", kIndexSystem).End().Group("Empty").End(),
              StoreBytes().Group("TREND").Index("Mine", "X:C;").End().Group("Own").Index("Two", "Y:O;").End());
  EXPECT_EQ(manager.Load(), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"MA", "Mine", "Two"}));
  ASSERT_NE(manager.FindGroup("empty"), nullptr);
  EXPECT_EQ(manager.FindGroup("trend")->count, 2u);
  EXPECT_EQ(manager.IndexAt(3), nullptr);
  EXPECT_EQ(manager.FindIndex("mine"), manager.IndexAt(1));

  ASSERT_EQ(manager.Save(), 1);
  EXPECT_EQ(ReadPlain(kSystemStorePath),
            StoreBytes().Group("Trend").Index(*manager.IndexAt(0)).End().Group("Empty").End().Group("Own").End().bytes);
  EXPECT_EQ(ReadPlain(kUserPath), StoreBytes()
                                      .Group("Trend")
                                      .Index(*manager.IndexAt(1))
                                      .End()
                                      .Group("Empty")
                                      .End()
                                      .Group("Own")
                                      .Index(*manager.IndexAt(2))
                                      .End()
                                      .bytes);
}

TEST_F(IndexStore, EntryLimitsAndFailedCompilesKeepTheRest) {
  CZtIndex many;
  std::strcpy(many.name, "Many");
  many.SetFormulaText("X:C;");
  for (int i = 0; i < 16; ++i) {
    CZtIndexParam p{};
    std::snprintf(p.name, sizeof p.name, "P%d", i);
    many.AddParam(p);
  }
  StoreBytes user;
  user.Group("G").Index(many);
  // Seventeen parameters on disk, the last a duplicate of the first: the
  // count field says 17 and one more record follows.
  std::vector<BYTE>& b = user.bytes;
  const size_t countAt = b.size() - 4 - 4 - 4 - 4 - 16 * sizeof(CZtIndexParam) - 4;
  b[countAt] = 17;
  CZtIndexParam extra{};
  std::strcpy(extra.name, "P0");
  b.insert(b.begin() + static_cast<long>(countAt + 4 + 16 * sizeof(CZtIndexParam)),
           reinterpret_cast<BYTE*>(&extra), reinterpret_cast<BYTE*>(&extra) + sizeof extra);
  user.Index("Broken", "X:MA(C,;").Index("After", "Y:O;").End();
  WriteStores(StoreBytes().Group("G").End(), user);

  EXPECT_EQ(manager.Load(), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Many", "After"}));
  EXPECT_EQ(manager.FindIndex("Many")->paramCount, 16);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(store_msg::kCaptionHint) + "|" + store_msg::kSomeNotImported);

  // The entry that did not compile is written back as it was.
  ASSERT_EQ(manager.Save(), 1);
  CZtIndexGroup* groups = nullptr;
  const std::vector<BYTE> saved = ReadPlain(kUserPath);
  const StoreReadResult read = ParseStore(saved.data(), saved.size(), groups);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.failedEntries, 1);
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->kept.size(), 1u);
  EXPECT_EQ(groups->count, 2u);
  delete groups;
}

TEST_F(IndexStore, EmptyStoreSavesMagicAndVersionOnly) {
  WriteStores(StoreBytes(), StoreBytes());
  EXPECT_EQ(manager.Load(), 1);
  EXPECT_EQ(manager.FirstGroup(), nullptr);
  ASSERT_EQ(manager.Save(), 1);
  EXPECT_EQ(ReadPlain(kSystemStorePath), StoreBytes().bytes);
  EXPECT_EQ(ReadPlain(kUserPath), StoreBytes().bytes);
}

TEST_F(IndexStore, StoresReadOnlyInPartAreBackedUpBeforeTheNextSave) {
  StoreBytes user;
  user.Group("G").Index("Kept", "X:C;").Index("Cut", "Y:O;");
  user.bytes.resize(user.bytes.size() - 3);
  WriteStores(StoreBytes().Group("G").End(), user);
  const std::vector<BYTE> original = ReadPlain(kUserPath);
  EXPECT_EQ(manager.Load(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Kept"}));
  EXPECT_EQ(boxes, (std::vector<std::string>{std::string(store_msg::kCaptionError) + "|" +
                                             store_msg::kUserStoreUnreadable}));

  ASSERT_EQ(manager.Save(), 1);
  EXPECT_EQ(ReadPlain("..\\user\\ztindexu.dat.bak"), original);
  ASSERT_EQ(boxes.size(), 2u);
  ASSERT_EQ(manager.Save(), 1);
  EXPECT_EQ(boxes.size(), 2u) << "warned once";
}

TEST_F(IndexStore, ACutUserStoreIsReportedAtLoadKeepsWhatCameBeforeAndSparesAnIntactBackup) {
  StoreBytes user;
  user.Group("G").Index("One", "X:C;").Index("Two", "Y:O;").End().Group("H").Index("Three", "Z:H;").End();
  user.Group("Last").End();  // a cut of one block ends inside this group's name
  const size_t afterOne = StoreBytes().Group("G").Index("One", "X:C;").bytes.size();
  WriteStores(StoreBytes().Group("G").End(), user);
  std::vector<BYTE> whole;
  ASSERT_TRUE(ReadWholeFile(kUserPath, 1 << 20, whole));
  const std::string unreadable = std::string(store_msg::kCaptionError) + "|" + store_msg::kUserStoreUnreadable;
  const struct {
    size_t keptBytes;  // of the enciphered file
    std::vector<std::string> names;
    bool intactBackup;  // an older backup that reads whole is there
  } cases[] = {
      {whole.size() - 8, {"One", "Two", "Three"}, false},
      {whole.size() - 8, {"One", "Two", "Three"}, true},
      {CDesEnc::kHeaderSize + (afterOne + 7) / 8 * 8, {"One"}, true},
      {CDesEnc::kHeaderSize - 4, {}, false},
  };
  for (const auto& c : cases) {
    DeleteFileA("..\\user\\ztindexu.dat.bak");
    DeleteFileA("..\\user\\ztindexu.dat.bak2");
    if (c.intactBackup) ASSERT_TRUE(ReplaceFileContents("..\\user\\ztindexu.dat.bak", whole.data(), whole.size()));
    const std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<long>(c.keptBytes));
    ASSERT_TRUE(ReplaceFileContents(kUserPath, cut.data(), cut.size()));
    boxes.clear();
    CZtIndexManager store;
    EXPECT_EQ(store.Load(), 0) << c.keptBytes;
    EXPECT_EQ(boxes, std::vector<std::string>{unreadable}) << "once, at load: " << c.keptBytes;
    std::vector<std::string> names;
    for (int i = 0; CZtIndex* index = store.IndexAt(i); ++i) names.push_back(index->name);
    EXPECT_EQ(names, c.names) << c.keptBytes;

    ASSERT_EQ(store.Save(), 1);
    std::vector<BYTE> backup;
    ASSERT_TRUE(ReadWholeFile(c.intactBackup ? "..\\user\\ztindexu.dat.bak2" : "..\\user\\ztindexu.dat.bak", 1 << 20,
                              backup));
    EXPECT_EQ(backup, cut) << c.keptBytes;
    if (c.intactBackup) {
      ASSERT_TRUE(ReadWholeFile("..\\user\\ztindexu.dat.bak", 1 << 20, backup));
      EXPECT_EQ(backup, whole) << "the intact copy is kept: " << c.keptBytes;
    }
  }
}

TEST_F(IndexStore, AGroupOfAHundredThousandEntriesLoadsAndIsDeletedInLinearTime) {
  constexpr DWORD kEntries = 100000;
  CZtIndex entry;  // without a formula: nothing to compile, the load itself is measured
  std::strcpy(entry.name, "E");
  StoreBytes store;
  store.Group("Many");
  const size_t head = store.bytes.size();
  store.Index(entry);
  const std::vector<BYTE> record(store.bytes.begin() + static_cast<long>(head), store.bytes.end());
  for (DWORD i = 1; i < kEntries; ++i) AppendBytes(store.bytes, record.data(), record.size());
  store.End();
  const DWORD start = GetTickCount();
  CZtIndexGroup* groups = nullptr;
  EXPECT_TRUE(ParseStore(store.bytes.data(), store.bytes.size(), groups).complete);
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->count, kEntries);
  DWORD chain = 0;
  for (const CZtIndex* index = groups->first; index; index = index->next) ++chain;
  EXPECT_EQ(chain, kEntries);
  delete groups;
  // A bound far above the linear load's time and far below the time of
  // walking the chain once per entry.
  EXPECT_LT(GetTickCount() - start, 30000u);
}

TEST_F(IndexStore, MissingSystemStoreLeavesTheUserStoreUnreadButSafe) {
  WritePlain(kUserPath, StoreBytes().Group("G").Index("Mine", "X:C;").End().bytes);
  const std::vector<BYTE> original = ReadPlain(kUserPath);
  EXPECT_EQ(manager.Load(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(store_msg::kCaptionError) + "|" + store_msg::kSystemStoreUnreadable);
  CZtIndex target;
  EXPECT_EQ(manager.GetIndex("Mine", target), 0);
  EXPECT_STREQ(target.ErrorMessage(), store_msg::kIndexUndefined);
  manager.Save();
  EXPECT_EQ(ReadPlain("..\\user\\ztindexu.dat.bak"), original);
}

TEST_F(IndexStore, WrongKeyOrMagicInTheSystemStoreIsReported) {
  WritePlain(kSystemStorePath, StoreBytes().bytes, kExportKey);
  EXPECT_EQ(manager.Load(), 0);
  std::vector<BYTE> bad = StoreBytes().bytes;
  bad[0] = 'X';
  WritePlain(kSystemStorePath, bad);
  CZtIndexManager second;
  EXPECT_EQ(second.Load(), 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{std::string(store_msg::kCaptionError) + "|" +
                                                 store_msg::kSystemStoreUnreadable,
                                             std::string(store_msg::kCaptionError) + "|" + store_msg::kSystemStoreBad}));
}

TEST_F(IndexStore, AFailedWriteKeepsTheOldFileAndIsReportedOnTheGuiThread) {
  WriteStores(StoreBytes().Group("G").End(), StoreBytes().Group("G").Index("Mine", "X:C;").End());
  ASSERT_EQ(manager.Load(), 1);
  const std::vector<BYTE> original = ReadPlain(kUserPath);
  manager.FindIndex("Mine")->SetFormulaText("X:O;");
  // The replacement's temporary file cannot be created.
  std::filesystem::create_directories(Host("user/ztindexu.dat.new/x"));
  bool reportedOnGui = false;
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    reportedOnGui = IsGuiThread() && std::string(text) == store_msg::kSaveWriteFailed;
    return IDOK;
  });
  ASSERT_TRUE(manager.SaveAsync());
  manager.WaitForSave();
  EXPECT_TRUE(reportedOnGui);
  EXPECT_EQ(ReadPlain(kUserPath), original);
}

TEST_F(IndexStore, AReportArrivingAfterItsManagerIsGoneFindsNothingToShow) {
  WriteStores(StoreBytes().Group("G").End(), StoreBytes().Group("G").Index("Mine", "X:C;").End());
  std::filesystem::create_directories(Host("user/ztindexu.dat.new/x"));
  {
    CZtIndexManager gone;
    ASSERT_EQ(gone.Load(), 1);
    gone.FindIndex("Mine")->SetFormulaText("X:O;");
    ASSERT_TRUE(gone.SaveAsync());
  }  // waits for the worker, whose report is still on its way to the GUI thread
  EXPECT_TRUE(platform::testing::PumpUntilIdle());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(IndexStore, ASaveWaitsForTheLockHolder) {
  WriteStores(StoreBytes().Group("G").End(), StoreBytes().Group("G").End());
  ASSERT_EQ(manager.Load(), 1);
  manager.Lock();
  manager.FirstGroup()->AddIndex(new CZtIndex);
  std::strcpy(manager.FirstGroup()->first->name, "New");
  ASSERT_TRUE(manager.SaveAsync());
  EXPECT_TRUE(manager.SaveAsync());
  EXPECT_EQ(ReadPlain(kUserPath), StoreBytes().Group("G").End().bytes);
  manager.Unlock();
  manager.WaitForSave();
  EXPECT_EQ(ReadPlain(kUserPath), StoreBytes().Group("G").Index(*manager.FindIndex("New")).End().bytes);
}

}  // namespace

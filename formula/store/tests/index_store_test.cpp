// The indicator store: loading both stores, saving them split by flag 8,
// what survives bad or failed files, and the save thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formula/store/index_manager.h"
#include "formula/store/store_messages.h"
#include "formula/store/tests/store_fixture.h"
#include "foundation/windows/gui_thread.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/refused_files.h"

namespace {

using kxtest::StoreBytes;

// Tests built on this write a system and a user store, load them through a manager, and compare
// the names in store order, the message boxes shown and the bytes saved again. Boxes are recorded
// as caption, a bar, then text.
class IndexStore : public kxtest::StoreTree {
 protected:
  static constexpr char kUserPath[] = "..\\user\\ztindexu.dat";
  void WriteStores(const StoreBytes& system, const StoreBytes& user) {
    WritePlain(kSystemStorePath, system.bytes);
    WritePlain(kUserPath, user.bytes);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // IndexAt counts on across groups and returns null past the last indicator, which ends the
    // loop.
    for (int i = 0; CZtIndex* index = manager.IndexAt(i); ++i) names.push_back(index->name);
    return names;
  }
  CZtIndexManager manager;
};

TEST_F(IndexStore, UserGroupsMergeIntoSystemGroupsAndSaveSplitsThemAgain) {
  WriteStores(StoreBytes().Group("Trend").Index("MA", "M:MA(C,5);", kIndexSystem).End().Group("Empty").End(),
              StoreBytes().Group("TREND").Index("Mine", "X:C;").End().Group("Own").Index("Two", "Y:O;").End());
  // "TREND" joins "Trend" despite the letter case, so "Mine" lands in the system store's group at
  // position 1, right after "MA". "Own" has no counterpart and is added behind the system groups,
  // which puts "Two" last.
  EXPECT_EQ(manager.Load(), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"MA", "Mine", "Two"}));
  ASSERT_NE(manager.FindGroup("empty"), nullptr);
  EXPECT_EQ(manager.FindGroup("trend")->count, 2u);
  // Three indicators take positions 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(manager.IndexAt(3), nullptr);
  EXPECT_EQ(manager.FindIndex("mine"), manager.IndexAt(1));

  ASSERT_EQ(manager.Save(), 1);
  // The system file gains the group "Own", which only the user store had, without entries. Both
  // files list the same three groups, and flag 8 alone decides which file an indicator goes to.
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
    // Minimum, maximum and default are all zero, which is within range, so the reader accepts
    // these parameters.
    CZtIndexParam p{};
    std::snprintf(p.name, sizeof p.name, "P%d", i);
    many.AddParam(p);
  }
  StoreBytes user;
  user.Group("G").Index(many);
  // Seventeen parameters on disk, the last a duplicate of the first: the
  // count field says 17 and one more record follows.
  std::vector<BYTE>& b = user.bytes;
  // Counted back from the end of the entry: flags, help length (the help is empty), the four bytes
  // of X:C; and the formula length, then sixteen parameters, then the count itself. A formula of
  // another length or a help text would shift this.
  const size_t countAt = b.size() - 4 - 4 - 4 - 4 - 16 * sizeof(CZtIndexParam) - 4;
  // The count is little-endian, so changing its lowest byte turns 16 into 17.
  b[countAt] = 17;
  CZtIndexParam extra{};
  std::strcpy(extra.name, "P0");
  // Goes right behind the sixteenth parameter and before the formula length, where the reader now
  // expects one more.
  b.insert(b.begin() + static_cast<long>(countAt + 4 + 16 * sizeof(CZtIndexParam)),
           reinterpret_cast<BYTE*>(&extra), reinterpret_cast<BYTE*>(&extra) + sizeof extra);
  // "Broken" is well formed as an entry but its formula does not compile. "After" shows that
  // reading goes on behind it.
  user.Index("Broken", "X:MA(C,;").Index("After", "Y:O;").End();
  WriteStores(StoreBytes().Group("G").End(), user);

  // A formula that fails to compile does not make the load fail; it brings up a hint instead of an
  // error.
  EXPECT_EQ(manager.Load(), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Many", "After"}));
  // Seventeen were read, but AddParam drops the second "P0".
  EXPECT_EQ(manager.FindIndex("Many")->paramCount, 16);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(store_msg::kCaptionHint) + "|" + store_msg::kSomeNotImported);

  // The entry that did not compile is written back as it was.
  ASSERT_EQ(manager.Save(), 1);
  CZtIndexGroup* groups = nullptr;
  const std::vector<BYTE> saved = ReadPlain(kUserPath);
  // Parsing the saved file again makes the same entry fail again, which shows that its bytes went
  // through the save. It counts in `kept` and not in `count`.
  const StoreReadResult read = ParseStore(saved.data(), saved.size(), groups);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.failedEntries, 1);
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->kept.size(), 1u);
  EXPECT_EQ(groups->count, 2u);
  delete groups;
}

// With no groups, a plain store is 7 bytes of magic and 4 of version, 11 in all.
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
  // The bytes end with the flags of "Cut", four of them. Dropping three leaves one, so the entry
  // cannot be read whole and only "Kept" remains.
  user.bytes.resize(user.bytes.size() - 3);
  WriteStores(StoreBytes().Group("G").End(), user);
  const std::vector<BYTE> original = ReadPlain(kUserPath);
  // The load reports failure and still keeps the entries before the cut.
  EXPECT_EQ(manager.Load(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Kept"}));
  EXPECT_EQ(boxes, (std::vector<std::string>{std::string(store_msg::kCaptionError) + "|" +
                                             store_msg::kUserStoreUnreadable}));

  ASSERT_EQ(manager.Save(), 1);
  // "Cut" is gone from memory and so from the new file; the backup is the only place that still
  // has its bytes.
  EXPECT_EQ(ReadPlain("..\\user\\ztindexu.dat.bak"), original);
  ASSERT_EQ(boxes.size(), 2u);
  // The first save replaced the damaged file with a whole one, so there is nothing left to set
  // aside or to warn about.
  ASSERT_EQ(manager.Save(), 1);
  EXPECT_EQ(boxes.size(), 2u) << "warned once";
}

TEST_F(IndexStore, ACutUserStoreIsReportedAtLoadKeepsWhatCameBeforeAndSparesAnIntactBackup) {
  StoreBytes user;
  user.Group("G").Index("One", "X:C;").Index("Two", "Y:O;").End().Group("H").Index("Three", "Z:H;").End();
  user.Group("Last").End();  // a cut of one block ends inside this group's name
  // The plain length from the magic to the last byte of "One", which the table turns into a cut
  // position in the enciphered file.
  const size_t afterOne = StoreBytes().Group("G").Index("One", "X:C;").bytes.size();
  WriteStores(StoreBytes().Group("G").End(), user);
  std::vector<BYTE> whole;
  ASSERT_TRUE(ReadWholeFile(kUserPath, 1 << 20, whole));
  const std::string unreadable = std::string(store_msg::kCaptionError) + "|" + store_msg::kUserStoreUnreadable;
  // The cuts lose the last block, keep only the blocks up to the end of "One", or leave less than
  // a header. The second is rounded up to whole blocks: a length of 85 keeps 88 bytes, so a few
  // bytes of "Two" may remain, too few to make an entry.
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
    (void)DeleteFileA("..\\user\\ztindexu.dat.bak");  // may be absent
    (void)DeleteFileA("..\\user\\ztindexu.dat.bak2");  // may be absent
    // The undamaged file plays the older backup. It is worth more than the cut one, so the save
    // must use the second backup name and leave this one alone.
    if (c.intactBackup) ASSERT_TRUE(ReplaceFileContents("..\\user\\ztindexu.dat.bak", whole.data(), whole.size()));
    const std::vector<BYTE> cut(whole.begin(), whole.begin() + static_cast<long>(c.keptBytes));
    ASSERT_TRUE(ReplaceFileContents(kUserPath, cut.data(), cut.size()));
    boxes.clear();
    // A new manager for each case, so that no groups and no memory of an earlier backup carry
    // over.
    CZtIndexManager store;
    EXPECT_EQ(store.Load(), 0) << c.keptBytes;
    EXPECT_EQ(boxes, std::vector<std::string>{unreadable}) << "once, at load: " << c.keptBytes;
    std::vector<std::string> names;
    for (int i = 0; CZtIndex* index = store.IndexAt(i); ++i) names.push_back(index->name);
    EXPECT_EQ(names, c.names) << c.keptBytes;

    // Saving succeeds even when nothing could be loaded, as in the case cut inside the header.
    ASSERT_EQ(store.Save(), 1);
    std::vector<BYTE> backup;
    ASSERT_TRUE(ReadWholeFile(c.intactBackup ? "..\\user\\ztindexu.dat.bak2" : "..\\user\\ztindexu.dat.bak", 1 << 20,
                              backup));
    // Compared as enciphered bytes: the backup is an exact copy of the damaged file and not a
    // store written anew.
    EXPECT_EQ(backup, cut) << c.keptBytes;
    if (c.intactBackup) {
      ASSERT_TRUE(ReadWholeFile("..\\user\\ztindexu.dat.bak", 1 << 20, backup));
      EXPECT_EQ(backup, whole) << "the intact copy is kept: " << c.keptBytes;
    }
  }
}

// One 8-byte block of the enciphered user store zero-filled, at each position
// in turn: the load either reports the store as damaged, keeping what came
// before, and the next save sets the file aside first; or what it loaded is
// exactly what the file held. Never a garbled name or value kept unseen.
TEST_F(IndexStore, AZeroFilledBlockAnywhereIsReportedOrChangesNothing) {
  // An entry with a description, parameters and a help text, so that the zeroed block lands in
  // many kinds of field as it moves through the file. The default of 5 lies well inside 1 to 100,
  // so the undamaged file loads without a box.
  CZtIndex mine;
  std::strcpy(mine.name, "Mine");
  std::strcpy(mine.description, "我的指标");
  for (const char* name : {"N", "M"}) {
    CZtIndexParam p{};
    std::strcpy(p.name, name);
    p.minimum = 1;
    p.maximum = 100;
    p.defaultValue = p.current = 5;
    p.fourth = 1;
    mine.AddParam(p);
  }
  mine.SetFormulaText("X:MA(C,N)+M;");
  mine.SetHelpText("用法：N 为周期，M 为偏移。");
  StoreBytes user;
  user.Group("自编指标").Index(mine).Index("Two", "Y:O;").End().Group("其它").End();
  WriteStores(StoreBytes().Group("G").End(), user);
  std::vector<BYTE> whole;
  ASSERT_TRUE(ReadWholeFile(kUserPath, 1 << 20, whole));
  ASSERT_EQ(manager.Load(), 1);
  ASSERT_TRUE(boxes.empty());
  // The yardstick is what an undamaged load writes back. Later loads go through the same
  // WriteStore call, so any difference comes from the damage.
  const std::vector<BYTE> intact = WriteStore(manager.FirstGroup(), false);
  const std::string unreadable = std::string(store_msg::kCaptionError) + "|" + store_msg::kUserStoreUnreadable;
  const char* backupPath = "..\\user\\ztindexu.dat.bak";
  // Blocks are counted from the start of the enciphered file, so the header is damaged in its turn
  // as well.
  for (size_t block = 0; block < whole.size() / 8; ++block) {
    std::vector<BYTE> damaged = whole;
    std::fill(damaged.begin() + static_cast<long>(block * 8), damaged.begin() + static_cast<long>(block * 8 + 8), 0);
    ASSERT_TRUE(ReplaceFileContents(kUserPath, damaged.data(), damaged.size()));
    (void)DeleteFileA(backupPath);  // may be absent
    boxes.clear();
    // Loaded without asserting the result, because either outcome is allowed; the boxes decide
    // which branch applies.
    CZtIndexManager store;
    store.Load();
    // No box means the load took the file as whole. That is acceptable only if the zeroed block
    // held nothing that counts, such as padding behind a name's first zero byte.
    if (boxes.empty()) {
      const std::vector<BYTE> loaded = WriteStore(store.FirstGroup(), false);
      // Both ranges have to reach their ends together, so a store that came back shorter or longer
      // fails as well as one with a changed byte. The position in the message is an offset into
      // the plain bytes.
      const auto differ = std::mismatch(loaded.begin(), loaded.end(), intact.begin(), intact.end());
      EXPECT_TRUE(differ.first == loaded.end() && differ.second == intact.end())
          << "block " << block << " changed the store unseen from plain byte " << (differ.second - intact.begin());
      continue;
    }
    EXPECT_EQ(boxes, std::vector<std::string>{unreadable}) << "block " << block;
    // Where damage was reported, the save must first copy the damaged file as it stands and only
    // then replace it.
    ASSERT_EQ(store.Save(), 1) << "block " << block;
    std::vector<BYTE> backup;
    ASSERT_TRUE(ReadWholeFile(backupPath, 1 << 20, backup)) << "block " << block;
    EXPECT_EQ(backup, damaged) << "block " << block;
  }
}

// An entry written field by field, any bytes allowed.
struct RawEntry {
  // The defaults make an entry that reads whole; a test damages one field and leaves the rest, so
  // a refusal can only come from that field.
  std::string name = "Bad";
  std::string password;
  std::string description = "说明 €";
  // The range runs from 1 to 100, so a minimum of 200 or a default of 101 breaks it.
  std::vector<CZtIndexParam> params = {{"N", 1, 100, 5, 1, 5}};
  std::string formula = "X:MA(C,N);";
  std::string help = "用法：\r\n\t第二行";
  void AppendTo(std::vector<BYTE>& out) const {
    out.push_back(kEntryMarker);
    const std::pair<const std::string*, int> fields[] = {{&name, CZtIndex::kNameSize},
                                                         {&password, CZtIndex::kPasswordSize}};
    for (const auto& [text, size] : fields) {
      std::vector<BYTE> field(static_cast<size_t>(size), 0);
      // Copies by the string's size and not up to its first zero, so bytes behind an embedded zero
      // reach the file. A shorter text is padded with zeros, a longer one is cut to the field.
      std::memcpy(field.data(), text->data(), std::min(text->size(), field.size()));
      AppendBytes(out, field.data(), field.size());
    }
    // The length comes from the text itself and is not limited here: 1024 bytes of description are
    // stored as 1024, one more than the reader accepts.
    AppendU32(out, static_cast<DWORD>(description.size()));
    AppendBytes(out, description.data(), description.size());
    AppendU32(out, static_cast<DWORD>(params.size()));
    AppendBytes(out, params.data(), params.size() * sizeof(CZtIndexParam));
    for (const std::string* text : {&formula, &help}) {
      AppendU32(out, static_cast<DWORD>(text->size()));
      AppendBytes(out, text->data(), text->size());
    }
    // Flags of zero: an entry of the user's store.
    AppendU32(out, 0);
  }
};

// A field holding what no writer stores ends the read there, as a cut does:
// the entries before it are kept and the store reads as incomplete.
TEST(StoreFields, AnImpossibleFieldEndsTheReadAsACutDoes) {
  // A case that breaks inside "Bad" keeps 1, since only "Good" came before it. A broken name of
  // the second group keeps 2, since "Bad" was already read. Bytes behind the zero that ends a name
  // are ignored, so that case keeps all 3.
  const struct {
    const char* what;
    void (*damage)(RawEntry&, std::string& group);
    size_t kept;  // of "Good", "Bad", "After"; all three: the store reads whole
  } cases[] = {
      {"every field as written", [](RawEntry&, std::string&) {}, 3},
      {"a name padded with other bytes", [](RawEntry& e, std::string&) { e.name = std::string("Bad\0\x07\xff", 6); },
       3},
      {"a control byte in the group name", [](RawEntry&, std::string& g) { g = "Grp\x01"; }, 2},
      {"a control byte in the name", [](RawEntry& e, std::string&) { e.name = "Ba\x1b"; }, 1},
      {"a name ending in a lead byte", [](RawEntry& e, std::string&) { e.name = "Bad\xb0"; }, 1},
      {"a lone 0xFF in the password", [](RawEntry& e, std::string&) { e.password = "\xff"; }, 1},
      {"a description past its room", [](RawEntry& e, std::string&) { e.description.assign(1024, 'a'); }, 1},
      {"a zero byte in the description",
       [](RawEntry& e, std::string&) { e.description = std::string("ab\0c", 4); }, 1},
      {"a parameter name not text", [](RawEntry& e, std::string&) { e.params[0].name[0] = '\x02'; }, 1},
      {"a minimum above the maximum", [](RawEntry& e, std::string&) { e.params[0].minimum = 200; }, 1},
      {"a default outside its range", [](RawEntry& e, std::string&) { e.params[0].defaultValue = 101; }, 1},
      {"a value that is not a number", [](RawEntry& e, std::string&) { e.params[0].fourth = std::nan(""); }, 1},
      {"a control byte in the formula", [](RawEntry& e, std::string&) { e.formula = "X:C;\x7f"; }, 1},
      {"a zero byte in the help", [](RawEntry& e, std::string&) { e.help = std::string("a\0b", 3); }, 1},
  };
  for (const auto& c : cases) {
    RawEntry bad;
    std::string group = "Grp";
    c.damage(bad, group);
    StoreBytes store;
    store.Group("First").Index("Good", "X:C;");
    bad.AppendTo(store.bytes);
    // "After" is well formed and sits in the group behind the damage. It must not turn up unless
    // the whole store reads, because the reader does not look for a place to resume.
    store.End().Group(group.c_str()).Index("After", "Y:O;").End();
    CZtIndexGroup* groups = nullptr;
    const StoreReadResult read = ParseStore(store.bytes.data(), store.bytes.size(), groups);
    // Takes over the list that ParseStore allocated, so it is freed at the end of each case.
    std::unique_ptr<CZtIndexGroup> owned(groups);
    EXPECT_EQ(read.complete, c.kept == 3) << c.what;
    // An impossible field ends the read and is not counted as a formula that failed to compile.
    EXPECT_EQ(read.failedEntries, 0) << c.what;
    std::vector<std::string> names;
    // Walks the chains directly, since no manager is involved here.
    for (const CZtIndexGroup* g = groups; g; g = g->next) {
      for (const CZtIndex* index = g->first; index; index = index->next) names.push_back(index->name);
    }
    const std::vector<std::string> all = {"Good", "Bad", "After"};
    EXPECT_EQ(names, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(c.kept))) << c.what;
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
  // The bytes behind the group's name: one marker and one entry. Appending copies of them builds
  // the large store without writing an indicator each time.
  const std::vector<BYTE> record(store.bytes.begin() + static_cast<long>(head), store.bytes.end());
  // Starts at 1 because the first entry is already there.
  for (DWORD i = 1; i < kEntries; ++i) AppendBytes(store.bytes, record.data(), record.size());
  store.End();
  // The clock covers parsing, one walk along the chain and the delete, so a slow step in any of
  // them would show.
  const DWORD start = GetTickCount();
  CZtIndexGroup* groups = nullptr;
  EXPECT_TRUE(ParseStore(store.bytes.data(), store.bytes.size(), groups).complete);
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(groups->count, kEntries);
  // Counted along the links, independently of the group's own count, to show that the two agree.
  DWORD chain = 0;
  for (const CZtIndex* index = groups->first; index; index = index->next) ++chain;
  EXPECT_EQ(chain, kEntries);
  delete groups;
  // A bound far above the linear load's time and far below the time of
  // walking the chain once per entry.
  EXPECT_LT(GetTickCount() - start, 30000u);
}

TEST_F(IndexStore, MissingSystemStoreLeavesTheUserStoreUnreadButSafe) {
  // Only the user store is written. Without a system store the load stops with one error box and
  // the user's indicators stay out of memory.
  WritePlain(kUserPath, StoreBytes().Group("G").Index("Mine", "X:C;").End().bytes);
  const std::vector<BYTE> original = ReadPlain(kUserPath);
  EXPECT_EQ(manager.Load(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(store_msg::kCaptionError) + "|" + store_msg::kSystemStoreUnreadable);
  CZtIndex target;
  // A name the store lacks gives 0 and leaves the reason in the target indicator.
  EXPECT_EQ(manager.GetIndex("Mine", target), 0);
  EXPECT_STREQ(target.ErrorMessage(), store_msg::kIndexUndefined);
  // Memory holds nothing of the user's at this point, so this save writes a store without "Mine".
  // The backup taken first is what keeps it.
  EXPECT_EQ(manager.Save(), 1);
  EXPECT_EQ(ReadPlain("..\\user\\ztindexu.dat.bak"), original);
}

TEST_F(IndexStore, WrongKeyOrMagicInTheSystemStoreIsReported) {
  // A file that cannot be deciphered and a file that deciphers to the wrong magic have different
  // messages; the test goes through both in this order.
  WritePlain(kSystemStorePath, StoreBytes().bytes, kExportKey);
  EXPECT_EQ(manager.Load(), 0);
  std::vector<BYTE> bad = StoreBytes().bytes;
  // Replaces the 'Z' that opens the magic; the file is then enciphered with the right key.
  bad[0] = 'X';
  WritePlain(kSystemStorePath, bad);
  // A fresh manager, while the boxes of both loads add up in one list.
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
  // Changes what the user store would hold, so the save has something to write.
  manager.FindIndex("Mine")->SetFormulaText("X:O;");
  // The replacement's temporary file cannot be created.
  const platform::testing::RefusedFiles refused({std::string(kUserPath) + ".new"});
  bool reportedOnGui = false;
  // The responder runs on the thread that shows the box, so asking there tells whether the worker
  // handed its report to the GUI thread.
  platform::SetMessageBoxResponder([&](const char* text, const char*, UINT) {
    reportedOnGui = IsGuiThread() && std::string(text) == store_msg::kSaveWriteFailed;
    return IDOK;
  });
  ASSERT_TRUE(manager.SaveAsync());
  // The report must have been shown by the time this returns, since nothing pumps messages between
  // it and the check.
  manager.WaitForSave();
  EXPECT_TRUE(reportedOnGui);
  // The new contents go to a temporary file first, so a failure there leaves the old store
  // untouched.
  EXPECT_EQ(ReadPlain(kUserPath), original);
}

// The system store's folder may be closed to the user: a save that leaves
// the system store as it is does not touch it, and one that must change it
// and cannot still writes the user's store.
TEST_F(IndexStore, ASystemStoreThatCannotBeWrittenDoesNotCostTheUserStore) {
  WriteStores(StoreBytes().Group("G").Index("MA", "M:MA(C,5);", kIndexSystem).End(),
              StoreBytes().Group("G").Index("Mine", "X:C;").End());
  ASSERT_EQ(manager.Load(), 1);
  const std::vector<BYTE> system = ReadPlain(kSystemStorePath);
  // Refusing the temporary file stands in for a folder the user may not write to.
  const platform::testing::RefusedFiles refused({std::string(kSystemStorePath) + ".new"});
  manager.FindIndex("Mine")->SetFormulaText("X:O;");
  // Only a user indicator changed, so the system store's contents stay the same. The save succeeds
  // because it does not try to write that file.
  EXPECT_EQ(manager.Save(), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadPlain(kUserPath), StoreBytes().Group("G").Index(*manager.FindIndex("Mine")).End().bytes);

  // A new group has to appear in both files, so this time the system store must change, and its
  // write fails.
  auto* added = new CZtIndexGroup("New");
  manager.AddGroup(added);
  added->AddIndex(new CZtIndex);
  std::strcpy(added->first->name, "Two");
  // The result is 0 and there is one error box, yet the user store below holds the new group and
  // its indicator. The failure of one file must not stop the other.
  EXPECT_EQ(manager.Save(), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{std::string(store_msg::kCaptionError) + "|" + store_msg::kSaveWriteFailed});
  EXPECT_EQ(ReadPlain(kUserPath), StoreBytes()
                                      .Group("G")
                                      .Index(*manager.FindIndex("Mine"))
                                      .End()
                                      .Group("New")
                                      .Index(*manager.FindIndex("Two"))
                                      .End()
                                      .bytes);
  // The refused write left the system store as it was, without the new group.
  EXPECT_EQ(ReadPlain(kSystemStorePath), system);
}

TEST_F(IndexStore, AReportArrivingAfterItsManagerIsGoneFindsNothingToShow) {
  WriteStores(StoreBytes().Group("G").End(), StoreBytes().Group("G").Index("Mine", "X:C;").End());
  // Makes the save fail, so that the worker has an error to report.
  const platform::testing::RefusedFiles refused({std::string(kUserPath) + ".new"});
  {
    CZtIndexManager gone;
    ASSERT_EQ(gone.Load(), 1);
    gone.FindIndex("Mine")->SetFormulaText("X:O;");
    ASSERT_TRUE(gone.SaveAsync());
  }  // waits for the worker, whose report is still on its way to the GUI thread
  // Delivers the pending report after its manager was destroyed. It must notice that and show
  // nothing, not reach into the dead object.
  EXPECT_TRUE(platform::testing::PumpUntilIdle());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(IndexStore, ASaveWaitsForTheLockHolder) {
  WriteStores(StoreBytes().Group("G").End(), StoreBytes().Group("G").End());
  ASSERT_EQ(manager.Load(), 1);
  // Held across the change and both requests, as a dialog would while it edits the store.
  manager.Lock();
  manager.FirstGroup()->AddIndex(new CZtIndex);
  std::strcpy(manager.FirstGroup()->first->name, "New");
  // The request is accepted at once although the lock is taken; the worker is the one that waits.
  ASSERT_TRUE(manager.SaveAsync());
  // A second request while the first is still waiting is accepted too.
  EXPECT_TRUE(manager.SaveAsync());
  // Still the old file: nothing may be written while the holder could be halfway through a change.
  EXPECT_EQ(ReadPlain(kUserPath), StoreBytes().Group("G").End().bytes);
  // Has to come before the wait, or the worker would never get the lock and the wait would not
  // end.
  manager.Unlock();
  manager.WaitForSave();
  EXPECT_EQ(ReadPlain(kUserPath), StoreBytes().Group("G").Index(*manager.FindIndex("New")).End().bytes);
}

}  // namespace

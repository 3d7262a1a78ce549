// Parameter values per chart period in %siparam.dat.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formula/store/index_manager.h"
#include "formula/store/index_params_file.h"
#include "formula/store/store_messages.h"
#include "formula/store/tests/store_fixture.h"
#include "platform/testing/process/refused_files.h"

namespace {

constexpr char kParamPath[] = "..\\user\\iparam.dat";

// The constructor builds on the tree that StoreTree has already made: it writes a system store
// whose one MACD has 12 for both parameters and loads it into the global manager. In the slot
// tests a 12 therefore comes from the stored definition, while other numbers come from a chart's
// own copy or from the parameter file.
class ParamValues : public kxtest::StoreTree {
 protected:
  ParamValues() {
    WritePlain(kSystemStorePath, kxtest::StoreBytes().Group("G").Index(Macd(12)).End().bytes);
    manager_.Load();
    // Messages raised by the load are dropped, so a test that compares the whole list sees just
    // its own.
    boxes.clear();
  }
  // An indicator "MACD" with parameters SHORT (2-200) and LONG (2-200).
  static const CZtIndex& Macd(double current) {
    // One static object is rewritten by each call and returned by reference, so a caller must
    // Assign it to an index of its own before the next call changes it.
    static CZtIndex index;
    index.Clear();
    std::strcpy(index.name, "MACD");
    index.SetFormulaText("X:C;");
    for (const char* name : {"SHORT", "LONG"}) {
      CZtIndexParam p{};
      std::strcpy(p.name, name);
      p.minimum = 2;
      p.maximum = 200;
      p.defaultValue = p.current = current;
      index.AddParam(p);
    }
    return index;
  }
  static ParamRecord Record(const char* name) {
    std::vector<BYTE> file;
    EXPECT_TRUE(ReadWholeFile(kParamPath, 1 << 20, file));
    size_t end = 0;
    const long at = FindParamRecord(file, name, end);
    ParamRecord record{};
    // A negative position means that no record has the name. The zeroed record is then returned
    // and the expectation below fails, so nothing is copied from outside the buffer.
    if (at >= 0) std::memcpy(&record, file.data() + at, sizeof record);
    EXPECT_GE(at, 0) << name;
    return record;
  }
  // The first parameter's value, read by value: the field is packed, and
  // EXPECT_EQ would bind a reference to it.
  static double FirstValue(const CZtIndex& index) { return index.params[0].current; }
  // The stored definition is found through gIndexManager.
  CZtIndexManager& manager_ = gIndexManager;
  // The manager is global and outlives the test, so it is emptied to keep this definition out of
  // the next one.
  ~ParamValues() override { gIndexManager.Clear(); }
};

TEST_F(ParamValues, SlotSavesKeepOtherSlotsAndLoadsClampAndIgnoreCase) {
  CZtIndex chart;
  chart.Assign(Macd(30));
  chart.SaveParamValues(9);
  // The record was saved as MACD and must be found under "macd" as well.
  ParamRecord record = Record("macd");
  EXPECT_EQ(record.values[0][9], 30);
  EXPECT_EQ(record.values[0][8], 12) << "other slots take the stored definition's values";

  chart.params[0].current = 40;
  // The record now exists, so the slots not being saved come from it: slot 9 keeps the 30 of the
  // first save, and slot 7 still has the 12 it was given then.
  chart.SaveParamValues(8);
  record = Record("MACD");
  EXPECT_EQ(record.values[0][8], 40);
  EXPECT_EQ(record.values[0][9], 30);
  EXPECT_EQ(record.values[0][7], 12);

  CZtIndex lower;
  lower.Assign(Macd(5));
  std::strcpy(lower.name, "macd");
  lower.LoadParamValues(9);
  EXPECT_EQ(FirstValue(lower), 30);

  chart.params[0].current = 500;  // above the maximum
  // Saving slot 0 writes the value to all slots, and without clamping: 500 reaches the file
  // although the maximum is 200. The limits are applied by the load, so reading slot 3 gives 200.
  chart.SaveParamValues(0);
  record = Record("MACD");
  for (int s = 0; s < kParamSlots; ++s) EXPECT_EQ(record.values[0][s], 500) << s;
  lower.LoadParamValues(3);
  EXPECT_EQ(FirstValue(lower), 200);
}

TEST_F(ParamValues, WithoutAFileTheStoredValuesApplyAndWithoutADefinitionTheOwn) {
  CZtIndex chart;
  chart.Assign(Macd(30));
  chart.LoadParamValues(8);
  EXPECT_EQ(FirstValue(chart), 12);

  CZtIndex orphan;
  orphan.Assign(Macd(33));
  std::strcpy(orphan.name, "GONE");
  orphan.LoadParamValues(8);
  EXPECT_EQ(FirstValue(orphan), 33);
  orphan.SaveParamValues(8);
  // Row 1 is LONG, and slot 2 is not the slot that was saved. With no definition for GONE, the
  // remaining slots are filled from the index's own values, so 33 is found here too.
  EXPECT_EQ(Record("GONE").values[1][2], 33);
}

// A file of another version is left alone by a load; a save copies it to the
// first backup name that holds no record (older backups that do are kept),
// says where, and only then replaces it. With no free name it saves nothing.
TEST_F(ParamValues, AFileOfAnotherVersionIsSetAsideWithAWordKeepingOlderBackups) {
  // The first four bytes are the header, here beginning with 2 instead of 1; the four bytes after
  // it are too few for a record.
  const std::vector<BYTE> damaged = {2, 0, 0, 0, 9, 9, 9, 9};
  CZtIndex chart;
  chart.Assign(Macd(30));
  chart.SaveParamValues(0);
  std::vector<BYTE> withRecord;  // a whole file of version 1
  ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, withRecord));
  std::vector<BYTE> recordOfOtherVersion = withRecord;  // still worth keeping
  recordOfOtherVersion[0] = 7;
  // Two bytes do not even fill the four-byte header, so this backup holds no record and its name
  // may be reused.
  const std::vector<BYTE> nothing = {1, 0};
  const std::string backedUp = std::string(store_msg::kCaptionHint) + "|指标参数文件已损坏，保存前已将原文件备份为 ";
  const struct {
    const char* what;
    std::vector<std::vector<BYTE>> older;  // .bak, .bak2 ... before the save
    const char* expectedBackup;            // null: nothing saved
  } cases[] = {
      {"no backup yet", {}, ".bak"},
      {"older backups with records", {withRecord, recordOfOtherVersion}, ".bak3"},
      {"a backup without a record", {withRecord, nothing}, ".bak2"},
      {"every name taken", std::vector<std::vector<BYTE>>(9, withRecord), nullptr},
  };
  for (const auto& c : cases) {
    // The nine names are .bak and .bak2 to .bak9. Each is deleted and then refilled if the case
    // lists contents for it, so backups left by the previous case cannot change which name is
    // free.
    for (int n = 1; n <= 9; ++n) {
      const std::string name = std::string(kParamPath) + ".bak" + (n > 1 ? std::to_string(n) : "");
      (void)DeleteFileA(name.c_str());  // may be absent
      if (n <= static_cast<int>(c.older.size())) {
        ASSERT_TRUE(ReplaceFileContents(name.c_str(), c.older[n - 1].data(), c.older[n - 1].size()));
      }
    }
    ASSERT_TRUE(ReplaceFileContents(kParamPath, damaged.data(), damaged.size()));
    chart.LoadParamValues(8);
    // With no file at all this load would give the definition's 12; a file of another version
    // leaves the chart's own 30 in place.
    EXPECT_EQ(FirstValue(chart), 30) << c.what;
    std::vector<BYTE> file;
    ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, file));
    EXPECT_EQ(file, damaged) << "a load deletes nothing: " << c.what;

    boxes.clear();
    chart.SaveParamValues(8);
    ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, file));
    // When all nine names hold records, the damaged file must stay as it is and one error box
    // names it. The backup checks further down do not apply then.
    if (!c.expectedBackup) {
      EXPECT_EQ(file, damaged) << c.what;
      EXPECT_EQ(boxes, std::vector<std::string>{std::string(store_msg::kCaptionError) +
                                                "|保存指标参数时出现错误：无法备份已损坏的文件 " + kParamPath +
                                                " ，参数未保存。  "});
      continue;
    }
    const std::string backup = std::string(kParamPath) + c.expectedBackup;
    EXPECT_EQ(boxes, std::vector<std::string>{backedUp + backup + " 。  "}) << c.what;
    // Four header bytes plus one record: the new file starts afresh with the chart's record and
    // takes nothing over from the damaged one.
    EXPECT_EQ(file.size(), 4 + kParamRecordSize) << c.what;
    EXPECT_TRUE(IsParamFileVersion1(file)) << c.what;
    ASSERT_TRUE(ReadWholeFile(backup.c_str(), 1 << 20, file));
    EXPECT_EQ(file, damaged) << c.what;
    for (size_t n = 1; n <= c.older.size(); ++n) {
      const std::string name = std::string(kParamPath) + ".bak" + (n > 1 ? std::to_string(n) : "");
      // In the case where .bak2 held no record, that name now holds the damaged file, which was
      // compared above.
      if (name == backup) continue;
      ASSERT_TRUE(ReadWholeFile(name.c_str(), 1 << 20, file));
      EXPECT_EQ(file, c.older[n - 1]) << "an older backup is kept: " << c.what << " " << name;
    }
  }
}

// A save that cannot write (a full disk: the new contents cannot be put
// down beside the old file) keeps the old file and says so.
TEST_F(ParamValues, AFailedWriteKeepsTheOldFileAndIsReported) {
  CZtIndex chart;
  chart.Assign(Macd(30));
  chart.SaveParamValues(0);
  std::vector<BYTE> saved;
  ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, saved));
  // The new contents are first written under the .new name, so refusing it makes the save fail
  // before the old file is touched. The object has to live until the save is done.
  const platform::testing::RefusedFiles refused({std::string(kParamPath) + ".new"});
  chart.params[0].current = 40;
  boxes.clear();
  chart.SaveParamValues(8);
  EXPECT_EQ(boxes, std::vector<std::string>{std::string(store_msg::kCaptionError) +
                                            "|保存指标参数时出现错误：无法写入文件，参数未保存。  "});
  std::vector<BYTE> file;
  ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, file));
  EXPECT_EQ(file, saved);
}

TEST_F(ParamValues, APartialTailIsReplacedByTheAppendedRecord) {
  CZtIndex chart;
  chart.Assign(Macd(30));
  chart.SaveParamValues(0);
  std::vector<BYTE> file;
  ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, file));
  file.resize(file.size() + 100, 0x41);
  ASSERT_TRUE(ReplaceFileContents(kParamPath, file.data(), file.size()));
  std::strcpy(chart.name, "OTHER");
  chart.SaveParamValues(0);
  ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, file));
  // The header plus two whole records: MACD stays, and OTHER begins where the tail began. Had the
  // 100 stray bytes been kept, the file would be that much longer.
  EXPECT_EQ(file.size(), 4 + 2 * kParamRecordSize);
}

TEST_F(ParamValues, AFileThatExistsButCannotBeReadWholeIsNeitherReplacedNorPassedOverInSilence) {
  CZtIndex chart;
  chart.Assign(Macd(30));
  chart.SaveParamValues(0);
  std::vector<BYTE> saved;
  ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, saved));
  const std::string box = std::string(store_msg::kCaptionError) + "|保存指标参数时出现错误：无法读取文件 " +
                          kParamPath + " ，参数未保存。  ";
  const struct {
    const char* what;
    bool directory;  // else the saved file grown past what a load reads
  } cases[] = {{"too large", false}, {"a folder", true}};
  // The order of the cases matters: the folder case deletes the file that the first case needs and
  // puts a folder in its place.
  for (const auto& c : cases) {
    DWORD sizeBefore = 0;
    if (c.directory) {
      ASSERT_TRUE(DeleteFileA(kParamPath));
      ASSERT_TRUE(CreateDirectoryA(kParamPath, nullptr));
    } else {
      const HANDLE file = CreateFileA(kParamPath, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      LONG high = 0;
      // Moving the end to 64 MiB plus 8 bytes (67108872) enlarges the file without rewriting its
      // start, so the saved record can still be compared afterwards.
      ASSERT_EQ(SetFilePointer(file, (64 << 20) + 8, &high, FILE_BEGIN), static_cast<DWORD>((64 << 20) + 8));
      ASSERT_TRUE(SetEndOfFile(file));
      sizeBefore = GetFileSize(file, nullptr);
      // The handle was opened without sharing, so it must be closed before the save; otherwise the
      // save would fail because of this handle and not because of the size.
      CloseHandle(file);
    }
    boxes.clear();
    std::strcpy(chart.name, "OTHER");
    chart.SaveParamValues(8);
    EXPECT_EQ(boxes, std::vector<std::string>{box}) << c.what;
    if (c.directory) {
      EXPECT_NE(GetFileAttributesA(kParamPath) & FILE_ATTRIBUTE_DIRECTORY, 0u) << c.what;
    } else {
      const HANDLE file = CreateFileA(kParamPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      // Just the length of the original file is read back, as the whole is now over 64 MiB; the
      // total size is compared separately.
      std::vector<BYTE> head(saved.size());
      DWORD read = 0;
      EXPECT_TRUE(ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr));
      EXPECT_EQ(GetFileSize(file, nullptr), sizeBefore) << c.what;
      CloseHandle(file);
      EXPECT_EQ(head, saved) << "the record already there is kept";
    }
  }
}

}  // namespace

// An edit that removes, moves, adds or renames parameters, or renames the
// indicator, takes the saved values along by parameter name: a chart then
// loads each parameter's own values, never a neighbour's. Bytes past the
// whole records stay as they were.
TEST_F(ParamValues, SavedValuesFollowTheParametersByNameThroughAnEdit) {
  const auto edited = [](const char* name, std::vector<const char*> params) {
    auto index = std::make_unique<CZtIndex>();
    index->Assign(Macd(12));
    std::strcpy(index->name, name);
    // Resetting the count discards the SHORT and LONG that Assign copied, so the index ends up
    // with the listed parameters in the given order.
    index->paramCount = 0;
    for (const char* param : params) {
      CZtIndexParam p{};
      std::strcpy(p.name, param);
      p.minimum = 2;
      p.maximum = 200;
      // 9 differs from the 12, 30, 40 and 77 used elsewhere in this test, so a loaded 9 shows that
      // nothing was carried over to that parameter.
      p.defaultValue = p.current = 9;
      index->AddParam(p);
    }
    return index;
  };
  // SHORT is saved as 30 and LONG as 40. In the swapped case "long" comes first, so {40, 30} is
  // expected: neither case nor position may matter. MID and FAST have no saved value under their
  // names and stay at 9.
  const struct {
    const char* what;
    const char* name;
    std::vector<const char*> params;
    std::vector<double> loaded;  // day slot, in the edited order
  } cases[] = {
      {"LONG removed", "MACD", {"SHORT"}, {30}},
      {"the two swapped", "MACD", {"long", "SHORT"}, {40, 30}},
      {"one added before", "MACD", {"MID", "SHORT", "LONG"}, {9, 30, 40}},
      {"SHORT renamed", "MACD", {"FAST", "LONG"}, {9, 40}},
      {"the indicator renamed", "MACD2", {"SHORT", "LONG"}, {30, 40}},
  };
  for (const auto& c : cases) {
    (void)DeleteFileA(kParamPath);  // may be absent
    CZtIndex chart;
    chart.Assign(Macd(12));
    chart.params[0].current = 30;
    chart.params[1].current = 40;
    chart.SaveParamValues(0);
    // A stale record of the new name, as a deleted indicator of that name left it.
    CZtIndex stale;
    // If the rename to MACD2 kept this record, its 77 would be loaded in the last case. In the
    // other cases it belongs to another indicator and must survive.
    stale.Assign(Macd(77));
    std::strcpy(stale.name, "MACD2");
    stale.SaveParamValues(0);
    std::vector<BYTE> file;
    ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, file));
    file.insert(file.end(), {0x41, 0x42, 0x43});
    ASSERT_TRUE(ReplaceFileContents(kParamPath, file.data(), file.size()));

    const std::unique_ptr<CZtIndex> after = edited(c.name, c.params);
    // This has to come before the load, which takes its values from the file that this call brings
    // into line with the edited definition.
    FollowParamValues(Macd(12), *after);
    after->LoadParamValues(8);
    for (size_t q = 0; q < c.loaded.size(); ++q) {
      const double value = after->params[q].current;
      EXPECT_EQ(value, c.loaded[q]) << c.what << ": " << after->params[q].name;
    }
    ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, file));
    EXPECT_EQ(std::string(file.end() - 3, file.end()), "ABC") << c.what;
    size_t end = 0;
    // A negative result means not found: a rename moves the record and leaves no copy under the
    // old name.
    if (std::strcmp(c.name, "MACD") != 0) EXPECT_LT(FindParamRecord(file, "MACD", end), 0) << c.what;
    else EXPECT_GE(FindParamRecord(file, "MACD2", end), 0) << c.what << ": another indicator's record stays";
  }
  // The last case renamed MACD to MACD2, so a record of that name is there to be dropped.
  DropParamValues("MACD2");
  std::vector<BYTE> file;
  ASSERT_TRUE(ReadWholeFile(kParamPath, 1 << 20, file));
  size_t end = 0;
  EXPECT_LT(FindParamRecord(file, "MACD2", end), 0);
  EXPECT_TRUE(boxes.empty());
}

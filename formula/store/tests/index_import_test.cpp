// Import and export files (*.pio) against the store.
#include <gtest/gtest.h>

#include "formula/store/export_file.h"
#include "formula/store/index_import.h"
#include "formula/store/store_messages.h"
#include "formula/store/tests/store_fixture.h"

namespace {

// A store with the group "Trend" and one indicator, "MACD". Its formula is X:C; while exported
// indicators get Y:O;, so the formula found after an import tells whether the stored or the
// imported definition won.
class IndexImport : public kxtest::StoreTree {
 protected:
  IndexImport() {
    auto* group = new CZtIndexGroup("Trend");
    group->AddIndex(Make("MACD", "X:C;"));
    manager.AddGroup(group);
  }
  static CZtIndex* Make(const char* name, const char* formula) {
    auto* index = new CZtIndex;
    std::strcpy(index->name, name);
    index->Compile(formula);
    // Set a second time so that the name holds even if compiling resets the fields.
    std::strcpy(index->name, name);
    return index;
  }
  std::vector<BYTE> Export(std::initializer_list<const char*> items) {
    std::vector<BYTE> plain;
    AppendExportHeader(plain);
    for (const char* item : items) {
      // A leading '#' makes the item a group and the rest its name; other items become indicators
      // of the group before them.
      if (item[0] == '#') {
        AppendExportGroup(plain, item + 1);
      } else {
        std::unique_ptr<CZtIndex> index(Make(item, "Y:O;"));
        AppendExportIndex(plain, *index);
      }
    }
    return plain;
  }
  CZtIndexManager manager;
};

TEST_F(IndexImport, GroupsAreFoundOrAddedAndExistingNamesAskInAnyCase) {
  // Only "macd" raises the overwrite question, since "Fresh" is new. That makes two boxes, the
  // question and then the count, which includes the overwritten indicator. The group's count stays
  // 1 because "MACD" was replaced and not added a second time.
  answer = IDYES;
  ASSERT_TRUE(WriteIndexExportFile(nullptr, ".\\a.pio", Export({"#trend", "macd", "#New", "Fresh"})));
  EXPECT_EQ(ImportIndexFile(nullptr, ".\\a.pio", manager), 2);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("macd"), std::string::npos);
  EXPECT_NE(boxes[1].find("2"), std::string::npos);
  EXPECT_STREQ(manager.FindIndex("MACD")->FormulaText(), "Y:O;");
  EXPECT_EQ(manager.FindGroup("Trend")->count, 1u);
  EXPECT_EQ(manager.GroupOf(manager.FindIndex("Fresh")), manager.FindGroup("New"));
}

TEST_F(IndexImport, AFileThatStartsWithAnIndicatorImportsNothing) {
  // "Lone" comes before any group, so there is nowhere to put it; the import ends with 0 although
  // a group follows.
  ASSERT_TRUE(WriteIndexExportFile(nullptr, ".\\b.pio", Export({"Lone", "#G"})));
  EXPECT_EQ(ImportIndexFile(nullptr, ".\\b.pio", manager), 0);
  EXPECT_EQ(manager.FindIndex("Lone"), nullptr);
}

TEST_F(IndexImport, ACutFileReportsTheErrorBeforeTheCountAndBadFilesTheirOwn) {
  std::vector<BYTE> plain = Export({"#G", "One", "Two"});
  // Five bytes off the end break the last entry, "Two", while "One" stays whole. The result is
  // therefore 1, with the error box ahead of the count.
  plain.resize(plain.size() - 5);
  ASSERT_TRUE(WriteIndexExportFile(nullptr, ".\\c.pio", plain));
  EXPECT_EQ(ImportIndexFile(nullptr, ".\\c.pio", manager), 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], std::string(store_msg::kCaptionError) + "|" + store_msg::kImportFailed);

  boxes.clear();
  plain = Export({"#G"});
  // Makes the importer take the file for one of a newer version, which has a message of its own.
  plain[8] = 2;
  ASSERT_TRUE(WriteIndexExportFile(nullptr, ".\\d.pio", plain));
  // Enciphered with the store's key, so it cannot be deciphered as an export file. Both files give
  // -1, unlike a file that opens but yields no indicator, which gives 0.
  WritePlain(".\\e.pio", Export({"#G"}), kStoreKey);
  EXPECT_EQ(ImportIndexFile(nullptr, ".\\d.pio", manager), -1);
  EXPECT_EQ(ImportIndexFile(nullptr, ".\\e.pio", manager), -1);
  EXPECT_EQ(boxes, (std::vector<std::string>{std::string(store_msg::kCaptionError) + "|" + store_msg::kImportBadVersion,
                                             std::string(store_msg::kCaptionError) + "|" + store_msg::kImportFailed}));
}

}  // namespace

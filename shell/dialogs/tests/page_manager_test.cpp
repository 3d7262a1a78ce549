// The page manager: deleting and moving rows in its management use, and the
// choice of name and file in its save-as use.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/input/longest_names.h"
#include "shell/dialogs/page_manager.h"
#include "shell/dialogs/tests/shell_dialog_fixture.h"

namespace {

using namespace shelltest;

// Runs the page manager in its two uses against three rows in the global gPageIndex, each backed
// by a small file. In management use, deletes and moves change the rows at once, while the index
// file and the page menu are brought up to date only if something changed. In save-as use, the
// dialog changes no rows here but returns a name, a path and a row in a PageNameChoice. Questions
// take their replies from answers in order, so a test must queue them before the click that asks.
int gRebuiltWith = -2;

class PageManagerTest : public DialogTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
    MakeRows();
    // The value -2 means the hook was not called; it has to differ from -1, the tag passed after a
    // change.
    gRebuiltWith = -2;
    gRebuildPageMenu = [](int tag) { gRebuiltWith = tag; };
  }
  // Rows A, B, C of files pageA.ppg ... pageC.ppg.
  static void MakeRows() {
    // Starting from zero lets a test call this again to get A, B, C back after rows were moved.
    gPageCount = 0;
    for (const char* name : {"A", "B", "C"}) {
      CPageData& row = gPageIndex[gPageCount++];
      std::memset(&row, 0, sizeof row);
      std::strcpy(row.name, name);
      // The page letter lands at index 16 of the path: the folder part fills 0 to 11 and "page" 12
      // to 15. The move test relies on this to match paths with names.
      std::snprintf(row.path, sizeof row.path, "..\\cfg\\user\\page%s.ppg", name);
      kxtest::WriteBytes(row.path, "x", 1);
    }
  }
  void TearDown() override {
    // The hook and the row count are globals that outlive the test object, so they are reset here.
    gRebuildPageMenu = nullptr;
    gPageCount = 0;
    DialogTest::TearDown();
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < gPageCount; ++i) names.push_back(gPageIndex[i].name);
    return names;
  }
};

TEST_F(PageManagerTest, DeletesAnyPageButTheOpenOne) {
  TPageMngr dialog(nullptr);
  // The open page is given in capitals while the row holds pageA.ppg, so the guard against
  // deleting it has to ignore case.
  dialog.SetManagementUse("..\\CFG\\USER\\PAGEA.PPG");
  dialog.Show();
  EXPECT_EQ(ListTexts(dialog.ListBox1), (std::vector<std::string>{"A", "B", "C"}));

  ClickItem(dialog.ListBox1, 0);
  ClickOn(dialog.Button1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"您不能删除当前正在使用的页面。  "}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));

  boxes.clear();
  // The first question gets No and the second Yes.
  answers = {IDNO, IDYES};
  ClickItem(dialog.ListBox1, 1);
  ClickOn(dialog.Button1);  // No
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(dialog.Changed());
  // The row is not clicked again, so this also relies on B staying selected after the No.
  ClickOn(dialog.Button1);  // Yes
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>(2, "确定删除页面 B 吗？  ")));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(ListTexts(dialog.ListBox1), (std::vector<std::string>{"A", "C"}));
  // Row C has moved up into B's place by now; checking both files shows that the file removed was
  // B's and not that of the row which followed.
  EXPECT_EQ(GetFileAttributesA("..\\cfg\\user\\pageB.ppg"), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA("..\\cfg\\user\\pageC.ppg"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(dialog.Changed());
  EXPECT_TRUE(dialog.Visible());
  // Button1 closes the dialog in save-as use, but a delete in management use must leave it open.
  EXPECT_EQ(dialog.ModalResult, mrNone);
}

TEST_F(PageManagerTest, MovesRowsButNotPastTheEnds) {
  const struct {
    int row;
    // A pointer to member lets the table name a button before the dialog exists, as each pass
    // builds its own dialog.
    TXPButton* TPageMngr::*button;
    std::vector<std::string> names;
    int selected;
    bool changed;
  } cases[] = {
      {0, &TPageMngr::XPButton1, {"A", "B", "C"}, 0, false},
      {2, &TPageMngr::XPButton2, {"A", "B", "C"}, 2, false},
      {1, &TPageMngr::XPButton1, {"B", "A", "C"}, 0, true},
      {1, &TPageMngr::XPButton2, {"A", "C", "B"}, 2, true},
  };
  for (const auto& c : cases) {
    MakeRows();
    TPageMngr dialog(nullptr);
    dialog.SetManagementUse("");
    dialog.Show();
    ClickItem(dialog.ListBox1, c.row);
    ClickOn(dialog.*c.button);
    EXPECT_EQ(Names(), c.names) << c.row;
    EXPECT_EQ(ListTexts(dialog.ListBox1), c.names) << c.row;
    // The selection travels with the row: B moved up from row 1 is selected at 0, moved down at 2.
    // At an end it stays where it was.
    EXPECT_EQ(dialog.ListBox1->ItemIndex(), c.selected) << c.row;
    EXPECT_EQ(dialog.Changed(), c.changed) << c.row;
    // A row moves whole: its path goes with its name.
    for (int i = 0; i < gPageCount; ++i) EXPECT_EQ(gPageIndex[i].path[16], gPageIndex[i].name[0]);
  }
}

TEST_F(PageManagerTest, ManagementWritesTheIndexOnlyAfterAChange) {
  // The pass without a move comes first and leaves A, B, C, so the final order A, C, B comes from
  // the single move of the second pass.
  for (bool move : {false, true}) {
    (void)DeleteFileA("..\\cfg\\user\\ztpage.idx");  // may be absent
    gRebuiltWith = -2;
    RunScripted({[&] {
                  auto* dialog = logintest::Top<TPageMngr>();
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_EQ(dialog->Button1->Caption(), "删除");
                  EXPECT_FALSE(dialog->Edit1->Enabled());
                  if (move) {
                    ClickItem(dialog->ListBox1, 2);
                    ClickOn(dialog->XPButton1);
                  }
                  // Button2 only closes the dialog. It does not undo the move, as the names
                  // checked at the end show.
                  ClickOn(dialog->Button2);
                }},
                [] {
                  RunPageManager("");
                  return 0;
                });
    EXPECT_EQ(GetFileAttributesA("..\\cfg\\user\\ztpage.idx") != INVALID_FILE_ATTRIBUTES, move);
    EXPECT_EQ(gRebuiltWith, move ? -1 : -2);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(PageManagerTest, SaveAsChoosesNameAndFile) {
  const struct {
    int row;  // -1: none selected
    // Blanks around the typed name are dropped: "   " counts as no name, and "B " is the same as
    // B, so it asks the plain overwrite question.
    const char* typed;
    int answer;
    bool closes;
    const char* name;
    // An empty path means a new file is to be made. The path of the selected row is returned only
    // after a Yes, even when the typed name differs from the row's.
    const char* path;
    const char* box;
  } cases[] = {
      {-1, "", 0, false, "", "", "请指定页面文件的名称。  "},
      {-1, "   ", 0, false, "", "", "请指定页面文件的名称。  "},
      {-1, "New", 0, true, "New", "", nullptr},
      {-1, " New ", 0, true, "New", "", nullptr},
      {1, "B ", IDYES, true, "B", "..\\cfg\\user\\pageB.ppg", "确定要覆盖页面 B 吗？  "},
      {1, "New", IDYES, true, "New", "..\\cfg\\user\\pageB.ppg", "点击“是”覆盖已有页面 B ，点击“否”创建新页面文件。  "},
      {1, "New", IDNO, true, "New", "", "点击“是”覆盖已有页面 B ，点击“否”创建新页面文件。  "},
      {1, "B", IDYES, true, "B", "..\\cfg\\user\\pageB.ppg", "确定要覆盖页面 B 吗？  "},
      {1, "B", IDNO, false, "", "", "确定要覆盖页面 B 吗？  "},
  };
  for (const auto& c : cases) {
    boxes.clear();
    // Assigned rather than appended, because cases that show no box leave their answer unused and
    // it would otherwise reach the next case.
    answers = {c.answer};
    PageNameChoice choice;
    bool chosen = false;
    RunScripted({[&] {
                   auto* dialog = logintest::Top<TPageMngr>();
                   ASSERT_NE(dialog, nullptr);
                   EXPECT_FALSE(dialog->XPButton1->Visible());
                   if (c.row >= 0) ClickItem(dialog->ListBox1, c.row);
                   TypeInto(dialog->Edit1, c.typed);
                   ClickOn(dialog->Button1);
                   EXPECT_EQ(dialog->ModalResult, c.closes ? mrOk : mrNone) << c.typed;
                   // A refused choice leaves the dialog open, and the modal call returns only once
                   // it is closed.
                   if (!c.closes) ClickOn(dialog->Button2);
                 }},
                 [&] {
                   chosen = ChoosePageNameInManager(choice);
                   return 0;
                 });
    EXPECT_EQ(chosen, c.closes) << c.typed;
    EXPECT_EQ(BoxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.typed;
    if (!c.closes) continue;
    EXPECT_STREQ(choice.page.name, c.name);
    EXPECT_STREQ(choice.page.path, c.path);
    // The row is reported even when No chose a new file, so a caller must look at the path, not
    // the row, to tell whether to overwrite.
    EXPECT_EQ(choice.row, c.row);
  }
}

// The longest names the name box takes, typed: the character past its bytes
// is refused whole, the name chosen is the name typed, and a page of that
// name is listed whole and named whole in the question before it is deleted.
TEST_F(PageManagerTest, TheLongestPageNamesAreKeptWhole) {
  for (const auto& name : platform::testing::LongestNames(kPageNameEditLength)) {
    PageNameChoice choice;
    std::string typed;
    RunScripted({[&] {
                   auto* dialog = logintest::Top<TPageMngr>();
                   ASSERT_NE(dialog, nullptr);
                   TypeInto(dialog->Edit1, name.typed.c_str());
                   // Read before the click, since Button1 accepts the name and closes the dialog.
                   typed = dialog->Edit1->Text().c_str();
                   ClickOn(dialog->Button1);
                 }},
                [&] { return ChoosePageNameInManager(choice) ? 1 : 0; });
    EXPECT_EQ(typed, name.kept);
    EXPECT_EQ(std::string(choice.page.name), name.kept);

    // Row 2 takes the long name because row 0 is the open page, whose deletion would be refused
    // without the question being asked.
    std::strcpy(gPageIndex[2].name, choice.page.name);
    boxes.clear();
    // No keeps the row in the index, so the next name can be put in the same place.
    answers = {IDNO};
    TPageMngr dialog(nullptr);
    dialog.SetManagementUse("..\\cfg\\user\\pageA.ppg");
    dialog.Show();
    const std::vector<std::string> listed = ListTexts(dialog.ListBox1);
    ClickItem(dialog.ListBox1, 2);
    ClickOn(dialog.Button1);
    EXPECT_EQ(listed, (std::vector<std::string>{"A", "B", name.kept}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"确定删除页面 " + name.kept + " 吗？  "});
  }
}

}  // namespace

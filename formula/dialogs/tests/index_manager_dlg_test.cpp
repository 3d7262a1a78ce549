// The indicator manager dialog over gIndexManager: groups, deletion,
// passwords, import and export, and saving after Cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "formula/store/export_file.h"
#include "formula/dialogs/index_editor_dlg.h"
#include "formula/store/index_import.h"
#include "formula/dialogs/index_manager_dlg.h"
#include "formula/dialogs/input_text_dlg.h"
#include "formula/dialogs/tests/modal_steps.h"
#include "formula/store/tests/store_fixture.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/input/longest_names.h"
#include "platform/testing/pictures/window_shot.h"

namespace {

namespace drive = platform::testing;
using kxtest::ModalSteps;
using kxtest::Top;

// Fills the global store with two groups before each test, so a dialog must be built after the
// groups it is to show. The helpers look things up by name, and the prompts are answered by
// ModalSteps.
class IndexManagerDlg : public kxtest::StoreTree {
 protected:
  IndexManagerDlg() {
    AddGroup("趋势", {{"MA", ""}, {"MACD", ""}, {"EXPMA", ""}});
    AddGroup("量", {{"K", ""}, {"VOL", ""}, {"OBV", ""}});
  }
  ~IndexManagerDlg() override {
    // The store and the file dialog responder are global; both are reset so that nothing reaches
    // the next test.
    gIndexManager.Clear();
    platform::SetFileDialogResponder(nullptr);
  }
  // Takes pairs of name and password; the new group and indicators are handed to the store, which
  // the destructor clears.
  static void AddGroup(const char* name, std::vector<std::pair<const char*, const char*>> indexes) {
    auto* group = new CZtIndexGroup(name);
    for (const auto& [indexName, password] : indexes) {
      auto* index = new CZtIndex;
      index->Compile("X:C;");
      std::strcpy(index->name, indexName);
      std::strcpy(index->password, password);
      // The password counts as set through this flag, so an empty one leaves the indicator open.
      if (*password) index->flags |= kIndexHasPassword;
      group->AddIndex(index);
    }
    gIndexManager.AddGroup(group);
  }
  // Follows the group's linked list, so the order is that of the store. The group must exist, as
  // the result of FindGroup is not checked.
  static std::vector<std::string> Names(const char* group) {
    std::vector<std::string> names;
    for (CZtIndex* index = gIndexManager.FindGroup(group)->first; index; index = index->next)
      names.push_back(index->name);
    return names;
  }
  // Walks the whole tree, groups and indicators alike, and returns the first node with exactly
  // this text, or null.
  static TTreeNode* Node(TIndexManagerDlg& dialog, const char* text) {
    for (TTreeNode* node = dialog.TreeView1->Items()->GetFirstNode(); node; node = node->GetNext())
      if (node->Text() == text) return node;
    return nullptr;
  }
  // Answers each password prompt in turn (null cancels), ticking the box
  // when asked; counts the prompts.
  ModalSteps::Step Password(const char* entry, bool tick = false) {
    // The step captures the fixture to count prompts. It returns false, with nothing counted,
    // while no prompt is on top.
    return [this, entry, tick] {
      auto* input = Top<TInputTextDlg>();
      if (!input) return false;
      ++prompts;
      input->Edit1->SetText(entry ? entry : "");
      input->CheckBox1->SetChecked(tick);
      // A null entry closes the prompt as Cancel would.
      input->ModalResult = entry ? mrOk : mrCancel;
      return true;
    };
  }
  void SaveTo(const std::string& hostPath) {
    // The path is captured by value because the responder is called after SaveTo has returned.
    platform::SetFileDialogResponder([hostPath](const platform::FileDialogRequest&) {
      return platform::FileDialogAnswer{hostPath, 0};
    });
  }
  int prompts = 0;
};

// The group is deleted through one of its indicators, whose parent group is meant. Its three
// indicators keep their order in "其它", which is created at the end of the list and also takes over
// the kept record.
TEST_F(IndexManagerDlg, DeletingAGroupMovesItsIndicatorsIntoOtherWhichStays) {
  gIndexManager.FindGroup("趋势")->kept.push_back({{1, 2, 3}, 0});
  TIndexManagerDlg dialog(0, nullptr);
  answer = IDYES;
  dialog.TreeView1->SetSelected(Node(dialog, "MACD"));
  dialog.DeleteGroupClick();
  EXPECT_EQ(gIndexManager.FindGroup("趋势"), nullptr);
  CZtIndexGroup* other = gIndexManager.FindGroup("其它");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->next, nullptr);
  EXPECT_EQ(Names("其它"), (std::vector<std::string>{"MA", "MACD", "EXPMA"}));
  EXPECT_EQ(other->count, 3u);
  EXPECT_EQ(other->kept.size(), 1u);
  EXPECT_EQ(Node(dialog, "MACD")->Parent(), Node(dialog, "其它"));
  EXPECT_TRUE(dialog.Changed());

  // Emptied so that the refusal is the only box left to compare.
  boxes.clear();
  dialog.TreeView1->SetSelected(Node(dialog, "其它"));
  dialog.DeleteGroupClick();
  EXPECT_EQ(boxes, std::vector<std::string>{"错误|分组“其它”不可删除。  "});
  EXPECT_NE(gIndexManager.FindGroup("其它"), nullptr);
}

TEST_F(IndexManagerDlg, KAndVolAreUndeletableWhileTheRestOfASelectionGoes) {
  TIndexManagerDlg dialog(0, nullptr);
  dialog.Show();  // the list's selection lives in its window
  dialog.TabControl1->SetTabIndex(1);
  dialog.TabControl1Change();
  TListBox* list = dialog.ListBox1;
  for (int i = 0; i < list->Count(); ++i) {
    const std::string text = list->Items()->Get(i).c_str();
    // The blank after the name matters here too: without it "MA" could not be told from "MACD",
    // nor "K" from a longer name starting with K.
    list->SetSelected(i, text.rfind("K ", 0) == 0 || text.rfind("MACD ", 0) == 0 || text.rfind("OBV ", 0) == 0);
  }
  answer = IDYES;
  dialog.Button3Click();
  // The question is asked once for the whole selection, then K is refused on its own while MACD
  // and OBV go.
  EXPECT_EQ(boxes, (std::vector<std::string>{"确认|确实要删除选中的指标吗？  ", "提示|指标 K 不可删除。  "}));
  EXPECT_EQ(Names("趋势"), (std::vector<std::string>{"MA", "EXPMA"}));
  EXPECT_EQ(gIndexManager.FindGroup("趋势")->count, 2u);
  EXPECT_EQ(Names("量"), (std::vector<std::string>{"K", "VOL"}));
  // Six indicators less the two deleted ones leave four.
  EXPECT_EQ(list->Count(), 4);
  EXPECT_EQ(Node(dialog, "OBV"), nullptr);
}

// The first click takes two prompts: "wrong" is turned down, "ABC" passes for "abc" because letter
// case is ignored, and the editor opens. The second click asks again, so a password once given is
// not remembered, and Cancel ends it without an editor.
TEST_F(IndexManagerDlg, AProtectedIndicatorIsEditedOnlyWithItsPassword) {
  AddGroup("私有", {{"P1", "abc"}});
  TIndexManagerDlg dialog(0, nullptr);
  dialog.TreeView1->SetSelected(Node(dialog, "P1"));
  bool edited = false;
  ModalSteps steps({Password("wrong"), Password("ABC"), [&] {
                      auto* editor = Top<TIndexEditorDlg>();
                      if (!editor) return false;
                      edited = true;
                      editor->RichEdit1->SetText("Y:O;");
                      editor->Button1Click();
                      return true;
                    },
                    Password(nullptr)});
  steps.Run([&] {
    dialog.Button2Click();
    dialog.Button2Click();
    return 0;
  });
  EXPECT_EQ(prompts, 3);
  EXPECT_TRUE(edited);
  EXPECT_STREQ(gIndexManager.FindIndex("P1")->FormulaText(), "Y:O;");
  // The stored spelling stays; the "ABC" typed at the prompt does not replace it.
  EXPECT_STREQ(gIndexManager.FindIndex("P1")->password, "abc");
}

// The ticked box carries the first answer on to the other indicators: "pw" opens P1 and P3, and P2
// with "PW" as well, so three are exported after one prompt.
TEST_F(IndexManagerDlg, ExportAsksEachPasswordOnceWhenToldAndImportAsksBeforeOverwriting) {
  AddGroup("私有", {{"P1", "pw"}, {"P2", "PW"}, {"P3", "pw"}});
  TIndexManagerDlg dialog(0, nullptr);
  dialog.TreeView1->SetSelected(Node(dialog, "私有"));
  // The path has no extension; the export adds .pio, as the check for the file below shows.
  SaveTo(Host("bin/mine"));
  ModalSteps ticked({Password("pw", true)});
  ticked.Run([&] {
    dialog.ExportClick();
    return 0;
  });
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(boxes, std::vector<std::string>{"提示|共导出 3 个指标。  "});
  ASSERT_TRUE(std::filesystem::exists(Host("bin/mine.pio")));

  // Renamed in the store, the exported names exist in another letter case.
  for (const char* name : {"P1", "P2", "P3"}) gIndexManager.FindIndex(name)->name[0] = 'p';
  boxes.clear();
  // Answering No to each question gives three confirmations and the closing count, four boxes in
  // all.
  answer = IDNO;
  platform::SetFileDialogResponder([this](const platform::FileDialogRequest& request) {
    EXPECT_EQ(request.title, "指标导入");
    return platform::FileDialogAnswer{Host("bin/mine.pio"), 0};
  });
  dialog.ImportClick();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], "确认|指标 P1 已存在，是否覆盖？  ");
  EXPECT_EQ(boxes[3], "导入完毕|共导入 0 个指标。  ");
  // The lower-case names prove that the refused imports left the store's own indicators in place.
  EXPECT_EQ(Names("私有"), (std::vector<std::string>{"p1", "p2", "p3"}));
}

// A file that is no export of indicators is refused with its box; the store
// is not marked changed and the lists keep the user's selection.
TEST_F(IndexManagerDlg, AFileThatIsNoExportChangesNothing) {
  std::FILE* text = std::fopen(Host("bin/notes.pio").c_str(), "w");
  std::fputs("not an export", text);
  std::fclose(text);
  TIndexManagerDlg dialog(0, nullptr);
  dialog.TabControl1->SetTabIndex(1);
  dialog.TabControl1Change();
  // List items carry the indicator's pointer as their object, which finds the row whatever the
  // sorting or text.
  const int macd = dialog.ListBox1->Items()->IndexOfObject(reinterpret_cast<TObject*>(gIndexManager.FindIndex("MACD")));
  // Row 0 is deselected first, leaving MACD as the row whose selection must survive the failed
  // import.
  dialog.ListBox1->SetSelected(0, false);
  dialog.ListBox1->SetItemIndex(macd);
  dialog.ListBox1->SetSelected(macd, true);
  platform::SetFileDialogResponder([this](const platform::FileDialogRequest&) {
    return platform::FileDialogAnswer{Host("bin/notes.pio"), 0};
  });
  // The box alone would not show that the lists were left as they were, so the changed mark, the
  // focused row and the selection are checked too.
  dialog.ImportClick();
  EXPECT_EQ(boxes, std::vector<std::string>{"错误|导入时出现错误，可能是文件格式不正确。  "});
  EXPECT_FALSE(dialog.Changed());
  EXPECT_EQ(dialog.ListBox1->ItemIndex(), macd);
  EXPECT_TRUE(dialog.ListBox1->Selected(macd));
}

// Overwriting is confirmed before the password is asked. After a wrong answer and a cancelled
// prompt nothing is left to export, and the file must still hold its three bytes, so it may not be
// emptied beforehand.
TEST_F(IndexManagerDlg, ExportingNothingLeavesTheChosenFileAlone) {
  AddGroup("私有", {{"P1", "pw"}});
  std::FILE* old = std::fopen(Host("bin/old.pio").c_str(), "w");
  std::fputs("old", old);
  std::fclose(old);
  TIndexManagerDlg dialog(0, nullptr);
  dialog.TreeView1->SetSelected(Node(dialog, "P1"));
  SaveTo(Host("bin/old.pio"));
  answer = IDYES;
  ModalSteps refused({Password("no"), Password(nullptr)});
  // Two steps answer one export: the wrong password brings the prompt up again.
  refused.Run([&] {
    dialog.ExportClick();
    return 0;
  });
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("确认|文件 ", 0), 0u);
  EXPECT_EQ(boxes[1], "提示|没有导出任何指标。  ");
  EXPECT_EQ(std::filesystem::file_size(Host("bin/old.pio")), 3u);
}

// The longest group names the prompt takes, pasted: the character past its
// bytes is left out whole; the group is listed whole, stored, and found whole
// once the store is read anew.
TEST_F(IndexManagerDlg, TheLongestGroupNamesAreKeptWhole) {
  // One byte of kNameSize goes to the terminating null, so names may be at most kNameSize - 1
  // bytes long.
  for (const auto& name : drive::LongestNames(CZtIndexGroup::kNameSize - 1)) {
    std::string typed;
    {
      // The dialog lives in this inner block so that it is gone before the store it shows is
      // cleared.
      TIndexManagerDlg dialog(0, nullptr);
      ModalSteps steps({[&] {
        auto* input = Top<TInputTextDlg>();
        if (!input) return false;
        input->Edit1->SetText("");
        Clipboard()->SetAsText(name.typed.c_str());
        // Pasting goes through the edit's own length limit, which is what cuts the name; the
        // result is compared with name.kept below.
        input->Edit1->PasteFromClipboard();
        typed = input->Edit1->Text().c_str();
        input->ModalResult = mrOk;
        return true;
      }});
      steps.Run([&] {
        dialog.NewGroupClick();
        return 0;
      });
      EXPECT_NE(Node(dialog, name.kept.c_str()), nullptr) << name.kept;
    }
    EXPECT_EQ(typed, name.kept);
    ASSERT_EQ(gIndexManager.Save(), 1);
    // Clearing first means that the group found after Load can only come from the file.
    gIndexManager.Clear();
    EXPECT_EQ(gIndexManager.Load(), 1);
    EXPECT_NE(gIndexManager.FindGroup(name.kept.c_str()), nullptr) << name.kept;
    TIndexManagerDlg reread(0, nullptr);
    EXPECT_NE(Node(reread, name.kept.c_str()), nullptr) << name.kept;
  }
}

// A tab inside the name is refused. Both names are entered during one NewGroupClick, which asks
// again after its error box instead of giving up.
TEST_F(IndexManagerDlg, AGroupNameTheStoreCouldNotReadBackIsAskedForAgain) {
  TIndexManagerDlg dialog(0, nullptr);
  const auto name = [](const char* text, bool paste) -> ModalSteps::Step {
    return [text, paste] {
      auto* input = Top<TInputTextDlg>();
      if (!input) return false;
      input->Edit1->SetText(paste ? "" : text);
      // The name with the tab arrives through the clipboard, as a user could bring it in; the
      // plain one is set directly.
      if (paste) {
        Clipboard()->SetAsText(text);
        input->Edit1->PasteFromClipboard();
      }
      input->ModalResult = mrOk;
      return true;
    };
  };
  ModalSteps steps({name("复制\t来的", true), name("复制来的", false)});
  steps.Run([&] {
    dialog.NewGroupClick();
    return 0;
  });
  EXPECT_EQ(boxes, std::vector<std::string>{"错误|分组名称中含有无法保存的字符，请修改后再试。  "});
  EXPECT_EQ(gIndexManager.FindGroup("复制\t来的"), nullptr);
  EXPECT_NE(gIndexManager.FindGroup("复制来的"), nullptr);
}

// A group name is kept without blanks at its ends; blanks only name nothing.
TEST_F(IndexManagerDlg, AGroupNameIsKeptWithoutBlanksAtItsEnds) {
  TIndexManagerDlg dialog(0, nullptr);
  const auto name = [](const char* text) -> ModalSteps::Step {
    return [text] {
      auto* input = Top<TInputTextDlg>();
      if (!input) return false;
      input->Edit1->SetText(text);
      input->ModalResult = mrOk;
      return true;
    };
  };
  // The first entry is blank throughout and brings the error box; the second is accepted and loses
  // its outer blanks.
  ModalSteps steps({name("   "), name(" 常用 ")});
  steps.Run([&] {
    dialog.NewGroupClick();
    return 0;
  });
  EXPECT_EQ(boxes, std::vector<std::string>{"错误|请指定指标分组的名称。  "});
  const CZtIndexGroup* made = gIndexManager.FindGroup("常用");
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->name, "常用");
  // The refused entry must not have left a group without a name behind.
  EXPECT_EQ(gIndexManager.FindGroup(""), nullptr);
}

// The steps run inside nested modal loops: the first opens the name prompt from the manager, the
// second answers it, and the third cancels the manager itself.
TEST_F(IndexManagerDlg, CancelAfterAChangeStillSavesTheStore) {
  ModalSteps steps({[] {
                      auto* dialog = Top<TIndexManagerDlg>();
                      if (!dialog) return false;
                      dialog->NewGroupClick();
                      return true;
                    },
                    [] {
                      auto* input = Top<TInputTextDlg>();
                      if (!input) return false;
                      input->Edit1->SetText("新组");
                      input->ModalResult = mrOk;
                      return true;
                    },
                    [] {
                      auto* dialog = Top<TIndexManagerDlg>();
                      // Waits until the new group is in the store, so that Cancel comes after the
                      // change and not before it.
                      if (!dialog || !gIndexManager.FindGroup("新组")) return false;
                      if (const char* dir = std::getenv("KX_SHOT_DIR")) {
                        EXPECT_TRUE(drive::PumpUntilPainted(dialog->Handle()));
                        EXPECT_TRUE(drive::SaveWindowShotPng(dialog->Handle(),
                                                         (std::string(dir) + "/index_manager.png").c_str()));
                      }
                      dialog->Button5->Click();
                      return true;
                    }});
  // The result is still mrCancel, although the new group is saved.
  EXPECT_EQ(steps.Run([] { return RunIndexManagerDlg(nullptr); }), mrCancel);
  // Saving goes on after the dialog has returned, so the file is looked for only once the save has
  // finished.
  gIndexManager.WaitForSave();
  EXPECT_TRUE(std::filesystem::exists(Host("user/ztindexu.dat")));
  // The store in memory still holds the new group; it is emptied so that the last check depends on
  // what was written.
  gIndexManager.Clear();
  gIndexManager.Load();
  EXPECT_NE(gIndexManager.FindGroup("新组"), nullptr);
}

}  // namespace

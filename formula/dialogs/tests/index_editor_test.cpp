// The indicator editor: parameter rows, formula tests and their error
// selection, inserting templates and colours, help, and OK's name checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "formula/dialogs/editor_templates.h"
#include "formula/dialogs/index_editor_dlg.h"
#include "formula/dialogs/index_function_dlg.h"
#include "formula/store/index_manager.h"
#include "formula/dialogs/tests/modal_steps.h"
#include "formula/store/tests/store_fixture.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/pictures/window_shot.h"

namespace {

namespace drive = platform::testing;
using kxtest::ModalSteps;
using kxtest::Top;

// Drives one editor without showing it, unless a test needs its window. Tests that load an
// indicator or need fresh controls build their own editor instead.
class IndexEditor : public kxtest::StoreTree {
 protected:
  // Column 0 is not written; name, minimum, maximum and default go to columns 1 to 4.
  void SetRow(int row, const char* name, const char* minimum, const char* maximum, const char* fallback) {
    const char* cells[] = {name, minimum, maximum, fallback};
    for (int col = 1; col <= 4; ++col) dialog.StringGrid1->SetCells(col, row, cells[col - 1]);
  }
  std::string Result() const { return dialog.StaticText1->Caption().c_str(); }
  TIndexEditorDlg dialog{nullptr};
};

// The first case fills rows 1 and 3 and expects them in rows 1 and 2 with row 3 blank. "N" and "n"
// count as the same name, and in the fourth case the message quotes "5x", not the "1,000" beside
// it.
TEST_F(IndexEditor, ParameterRowsAreCheckedAndCompacted) {
  const struct {
    std::vector<std::vector<const char*>> rows;  // row number, name, min, max, default
    const char* result;
    std::vector<const char*> namesAfter;
  } cases[] = {
      {{{"1", "N1", "1", "100", "5"}, {"3", "周期", "0.5", "2", "1.5"}}, "测试通过。", {"N1", "周期", ""}},
      {{{"1", "N1", "1", "100", "5"}, {"2", "1N", "1", "100", "5"}},
       "参数 2 名称错误。参数名称只能由字母、汉字、数字和下划线组成，并且首字符不能为数字。  ", {"N1", "1N"}},
      {{{"1", "N", "1", "9", "5"}, {"2", "n", "1", "9", "5"}}, "参数 2 名称与已有参数重复，请使用其它名称。  ", {}},
      {{{"1", "N", "1", "100", "5"}, {"2", "M", "1", "1,000", "5x"}}, "参数 2：“5x”不是有效的数值。  ", {}},
      {{{"1", "N", "l00", "100", "5"}}, "参数 1：“l00”不是有效的数值。  ", {}},
      {{{"1", "N", "10", "5", "7"}}, "错误。参数 1 的最小值必须小于等于最大值。  ", {}},
      {{{"1", "N", "1", "10", "20"}}, "错误。参数 1 的缺省值必须介于最小值与最大值之间。  ", {}},
  };
  for (const auto& c : cases) {
    // The dialog is shared by the cases, so rows left by the previous one are blanked first.
    for (int row = 1; row <= kMaxParams; ++row) SetRow(row, "", "", "", "");
    for (const auto& r : c.rows) SetRow(std::atoi(r[0]), r[1], r[2], r[3], r[4]);
    // The formula is valid, so the result can differ between cases through the parameters alone.
    dialog.RichEdit1->SetText("X:C;");
    dialog.TestFormula();
    EXPECT_EQ(Result(), c.result);
    for (size_t i = 0; i < c.namesAfter.size(); ++i)
      EXPECT_EQ(dialog.StringGrid1->Cells(1, static_cast<int>(i) + 1), c.namesAfter[i]) << c.result;
  }
  // The last case failed on its default, and a failed check leaves no parameter in the working
  // indicator.
  EXPECT_EQ(dialog.WorkingIndex().paramCount, 0);
  SetRow(1, "", "", "", "");
  SetRow(2, "", "", "", "");
  // The single parameter moves from row 3 to row 1, and its maximum is written back there in short
  // form, "2.50" as "2.5".
  SetRow(3, "M", "1", "2.50", "2");
  ASSERT_TRUE(dialog.TestFormula());
  EXPECT_EQ(dialog.StringGrid1->Cells(3, 1), "2.5");
  const double current = dialog.WorkingIndex().params[0].current;  // packed: read by value
  // A new parameter has its default as its current value.
  EXPECT_EQ(current, 2.0);
}

// The selection counts characters while a Chinese character takes two bytes. In the second case
// NOSUCH follows 10 characters but 14 bytes, with the line break counted as two, so a byte offset
// would select the wrong text.
TEST_F(IndexEditor, ACompileErrorIsSelectedByCharacter) {
  const struct {
    const char* formula;
    const char* selected;
  } cases[] = {
      {"X:NOSUCH(C);", "NOSUCH"},
      {"中文:C;\r\n长线:NOSUCH(C);", "NOSUCH"},
      {"{注释}\r\n\r\n周期:=5;\r\nY:MA(C,周期)+NOSUCH;", "NOSUCH"},
  };
  for (const auto& c : cases) {
    dialog.RichEdit1->SetText(c.formula);
    EXPECT_FALSE(dialog.TestFormula()) << c.formula;
    EXPECT_EQ(dialog.RichEdit1->SelText(), c.selected) << c.formula;
    EXPECT_EQ(Result(), dialog.WorkingIndex().ErrorMessage());
  }
  // An empty formula is refused with the editor's own message.
  dialog.RichEdit1->SetText("");
  EXPECT_FALSE(dialog.TestFormula());
  EXPECT_EQ(Result(), "指标公式不能为空。");
  // Pictures are taken only when the environment names a folder; the checks above do not depend on
  // it.
  if (const char* dir = std::getenv("KX_SHOT_DIR")) {
    dialog.Edit1->SetText("MYMA");
    dialog.Edit2->SetText("均线示例");
    dialog.StringGrid1->SetCells(1, 1, "N");
    dialog.StringGrid1->SetCells(2, 1, "1");
    dialog.StringGrid1->SetCells(3, 1, "100");
    dialog.StringGrid1->SetCells(4, 1, "5");
    dialog.RichEdit1->SetText("中文:C;\r\nY:MA(C,N)+NOSUCH;");
    dialog.Show();
    dialog.TestFormula();
    // The window must have painted before its picture is taken.
    EXPECT_TRUE(drive::PumpUntilPainted(dialog.Handle()));
    EXPECT_TRUE(drive::SaveWindowShotPng(dialog.Handle(), (std::string(dir) + "/index_editor.png").c_str()));
    dialog.Hide();
  }
}

TEST_F(IndexEditor, PickingMaInsertsItsTemplateAtTheCaretAsOneUndoableEdit) {
  dialog.RichEdit1->SetText("X:;");
  dialog.RichEdit1->SetSelStart(2);
  // Button4Click does not return until the picker closes, so the choice is made by a step that
  // runs while the picker is open. It returns false as long as the picker is not the top dialog.
  ModalSteps steps({[] {
    auto* picker = Top<TIndexFunctionDlg>();
    if (!picker) return false;
    int at = 0;
    // Three bytes are compared, blank included, so that "MACD" is passed over. Without a match the
    // loop ends at Count().
    while (at < picker->ListBox2->Count() && std::strncmp(picker->ListBox2->Items()->Get(at).c_str(), "MA ", 3) != 0)
      ++at;
    picker->ListBox2->SetItemIndex(at);
    picker->ListBox2Click();
    EXPECT_STREQ(picker->SelectedFunc.name, "MA");
    // Setting the result closes the picker as its OK would, and Button4Click goes on to insert the
    // template.
    picker->ModalResult = mrOk;
    return true;
  }});
  steps.Run([&] {
    dialog.Button4Click();
    return 0;
  });
  EXPECT_EQ(dialog.RichEdit1->Text(), "X:MA(,);");
  // The caret stood at 2 and "MA(" adds 3, so it ends at 5, ready for the first argument.
  EXPECT_EQ(dialog.RichEdit1->SelStart(), 5);
  // A single Undo must take back the whole insertion.
  dialog.RichEdit1->Undo();
  EXPECT_EQ(dialog.RichEdit1->Text(), "X:;");
}

// caretBack is how far the caret goes back from the end of the inserted text. "REF(,)" has 6
// characters, and 2 back puts the caret right after the bracket; DRAWTEXT goes back 5 of 14 to the
// same place.
TEST_F(IndexEditor, TemplatesAndColoursTypeTheirText) {
  const struct {
    const char* name;
    const char* text;
    int caretBack;
  } cases[] = {
      {"DRAWTEXT", "DRAWTEXT(,,'')", 5}, {"COLORSTICK", ",COLORSTICK", 0}, {"AND", " AND ", 0},
      {"\"\"", "\"$\"", 2},               {"REFLINE", "REFLINE:;", 1},      {"C", "C", 0},
      {"REF", "REF(,)", 2},               {"IF", "IF(,,)", 3},              {"ABS", "ABS()", 1},
  };
  for (const auto& c : cases) {
    FUNCDEF row{};
    // Names that are not functions, such as the quotes, are looked up in the keyword help instead.
    if (!FindFuncDef(c.name, row))
      for (const FUNCDEF& k : gKeywordHelp)
        if (std::strcmp(k.name, c.name) == 0) row = k;
    const InsertTemplate t = TemplateFor(row);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.caretBack, c.caretBack) << c.name;
  }
  platform::SetColorDialogResponder([](COLORREF* color) {
    *color = RGB(0x12, 0x34, 0xAB);
    return true;
  });
  dialog.RichEdit1->SetText("X:C");
  dialog.RichEdit1->SetSelStart(3);
  dialog.Button5Click();
  EXPECT_EQ(dialog.RichEdit1->Text(), "X:C,COLORAB3412");
  // Typed text takes the place of a selection.
  dialog.RichEdit1->SetText("X:C,COLORRED;");
  dialog.RichEdit1->SetSelStart(3);
  // ",COLORRED" is 9 characters from position 3, so the semicolon after it stays.
  dialog.RichEdit1->SetSelLength(9);
  dialog.Button5Click();
  // The responder is global and would answer later tests too if it were left in place.
  platform::SetColorDialogResponder(nullptr);
  EXPECT_EQ(dialog.RichEdit1->Text(), "X:C,COLORAB3412;");
  dialog.RichEdit1->Undo();
  EXPECT_EQ(dialog.RichEdit1->Text(), "X:C,COLORRED;");
}

// Both clicks reach the shell, but only the second, where the start is made to fail, shows a box.
TEST_F(IndexEditor, HelpOpensTheLocalPageOrSaysTheBrowserFailed) {
  std::vector<std::string> opened;
  bool starts = true;
  platform::SetShellOpenResponder([&](const std::string& target) {
    opened.push_back(target);
    return starts;
  });
  // An empty page is enough, since the test looks at the target that is opened and not at its
  // content.
  std::filesystem::create_directories(Host("cfg"));
  std::FILE* page = std::fopen(Host("cfg/formula_help.htm").c_str(), "w");
  std::fclose(page);
  dialog.Button6Click();
  starts = false;
  dialog.Button6Click();
  platform::SetShellOpenResponder(nullptr);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0].find("formula_help.htm"), std::string::npos);
  EXPECT_EQ(boxes, std::vector<std::string>{"错误|无法启动浏览器。  "});
}

// The system and right flags have no control in the editor, so they can only survive by being
// carried along. After a failed test and a corrected formula, OK must return exactly the flags
// that were loaded, including kind and overlay.
TEST_F(IndexEditor, FailedTestsKeepTheFlagsTheControlsDoNotHold) {
  const DWORD kept = kIndexSystem | kIndexNeedsRight;
  const struct {
    DWORD loaded;
    bool failByOk;  // the failing test is OK's own, else the Test button's
  } cases[] = {{kept, false}, {kept, true}, {kept | 1 | kIndexRelativeOverlay, false}, {kIndexNeedsRight | 2, true}};
  for (const auto& c : cases) {
    CZtIndex stored;
    std::strcpy(stored.name, "SYS");
    ASSERT_TRUE(stored.Compile("X:C;", false));
    stored.flags = c.loaded;
    TIndexEditorDlg editor(nullptr);
    editor.LoadIndex(stored);
    // The sum lacks its second operand, so the formula does not compile.
    editor.RichEdit1->SetText("X:C+;");
    if (c.failByOk) {
      editor.Button1Click();
      // A failed test inside OK keeps the dialog open.
      EXPECT_EQ(editor.ModalResult, mrNone);
    } else {
      EXPECT_FALSE(editor.TestFormula());
    }
    editor.RichEdit1->SetText("X:C;");
    editor.Button1Click();
    ASSERT_EQ(editor.ModalResult, mrOk);
    EXPECT_EQ(editor.WorkingIndex().flags, c.loaded) << std::hex << c.loaded;
  }
}

// Kind 3 selects the second button like kind 1 and is therefore saved as 1. For kinds 0 and 2 the
// overlay box is hidden and clear, yet OK keeps the loaded bit.
TEST_F(IndexEditor, TheLoadedKindPicksItsButtonAndOkKeepsTheRelativeOverlay) {
  const struct {
    DWORD kind;
    int button;  // 1, 2, 3
    DWORD afterOk;  // the other kinds leave the overlay bit as it was
  } cases[] = {{0, 1, kIndexRelativeOverlay},
               {1, 2, 1 | kIndexRelativeOverlay},
               {2, 3, 2 | kIndexRelativeOverlay},
               {3, 2, 1 | kIndexRelativeOverlay}};
  for (const auto& c : cases) {
    CZtIndex stored;
    std::strcpy(stored.name, "KND");
    ASSERT_TRUE(stored.Compile("X:C;", false));
    stored.flags = c.kind | kIndexRelativeOverlay;
    TIndexEditorDlg editor(nullptr);
    editor.LoadIndex(stored);
    TXPRadioButton* const buttons[] = {editor.RadioButton1, editor.RadioButton2, editor.RadioButton3};
    EXPECT_TRUE(buttons[c.button - 1]->Checked()) << c.kind;
    EXPECT_EQ(editor.CheckBox2->Visible(), c.button == 2) << c.kind;
    EXPECT_EQ(editor.CheckBox2->Checked(), c.button == 2) << c.kind;
    editor.Button1Click();
    ASSERT_EQ(editor.ModalResult, mrOk);
    EXPECT_EQ(editor.WorkingIndex().flags & (kIndexKindMask | kIndexRelativeOverlay), c.afterOk) << c.kind;
  }
}

// The password edit shows whether it takes text: button face while the
// password box is clear, the window colour once it is checked.
TEST_F(IndexEditor, ThePasswordEditTakesTheButtonFaceWhileItIsOff) {
  dialog.Show();
  auto shown = [&] {
    EXPECT_TRUE(drive::PumpUntilPainted(dialog.Handle()));
    // The edit is empty, so its middle pixel shows the background colour.
    return drive::GrabWindowShot(dialog.Edit3->Handle()).Pixel(dialog.Edit3->Width() / 2, dialog.Edit3->Height() / 2);
  };
  EXPECT_FALSE(dialog.Edit3->Enabled());
  EXPECT_EQ(shown(), ColorToRGB(clBtnFace));
  dialog.CheckBox1->SetChecked(true);
  // The click handler is what enables the edit; it is called here because the tick is set from
  // code.
  dialog.CheckBox1Click();
  EXPECT_EQ(shown(), ColorToRGB(clWindow));
  dialog.Hide();
}

// The help memo is the help text as the user left it: one emptied there
// is emptied in the indicator, not kept from before.
TEST_F(IndexEditor, OkTakesTheHelpTextAsTheMemoHoldsItEvenEmpty) {
  CZtIndex stored;
  std::strcpy(stored.name, "HLP");
  ASSERT_TRUE(stored.Compile("X:C;", false));
  stored.SetHelpText("旧的用法说明");
  // Both passes load the same stored indicator. The check that the memo starts with the old text
  // also shows that the first OK changed the editor's copy and not the original.
  for (const char* help : {"新的用法说明", ""}) {
    TIndexEditorDlg editor(nullptr);
    editor.LoadIndex(stored);
    ASSERT_EQ(editor.Memo1->Text(), "旧的用法说明");
    editor.Memo1->SetText(help);
    editor.Button1Click();
    ASSERT_EQ(editor.ModalResult, mrOk);
    EXPECT_STREQ(editor.WorkingIndex().HelpText(), help);
  }
}

// The name must be unique without regard to letter case or to blanks at its ends, and a name of
// only blanks or control characters counts as none.
TEST_F(IndexEditor, OkChecksTheNewNameThenCopiesTheControls) {
  auto* group = new CZtIndexGroup("G");
  auto* taken = new CZtIndex;
  std::strcpy(taken->name, "MACD");
  group->AddIndex(taken);
  gIndexManager.AddGroup(group);
  dialog.RichEdit1->SetText("X:C;");
  const struct {
    const char* name;
    const char* box;
  } cases[] = {{"", "错误|请指定指标的名称。  "},
               {"   ", "错误|请指定指标的名称。  "},
               {"\t \x01", "错误|请指定指标的名称。  "},
               {"macd", "错误|指标名称已被占用，请使用其它名称。  "},
               {"MACD ", "错误|指标名称已被占用，请使用其它名称。  "},
               {" macd", "错误|指标名称已被占用，请使用其它名称。  "}};
  for (const auto& c : cases) {
    // Emptied so that the comparison proves exactly one box for each name.
    boxes.clear();
    dialog.Edit1->SetText(c.name);
    dialog.Button1Click();
    EXPECT_EQ(boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(dialog.ModalResult, mrNone);
  }
  dialog.Edit1->SetText("NEW");
  dialog.CheckBox1->SetChecked(true);
  dialog.CheckBox1Click();
  dialog.Edit3->SetText("pw");
  dialog.RadioButton2->SetChecked(true);
  // RadioButton1Click serves the other radio buttons as well, reading which of them is checked.
  dialog.RadioButton1Click();
  dialog.CheckBox2->SetChecked(true);
  // Leaving the second kind hides the overlay box and clears its tick, which is why the flags
  // below hold kind 2 without the overlay bit.
  dialog.RadioButton3->SetChecked(true);
  dialog.RadioButton1Click();
  EXPECT_FALSE(dialog.CheckBox2->Visible());
  EXPECT_FALSE(dialog.CheckBox2->Checked());
  dialog.Button1Click();
  EXPECT_EQ(dialog.ModalResult, mrOk);
  const CZtIndex& made = dialog.WorkingIndex();
  EXPECT_STREQ(made.name, "NEW");
  EXPECT_STREQ(made.password, "pw");
  EXPECT_EQ(made.flags & (kIndexKindMask | kIndexHasPassword | kIndexRelativeOverlay), 2u | kIndexHasPassword);
  // The group leaves the global manager before it is deleted, so the manager keeps no pointer to
  // it.
  gIndexManager.RemoveGroup(group);
  delete group;
}

// A new name is stored without the blanks typed around it, and the edit shows
// what is stored; an existing indicator's name stays as it was stored.
TEST_F(IndexEditor, ANewNameIsStoredWithoutBlanksAtItsEnds) {
  dialog.RichEdit1->SetText("X:C;");
  // The blank inside "指标 一" stays; only the ends are trimmed. The 15-letter name must come through
  // uncut.
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{" LEAD", "LEAD"}, {"MACD2 ", "MACD2"}, {"\t指标 一 ", "指标 一"}, {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"}};
  for (const auto& c : cases) {
    TIndexEditorDlg editor(nullptr);
    editor.RichEdit1->SetText("X:C;");
    editor.Edit1->SetText(c.typed);
    editor.Button1Click();
    ASSERT_EQ(editor.ModalResult, mrOk) << c.typed;
    EXPECT_STREQ(editor.WorkingIndex().name, c.stored);
    EXPECT_EQ(editor.Edit1->Text(), c.stored);
  }
  CZtIndex old;
  // The trailing blank belongs to the stored name, and OK must not trim it once the indicator has
  // been loaded.
  std::strcpy(old.name, "OLD ");
  ASSERT_TRUE(old.Compile("X:C;", false));
  TIndexEditorDlg editor(nullptr);
  editor.LoadIndex(old);
  editor.Button1Click();
  ASSERT_EQ(editor.ModalResult, mrOk);
  EXPECT_STREQ(editor.WorkingIndex().name, "OLD ");
}

}  // namespace

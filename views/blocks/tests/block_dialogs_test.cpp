// The block chooser and the member editor: the code entry's filter, adding,
// removing and moving members, the name check, and creating, changing and
// deleting user blocks (which only user blocks allow).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/xp/tests/control_census.h"
#include "platform/testing/input/longest_names.h"
#include "platform/testing/pictures/window_shot.h"
#include "views/blocks/edt_blk.h"
#include "views/blocks/modi_bk.h"
#include "views/blocks/tests/block_fixture.h"
#include "views/picker/sel_stock_dlg.h"

namespace {

using namespace blocktest;
using shelltest::ListTexts;
using shelltest::RunScripted;
using shelltest::TypeInto;
namespace drive = platform::testing;

// Drives the member editor and the block chooser through their controls and click methods, then
// compares list lines, message boxes, block records and the user blocks file with what is
// expected. Editor-only tests call its methods directly. Where the chooser opens the editor,
// RunScripted gets steps that find the editor on top and work it while NewClick or ModifyClick is
// still running. Blocks come from MakeBlock, from the editor itself or from a blocks file read by
// a rebuilt gBlockGroup. Members are compared by their index in market 0, so 4 means cu01 and 5
// means SR01.
class BlockDialogTest : public BlockTest {};

TEST_F(BlockDialogTest, TheCodeEntryFiltersTheMarketsInstruments) {
  TModiBk editor(nullptr);
  EXPECT_EQ(ListTexts(editor.CandidateList).size(), 6u) << "the whole market first";
  // The rows tell the two ways of matching apart. For "tg", TG01 matches by code and 通过期货 by its
  // first two initials T G, while 通期过货 reads T Q G H and drops out. "t.q" needs T, any slot, then
  // Q, which again only 通过期货 has.
  const struct {
    const char* entry;
    std::vector<std::string> listed;
  } cases[] = {
      {"tg", {"棉花", "通过期货"}},  // code prefix, then initials
      {"ZZ0", {"通过期货", "通期过货"}},
      {"01", {}},  // digits: prefixes only
      {"t.q", {"通过期货"}},
      {"bt", {"白糖"}},
      {"", {"棉花", "通过期货", "通期过货", "豆一", "沪铜", "白糖"}},
  };
  for (const auto& c : cases) {
    // Setting the text is enough to refilter; the test never calls CodeChange itself. The empty
    // last row also shows that the full list comes back after narrower ones.
    editor.CodeEdit->SetText(c.entry);
    EXPECT_EQ(ListTexts(editor.CandidateList), c.listed) << c.entry;
  }
  // "sr" is the code prefix of SR01 alone, and no name has the initials S R in a row, so exactly
  // one candidate is left for Enter to take.
  editor.CodeEdit->SetText("sr");
  editor.CodeEnter();
  EXPECT_EQ(ListTexts(editor.MemberList), std::vector<std::string>{"白糖"}) << "Enter takes a sole candidate";
  EXPECT_EQ(editor.CodeEdit->Text(), "");
}

TEST_F(BlockDialogTest, MembersAreAddedOnceRemovedAndMovedBySelection) {
  TModiBk editor(nullptr);
  editor.MemberList->HandleNeeded();  // selections live in the list's window
  editor.Load(-1);
  EXPECT_EQ(editor.NameEdit->Text(), "新板块");
  editor.AddAll();
  editor.AddAll();
  EXPECT_EQ(editor.Members().size(), 6u) << "a member is never added twice";
  const auto order = [&] {
    std::vector<WORD> out;
    for (const BLOCKMEMBER& m : editor.Members()) out.push_back(m.instrument);
    return out;
  };
  // Clears every line before selecting, because moves carry the selection along and the next step
  // would otherwise act on leftover lines too.
  const auto select = [&](std::vector<int> lines) {
    for (int i = 0; i < editor.MemberList->Count(); ++i) editor.MemberList->SetSelected(i, false);
    for (int i : lines) editor.MemberList->SetSelected(i, true);
  };
  select({0, 1});
  editor.MoveUp();
  EXPECT_EQ(order(), (std::vector<WORD>{0, 1, 2, 3, 4, 5})) << "a run at the top stays";
  select({2, 4});
  editor.MoveUp();
  EXPECT_EQ(order(), (std::vector<WORD>{0, 2, 1, 4, 3, 5}));
  EXPECT_TRUE(editor.MemberList->Selected(1) && editor.MemberList->Selected(3)) << "the selection moves along";
  select({4, 5});
  editor.MoveDown();
  EXPECT_EQ(order(), (std::vector<WORD>{0, 2, 1, 4, 3, 5}));
  select({0});
  editor.MoveDown();
  EXPECT_EQ(order(), (std::vector<WORD>{2, 0, 1, 4, 3, 5}));
  EXPECT_EQ(ListTexts(editor.MemberList).front(), "通期过货");
  select({1, 3});
  editor.RemoveSelected();
  EXPECT_EQ(order(), (std::vector<WORD>{2, 1, 3, 5}));
  editor.RemoveAll();
  EXPECT_TRUE(editor.Members().empty());
}

TEST_F(BlockDialogTest, OkNeedsMembersAndANameNoOtherBlockHas) {
  // The two blocks give both sides of the name check: "Watch" belongs to another block and must
  // clash whatever its case, while "Mine" is the edited block and must not clash with itself.
  MakeBlock(kBlockUser, "Watch", {1});
  BLOCKINFO* mine = MakeBlock(kBlockUser, "Mine", {2});
  TModiBk editor(nullptr);
  editor.Load(mine->blockId);
  EXPECT_EQ(editor.NameEdit->Text(), "Mine");
  editor.RemoveAll();
  editor.OkClick();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNoMembers});
  editor.AddAll();
  editor.NameEdit->SetText("WATCH");
  editor.OkClick();
  // The boxes add up over the test, so the second one belongs to the name check; the size is
  // asserted first because the next lines index into it.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "板块“WATCH”已存在，请使用其它的板块名称。  ");
  EXPECT_EQ(boxes[1].caption, "警告");
  EXPECT_FALSE(editor.Ok());
  editor.NameEdit->SetText("mine");  // its own name in another case is fine
  editor.OkClick();
  EXPECT_TRUE(editor.Ok());
  EXPECT_EQ(editor.ModalResult, mrOk);
  // Members are numbered from 0 in list order, so the last of six carries 5.
  EXPECT_EQ(editor.Members().back().order, 5);
}

// A name the user blocks file cannot hold as the block's own section is
// refused: such a block would vanish at the next start, and the file would
// then never be written again in that run.
TEST_F(BlockDialogTest, ANameTheBlocksFileCannotHoldIsRefused) {
  TModiBk editor(nullptr);
  editor.Load(-1);
  editor.AddAll();
  // One editor serves all rows, so the refused ones stand first, while Ok() is still false from
  // the start. "fileinfo" counts as taken because the blocks file has a [FileInfo] section of its
  // own and section names ignore case.
  const struct {
    const char* typed;
    const char* box;    // null: accepted
    const char* taken;  // the name taken when accepted
  } cases[] = {
      {"", kUnfitBlockName, nullptr},
      {"   ", kUnfitBlockName, nullptr},
      {"a]b", kUnfitBlockName, nullptr},
      {"fileinfo", "板块“fileinfo”已存在，请使用其它的板块名称。  ", nullptr},
      {"  Padded ", nullptr, "Padded"},
      {"註冊", nullptr, "註冊"},  // its second byte is the code of "]"
  };
  for (const auto& c : cases) {
    boxes.clear();
    editor.NameEdit->SetText(c.typed);
    editor.OkClick();
    EXPECT_EQ(BoxTexts(), c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.typed;
    EXPECT_EQ(editor.Ok(), c.box == nullptr) << c.typed;
    if (c.taken) EXPECT_STREQ(editor.Name(), c.taken) << c.typed;
  }
}

// The longest names the name box takes, typed: the character past its bytes
// is refused whole; the new block is listed whole, is its section in the user
// blocks file, and is listed whole again, and offered by the instrument
// picker, once the file is read anew.
TEST_F(BlockDialogTest, TheLongestBlockNamesAreKeptWhole) {
  const std::string file = UserBlocksFile();
  for (const auto& name : drive::LongestNames(kBlockNameSize - 1)) {
    // Looks for one name instead of comparing the whole list, since nothing in the loop removes
    // the blocks made for earlier names.
    const auto listed = [&](TEdtBlk& chooser) {
      const std::vector<std::string> names = ListTexts(chooser.ListBox1);
      return std::find(names.begin(), names.end(), name.kept) != names.end();
    };
    // Declared outside the scope below because the editor that held the text is gone by the time
    // it is checked. That scope also ends the chooser before gBlockGroup is deleted and rebuilt.
    std::string typed;
    {
      TEdtBlk dialog(nullptr, kBlockUser, kBlockUser, 1);
      RunScripted({[&] {
                     // A failed ASSERT inside a step leaves only that lambda, not the test; the
                     // checks after RunScripted still run.
                     auto* editor = logintest::Top<TModiBk>();
                     ASSERT_NE(editor, nullptr);
                     TypeInto(editor->NameEdit, name.typed.c_str());
                     typed = editor->NameEdit->Text().c_str();
                     TypeInto(editor->CodeEdit, "cu");
                     editor->CodeEnter();
                     editor->OkClick();
                   }},
                  [&] {
                    dialog.NewClick();
                    return 0;
                  });
      EXPECT_TRUE(listed(dialog)) << name.kept;
    }
    EXPECT_EQ(typed, name.kept);
    EXPECT_EQ(logintest::Ini(name.kept.c_str(), "I1", file.c_str()), "m0 cu01");
    // A new group has to read its blocks from the file, so finding the name below proves that it
    // survived the writing and not just the stay in memory.
    delete gBlockGroup;
    gBlockGroup = new TBlockGroup;
    TEdtBlk reread(nullptr, kBlockUser, kBlockUser, 1);
    EXPECT_TRUE(listed(reread)) << name.kept;
    TSelStockDlg picker(nullptr, 0, -1);
    picker.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
    const std::vector<std::string> offered = ListTexts(picker.BlockList);
    EXPECT_NE(std::find(offered.begin(), offered.end(), name.kept), offered.end()) << "the picker's blocks";
  }
}

TEST_F(BlockDialogTest, TheChooserListsTheOriginsBetweenEitherWay) {
  MakeBlock(kBlockPreset, "Preset", {0});
  MakeBlock(kBlockUser, "Mine", {1});
  const auto names = [](TEdtBlk& dialog) { return ListTexts(dialog.ListBox1); };
  // The same two origins are passed in either order, so the chooser must treat them as the ends of
  // a range. Only the preset and user blocks are made here; the market and class lines appear
  // without the test's help.
  TEdtBlk all(nullptr, kBlockUser, kBlockMarket, 0);
  TEdtBlk reversed(nullptr, kBlockMarket, kBlockUser, 0);
  EXPECT_EQ(names(all), names(reversed));
  EXPECT_EQ(names(all).size(), 4u) << "market, class, preset and user block";
  EXPECT_EQ(all.Caption(), "选择板块");
  EXPECT_FALSE(all.NewButton->Visible());
  // The last argument 1 selects an editing mode. The market range passed with it is overridden,
  // which is why "Mine" is listed and the preset block is not.
  TEdtBlk editing(nullptr, kBlockMarket, kBlockMarket, 1);
  EXPECT_EQ(names(editing), std::vector<std::string>{"Mine"}) << "editing modes list user blocks only";
  EXPECT_TRUE(editing.DeleteButton->Visible());
  editing.Button1Click();
  EXPECT_TRUE(editing.Chosen());
  EXPECT_EQ(editing.ChosenId(), editing.LineIds()[0]);
}

TEST_F(BlockDialogTest, NewModifyAndDeleteChangeOnlyUserBlocks) {
  BLOCKINFO* preset = MakeBlock(kBlockPreset, "Preset", {0});
  TEdtBlk dialog(nullptr, kBlockUser, kBlockUser, 1);
  EXPECT_TRUE(ListTexts(dialog.ListBox1).empty());
  RunScripted({[] {
                 auto* editor = logintest::Top<TModiBk>();
                 ASSERT_NE(editor, nullptr);
                 editor->NameEdit->SetText("Metals");
                 editor->CodeEdit->SetText("cu");
                 editor->CodeEnter();
                 editor->OkClick();
               }},
              [&] {
                dialog.NewClick();
                return 0;
              });
  ASSERT_EQ(ListTexts(dialog.ListBox1), std::vector<std::string>{"Metals"});
  BLOCKINFO* made = gBlockGroup->FindBlockById(dialog.LineIds()[0]);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->origin, kBlockUser);
  EXPECT_EQ(Members(*made), std::vector<WORD>{4});
  EXPECT_EQ(logintest::Ini("Metals", "I1", UserBlocksFile().c_str()), "m0 cu01") << "the user blocks are written";

  // The block just created is modified without selecting a line first, so the chooser must have it
  // as its current line after NewClick.
  RunScripted({[] {
                 auto* editor = logintest::Top<TModiBk>();
                 ASSERT_NE(editor, nullptr);
                 editor->NameEdit->SetText("Copper");
                 editor->AddAll();
                 editor->OkClick();
               }},
              [&] {
                dialog.ModifyClick();
                return 0;
              });
  EXPECT_EQ(ListTexts(dialog.ListBox1), std::vector<std::string>{"Copper"});
  EXPECT_STREQ(made->name, "Copper");
  // The editor opens with cu01 already a member; AddAll brings in the other five and does not
  // repeat it, hence 6 and not 7.
  EXPECT_EQ(made->memberCount, 6);

  // The answer for the confirmation box is set before the click that raises it. Both clicks ask,
  // so two boxes are expected although only the second deletes.
  answers = {IDNO};
  dialog.DeleteClick();
  EXPECT_TRUE(made->inUse) << "no: nothing deleted";
  answers = {IDYES};
  dialog.DeleteClick();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kConfirmDelete, kConfirmDelete}));
  // The record stays in the table and is only marked as free, so `made` can still be read after
  // the deletion.
  EXPECT_FALSE(made->inUse);
  EXPECT_TRUE(ListTexts(dialog.ListBox1).empty());
  EXPECT_EQ(gBlockGroup->FindLastUserBlockSet()->blockCount, 0);

  TEdtBlk chooser(nullptr, kBlockUser, kBlockPreset, 0);
  chooser.ListBox1->SetItemIndex(0);
  ASSERT_EQ(chooser.LineIds()[0], preset->blockId);
  boxes.clear();
  chooser.DeleteClick();
  chooser.ModifyClick();
  EXPECT_TRUE(preset->inUse);
  EXPECT_TRUE(boxes.empty()) << "a preset block is ignored without a word";
}

// A member line whose instrument is not known in this run (its market not
// loaded, a code gone for now) is not shown in the editor; a change made
// there keeps it in the block's file all the same.
TEST_F(BlockDialogTest, ModifyKeepsTheMemberLinesOfInstrumentsNotKnownNow) {
  const std::string file = UserBlocksFile();
  // I1 names an instrument of the fixture's market and I2 one that is not loaded. The file is
  // written before the group is rebuilt, because the group takes its blocks from it when
  // constructed.
  const std::string text = "[FileInfo]\r\nVersion=1\r\n\r\n[Mine]\r\nI1=m0 cu01\r\nI2=NYMEX CL01\r\n";
  kxtest::WriteBytes(file, text.data(), text.size());
  delete gBlockGroup;
  gBlockGroup = new TBlockGroup;
  TEdtBlk dialog(nullptr, kBlockUser, kBlockUser, 1);
  ASSERT_EQ(ListTexts(dialog.ListBox1), std::vector<std::string>{"Mine"});
  dialog.ListBox1->SetItemIndex(0);
  std::vector<std::string> shown;
  RunScripted({[&] {
                 auto* editor = logintest::Top<TModiBk>();
                 ASSERT_NE(editor, nullptr);
                 shown = ListTexts(editor->MemberList);
                 editor->CodeEdit->SetText("sr");
                 editor->CodeEnter();
                 editor->OkClick();
               }},
              [&] {
                dialog.ModifyClick();
                return 0;
              });
  EXPECT_EQ(shown, std::vector<std::string>{"沪铜"});
  EXPECT_EQ(logintest::Ini("Mine", "I1", file.c_str()), "m0 cu01");
  EXPECT_EQ(logintest::Ini("Mine", "I2", file.c_str()), "NYMEX CL01");
  // The added member goes after the hidden line: I2 keeps its place and text, and SR01 becomes I3.
  EXPECT_EQ(logintest::Ini("Mine", "I3", file.c_str()), "m0 SR01");
}

// Enter in the code entry, typed as the user types it, adds the sole
// candidate and keeps the editor open: it is not the default button's.
TEST_F(BlockDialogTest, EnterInTheCodeEntryAddsTheSoleCandidateAndKeepsTheEditorOpen) {
  BLOCKINFO* mine = MakeBlock(kBlockUser, "Mine", {1});
  TEdtBlk dialog(nullptr, kBlockUser, kBlockUser, 1);
  dialog.ListBox1->SetItemIndex(0);
  std::vector<std::string> membersAfterEnter;
  bool openAfterEnter = false;
  RunScripted({[&] {
                 auto* editor = logintest::Top<TModiBk>();
                 ASSERT_NE(editor, nullptr);
                 TypeInto(editor->CodeEdit, "sr");
                 ASSERT_EQ(ListTexts(editor->CandidateList), std::vector<std::string>{"白糖"});
                 // The key goes to the entry's own window as a real key press, since calling
                 // CodeEnter directly would not show whether the form's default button takes Enter
                 // first.
                 drive::KeyPress(editor->CodeEdit->Handle(), VK_RETURN);
                 EXPECT_TRUE(drive::PumpUntilIdle());
                 membersAfterEnter = ListTexts(editor->MemberList);
                 openAfterEnter = editor->ModalResult == mrNone;
                 EXPECT_EQ(editor->CodeEdit->Text(), "");
                 // The modal call must end for RunScripted to return. If Enter has already closed
                 // the editor, a second OK would hide that, so it is clicked only while the editor
                 // is open.
                 if (openAfterEnter) editor->OkClick();
               }},
              [&] {
                dialog.ModifyClick();
                return 0;
              });
  EXPECT_TRUE(openAfterEnter);
  EXPECT_EQ(membersAfterEnter, (std::vector<std::string>{"通过期货", "白糖"}));
  EXPECT_EQ(Members(*mine), (std::vector<WORD>{1, 5}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BlockDialogTest, NewIsRefusedOnceTheTableHasHeldEveryRecord) {
  const int saved = gBlockCount;
  gBlockCount = kMaxBlocks;  // deleted records still count
  TEdtBlk dialog(nullptr, kBlockUser, kBlockUser, 1);
  dialog.NewClick();
  // Put back before any check, so that a failing ASSERT cannot leave the false count to the
  // teardown and later tests.
  gBlockCount = saved;
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTooManyBlocks});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "错误");
}

TEST_F(BlockDialogTest, Screenshots) {
  MakeBlock(kBlockUser, "Mine", {1, 2});
  TEdtBlk chooser(nullptr, kBlockUser, kBlockUser, 1);
  chooser.Show();
  TModiBk editor(nullptr);
  editor.Load(chooser.LineIds()[0]);
  editor.CodeEdit->SetText("tg");
  editor.Show();
  EXPECT_TRUE(platform::testing::PumpUntilIdle());
  // Without KX_SHOT_DIR the test still shows both windows and lets them paint; only the image
  // files are left out.
  if (const char* dir = std::getenv("KX_SHOT_DIR")) {
    platform::testing::SaveWindowShotPng(chooser.Handle(), (std::string(dir) + "/block_chooser.png").c_str());
    platform::testing::SaveWindowShotPng(editor.Handle(), (std::string(dir) + "/block_member_editor.png").c_str());
  }
}

TEST_F(BlockDialogTest, TheListsAreStyled) {
  TModiBk editor(nullptr);
  // Counts controls by class name, so a plain control in place of a styled one, or one added or
  // lost, changes the result.
  EXPECT_EQ(styled_test::CountControls(&editor),
            (styled_test::ControlCensus{{"TXPButton", 8}, {"TXPComboBox", 1}, {"TXPEdit", 2}, {"TXPListBox", 2}}));
  TEdtBlk chooser(nullptr, kBlockUser, kBlockUser, 1);
  EXPECT_EQ(styled_test::CountControls(&chooser), (styled_test::ControlCensus{{"TXPButton", 5}, {"TXPListBox", 1}}));
}

}  // namespace

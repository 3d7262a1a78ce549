// Rows dragged with the mouse between the two quote lists of a split cell
// in the running frame: appended below the rows, moved within the user
// block, refused by a system block, the user blocks rewritten, and the
// tab closed when the block editor deletes the block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "marketdata/blocks/block_group.h"
#include "marketdata/cache/data_paths.h"
#include "platform/testing/input/drag.h"
#include "platform/testing/pictures/window_shot.h"
#include "shell/entry/block_catalogue.h"
#include "shell/frame/window/service_standins.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/page/multi_view_main.h"
#include "shell/page/tree.h"
#include "shell/view/defaults.h"
#include "shell/view/registry.h"
#include "views/blocks/edt_blk.h"
#include "views/info/sys_msg_dlg.h"
#include "views/install.h"
#include "views/quotelist/report.h"

namespace {

namespace drive = platform::testing;
constexpr int kBoundMs = 20000;

class ListDragTest : public kxtest::FrameServerTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    InstallViews();
    // As the program's entry does before the frame.
    OleInitialize(nullptr);
    gDropSource = gMakeDropSource();
  }
  void TearDown() override {
    FrameServerTest::TearDown();
    gDropSource->Release();
    gDropSource = nullptr;
    OleUninitialize();
    RegisterViewKind(VIEW_KIND_REPORT, nullptr);
  }
  static void LogIn(TClientRight& dialog) {
    for (auto [edit, text] : {std::pair{dialog.Edit1, "trader"}, {dialog.Edit2, "secret"}}) {
      edit->SetFocus();
      edit->SelectAll();
      drive::TypeText(edit->Handle(), text);
      EXPECT_TRUE(drive::PumpUntilIdle());
    }
    drive::Click(dialog.Button1->Handle(), 5, 5);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // The frame with its list split in two; the right one shows a new user block.
  void Start() {
    CreateFrame(LogIn);
    frame->Show();
    ASSERT_TRUE(drive::PumpUntil(
        [&] { return FirstViewLoaded(); },
        kBoundMs));
    EXPECT_TRUE(drive::PumpUntil([] { return CurrentSysMsgWindow() != nullptr; }, kBoundMs));
    EXPECT_TRUE(drive::PumpUntilIdle());
    left = dynamic_cast<TReport*>(frame->Page()->Views().front());
    ASSERT_NE(left, nullptr);
    TMultiViewMain* page = frame->Page();
    page->SplitView(left, kSplitRight);
    ASSERT_EQ(page->Views().size(), 2u);
    TMultiViewChild* blank = page->Views()[0] == left ? page->Views()[1] : page->Views()[0];
    ViewRecord quotes;
    SetViewAttrDefaults(VIEW_KIND_REPORT, &quotes.attr);
    right = dynamic_cast<TReport*>(page->ReplaceView(*blank->Cell(), quotes, true));
    ASSERT_NE(right, nullptr);
    page->LayoutAll();
    ASSERT_TRUE(drive::PumpUntil([&] { return right->Loaded; }, kBoundMs));
    block = gBlockGroup->AllocBlock();
    ASSERT_NE(block, nullptr);
    SetBlockName(*block, "Dragged", kBlockNameSize - 1);
    BLOCKSET* set = gBlockGroup->FindLastUserBlockSet();
    block->setId = set->setId;
    block->key = set->blockCount;
    set->blockIds[set->blockCount++] = block->blockId;
    ASSERT_TRUE(right->AppendBlockTab(block->blockId));
    EXPECT_TRUE(drive::PumpUntilIdle());
    ASSERT_GT(left->RowCount, 3);
  }
  STKPTR LeftRow(int row) const { return STKPTR(left->Rows[row - 1].market, 0, left->Rows[row - 1].index); }
  // Drags grid row `from` of `source` to row `to` of `target` (0: below the rows).
  void Drag(TReport* source, int from, TReport* target, int to) {
    const TRect a = source->DrawGrid1->CellRect(1, from);
    // A click on the row's first cell first, as a user's hand comes to the
    // list: the press that follows, a column further, is a fresh one.
    const TRect first = source->DrawGrid1->CellRect(0, from);
    drive::Click(source->DrawGrid1->Handle(), first.Left + 2, (first.Top + first.Bottom) / 2);
    EXPECT_TRUE(drive::PumpUntilIdle());
    TRect b = target->DrawGrid1->CellRect(1, to > 0 ? to : 1);
    const int y = to > 0 ? (b.Top + b.Bottom) / 2 : target->DrawGrid1->ClientHeight() - 5;
    ASSERT_TRUE(drive::DragAndDrop(source->DrawGrid1->Handle(), a.Left + 5, (a.Top + a.Bottom) / 2,
                                   target->DrawGrid1->Handle(), b.Left + 25, y));  // no double click with the next press
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  std::vector<STKPTR> Members() const {
    std::vector<STKPTR> out;
    for (int i = 0; i < block->memberCount; ++i) out.push_back(STKPTR(block->members[i].market, 0, block->members[i].instrument));
    return out;
  }

  TReport* left = nullptr;
  TReport* right = nullptr;
  BLOCKINFO* block = nullptr;
};

TEST_F(ListDragTest, RowsLandInTheUserBlockOfTheOtherList) {
  Start();
  ASSERT_NE(block, nullptr);
  const STKPTR a = LeftRow(1), b = LeftRow(2), c = LeftRow(3);
  Drag(left, 1, right, 0);
  ASSERT_TRUE(drive::PumpUntil([&] { return block->memberCount == 1; }, kBoundMs));
  Drag(left, 2, right, 0);
  Drag(left, 3, right, 1);  // on the first row: inserted there
  ASSERT_TRUE(drive::PumpUntil([&] { return block->memberCount == 3; }, kBoundMs));
  EXPECT_EQ(Members(), (std::vector<STKPTR>{c, a, b}));
  EXPECT_EQ(right->RowCount, 3);
  EXPECT_EQ(right->Attr.instrument, c) << "the dropped row is selected";
  Drag(right, 1, right, 3);  // moved within the block
  EXPECT_EQ(Members(), (std::vector<STKPTR>{a, b, c}));
  Drag(right, 2, right, 2);  // its own row: only selected
  EXPECT_EQ(Members(), (std::vector<STKPTR>{a, b, c}));
  EXPECT_EQ(right->DrawGrid1->Row(), 2);
  char path[MAX_PATH];
  UserFilePath("blocks.ini", path, sizeof path);
  char line[64] = {};
  GetPrivateProfileStringA("Dragged", "I3", "", line, sizeof line, path);
  EXPECT_NE(std::string(line), "") << "the user blocks are rewritten";
  if (const char* folder = std::getenv("KX_SHOT_DIR"))
    drive::SaveWindowShotPng(frame->Handle(), (std::string(folder) + "/lists-after-drag.png").c_str());

  boxes.clear();
  const int rows = left->RowCount;
  Drag(right, 1, left, 0);  // back onto the market block it came from
  EXPECT_TRUE(boxes.empty()) << "a member dropped on its own system block is refused silently";
  EXPECT_EQ(left->RowCount, rows);

  // Deleting the block in the block editor closes its tab.
  const WORD id = block->blockId;
  const int tabs = right->TabCount;
  platform::SetMessageBoxResponder([](const char*, const char*, UINT) { return IDYES; });
  {
    TEdtBlk editor(frame, kBlockUser, kBlockUser, 1);
    const auto& ids = editor.LineIds();
    const auto line = std::find(ids.begin(), ids.end(), id);
    ASSERT_NE(line, ids.end());
    editor.ListBox1->SetItemIndex(static_cast<int>(line - ids.begin()));
    editor.DeleteClick();
  }
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(right->TabCount, tabs - 1);
  EXPECT_EQ(std::count(right->TabIds, right->TabIds + right->TabCount, id), 0);
}

// With the list showing the block backwards (a double click on 序),
// a drop lands on the row dropped on and the dropped contract is selected:
// the row follows the contract through the reload's re-sort.
TEST_F(ListDragTest, DropsIntoABackwardsListLandOnTheRowDroppedOn) {
  Start();
  ASSERT_NE(block, nullptr);
  ASSERT_GT(left->RowCount, 5);
  const STKPTR a = LeftRow(1), b = LeftRow(2), c = LeftRow(3), d = LeftRow(4), e = LeftRow(5);
  for (int row : {1, 2, 3}) Drag(left, row, right, 0);
  ASSERT_TRUE(drive::PumpUntil([&] { return block->memberCount == 3; }, kBoundMs));
  // A double click on the order column's title, the list's sort: backwards.
  int order = -1;
  for (int col = 0; col < right->DrawGrid1->ColCount() && order < 0; ++col)
    if (right->Attr.columnIds[col] == 0) order = col;
  ASSERT_GE(order, 0);
  ASSERT_EQ(right->Attr.sortColumn, 0u);
  const TRect title = right->DrawGrid1->CellRect(order, 0);
  POINT at{title.Left + 3, (title.Top + title.Bottom) / 2};
  drive::MouseMove(right->DrawGrid1->Handle(), at.x, at.y);
  EXPECT_TRUE(drive::PumpUntilIdle());
  ClientToScreen(right->DrawGrid1->Handle(), &at);
  SetCursorPos(at.x, at.y);
  right->DrawGrid1DblClick();  // the grid's double click, the pointer on the title
  EXPECT_TRUE(drive::PumpUntilIdle());
  const auto shown = [&] {
    std::vector<STKPTR> rows;
    for (int i = 0; i < right->RowCount; ++i) rows.push_back(STKPTR(right->Rows[i].market, 0, right->Rows[i].index));
    return rows;
  };
  ASSERT_EQ(shown(), (std::vector<STKPTR>{c, b, a})) << "the list shows the block backwards";

  struct Step {
    const char* what;
    TReport* from;
    int fromRow;
    int toRow;  // 0: below the rows
    STKPTR contract;
    std::vector<STKPTR> after;
  };
  const Step steps[] = {
      {"a new contract on row 1", left, 4, 1, d, {d, c, b, a}},
      {"row 1 moved to row 3", right, 1, 3, d, {c, b, d, a}},
      {"row 4 moved to row 2", right, 4, 2, a, {c, a, b, d}},
      {"a new contract below the rows", left, 5, 0, e, {c, a, b, d, e}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Drag(step.from, step.fromRow, right, step.toRow);
    ASSERT_TRUE(drive::PumpUntil([&] { return shown() == step.after; }, kBoundMs));
    const int landed = step.toRow ? step.toRow : static_cast<int>(step.after.size());
    EXPECT_EQ(right->DrawGrid1->Row(), landed) << "the row dropped on is selected";
    EXPECT_EQ(right->Attr.instrument, step.contract) << "the dropped contract is the list's";
  }
}

// The empty row under an empty block holds no instrument: a drag from it
// carries nothing, not the instrument the list showed before.
TEST_F(ListDragTest, TheEmptyRowOfAnEmptyBlockDragsNothing) {
  Start();
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(right->RowCount, 0);
  const TRect empty = right->DrawGrid1->CellRect(1, 1);
  HWND grid = right->DrawGrid1->Handle();
  // No drag loop starts; the bound is how long a press may take to start one.
  EXPECT_FALSE(drive::DragAndDrop(grid, empty.Left + 5, (empty.Top + empty.Bottom) / 2, grid, empty.Left + 25,
                                  right->DrawGrid1->ClientHeight() - 5, drive::DragEnd::kRelease, 1000));
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(block->memberCount, 0);
  EXPECT_EQ(right->RowCount, 0);
}

}  // namespace

// The instrument picker: which blocks it offers, the first line it selects,
// what an empty block leaves, the keyboard wizard answering it, and the
// refill after the blocks were rebuilt.
#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/xp/tests/control_census.h"
#include "platform/testing/pictures/window_shot.h"
#include "views/blocks/tests/block_fixture.h"
#include "views/picker/sel_stock_dlg.h"

namespace {

using namespace blocktest;
using shelltest::ListTexts;
using shelltest::RunScripted;

// Adds three blocks to the fixture's market block, which gives the block list these lines: 0 the
// market, 1 Preset, 2 Empty, 3 Mine. The tests address the blocks by these numbers.
class PickerTest : public BlockTest {
 protected:
  void SetUp() override {
    // Leaves SetUp at once when the base fixture failed, so no blocks are made on top of a
    // half-built one.
    ASSERT_NO_FATAL_FAILURE(BlockTest::SetUp());
    MakeBlock(kBlockPreset, "Preset", {5, 4});
    MakeBlock(kBlockUser, "Empty", {});
    MakeBlock(kBlockUser, "Mine", {3});
  }
};

TEST_F(PickerTest, OffersMarketPresetAndUserBlocksAndStartsOnAValidLine) {
  const struct {
    int line;
    int selected;
  } cases[] = {{-1, 0}, {2, 2}, {4, 0}, {99, 0}};
  for (const auto& c : cases) {
    TSelStockDlg dialog(nullptr, 0, c.line);
    EXPECT_EQ(ListTexts(dialog.BlockList), (std::vector<std::string>{"", "Preset", "Empty", "Mine"}))
        << "no class blocks";
    EXPECT_EQ(dialog.BlockList->ItemIndex(), c.selected) << c.line;
  }
  TSelStockDlg dialog(nullptr, 0, 1);
  EXPECT_EQ(ListTexts(dialog.InstrumentList), (std::vector<std::string>{"白糖", "沪铜"}));
  EXPECT_EQ(dialog.Result, STKPTR(0, 0, 5)) << "the first instrument is the pick";
  dialog.BlockList->SetItemIndex(2);
  // The handler is called by hand after the selection is set, standing in for the user's click.
  dialog.ListBox2Click();
  EXPECT_TRUE(ListTexts(dialog.InstrumentList).empty());
  EXPECT_EQ(dialog.Result, STKPTR(0, 0, 5)) << "an empty block keeps the pick";
  dialog.BlockList->SetItemIndex(3);
  dialog.ListBox2Click();
  EXPECT_EQ(dialog.Result, STKPTR(0, 0, 3));

  MakeBlock(kBlockUser, "Later", {0});
  dialog.FillMarketList(-1);
  EXPECT_EQ(ListTexts(dialog.BlockList).back(), "Later") << "refilled after the blocks changed";
  EXPECT_EQ(dialog.BlockList->ItemIndex(), 0);
}

// Checks the layout by relations between controls, so the heights of the groups may change without
// breaking it.
TEST_F(PickerTest, TheModesShowTheirChoicesAndSizeTheDialog) {
  TSelStockDlg plain(nullptr, 3, 0), overlay(nullptr, 1, 0), spread(nullptr, 2, 0);
  EXPECT_FALSE(plain.CoordinateGroup->Visible() || plain.DataItemGroup->Visible() || plain.TypeGroup->Visible());
  EXPECT_TRUE(overlay.CoordinateGroup->Visible() && !overlay.TypeGroup->Visible());
  EXPECT_TRUE(spread.DataItemGroup->Visible() && spread.TypeGroup->Visible() && !spread.CoordinateGroup->Visible());
  EXPECT_EQ(spread.TypeGroup->Top(), spread.DataItemGroup->Top() + spread.DataItemGroup->Height() + 5);
  for (TSelStockDlg* d : {&plain, &overlay, &spread}) {
    EXPECT_EQ(d->OkButton->Top(), d->HintLabel->Top() - 4);
    EXPECT_EQ(d->Height(), d->OkButton->Top() + d->OkButton->Height() + 40);
  }
  // Each mode stacks more below the lists: none, one group, two groups.
  EXPECT_LT(plain.Height(), overlay.Height());
  EXPECT_LT(overlay.Height(), spread.Height());
}

// Covers the three ways a picker closes: answered by the wizard, cancelled, and confirmed with
// nothing picked.
TEST_F(PickerTest, TheWizardAnswersTheOpenPickerAndCancelPicksNothing) {
  PickerChoice choice;
  bool picked = false;
  RunScripted({[] {
                // The step has to run while the picker is open, since gSelStockDlg is set only
                // around ShowModal.
                ASSERT_NE(gSelStockDlg, nullptr);
                gSelStockDlg->TakeWizardInstrument(STKPTR(0, 0, 2));
              }},
              [&] {
                picked = RunInstrumentPicker(nullptr, 2, 0, choice);
                return 0;
              });
  EXPECT_TRUE(picked);
  EXPECT_EQ(choice.instrument, STKPTR(0, 0, 2));
  // No radio button was touched, so these are the defaults: 3 is the closing price, 0 the
  // difference D1 - D2.
  EXPECT_EQ(choice.dataItem, 3);
  EXPECT_EQ(choice.spreadType, 0);
  EXPECT_EQ(gSelStockDlg, nullptr) << "the picker is unregistered when it closes";

  RunScripted({[] { logintest::ClickOn(logintest::Top<TSelStockDlg>()->CancelButton); }},
              [&] {
                picked = RunInstrumentPicker(nullptr, 0, 2, choice);
                return 0;
              });
  EXPECT_FALSE(picked);
  RunScripted({[] { logintest::Top<TSelStockDlg>()->Button1Click(); }},
              [&] {
                picked = RunInstrumentPicker(nullptr, 0, 2, choice);  // the empty block
                return 0;
              });
  EXPECT_FALSE(picked) << "OK without an instrument is no pick";
  EXPECT_EQ(choice.instrument, NoPickedInstrument());
}

TEST_F(PickerTest, Screenshot) {
  TSelStockDlg dialog(nullptr, 2, 0);
  dialog.Show();
  EXPECT_TRUE(platform::testing::PumpUntilIdle());
  // The picture is written only when the variable names a directory; otherwise the test just
  // checks that the shown dialog comes to rest.
  if (const char* dir = std::getenv("KX_SHOT_DIR"))
    platform::testing::SaveWindowShotPng(dialog.Handle(), (std::string(dir) + "/instrument_picker.png").c_str());
}

// Mode 0 shows no choice group, yet all nine radio buttons are counted: 2 for the coordinate, 4
// for the data item and 3 for the type.
TEST_F(PickerTest, TheListsAndChoicesAreStyled) {
  TSelStockDlg dialog(nullptr, 0, 0);
  EXPECT_EQ(styled_test::CountControls(&dialog),
            (styled_test::ControlCensus{{"TXPButton", 2}, {"TXPListBox", 2}, {"TXPRadioButton", 9}}));
}

}  // namespace

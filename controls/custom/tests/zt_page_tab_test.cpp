// The slanted tab strip on a shown form: its look, clicks, keys and events.
#include "controls/xp/tests/styled_form.h"
#include "controls/custom/zt_page_tab.h"
#include "platform/testing/input/at_rest.h"

namespace {

using namespace styled_test;

constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class ZTPageTabTest : public StyledForm {
 protected:
  ZTPageTabTest() { tabs = Place<TZTPageTab>(10, 10, 188, 24); }
  // The colour inside tab i, below its title.
  COLORREF Inside(int i) {
    TRect r = tabs->TabRect(i);
    return drive::GrabWindow(tabs->Handle()).Pixel(r.Left + 6, r.Bottom - 3);
  }
  bool PaintedActive(int i) { return Inside(i) == kBlack; }
  void AddTitles(int n) {
    for (int i = 0; i < n; ++i) tabs->AddTitle(i % 2 ? "上海期货" : "LME");
  }
  TZTPageTab* tabs;
};

TEST_F(ZTPageTabTest, ButtonsArrowsAndTabsOfTheDefaultStrip) {
  AddTitles(2);
  Show();
  HWND hwnd = tabs->Handle();
  ASSERT_TRUE(drive::PumpUntil([&] { return PaintedActive(0); }, kPumpMs));
  drive::WindowImage shown = drive::GrabWindow(hwnd);
  EXPECT_EQ(shown.Pixel(0, 0), RGB(128, 128, 128));    // button border
  EXPECT_EQ(shown.Pixel(2, 2), kSilver);                // button face
  EXPECT_EQ(shown.Pixel(6, 12), kBlack);                // left arrow
  EXPECT_EQ(shown.Pixel(182, 12), kBlack);              // right arrow
  EXPECT_EQ(shown.Pixel(187, 23), RGB(128, 128, 128));
  EXPECT_EQ(tabs->TabRect(0).Left, 16);
  EXPECT_EQ(Inside(1), kSilver);
  // Between two tabs' lower corners the strip's own colour shows.
  EXPECT_EQ(shown.Pixel(tabs->TabRect(0).Right, 22), ColorToRGB(clBackground));
}

TEST_F(ZTPageTabTest, SetActiveTabItemTellsBeforeTheRepaintAndAClickAfterIt) {
  AddTitles(3);
  Show();
  ASSERT_TRUE(drive::PumpUntil([&] { return PaintedActive(0); }, kPumpMs));
  std::vector<std::pair<int, bool>> told;
  tabs->OnTitleChange = [&](TObject*, int index) { told.emplace_back(index, PaintedActive(index)); };
  tabs->SetActiveTabItem(1);
  tabs->SetActiveTabItem(1);  // the active one: nothing
  tabs->SetActiveTabItem(9);  // out of range: nothing
  TRect r = tabs->TabRect(0);
  drive::Click(tabs->Handle(), r.Left + 10, 10);
  ASSERT_TRUE(drive::PumpUntil([&] { return told.size() == 2; }, kPumpMs));
  EXPECT_EQ(told, (std::vector<std::pair<int, bool>>{{1, false}, {0, true}}));
}

TEST_F(ZTPageTabTest, ClickingTheCutOffTabScrollsItIntoViewAndTheSliverBack) {
  AddTitles(6);
  Show();
  ASSERT_TRUE(drive::PumpUntil([&] { return PaintedActive(0); }, kPumpMs));
  int last = tabs->VisibleEnd() - 1;
  ASSERT_LT(last, 5);
  TRect cut = tabs->TabRect(last);
  drive::Click(tabs->Handle(), cut.Left + 5, 10);
  ASSERT_TRUE(drive::PumpUntil([&] { return tabs->ActiveTab() == last; }, kPumpMs));
  EXPECT_GT(tabs->FirstVisible(), 0);
  EXPECT_LE(tabs->TabRect(last).Right + 4 * 0, 176 - tabs->Slope());
  int first = tabs->FirstVisible();
  drive::Click(tabs->Handle(), 13, 2);  // the sliver of the tab before the first
  ASSERT_TRUE(drive::PumpUntil([&] { return tabs->ActiveTab() == first - 1; }, kPumpMs));
  EXPECT_EQ(tabs->FirstVisible(), first - 1);
  // Right of the last laid-out tab nothing is hit.
  tabs->ClearTitle();
  AddTitles(1);
  EXPECT_TRUE(drive::PumpUntilIdle());
  drive::Click(tabs->Handle(), 150, 10);
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(tabs->ActiveTab(), 0);
}

TEST_F(ZTPageTabTest, ButtonsAndArrowKeysScrollWithoutChangingTheActiveTab) {
  AddTitles(6);
  Show();
  HWND hwnd = tabs->Handle();
  drive::MouseDown(hwnd, 182, 12);
  ASSERT_TRUE(drive::PumpUntil([&] { return tabs->FirstVisible() == 1; }, kPumpMs));
  ASSERT_TRUE(drive::PumpUntil([&] { return drive::GrabWindow(hwnd).Pixel(185, 12) == kBlack; }, kPumpMs));
  drive::MouseUp(hwnd, 182, 12);
  ASSERT_TRUE(drive::PumpUntil([&] { return drive::GrabWindow(hwnd).Pixel(185, 12) == kSilver; }, kPumpMs));
  drive::Click(hwnd, 5, 12);
  ASSERT_TRUE(drive::PumpUntil([&] { return tabs->FirstVisible() == 0; }, kPumpMs));
  tabs->TabStop = true;
  tabs->SetFocus();
  ASSERT_TRUE(drive::PumpUntil([&] { return tabs->Focused(); }, kPumpMs));
  drive::KeyPress(hwnd, VK_RIGHT);  // kept from the dialog
  ASSERT_TRUE(drive::PumpUntil([&] { return tabs->FirstVisible() == 1; }, kPumpMs));
  drive::KeyPress(hwnd, VK_LEFT);
  ASSERT_TRUE(drive::PumpUntil([&] { return tabs->FirstVisible() == 0; }, kPumpMs));
  EXPECT_TRUE(tabs->Focused());
  EXPECT_EQ(tabs->ActiveTab(), 0);
}

TEST_F(ZTPageTabTest, TitleCountsAndOddSizes) {
  for (int i = 0; i < 130; ++i) tabs->AddTitle("x");
  EXPECT_EQ(tabs->Titles()->Count(), TZTPageTab::kMaxAddedTitles);
  tabs->AddTitle(nullptr);
  TStringList many;
  for (int i = 0; i < 130; ++i) many.Add(AnsiString(i));
  tabs->SetTitles(&many);
  EXPECT_EQ(tabs->Titles()->Count(), 130);
  EXPECT_EQ(tabs->ActiveTab(), 0);
  tabs->SetActiveTabItem(129);
  EXPECT_EQ(tabs->ActiveTab(), 129);
  tabs->ClearTitle();
  EXPECT_EQ(tabs->ActiveTab(), 0);
  // No titles, no slope, no height: painting and clicking stay safe.
  tabs->SetSlope(0);
  tabs->SetHeight(0);
  auto* flat = Place<TZTPageTab>(10, 50, 188, 24);
  flat->SetSlope(0);
  flat->AddTitle("LME");
  Show();
  tabs->AddTitle("a");  // paints the active tab at once
  tabs->Repaint();
  drive::Click(tabs->Handle(), 100, 0);
  EXPECT_TRUE(drive::PumpUntilIdle());
  // With no slope the active tab is ButtonColor in its middle, lighter at its edges.
  TRect r = flat->TabRect(0);
  ASSERT_TRUE(drive::PumpUntil([&] { return drive::GrabWindow(flat->Handle()).Pixel(r.Left + 1, 12) == kSilver; },
                               kPumpMs));
  EXPECT_GT(GetRValue(drive::GrabWindow(flat->Handle()).Pixel(r.Left + 1, 22)), 192);
}

// An arrow held and the button let go over another window: the arrow is
// raised, as its own release raises it, and nothing outlives the button.
TEST_F(ZTPageTabTest, AnArrowLetGoOverAnotherWindowIsRaised) {
  AddTitles(6);
  Show();
  HWND hwnd = tabs->Handle();
  drive::MouseDown(hwnd, 182, 12);
  ASSERT_TRUE(drive::PumpUntil([&] { return drive::GrabWindow(hwnd).Pixel(185, 12) == kBlack; }, kPumpMs));
  ReleaseCapture();  // the release goes where the pointer is
  drive::MouseUp(first->Handle(), 5, 5);
  EXPECT_TRUE(drive::PumpUntil([&] { return drive::GrabWindow(hwnd).Pixel(185, 12) == kSilver; }, kPumpMs));
  EXPECT_EQ(drive::InputNotAtRest(), "");
}

}  // namespace

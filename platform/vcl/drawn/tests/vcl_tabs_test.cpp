// Tab controls and page controls driven by the user: clicks on tabs, the
// arrow keys, refusals in OnChanging, and what the control paints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

// Drives three controls: a page control with four sheets, a plain tab control and a TTabSet.
// Clicks are aimed at the middle of the rectangles the controls report, so the tests do not depend
// on how wide the font makes a tab. Handlers append to vectors, which lets a test check the order
// of events and also that nothing more was raised. Painting is checked by reading single pixels
// from a picture of the window.
constexpr int kPumpMs = 2000;

TPoint Middle(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

class PagesForm : public TForm {
 public:
  explicit PagesForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(400);
    SetClientHeight(300);
    PageControl1 = new TPageControl(this);
    PageControl1->SetParent(this);
    PageControl1->SetBounds(10, 10, 300, 200);
    const char* captions[] = {"价格触发", "价差触发", "价比触发", "免责条款"};
    // Sheets are attached in order, so a sheet's place in the array is also its page index, and
    // Tag carries that number into OnShow.
    for (int i = 0; i < 4; ++i) {
      Sheets[i] = new TTabSheet(this);
      Sheets[i]->SetPageControl(PageControl1);
      Sheets[i]->SetCaption(captions[i]);
      Sheets[i]->Tag = i;
      Sheets[i]->OnShow = [this](TObject* sender) { shown.push_back(static_cast<TComponent*>(sender)->Tag); };
    }
    // A colour of its own lets the painting test tell this page from the control around it.
    Sheets[1]->SetColor(clYellow);
    TabControl1 = new TTabControl(this);
    TabControl1->SetParent(this);
    TabControl1->SetBounds(10, 220, 300, 70);
    for (const char* tab : {"分组", "全部", "自编"}) TabControl1->Tabs()->Add(tab);
  }

  TPageControl* PageControl1;
  TTabSheet* Sheets[4];
  TTabControl* TabControl1;
  // Tags of the sheets in the order their OnShow ran.
  std::vector<int> shown;
};

class VclPages : public ::testing::Test {
 protected:
  // The form is left hidden here, because some tests change pages or tabs before there is a
  // window.
  VclPages() : form(nullptr) {}
  void Show() {
    form.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  // Only sends the click; the caller has to pump messages before looking at the result.
  void ClickTab(TCustomTabControl* control, int tab) {
    TPoint p = Middle(control->TabRect(tab));
    drive::Click(control->Handle(), p.x, p.y);
  }
  PagesForm form;
};

TEST_F(VclPages, TheFirstPageIsActiveAndShowsWhenTheFormShows) {
  // Nothing has set ActivePage: the first sheet attached became active by itself.
  EXPECT_EQ(form.PageControl1->ActivePage(), form.Sheets[0]);
  EXPECT_TRUE(form.shown.empty());
  form.PageControl1->SetActivePage(form.Sheets[2]);  // before the window: no OnShow yet
  EXPECT_TRUE(form.shown.empty());
  Show();
  // Sheet 0 was active at first but gets no OnShow, since the choice moved to sheet 2 before the
  // form was shown.
  EXPECT_EQ(form.shown, (std::vector<int>{2}));
  EXPECT_TRUE(form.Sheets[2]->Visible());
  EXPECT_FALSE(form.Sheets[0]->Visible());
  TRect display = form.PageControl1->DisplayRect();
  EXPECT_EQ(form.Sheets[2]->BoundsRect().Top, display.Top);
  EXPECT_EQ(display.Top, form.PageControl1->TabRect(0).Bottom + 4);
}

TEST_F(VclPages, ClickingATabAsksOnChangingThenChangesThePage) {
  Show();
  struct Case {
    int tab;
    bool allow;
    int activeAfter;
    std::vector<std::string> events;
  };
  // An accepted click asks first, then shows the page, then reports the change. A refused one
  // stops after the question, and page 1 stays active for the cases that follow.
  const Case cases[] = {
      {1, true, 1, {"changing", "show 1", "change"}},
      {3, false, 1, {"changing"}},
      {1, true, 1, {}},  // the selected tab: nothing
      {0, true, 0, {"changing", "show 0", "change"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> events;
    // Set anew for each case, as the handler refers to that case's event list and its answer.
    form.PageControl1->OnChanging = [&](TObject*, bool& allow) {
      events.push_back("changing");
      allow = c.allow;
    };
    form.PageControl1->OnChange = [&](TObject*) { events.push_back("change"); };
    for (TTabSheet* sheet : form.Sheets)
      sheet->OnShow = [&events](TObject* s) {
        events.push_back("show " + std::to_string(static_cast<TComponent*>(s)->Tag));
      };
    ClickTab(form.PageControl1, c.tab);
    // For the case that expects no events this is true at once. The pumping until idle that
    // follows is what gives an unwanted event the chance to appear.
    drive::PumpUntil(
        [&] { return events.size() >= c.events.size() && form.PageControl1->ActivePageIndex() == c.activeAfter; },
        kPumpMs);
    EXPECT_TRUE(drive::PumpUntilIdle());
    EXPECT_EQ(events, c.events) << "tab " << c.tab;
    EXPECT_EQ(form.PageControl1->ActivePageIndex(), c.activeAfter) << "tab " << c.tab;
  }
}

TEST_F(VclPages, AHiddenTabLeavesItsPageReachableInCodeOnly) {
  form.Sheets[2]->SetTabVisible(false);
  Show();
  // Tab numbers skip hidden tabs: with sheet 2 hidden, sheet 3 moves from tab 2's right to tab 2
  // itself, so page and tab indexes differ from here on.
  EXPECT_EQ(form.Sheets[3]->TabIndex(), 2);
  EXPECT_EQ(form.PageControl1->IndexOfTabAt(Middle(form.PageControl1->TabRect(2)).x, 5), 2);
  ClickTab(form.PageControl1, 2);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.PageControl1->ActivePage() == form.Sheets[3]; }, kPumpMs));
  form.PageControl1->SetActivePage(form.Sheets[2]);
  // The page is active and visible but has no tab, so no tab index can stand for it.
  EXPECT_EQ(form.PageControl1->TabIndex(), -1);
  EXPECT_TRUE(form.Sheets[2]->Visible());
  EXPECT_TRUE(form.PageControl1->TabRect(3).Right == 0);  // three tabs only
}

TEST_F(VclPages, ArrowKeysStepThroughTheTabsOfTheFocusedControl) {
  Show();
  int changes = 0;
  form.TabControl1->OnChange = [&](TObject*) { ++changes; };
  ClickTab(form.TabControl1, 0);
  drive::PumpUntil([&] { return form.TabControl1->Focused(); }, kPumpMs);
  EXPECT_EQ(form.TabControl1->TabIndex(), 0);
  drive::KeyPress(form.TabControl1->Handle(), VK_RIGHT);
  drive::KeyPress(form.TabControl1->Handle(), VK_RIGHT);
  drive::KeyPress(form.TabControl1->Handle(), VK_RIGHT);  // stays on the last tab
  EXPECT_TRUE(drive::PumpUntil([&] { return form.TabControl1->TabIndex() == 2; }, kPumpMs));
  EXPECT_TRUE(drive::PumpUntilIdle());
  // Right moved from 0 to 1 and from 1 to 2. Neither the click on tab 0 nor the third key press,
  // held at the last tab, raised an event.
  EXPECT_EQ(changes, 2);
  form.TabControl1->SetTabIndex(0);  // in code: no event
  EXPECT_EQ(changes, 2);
  form.TabControl1->Tabs()->Delete(0);
  form.TabControl1->Tabs()->Delete(0);
  form.TabControl1->Tabs()->Delete(0);
  // With the last tab gone there is nothing left to select.
  EXPECT_EQ(form.TabControl1->TabIndex(), -1);
}

TEST_F(VclPages, TheSelectedTabJoinsItsPageAndOthersSitLower) {
  Show();
  form.PageControl1->SetActivePage(form.Sheets[1]);
  form.PageControl1->Update();
  EXPECT_TRUE(drive::PumpUntilIdle());
  drive::WindowImage shot = drive::GrabWindow(form.PageControl1->Handle());
  TRect selected = form.PageControl1->TabRect(1);
  TRect other = form.PageControl1->TabRect(0);
  COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  // The selected tab's top edge is 2 pixels higher than its rectangle; the others' is at their top.
  EXPECT_EQ(shot.Pixel(Middle(selected).x, selected.Top - 2), highlight);
  // Both tabs report the same kind of rectangle, and only the painting lifts the selected one. Two
  // pixels above this tab there must be no highlight.
  EXPECT_EQ(shot.Pixel(Middle(other).x, other.Top), highlight);
  EXPECT_NE(shot.Pixel(Middle(other).x, other.Top - 2), highlight);
  // No frame line under the selected tab: it opens into the page.
  EXPECT_NE(shot.Pixel(Middle(selected).x, selected.Bottom), highlight);
  // The frame's line runs right below the tabs that are not selected, which makes its gap under
  // the selected tab show.
  EXPECT_EQ(shot.Pixel(Middle(other).x, other.Bottom), highlight);
  // The active page paints its own colour in the display area.
  drive::WindowImage page = drive::GrabWindow(form.Sheets[1]->Handle());
  // The sheet is a window of its own, so this point is counted from the sheet's corner and not
  // from the page control's.
  EXPECT_EQ(page.Pixel(5, 5), RGB(255, 255, 0));
}

class BlockTabsForm : public TForm {
 public:
  explicit BlockTabsForm(TComponent* owner) : TForm(owner) {
    SetClientWidth(300);
    SetClientHeight(60);
    Tabs = new TTabSet(this);
    Tabs->SetParent(this);
    // Wide enough for these three tabs without scroll buttons; the scrolling test adds more until
    // they no longer fit.
    Tabs->SetBounds(0, 30, 300, 19);
    Tabs->SetColor(clWhite);
    for (const char* name : {"上海期货", "大连商品", "郑州商品"}) Tabs->Tabs()->Add(name);
  }
  TTabSet* Tabs;
};

class VclTabSet : public ::testing::Test {
 protected:
  VclTabSet() : form(nullptr) {
    form.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  void ClickTab(int index) {
    TPoint p = Middle(form.Tabs->ItemRect(index));
    drive::Click(form.Tabs->Handle(), p.x, p.y);
  }
  BlockTabsForm form;
};

TEST_F(VclTabSet, OnChangeHearsOfEveryChoiceAndMayRefuseIt) {
  std::vector<int> asked;
  bool allow = true;
  // The answer is read when the handler runs, so changing allow further down refuses the next
  // choice without a new handler.
  form.Tabs->OnChange = [&](TObject*, int newTab, bool& allowChange) {
    asked.push_back(newTab);
    allowChange = allow;
  };
  form.Tabs->SetTabIndex(0);  // in code too
  ClickTab(2);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Tabs->TabIndex() == 2; }, kPumpMs));
  allow = false;
  ClickTab(1);
  // A refused click leaves TabIndex as it was, so the number of questions is the only sign that it
  // was handled.
  EXPECT_TRUE(drive::PumpUntil([&] { return asked.size() == 3; }, kPumpMs));
  EXPECT_EQ(form.Tabs->TabIndex(), 2);
  ClickTab(2);  // the selected tab: no question
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(asked, (std::vector<int>{0, 2, 1}));
  // Detached, the index moves silently.
  form.Tabs->OnChange = nullptr;
  form.Tabs->SetTabIndex(1);
  // Without a handler nobody can refuse, and the change goes through.
  EXPECT_EQ(form.Tabs->TabIndex(), 1);
}

TEST_F(VclTabSet, TheSelectedTabTakesSelectedColorAndOpensUpwards) {
  form.Tabs->SetTabIndex(1);
  form.Tabs->SetSelectedColor(clTeal);
  form.Tabs->SetUnselectedColor(clWhite);
  form.Tabs->Update();
  drive::WindowImage shot = drive::GrabWindow(form.Tabs->Handle());
  TRect selected = form.Tabs->ItemRect(1), other = form.Tabs->ItemRect(2);
  EXPECT_EQ(shot.Pixel(Middle(selected).x, 0), RGB(0, 128, 128));  // no line on top
  EXPECT_EQ(shot.Pixel(Middle(selected).x, selected.Bottom - 3), RGB(0, 128, 128));
  // A tab that is not selected keeps the black line along the strip's top edge, which closes it
  // off from the area above.
  EXPECT_EQ(shot.Pixel(Middle(other).x, 0), RGB(0, 0, 0));
  EXPECT_EQ(shot.Pixel(Middle(other).x + 4, 3), RGB(255, 255, 255));
}

TEST_F(VclTabSet, TabsThatDoNotFitScrollIntoView) {
  for (int i = 0; i < 12; ++i) form.Tabs->Tabs()->Add("自选板块");
  EXPECT_TRUE(form.Tabs->Scrolling());
  // Twelve more tabs make 15, so 14 is the last one. Selecting it has to move FirstIndex, as it
  // does not fit beside the first tabs.
  form.Tabs->SetTabIndex(14);
  EXPECT_GT(form.Tabs->FirstIndex(), 0);
  EXPECT_GT(form.Tabs->ItemRect(14).Right, 0);
  // A right edge of 0 marks an empty rectangle: tab 0 is scrolled away, while the tab just
  // selected has a real one.
  EXPECT_EQ(form.Tabs->ItemRect(0).Right, 0);
  // The left scroll button brings the first tabs back, one per click.
  int first = form.Tabs->FirstIndex();
  HWND strip = form.Tabs->Handle();
  // The two buttons sit side by side at the right end: 24 pixels from the edge hits the left one,
  // 8 pixels the right one.
  drive::Click(strip, 300 - 24, 8);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Tabs->FirstIndex() == first - 1; }, kPumpMs));
  drive::Click(strip, 300 - 8, 8);
  EXPECT_TRUE(drive::PumpUntil([&] { return form.Tabs->FirstIndex() == first; }, kPumpMs));
  form.Tabs->Tabs()->Clear();
  // Clearing the strip drops the selection and the need for scroll buttons together.
  EXPECT_EQ(form.Tabs->TabIndex(), -1);
  EXPECT_FALSE(form.Tabs->Scrolling());
}

}  // namespace

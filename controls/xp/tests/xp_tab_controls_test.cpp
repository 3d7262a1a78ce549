// TXPPageControl and TXPTabControl: the shading rule, the page frame on
// parents of several colours, and the tabs each control shows as the pointer,
// presses and the selection change.
#include "controls/xp/xp_tab_controls.h"

#include "controls/xp/tests/styled_form.h"

namespace {

using namespace styled_test;

// The colour that only a lit tab, selected or under the pointer, puts on the control; ShowsOrange
// looks for it.
constexpr COLORREF kOrange = RGB(230, 139, 44);

// The rule has two branches. Above the target, n/d of the distance to it is kept: 236 toward 145
// at 17/20 gives 145 + 91 * 17 / 20 = 145 + 77 = 222. Below it, n/d of the distance is covered:
// 100 toward 145 at 2/3 gives 100 + 30 = 130. Divisions round down, and a value equal to the
// target stays as it is.
TEST(Shade, MovesTowardTheTargetFromBelowAndFromTheTargetAbove) {
  struct Case {
    int c, t, n, d, shaded;
  };
  const Case cases[] = {
      {236, 145, 17, 20, 222}, {233, 155, 17, 20, 221}, {216, 156, 17, 20, 207}, {236, 145, 2, 3, 205},
      {100, 145, 2, 3, 130},   {0, 145, 1, 3, 48},      {200, 100, 1, 3, 133},   {145, 145, 2, 3, 145},
  };
  for (const Case& c : cases) EXPECT_EQ(Shade(c.c, c.t, c.n, c.d), c.shaded) << c.c << " to " << c.t;
}

TEST(XPTabFace, TheFramesRightAndBottomEdgesAreShadedFromTheParent) {
  struct Case {
    COLORREF parent, outer, inner;
  };
  // Each channel is shaded toward the frame line's colour (145, 155, 156), by 17/20 for the outer
  // edge and 2/3 for the inner. A black parent's red takes the branch from below: 145 * 17 / 20 =
  // 123 outside and 145 * 2 / 3 = 96 inside.
  const Case cases[] = {
      {RGB(236, 233, 216), RGB(222, 221, 207), RGB(205, 207, 196)},
      {RGB(0, 0, 0), RGB(123, 131, 132), RGB(96, 103, 104)},
      {RGB(255, 255, 255), RGB(238, 240, 240), RGB(218, 221, 222)},
  };
  constexpr int kW = 120, kH = 80, kS = 20;
  for (const Case& c : cases) {
    FaceCanvas f(kW, kH);
    XPTabsLook look;
    look.width = kW;
    look.height = kH;
    look.parent = c.parent;
    look.tabs = {RECT{2, 2, 40, kS}};
    // An empty caption keeps text out of the pixels compared below.
    look.captions = {""};
    look.selected = 0;
    DrawXPTabs(f.dc(), look);
    // From the right or the bottom inward come the outer shade, the inner shade and the frame
    // line; the left side has the line alone. The point (60, kS) lies beyond the tab, which ends
    // at x = 40, so it shows the page's top line, and (80, 5) is bare parent beside the tab.
    const std::pair<POINT, COLORREF> pixels[] = {
        {{kW - 1, 40}, c.outer},           {{60, kH - 1}, c.outer},          {{kW - 1, kH - 1}, c.outer},
        {{kW - 2, 40}, c.inner},           {{60, kH - 2}, c.inner},          {{kW - 2, kH - 2}, c.inner},
        {{0, 40}, RGB(145, 155, 156)},     {{kW - 3, 40}, RGB(145, 155, 156)}, {{60, kH - 3}, RGB(145, 155, 156)},
        {{60, kS}, RGB(145, 155, 156)},    {{60, 40}, RGB(255, 255, 255)},   {{80, 5}, c.parent},
    };
    for (auto [p, colour] : pixels) EXPECT_EQ(f.At(p.x, p.y), colour) << p.x << "," << p.y;
  }
}

// A tab's caption as the face draws it: from (L + 5, T + 4), or (L + 3, T + 2) selected.
RECT CaptionRect(TFont* font, const AnsiString& text, RECT tab, bool selected) {
  // Only a device context with the right font is needed to measure, so one pixel is enough.
  FaceCanvas measure(1, 1);
  SelectObject(measure.dc(), font->Handle());
  SIZE size{};
  // The ANSI call takes a length in bytes, which is what Length gives, so double-byte captions are
  // measured whole.
  GetTextExtentPoint32A(measure.dc(), text.c_str(), text.Length(), &size);
  int x = tab.left + (selected ? 3 : 5), y = tab.top + (selected ? 2 : 4);
  return RECT{x, y, x + size.cx, y + size.cy};
}

class XPTabControlTest : public StyledForm {
 protected:
  XPTabControlTest() {
    tabs = Place<TXPTabControl>(10, 10, kW, kH);
    for (const char* caption : {"行情", "指标", "画线"}) tabs->Tabs()->Add(caption);
  }
  // Expects the control to show the face for its state with the pointer at
  // pointer; no text pixels are compared, but each caption must show.
  void ExpectTabs(TCustomTabControl* control, POINT pointer) {
    // The expected look is built from the control's own index, tab rectangles and font, so this
    // checks the painting against the control's state and not the state itself; tests assert the
    // index separately.
    XPTabsLook look;
    look.width = kW;
    look.height = kH;
    look.parent = ColorToRGB(form.Color());
    look.selected = control->TabIndex();
    look.pointer = pointer;
    Skips captions;
    // No tab count is needed: the loop stops at the first index whose rectangle has no width.
    for (int i = 0; control->TabRect(i).Width() > 0; ++i) {
      look.tabs.push_back(control->TabRect(i).ToRECT());
      // The expected face is drawn without text, and the place of each caption is skipped in the
      // comparison instead.
      look.captions.push_back("");
      captions.push_back(CaptionRect(control->Font(), captionsOf[static_cast<size_t>(i)], look.tabs.back(),
                                     i == look.selected));
    }
    ExpectFace(control->Handle(), kW, kH, [&](HDC dc) { DrawXPTabs(dc, look); }, captions);
    // Because the captions were skipped, a missing one would go unnoticed without this check.
    for (const RECT& r : captions) EXPECT_TRUE(DrawsIn(control->Handle(), r)) << r.left;
  }
  // Looks for an exact match anywhere in the control, so one pixel of the colour is enough.
  bool ShowsOrange(TCustomTabControl* control) {
    drive::WindowImage shown = drive::GrabWindow(control->Handle());
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x)
        if (shown.Pixel(x, y) == kOrange) return true;
    return false;
  }
  static constexpr int kW = 240, kH = 120;
  // Indexed by tab, so it must list the captions in the order the constructor adds them.
  std::vector<AnsiString> captionsOf = {"行情", "指标", "画线"};
  TXPTabControl* tabs;
};

TEST_F(XPTabControlTest, TheSelectedTabAndTheTabUnderThePointerAreLit) {
  Show();
  HWND hwnd = tabs->Handle();
  EXPECT_EQ(tabs->TabIndex(), 0);
  ExpectTabs(tabs, POINT{-1, -1});
  TRect second = tabs->TabRect(1);
  drive::MouseMove(hwnd, second.Left + 4, second.Top + 4);
  // The test asks for the repaint itself, so what is checked is the face drawn for this pointer
  // position, not that a move alone causes a paint.
  tabs->Invalidate();
  ExpectTabs(tabs, POINT{second.Left + 4, second.Top + 4});
  drive::MouseMove(form.Handle(), 300, 200);
  tabs->SetTabIndex(-1);  // no tab drawn selected
  ExpectTabs(tabs, POINT{-1, -1});
  // With no tab selected and the pointer away, nothing may be lit. Hovering below brings the
  // colour back although the index is still -1.
  EXPECT_FALSE(ShowsOrange(tabs));
  drive::MouseMove(hwnd, second.Left + 4, second.Top + 4);
  tabs->Invalidate();
  EXPECT_TRUE(drive::PumpUntil([&] { return ShowsOrange(tabs); }, kPumpMs));
}

TEST_F(XPTabControlTest, RemembersTheTabLastPressed) {
  Show();
  HWND hwnd = tabs->Handle();
  // No tab has been pressed yet.
  EXPECT_EQ(tabs->fGetTabClicking(), -1);
  TRect third = tabs->TabRect(2);
  drive::Click(hwnd, third.Left + 3, third.Top + 3);
  ASSERT_TRUE(drive::PumpUntil([&] { return tabs->TabIndex() == 2; }, kPumpMs));
  EXPECT_EQ(tabs->fGetTabClicking(), 2);
  // Neither press hits a tab, so the remembered index must stay 2 and not fall back to -1.
  drive::Click(hwnd, third.Right + 20, third.Top + 3);  // beside the tabs
  drive::Click(hwnd, 100, 80);                          // on the page
  // Both clicks have to be handled before the index is read, or an unchanged value would prove
  // nothing.
  EXPECT_TRUE(drive::PumpUntilIdle());
  EXPECT_EQ(tabs->fGetTabClicking(), 2);
  ExpectTabs(tabs, POINT{100, 80});
}

TEST_F(XPTabControlTest, WithoutTabsOnlyTheParentsColourShows) {
  tabs->Tabs()->Clear();
  Show();
  // Nothing is skipped, so even the page frame must be absent when there are no tabs.
  ExpectFace(tabs->Handle(), kW, kH, [&](HDC dc) {
    SolidBrush parent(ColorToRGB(form.Color()));
    RECT all{0, 0, kW, kH};
    FillRect(dc, &all, parent);
  });
}

TEST_F(XPTabControlTest, APageControlShowsItsActivePageTab) {
  // The fixture's control sits at the same place and would overlap the page control.
  tabs->SetVisible(false);
  auto* pages = Place<TXPPageControl>(10, 10, kW, kH);
  std::vector<TTabSheet*> sheets;
  for (const AnsiString& caption : captionsOf) {
    // The page control is passed as the owner and frees the sheets, so the test does not delete
    // them.
    auto* sheet = new TTabSheet(pages);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
    sheets.push_back(sheet);
  }
  pages->SetActivePage(sheets[1]);
  Show();
  EXPECT_EQ(ColorToRGB(pages->Color()), RGB(255, 255, 255));
  TRect display = pages->DisplayRect();
  auto expectPages = [&] {
    XPTabsLook look;
    look.width = kW;
    look.height = kH;
    look.parent = ColorToRGB(form.Color());
    look.selected = pages->TabIndex();
    // The sheet is a child window covering the page area, so those pixels are not the page
    // control's own painting.
    Skips skips{display.ToRECT()};  // the active sheet's own window
    for (int i = 0; pages->TabRect(i).Width() > 0; ++i) {
      look.tabs.push_back(pages->TabRect(i).ToRECT());
      look.captions.push_back("");
      skips.push_back(CaptionRect(pages->Font(), pages->Pages(i)->Caption(), look.tabs.back(), i == look.selected));
    }
    ExpectFace(pages->Handle(), kW, kH, [&](HDC dc) { DrawXPTabs(dc, look); }, skips);
  };
  expectPages();
  sheets[0]->SetTabVisible(false);
  pages->SetActivePage(sheets[0]);  // active without a tab: index -1
  ASSERT_EQ(pages->TabIndex(), -1);
  expectPages();
  // A hidden active tab must not leave another tab drawn as selected in its place.
  EXPECT_FALSE(ShowsOrange(pages));
}

}  // namespace

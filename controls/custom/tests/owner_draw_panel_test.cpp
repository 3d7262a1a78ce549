// TOwnerDrawPanel on a shown form: its drawing and raw message events.
#include "controls/custom/owner_draw_panel.h"

#include "controls/xp/tests/styled_form.h"

namespace {

using namespace styled_test;

using OwnerDrawPanelTest = StyledForm;

TEST_F(OwnerDrawPanelTest, WithoutOnDrawItIsAFlatRectangleOfItsColour) {
  auto* panel = Place<TOwnerDrawPanel>(10, 10, 60, 30);
  panel->SetColor(RGB(10, 20, 30));
  // Set so that the comparison below would fail if the panel drew its caption.
  panel->SetCaption("不画");
  Show();
  // The lambda draws the expected picture: one plain fill over all 60 by 30 pixels.
  ExpectFace(panel->Handle(), 60, 30, [](HDC dc) {
    SolidBrush brush(RGB(10, 20, 30));
    RECT all{0, 0, 60, 30};
    FillRect(dc, &all, brush);
  });
}

TEST_F(OwnerDrawPanelTest, OnDrawPaintsTheWholePanelAndMouseEventsReplaceTheDefault) {
  auto* panel = Place<TOwnerDrawPanel>(10, 10, 60, 30);
  std::vector<RECT> drawn;
  panel->OnDraw = [&](TObject*, HDC dc, RECT& r) {
    drawn.push_back(r);
    SolidBrush brush(RGB(0, 200, 0));
    FillRect(dc, &r, brush);
  };
  std::vector<std::pair<int, int>> downs;
  int ups = 0, mouseDowns = 0;
  panel->OnLButtonDown = [&](TObject*, int x, int y) {
    downs.emplace_back(x, y);
    // Capture keeps mouse messages coming to the panel when the pointer is outside it, and shows
    // the test that the press was handled.
    SetCapture(panel->Handle());
  };
  panel->OnLButtonUp = [&](TObject*, int x, int y) {
    ++ups;
    downs.emplace_back(x, y);
    ReleaseCapture();
  };
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseDowns; };
  // An assigned hit-test event replaces the base panel's answer entirely, so it has to supply
  // HTCLIENT itself for the panel to count as client area.
  panel->OnNcHittest = [&](TObject*, int, int, int& result) { EXPECT_EQ(result, 0); result = HTCLIENT; };
  Show();
  // Pixel (59, 29) is the last one of a 60 by 30 panel, so green there shows that the fill reached
  // the far corner.
  ASSERT_TRUE(drive::PumpUntil([&] { return drive::GrabWindow(panel->Handle()).Pixel(59, 29) == RGB(0, 200, 0); },
                               kPumpMs));
  EXPECT_EQ(drawn[0].right, 60);
  EXPECT_EQ(drawn[0].bottom, 30);
  drive::MouseDown(panel->Handle(), 5, 6);
  ASSERT_TRUE(drive::PumpUntil([&] { return GetCapture() == panel->Handle(); }, kPumpMs));
  drive::MouseUp(panel->Handle(), -4, -3);  // signed, outside
  ASSERT_TRUE(drive::PumpUntil([&] { return ups == 1; }, kPumpMs));
  EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{5, 6}, {-4, -3}}));
  // The raw event ends the message before TPanel sees it, so the ordinary OnMouseDown stays
  // silent.
  EXPECT_EQ(mouseDowns, 0);
  EXPECT_EQ(SendMessageA(panel->Handle(), WM_NCHITTEST, 0, 0), HTCLIENT);
}

TEST_F(OwnerDrawPanelTest, CursorAndSizeLimitsGoToTheirEvents) {
  auto* panel = Place<TOwnerDrawPanel>(10, 10, 60, 30);
  std::vector<int> hits;
  bool claim = false;
  panel->OnSetCursor = [&](TObject*, int hit, bool& handled) {
    hits.push_back(hit);
    handled = claim;
  };
  panel->OnGetMinMaxInfo = [](TObject*, MINMAXINFO& info) { info.ptMinTrackSize.x = 77; };
  Show();
  HWND hwnd = panel->Handle();
  // The low word carries the hit-test code that the event receives. With claim still false the
  // message goes on to the base panel.
  SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  claim = true;
  // A claimed cursor message answers 1, which is TRUE.
  EXPECT_EQ(SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
  EXPECT_EQ(hits, (std::vector<int>{HTCLIENT, HTCLIENT}));
  // Zeroed first, so that the 77 read back comes from handling the message.
  MINMAXINFO info{};
  EXPECT_EQ(SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.ptMinTrackSize.x, 77);
}

}  // namespace

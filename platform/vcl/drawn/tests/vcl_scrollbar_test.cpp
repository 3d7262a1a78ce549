// The scroll bar control under the mouse: what OnScroll hears, where the
// position ends, and what a procedure subclassing its window sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/testing/input/drag.h"
#include "platform/testing/input/driver.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

namespace drive = platform::testing;

// Presses, drags and holds the mouse on a vertical bar with range 0 to 99 and page size 10, whose
// last position for the user is therefore 90. The fixture's OnScroll handler records what it
// hears, and the tests compare that list and the final Position with what the geometry predicts.
// Tests about the handler's own power replace the recorder.
constexpr int kLength = 200;
// Also the length of an arrow button, which leaves 200 - 2 x 18 = 164 pixels of track.
constexpr int kThickness = 18;

struct Heard {
  TScrollCode code;
  int pos;
  // Comparing both members lets a whole vector of calls be checked at once, order included.
  bool operator==(const Heard&) const = default;
};

std::vector<UINT> gHooked;
WNDPROC gPrevious = nullptr;

// Notes two kinds of message and hands every message on to the bar's own procedure, without which
// the bar would stop responding. The state is global because a window procedure cannot capture
// any.
LRESULT CALLBACK HookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN || msg == WM_CAPTURECHANGED) gHooked.push_back(msg);
  return CallWindowProcA(gPrevious, hwnd, msg, wParam, lParam);
}

class VclScrollBar : public ::testing::Test {
 protected:
  VclScrollBar() : form(nullptr) {
    form.SetClientWidth(300);
    form.SetClientHeight(300);
    bar = new TScrollBar(&form);
    bar->SetParent(&form);
    bar->SetKind(sbVertical);
    bar->SetBounds(10, 10, kThickness, kLength);
    bar->SetParams(0, 0, 99);
    bar->SetPageSize(10);
    bar->LargeChange = 10;
    bar->OnScroll = [this](TObject*, TScrollCode code, int& pos) { heard.push_back({code, pos}); };
    form.Show();
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  void ClickAt(int y) {
    drive::Click(bar->Handle(), kThickness / 2, y);
    EXPECT_TRUE(drive::PumpUntilIdle());
  }
  TForm form;
  TScrollBar* bar;
  std::vector<Heard> heard;
};

TEST_F(VclScrollBar, ArrowsAndTrackStepAndEachPressEnds) {
  struct Case {
    int y;
    int from;
    std::vector<Heard> expected;
  };
  // The heights hit, in turn, the lower arrow (198), the upper arrow (2), the track below the
  // thumb (180) and the track above it (20). At either end a press still reports the unchanged
  // position.
  const Case cases[] = {
      {kLength - 2, 0, {{scLineDown, 1}, {scEndScroll, 1}}},
      {2, 5, {{scLineUp, 4}, {scEndScroll, 4}}},
      {2, 0, {{scLineUp, 0}, {scEndScroll, 0}}},  // held at Min
      {kLength - kThickness - 2, 0, {{scPageDown, 10}, {scEndScroll, 10}}},
      {kThickness + 2, 50, {{scPageUp, 40}, {scEndScroll, 40}}},
      {kLength - 2, 90, {{scLineDown, 90}, {scEndScroll, 90}}},  // Max - PageSize + 1 is the end
  };
  for (const Case& c : cases) {
    bar->SetPosition(c.from);
    // Cleared after SetPosition, so that only the click's own calls are compared.
    heard.clear();
    ClickAt(c.y);
    EXPECT_EQ(heard, c.expected) << "click at " << c.y << " from " << c.from;
    EXPECT_EQ(bar->Position(), c.expected.back().pos);
  }
}

TEST_F(VclScrollBar, DraggingTheThumbTracksAndEndsWithThePosition) {
  gHooked.clear();
  gPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(bar->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(HookProc)));
  // Track of 200 - 2 x 18 pixels, thumb of 164 x 10 / 100 = 16 pixels at the top.
  int thumbMiddle = kThickness + 8;
  // Each step is handled before the next, as a person's hand is slower than the loop.
  drive::MouseDown(bar->Handle(), kThickness / 2, thumbMiddle);
  EXPECT_TRUE(drive::PumpUntilIdle());
  // The thumb can travel 164 - 16 = 148 pixels over 90 positions, so 74 pixels give 90 x 74 / 148
  // = 45, with 1 allowed for rounding.
  drive::MouseMove(bar->Handle(), kThickness / 2, thumbMiddle + 74);
  EXPECT_TRUE(drive::PumpUntilIdle());
  drive::MouseMove(bar->Handle(), kThickness / 2, thumbMiddle + 400);  // beyond the end: the last position
  EXPECT_TRUE(drive::PumpUntilIdle());
  drive::MouseUp(bar->Handle(), kThickness / 2, thumbMiddle + 400);
  EXPECT_TRUE(drive::PumpUntilIdle());
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].code, scTrack);
  EXPECT_NEAR(heard[0].pos, 45, 1);
  EXPECT_EQ(heard[1], (Heard{scTrack, 90}));
  EXPECT_EQ(heard[2], (Heard{scPosition, 90}));
  EXPECT_EQ(heard[3], (Heard{scEndScroll, 90}));
  EXPECT_EQ(bar->Position(), 90);
  // Capture is lost once, on release, and the subclassing procedure hears of it.
  EXPECT_EQ(gHooked, (std::vector<UINT>{WM_LBUTTONDOWN, WM_CAPTURECHANGED}));
  EXPECT_EQ(GetCapture(), nullptr);
  SetWindowLongPtrA(bar->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(gPrevious));
}

// The thumb dragged in 1-pixel steps past both ends, out of the bar, and
// back: it tracks the pointer in order and ends where the pointer ends.
TEST_F(VclScrollBar, AThumbDraggedSlowlyPastBothEndsAndBackEndsUnderThePointer) {
  const int x = kThickness / 2, thumbMiddle = kThickness + 8;
  ASSERT_TRUE(drive::DragInSteps(bar->Handle(),
                                 {{x, thumbMiddle}, {x, thumbMiddle + 400}, {x - 60, -100}, {x, thumbMiddle + 74}}, 1));
  ASSERT_GE(heard.size(), 3u);
  int highest = 0, lowest = 99;
  // The last two entries are scPosition and scEndScroll, so only what comes before them must be
  // scTrack.
  for (size_t i = 0; i + 2 < heard.size(); ++i) {
    ASSERT_EQ(heard[i].code, scTrack) << i;
    highest = std::max(highest, heard[i].pos);
    lowest = std::min(lowest, heard[i].pos);
    if (i > 0) EXPECT_NE(heard[i].pos, heard[i - 1].pos) << "a track without a move at " << i;
  }
  EXPECT_EQ(highest, 90);
  EXPECT_EQ(lowest, 0);
  // The pointer ends 74 pixels below where it took the thumb, which is 45 again: running past both
  // ends has not shifted the grip.
  EXPECT_NEAR(heard[heard.size() - 2].pos, 45, 1);
  EXPECT_EQ(heard[heard.size() - 2].code, scPosition);
  EXPECT_EQ(heard.back().code, scEndScroll);
  EXPECT_NEAR(bar->Position(), 45, 1);
}

TEST_F(VclScrollBar, TheHandlerDecidesThePosition) {
  bar->OnScroll = [](TObject*, TScrollCode code, int& pos) {
    if (code == scLineDown) pos = 7;
  };
  ClickAt(kLength - 2);
  EXPECT_EQ(bar->Position(), 7);
  // A handler that sets Position itself keeps it.
  bar->OnScroll = [this](TObject*, TScrollCode code, int&) {
    if (code == scPageDown) bar->SetPosition(33);
  };
  ClickAt(kLength - kThickness - 2);
  // Paging down from 7 would propose 17; the position set inside the handler wins over it.
  EXPECT_EQ(bar->Position(), 33);
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  bar->SetParams(500, 0, 50);
  // Code may go up to Max itself, 50, although the user would be stopped at 50 - 10 + 1 = 41.
  EXPECT_EQ(bar->Position(), 50);
  bar->SetMax(-10);  // below Min: the range closes at Min
  EXPECT_EQ(bar->Max(), 0);
  EXPECT_EQ(bar->Position(), 0);
  // One change for 33 to 50 and one for 50 to 0.
  EXPECT_EQ(changes, 2);
}

TEST_F(VclScrollBar, HoldingAnArrowRepeats) {
  drive::MouseDown(bar->Handle(), kThickness / 2, kLength - 2);
  // The press alone moves one step, so reaching 4 takes repeats.
  EXPECT_TRUE(drive::PumpUntil([&] { return bar->Position() >= 4; }, 5000));
  drive::MouseUp(bar->Handle(), kThickness / 2, kLength - 2);
  EXPECT_TRUE(drive::PumpUntilIdle());
  int stopped = bar->Position();
  // A repeat timer still running after the release would move the position during this wait.
  EXPECT_TRUE(drive::PumpUntilTimerTicked(150));
  EXPECT_EQ(bar->Position(), stopped);
  EXPECT_EQ(heard.back().code, scEndScroll);
}

TEST_F(VclScrollBar, TheThumbIsDrawnWhereThePositionIs) {
  bar->SetPosition(90);
  EXPECT_TRUE(drive::PumpUntilIdle());
  drive::WindowImage image = drive::GrabWindow(bar->Handle());
  COLORREF face = ColorToRGB(clBtnFace), track = ColorToRGB(kSystemColorFlag | COLOR_SCROLLBAR);
  // At 90 the thumb fills the track's last 16 pixels, 166 to 181, and 174 is in its middle. The
  // next check looks where the thumb would be at position 0.
  EXPECT_EQ(image.Pixel(kThickness / 2, kLength - kThickness - 8), face);  // the thumb at the end
  EXPECT_EQ(image.Pixel(kThickness / 2, kThickness + 8), track);
  bar->SetKind(sbHorizontal);
  // Changing the kind swaps the sides: 18 x 200 becomes 200 x 18.
  EXPECT_EQ(bar->Width(), kLength);
  EXPECT_EQ(bar->Height(), kThickness);
}

}  // namespace

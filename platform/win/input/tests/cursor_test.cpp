/*
 * Checks the program's own cursors and mouse-leave tracking against a real window. The suite
 * registers one window class whose procedure counts WM_MOUSELEAVE in gLeaves, and each test gets a
 * fresh window with the pointer already moved onto it. The cursor test loads by name, sets each
 * cursor and reads back what the window shows; the leave test arms tracking and then takes the
 * mouse out twice.
 */
#include <gtest/gtest.h>

#include "platform/testing/input/driver.h"
#include "platform/testing/input/pointer.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

int gLeaves = 0;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSELEAVE) ++gLeaves;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class CursorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "KxCursorTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  // The class goes with the suite, so that a repeat registers it afresh.
  static void TearDownTestSuite() { EXPECT_TRUE(UnregisterClassA("KxCursorTest", nullptr)) << "windows of the class are left"; }
  void SetUp() override {
    hwnd_ = CreateWindowExA(0, "KxCursorTest", nullptr, WS_OVERLAPPED | WS_VISIBLE, 50, 50, 120, 90, nullptr,
                            nullptr, nullptr, nullptr);
    drv::MouseMove(hwnd_, 10, 10);
    EXPECT_TRUE(drv::PumpUntilIdle());
  }
  void TearDown() override { DestroyWindow(hwnd_); }
  HWND hwnd_ = nullptr;
};

TEST_F(CursorTest, TheProgramsOwnCursorsLoadByNameAndShowAsDrawn) {
  // A non-null module makes LoadCursorA look among the program's resources; null selects the
  // system's cursors, as the arrow at the end does.
  HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));
  HCURSOR cross = LoadCursorA(module, "IDC_CROSS");
  HCURSOR rubber = LoadCursorA(module, "idc_rubber");
  ASSERT_NE(cross, nullptr);
  ASSERT_NE(rubber, nullptr);
  EXPECT_NE(cross, rubber);
  // The system's IDC_CROSS is a numeric resource id, not the string "IDC_CROSS", so the two must
  // give different handles.
  EXPECT_NE(cross, LoadCursorA(nullptr, IDC_CROSS));
  EXPECT_EQ(LoadCursorA(module, "IDC_PENCIL"), nullptr);

  struct Case {
    HCURSOR cursor;
    int hotX, hotY;
  } cases[] = {{cross, 15, 15}, {rubber, 2, 29}};
  for (const Case& c : cases) {
    SetCursor(c.cursor);
    drv::PointerShape shown = drv::ShownPointer(hwnd_);
    ASSERT_TRUE(shown.drawn);
    EXPECT_EQ(shown.hotX, c.hotX);
    EXPECT_EQ(shown.hotY, c.hotY);
    // Something opaque is drawn, and the corners stay see-through.
    int opaque = 0;
    // Pixels are ARGB with alpha in the top byte, so a shift by 24 leaves zero only for a fully
    // transparent pixel.
    for (uint32_t argb : shown.image.pixels) opaque += (argb >> 24) != 0;
    EXPECT_GT(opaque, 20);
    ASSERT_FALSE(shown.image.pixels.empty());
    EXPECT_EQ(shown.image.pixels[0] >> 24, 0u);
  }
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_FALSE(drv::ShownPointer(hwnd_).drawn);
}

TEST_F(CursorTest, LeaveTrackingReportsWhenTheMouseLeavesTheProgram) {
  gLeaves = 0;
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd_, HOVER_DEFAULT};
  ASSERT_TRUE(_TrackMouseEvent(&track));
  drv::MouseLeaveProgram(hwnd_);
  ASSERT_TRUE(drv::PumpUntil([] { return gLeaves == 1; }, 2000));
  // A tracking request is used up by the leave it reports. This second leave is not armed again,
  // so the count must stay at 1.
  drv::MouseLeaveProgram(hwnd_);
  EXPECT_TRUE(drv::PumpUntilIdle());
  EXPECT_EQ(gLeaves, 1);
}

}  // namespace

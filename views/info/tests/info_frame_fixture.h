// The frame logged in to the test server with the views installed, the
// heartbeat stopped, addresses handed to the desktop recorded, and helpers
// to open a view of a kind from a cell's menu.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feed/link/normal_clnt.h"
#include "platform/testing/input/driver.h"
#include "platform/win/shell/shell.h"
#include "shell/entry/tests/frame_server_fixture.h"
#include "shell/page/multi_view_main.h"
#include "shell/view/defaults.h"
#include "views/install.h"

namespace kxtest {

constexpr int kBoundMs = 20000;

inline void LogIn(TClientRight& dialog) {
  namespace drive = platform::testing;
  for (auto [edit, text] : {std::pair{dialog.Edit1, "trader"}, {dialog.Edit2, "secret"}}) {
    edit->SetFocus();
    edit->SelectAll();
    drive::TypeText(edit->Handle(), text);
    drive::PumpUntilIdle();
  }
  drive::Click(dialog.Button1->Handle(), 5, 5);
}

class InfoFrameTest : public FrameServerTest {
 protected:
  void SetUp() override {
    InstallViews();
    ASSERT_NO_FATAL_FAILURE(FrameServerTest::SetUp());
    platform::SetShellOpenResponder([this](const std::string& target) {
      opened.push_back(target);
      return true;
    });
    CreateFrame(LogIn);
    ASSERT_NE(gNormalClnt, nullptr);
    frame->Timer1->SetEnabled(false);
    frame->Show();
    ASSERT_TRUE(platform::testing::PumpUntil([&] { return frame->Page() && !frame->Page()->Views().empty(); },
                                             kBoundMs));
  }
  void TearDown() override {
    platform::SetShellOpenResponder({});
    FrameServerTest::TearDown();
  }

  // The first view of the page that is a T, or null.
  template <typename T>
  T* Find() const {
    for (TMultiViewChild* view : frame->Page()->Views())
      if (auto* found = dynamic_cast<T*>(view)) return found;
    return nullptr;
  }
  // The active cell's view replaced through its menu entry.
  template <typename T>
  T* OpenFromCellMenu(void (TMultiViewChild::*entry)()) {
    TMultiViewChild* cell = frame->Page()->ActiveView();
    if (!cell) cell = frame->Page()->Views().front();
    (cell->*entry)();
    T* view = nullptr;
    EXPECT_TRUE(platform::testing::PumpUntil([&] { return (view = Find<T>()) != nullptr && view->Loaded; }, kBoundMs));
    return view;
  }

  // The active cell's view replaced by one of `record`.
  template <typename T>
  T* OpenRecord(const ViewRecord& record) {
    TMultiViewChild* cell = frame->Page()->ActiveView();
    if (!cell) cell = frame->Page()->Views().front();
    MVNODE* node = cell->Cell();
    if (!node) return nullptr;
    frame->Page()->ReplaceView(*node, record, true);
    T* view = nullptr;
    EXPECT_TRUE(platform::testing::PumpUntil([&] { return (view = Find<T>()) != nullptr && view->Loaded; }, kBoundMs));
    return view;
  }

  std::vector<std::string> opened;
};

}  // namespace kxtest

// The main frame as a connected login leaves it, for tests that drive the
// frame without a server: the system indicator store installed, the login
// answered as connected, the frame shown with its first page's views made.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/testing/build_paths.h"
#include "feed/login/login_dialog.h"
#include "formula/store/index_manager.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "platform/testing/input/driver.h"
#include "shell/frame/main_frame.h"
#include "shell/page/multi_view_main.h"

namespace kxtest {

// Copies the built system indicator store to ..\cfg\ZtIndexS.dat.
inline void InstallSystemStore() {
  std::ifstream store(kxbuild::kSystemStore, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(store)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  WriteBytes("..\\cfg\\ZtIndexS.dat", bytes.data(), bytes.size());
}

// Sets `frame` (Application->MainForm; the caller deletes it) and fails the
// test when its page does not come up within `boundMs`. Without `heartbeat`
// the one-second timer is stopped before the frame shows.
inline void OpenConnectedFrame(TMFrame*& frame, int boundMs, bool heartbeat = true) {
  gLoginRunner = [](TMFrame&, BYTE) { return kLoginConnected; };
  frame = new TMFrame(nullptr);
  Application->MainForm = frame;
  if (!heartbeat) frame->Timer1->SetEnabled(false);
  frame->Show();
  TMFrame* shown = frame;
  ASSERT_TRUE(platform::testing::PumpUntil([&] { return shown->Page() && !shown->Page()->Views().empty(); }, boundMs));
  EXPECT_TRUE(platform::testing::PumpUntilIdle());
}

// Deletes the frame and what OpenConnectedFrame and the frame left behind.
inline void CloseConnectedFrame(TMFrame*& frame) {
  delete frame;
  frame = nullptr;
  Application->MainForm = nullptr;
  gLoginRunner = nullptr;
  gIndexManager.Clear();
}

}  // namespace kxtest

// What another program can cost this one: its posts wait in a bounded queue
// behind the user's input, a program that never answers holds a window
// search for one bound at most, and no flood of connections stops this
// program from answering the next program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/process/deaf_program.h"
#include "platform/testing/process/other_program.h"
#include "platform/testing/process/raw_connections.h"
#include "platform/win/desktop/desktop_registry.h"
#include "platform/win/desktop/desktop_server.h"
#include "platform/win/desktop/desktop_wire.h"
#include "platform/win/desktop/other_programs_filter.h"
#include "platform/win/window/other_programs_queue.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;
using Clock = std::chrono::steady_clock;

constexpr UINT kAny = WM_USER + 7;
constexpr DWORD kFlooding = 4242;
constexpr DWORD kQuiet = 4343;
constexpr int kPatienceMs = 20000;

std::vector<MSG> gHandled;

LRESULT CALLBACK KeepProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kAny || msg == WM_KEYDOWN) gHandled.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}, 0});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class BoundedWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = KeepProc;
    wc.lpszClassName = "KxTakesAny";
    ASSERT_NE(RegisterClassA(&wc), 0);
    ASSERT_TRUE(SetOtherProgramsFilter("KxTakesAny", [](HWND, UINT msg, WPARAM) { return msg == kAny; }));
  }
  static void TearDownTestSuite() { EXPECT_TRUE(UnregisterClassA("KxTakesAny", nullptr)); }
  void SetUp() override {
    gHandled.clear();
    window_ = CreateWindowExA(0, "KxTakesAny", "any", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }
  HWND window_ = nullptr;
};

// One program's posts beyond the bound, and a post equal to one still
// waiting, are dropped and counted; another program's are not held up by
// them; and a key the user types after them all is handled first.
TEST_F(BoundedWindow, AProgramsPostsAreBoundedAndWaitBehindTheUsersInput) {
  const size_t droppedBefore = platform::PostsDroppedFromOtherPrograms();
  const WPARAM posted = platform::kMaxPostedPerOtherProgram + 44;
  for (WPARAM i = 0; i < posted; ++i) platform::PostFromOtherProgram(window_, kAny, i, 0, kFlooding);
  platform::PostFromOtherProgram(window_, kAny, 0, 0, kFlooding);  // waiting already
  platform::PostFromOtherProgram(window_, kAny, 1000000, 0, kQuiet);
  drv::KeyPress(window_, 'K');
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);

  ASSERT_FALSE(gHandled.empty());
  EXPECT_EQ(gHandled.front().message, static_cast<UINT>(WM_KEYDOWN)) << "the user's key comes first";
  std::vector<WPARAM> fromOthers;
  for (const MSG& m : gHandled)
    if (m.message == kAny) fromOthers.push_back(m.wParam);
  ASSERT_EQ(fromOthers.size(), platform::kMaxPostedPerOtherProgram + 1);
  for (size_t i = 0; i < platform::kMaxPostedPerOtherProgram; ++i) ASSERT_EQ(fromOthers[i], i) << "in order";
  EXPECT_EQ(fromOthers.back(), 1000000u) << "the quiet program's post";
  EXPECT_EQ(platform::PostsDroppedFromOtherPrograms() - droppedBefore, 45u);

  // Once handled, the same message is taken again.
  gHandled.clear();
  platform::PostFromOtherProgram(window_, kAny, 0, 0, kFlooding);
  ASSERT_TRUE(drv::PumpUntil([] { return !gHandled.empty(); }, kPatienceMs));
}

// A program that holds its slot and never takes a connection costs a window
// search one bound; the next searches pass it over at once, and a call on a
// window of that program says it ran out (no answer, not a refusal).
TEST(DeafProgramTest, AProgramThatNeverAnswersHoldsAWindowSearchOneBoundAtMost) {
  {
    drv::DeafProgram deaf;
    ASSERT_TRUE(deaf.Holding());
    // Off the GUI thread, so that a search that never returns fails the test
    // instead of holding it.
    const auto timed = [] {
      auto done = std::make_shared<std::promise<int>>();
      std::future<int> took = done->get_future();
      std::thread([done] {
        const auto start = Clock::now();
        EnumWindows([](HWND, LPARAM) { return TRUE; }, 0);
        done->set_value(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
      }).detach();
      return took.wait_for(std::chrono::seconds(15)) == std::future_status::ready ? took.get() : -1;
    };
    for (int search = 0; search < 3; ++search) {
      const int ms = timed();
      ASSERT_GE(ms, 0) << "search " << search << " never came back";
      EXPECT_LE(ms, search == 0 ? 7000 : 1000) << "search " << search;
    }
    EXPECT_EQ(FindWindowA("KxNoSuchWindowClass", nullptr), nullptr);
    const auto held = reinterpret_cast<HWND>(static_cast<uintptr_t>(deaf.Slot()) << platform::desktop::kSlotShift | 1);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(SendMessageA(held, kAny, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  }
  // The next program in that slot is heard at once, though the file system
  // may give its socket the ended program's inode number.
  drv::OtherProgram next;
  ASSERT_NE(next.Ready(kPatienceMs), nullptr);
  const auto start = Clock::now();
  EXPECT_EQ(next.Pass({}, false), 0);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "the next program was passed over";
}

// Asks this program's own desktop socket for its windows, as another program
// would; false when no answer comes.
bool Answers() {
  const int fd = platform::desktop::ConnectToSlot(platform::desktop::OwnSlot(), 5000);
  if (fd < 0) return false;
  platform::desktop::Op op;
  std::vector<uint8_t> body;
  std::atomic<bool> answered{false};
  bool ok = platform::desktop::WriteFrame(fd, platform::desktop::Op::kEnumerate, {});
  // The answer needs this (the GUI) thread: it is read on another.
  std::thread reader([&] { answered = ok && platform::desktop::ReadFrame(fd, &op, &body, 10000); });
  drv::PumpUntil([&] { return answered.load(); }, 12000);
  reader.join();
  drv::CloseConnection(fd);
  return answered;
}

// Connections beyond what one program may hold are refused at once and the
// rest served on; and when the program has no descriptor left, the newcomer
// is refused and the program answers the next one once there are again.
TEST(DesktopServerTest, AFloodOfConnectionsLeavesTheProgramAnswering) {
  ASSERT_NE(platform::desktop::Register(), 0);
  ASSERT_TRUE(Answers());
  constexpr int kFlood = 200;
  std::vector<int> held;
  for (int i = 0; i < kFlood; ++i)
    if (const int fd = drv::ConnectToOwnDesktop(); fd >= 0) held.push_back(fd);
  ASSERT_EQ(held.size(), static_cast<size_t>(kFlood));
  const auto refusedOfFlood = [&] {
    int n = 0;
    for (int fd : held) n += drv::ClosedByTheProgram(fd) ? 1 : 0;
    return n;
  };
  EXPECT_TRUE(drv::PumpUntil([&] { return refusedOfFlood() >= kFlood - 16; }, kPatienceMs)) << refusedOfFlood() << " refused";
  for (int fd : held) drv::CloseConnection(fd);
  ASSERT_TRUE(drv::PumpUntil([] { return Answers(); }, kPatienceMs)) << "after the flood of connections";

  // Out of descriptors: a connection that asks for the windows while every
  // descriptor is taken is refused. (Should a descriptor come free before
  // the program takes the connection, it is answered instead: again.)
  bool refused = false;
  for (int attempt = 0; attempt < 5 && !refused; ++attempt) {
    ASSERT_TRUE(drv::PumpUntil([] { return platform::desktop::ConnectionsServed() == 0; }, kPatienceMs));
    drv::NoDescriptorsLeft none;
    ASSERT_GE(none.newcomer, 0);
    // Closed by the program already, its request cannot be handed over: refused.
    if (!platform::desktop::WriteFrame(none.newcomer, platform::desktop::Op::kEnumerate, {})) {
      refused = true;
      break;
    }
    ASSERT_TRUE(drv::PumpUntil(
        [&] { return drv::ClosedByTheProgram(none.newcomer) || drv::AnsweredByTheProgram(none.newcomer); },
        kPatienceMs))
        << "the newcomer was neither refused nor answered while no descriptor was left";
    refused = !drv::AnsweredByTheProgram(none.newcomer);
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(drv::PumpUntil([] { return Answers(); }, kPatienceMs)) << "after running out of descriptors";
}

}  // namespace

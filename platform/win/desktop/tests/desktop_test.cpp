/*
 * Runs this program beside a second one and checks that each can find, read, message and steer the
 * other's windows through the ordinary Win32 calls. The fixture makes a reporter window, starts
 * the peer with that window's handle, and learns the peer's main window from its first message.
 * What reaches the reporter is recorded in gSeen by ReporterProc; tests act, pump messages until
 * the expected record appears, then compare. The last test checks the decoding of copied data on
 * bytes in memory, without a second program.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/testing/build_paths.h"
#include "platform/win/desktop/other_programs_filter.h"
#include "platform/testing/input/driver.h"
#include "platform/testing/process/other_program.h"
#include "platform/win/desktop/desktop_registry.h"
#include "platform/win/desktop/desktop_wire.h"
#include "platform/win/winapi.h"

namespace {

namespace drv = platform::testing;

// The peer's report of input that reached it: wParam is the message it got, lParam the click's
// position or the key.
constexpr UINT kSeen = WM_USER + 10;
// Asks the peer for a user's click and key: the key in wParam, the point in lParam. The
// kUserInputHandled that comes back carries the same key, which tells one request from the next.
constexpr UINT kUserInput = WM_USER + 30;
constexpr UINT kUserInputHandled = WM_USER + 31;
// Posted by the peer once it is up, with its main window's handle in wParam.
constexpr UINT kReady = WM_USER + 20;
// Recorded with where it came from; wParam 1 sends the reporter wParam 2 in turn.
constexpr UINT kOrigin = WM_USER + 50;
constexpr int kPatienceMs = 10000;
constexpr char kPeerTitle[] = "行情终端 peer";

// For WM_COPYDATA, wParam and lParam hold the block's dwData and cbData, not the message's own
// parameters. The two origin fields are filled in for kOrigin alone.
struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::string data;  // WM_COPYDATA's bytes
  bool fromOtherProgram = false;
  DWORD otherProgram = 0;
};
// Kept in order of arrival, which the tests rely on when they look for the first record of a kind.
std::vector<Seen> gSeen;

LRESULT CALLBACK ReporterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // The bytes are copied, because the sender's block is valid only while the message is handled.
    gSeen.push_back({msg, cds->dwData, static_cast<LPARAM>(cds->cbData),
                     std::string(static_cast<const char*>(cds->lpData), cds->cbData)});
    return 1;
  }
  if (msg == kOrigin) {
    gSeen.push_back({msg, wParam, lParam, {}, InMessageFromOtherProgram() != 0, OtherProgramOfMessage()});
    // Sent after the outer message was recorded and while it is still being handled, so record 2
    // follows record 1 and shows what the origin calls say inside a nested send.
    if (wParam == 1) SendMessageA(hwnd, kOrigin, 2, 0);
    return 0;
  }
  if (msg == kSeen || msg == kReady || msg == kUserInputHandled || msg == WM_LBUTTONDOWN || msg == WM_KEYDOWN)
    gSeen.push_back({msg, wParam, lParam, {}});
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Gives the earliest match. The pointer leads into gSeen, so it must not be kept across anything
// that may record another message.
const Seen* Find(UINT msg, WPARAM wParam) {
  for (const Seen& s : gSeen)
    if (s.msg == msg && s.wParam == wParam) return &s;
  return nullptr;
}

// TRUE asks for the next window; lParam carries the vector to fill.
BOOL CALLBACK Collect(HWND hwnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> AllTopLevel() {
  std::vector<HWND> all;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

bool Listed(HWND hwnd) {
  std::vector<HWND> all = AllTopLevel();
  return std::find(all.begin(), all.end(), hwnd) != all.end();
}

// The buffer starts out filled with a byte other than zero, so a length that is too large shows up
// in the comparison.
std::string TextOf(HWND hwnd, int size = 256) {
  std::string buffer(size, '\x7F');
  int n = GetWindowTextA(hwnd, buffer.data(), size);
  return std::string(buffer.data(), std::max(n, 0));
}

// This program and another one started beside it, each with windows.
class DesktopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ReporterProc;
    wc.lpszClassName = "KxDesktopReporter";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Without this filter the peer's messages would be dropped before ReporterProc sees them.
    // Mouse and key messages are not in it: those the reporter records come from this program's
    // own input.
    ASSERT_TRUE(SetOtherProgramsFilter(wc.lpszClassName, [](HWND, UINT msg, WPARAM) {
      return msg == kSeen || msg == kReady || msg == kUserInputHandled || msg == kOrigin || msg == WM_COPYDATA;
    }));
  }
  // The class goes with the suite, so that a repeat registers it afresh.
  static void TearDownTestSuite() { EXPECT_TRUE(UnregisterClassA("KxDesktopReporter", nullptr)) << "windows of the class are left"; }
  void SetUp() override {
    gSeen.clear();
    // The reporter has to exist before the peer starts, since its handle goes on the peer's
    // command line.
    reporter_ = CreateWindowExA(0, "KxDesktopReporter", "reporter", WS_OVERLAPPED | WS_VISIBLE, 20, 20, 100, 80,
                                nullptr, nullptr, nullptr, nullptr);
    // Path and title are quoted because the title contains a space.
    std::string line = std::string("\"") + kxbuild::kDesktopPeer + "\" \"" + kPeerTitle + "\" " +
                       std::to_string(reinterpret_cast<uintptr_t>(reporter_));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &peer_))
        << GetLastError();
    // Any first message ends the wait; the next check then demands that it was kReady, so an early
    // stray message fails here and not later in a test.
    ASSERT_TRUE(drv::PumpUntil([] { return Find(kReady, 0) || !gSeen.empty(); }, kPatienceMs));
    ASSERT_EQ(gSeen[0].msg, kReady);
    peerMain_ = reinterpret_cast<HWND>(gSeen[0].wParam);
    // Tests start with an empty record, free of the start-up message.
    gSeen.clear();
  }
  void TearDown() override {
    // A peer that a test killed has no window left, so the request to close is skipped and the
    // wait below succeeds at once.
    if (IsWindow(peerMain_)) PostMessageA(peerMain_, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(peer_.hProcess, kPatienceMs), WAIT_OBJECT_0);
    CloseHandle(peer_.hProcess);
    CloseHandle(peer_.hThread);
    // Must go before the suite ends, or the class could not be unregistered.
    DestroyWindow(reporter_);
  }
  void Kill() {
    kill(static_cast<pid_t>(peer_.dwProcessId), SIGKILL);
    // Waits for the process to be gone, so that the checks after a kill do not race with its end.
    ASSERT_EQ(WaitForSingleObject(peer_.hProcess, kPatienceMs), WAIT_OBJECT_0);
  }
  // A user's click at (x, y) and key in the other program; false when it did not get to them.
  bool UserInputToPeer(int x, int y, char key) {
    // The answer says that the peer has given the input, not that a window received it: while
    // input is blocked this still succeeds, and no kSeen follows.
    PostMessageA(peerMain_, kUserInput, static_cast<WPARAM>(key), MAKELPARAM(x, y));
    return drv::PumpUntil([&] { return Find(kUserInputHandled, static_cast<WPARAM>(key)) != nullptr; }, kPatienceMs);
  }
  HWND reporter_ = nullptr;
  HWND peerMain_ = nullptr;
  PROCESS_INFORMATION peer_{};
};

TEST_F(DesktopTest, FindsTheOtherProgramsWindowsAndReadsThem) {
  // The class name is in lower case on purpose, as class names match without regard to case.
  EXPECT_EQ(FindWindowA("kxdesktoppeer", kPeerTitle), peerMain_);
  EXPECT_EQ(FindWindowA(nullptr, kPeerTitle), peerMain_);
  HWND order = FindWindowA(nullptr, "委托下单");
  ASSERT_NE(order, nullptr);
  // For a top-level window GetParent answers the owner, here the peer's main window.
  EXPECT_EQ(GetParent(order), peerMain_);
  EXPECT_EQ(GetParent(peerMain_), nullptr);
  // The taskbar's class: no program on this desktop has such a window.
  EXPECT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr);
  EXPECT_EQ(FindWindowA("KxDesktopPeer", "no such title"), nullptr);

  std::vector<HWND> all = AllTopLevel();
  for (HWND hwnd : {reporter_, peerMain_, order}) EXPECT_NE(std::find(all.begin(), all.end(), hwnd), all.end());
  DWORD pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(peerMain_, &pid), 0u);
  EXPECT_EQ(pid, peer_.dwProcessId);
  // The same call for a window of our own must overwrite the peer's id still in pid.
  GetWindowThreadProcessId(reporter_, &pid);
  EXPECT_EQ(pid, GetCurrentProcessId());

  EXPECT_TRUE(IsWindow(peerMain_));
  EXPECT_TRUE(IsWindowVisible(peerMain_));
  EXPECT_EQ(TextOf(peerMain_), kPeerTitle);
  EXPECT_EQ(TextOf(peerMain_, 3), "行");  // cut to the buffer, terminated
  char className[64] = {};
  // The length of "KxDesktopPeer" without its terminator.
  EXPECT_EQ(GetClassNameA(peerMain_, className, sizeof className), 13);
  EXPECT_STREQ(className, "KxDesktopPeer");
  RECT r{};
  ASSERT_TRUE(GetWindowRect(peerMain_, &r));  // the host's frame around the client area at 300,200
  // The client area spans 300,200 to 500,350, that is 200 by 150. The outer rectangle may be
  // larger by a frame of any width, so only its bounds are checked.
  EXPECT_LE(r.left, 300);
  EXPECT_LE(r.top, 200);
  EXPECT_GE(r.right, 500);
  EXPECT_GE(r.bottom, 350);
  ASSERT_TRUE(GetClientRect(peerMain_, &r));
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 150);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(peerMain_, GWL_STYLE)) & WS_OVERLAPPEDWINDOW,
            static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(order, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));

  HWND item = GetDlgItem(peerMain_, 1412);
  ASSERT_NE(item, nullptr);
  char text[32];
  // WM_GETTEXT answers the characters copied without the terminator, 4 for "1234".
  EXPECT_EQ(SendMessageA(item, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)), 4);
  EXPECT_STREQ(text, "1234");
  HWND first = GetWindow(peerMain_, GW_CHILD);
  // Which of the two items comes first is not assumed; the next one after it must be the other.
  HWND other = first == item ? GetDlgItem(peerMain_, 1413) : item;
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), other);
  EXPECT_TRUE(SetWindowTextA(item, "5678"));
  EXPECT_EQ(TextOf(item), "5678");

  // The handle names the other program's window, never one of ours.
  EXPECT_FALSE(DestroyWindow(peerMain_));
  // The bits above the lowest 24 tell the programs' handles apart.
  EXPECT_NE(reinterpret_cast<uintptr_t>(peerMain_) >> 24, reinterpret_cast<uintptr_t>(reporter_) >> 24);

  // ShowWindow answers whether the window was visible before, so hiding a visible one gives TRUE.
  EXPECT_TRUE(ShowWindow(peerMain_, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(peerMain_));
  ShowWindow(peerMain_, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(peerMain_));
}

TEST_F(DesktopTest, CopyDataTravelsBothWays) {
  char block[128] = {};
  std::strcpy(block, "user");
  // Placed behind zero bytes, so a transfer that stopped at the first terminator would lose it.
  std::strcpy(block + 64, "secret");
  COPYDATASTRUCT cds{7, sizeof block, block};
  // The peer answers with the number of bytes it got, and sends back a block whose dwData is one
  // higher: 7 comes back as 8.
  EXPECT_EQ(SendMessageA(peerMain_, WM_COPYDATA, reinterpret_cast<WPARAM>(reporter_), reinterpret_cast<LPARAM>(&cds)),
            128);
  // The answer came while we waited, as a sent message.
  const Seen* echo = Find(WM_COPYDATA, 8);
  ASSERT_NE(echo, nullptr);
  EXPECT_EQ(echo->data, "echo:" + std::string(block, sizeof block));

  // A block without bytes is still delivered, null pointer and all; the echo's dwData is 3 + 1 =
  // 4.
  COPYDATASTRUCT empty{3, 0, nullptr};
  EXPECT_EQ(SendMessageA(peerMain_, WM_COPYDATA, reinterpret_cast<WPARAM>(reporter_), reinterpret_cast<LPARAM>(&empty)),
            0);
  EXPECT_NE(Find(WM_COPYDATA, 4), nullptr);

  // Claims more than the 128 bytes that block has, so it must be refused before the data is read.
  COPYDATASTRUCT huge{1, kMaxCopyDataBytes + 1, block};
  EXPECT_EQ(SendMessageA(peerMain_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&huge)), 0);
  // The message's lParam is a pointer into this program, which a posted message could not carry
  // across.
  EXPECT_FALSE(PostMessageA(peerMain_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
  EXPECT_FALSE(PostMessageA(peerMain_, WM_TIMER, 1, 0x1234));  // would carry a pointer of ours
}

// A window knows a message of the other program's, posted or sent, from one
// of its own program's, and from what it sends while it handles one; and it
// knows which program that is.
TEST_F(DesktopTest, AMessageOfTheOtherProgramIsKnownAsSuch) {
  drv::OtherProgram other;
  const HWND otherWindow = other.Ready(kPatienceMs);
  ASSERT_NE(otherWindow, nullptr);
  DWORD otherProcess = 0;
  GetWindowThreadProcessId(otherWindow, &otherProcess);
  ASSERT_NE(otherProcess, 0u);
  ASSERT_NE(otherProcess, GetCurrentProcessId());
  EXPECT_EQ(other.Pass({{reporter_, kOrigin, 1, 0}}, false), 1);
  // Waiting for record 2 covers the nested send as well as the message that caused it.
  ASSERT_TRUE(drv::PumpUntil([] { return Find(kOrigin, 2) != nullptr; }, kPatienceMs));
  EXPECT_EQ(other.Pass({{reporter_, kOrigin, 3, 0}}, true), 1);
  PostMessageA(reporter_, kOrigin, 4, 0);
  ASSERT_TRUE(drv::PumpUntil([] { return Find(kOrigin, 4) != nullptr; }, kPatienceMs));
  // A send to a window of our own is handled before the call returns, so no pumping is needed.
  SendMessageA(reporter_, kOrigin, 5, 0);
  std::vector<std::tuple<WPARAM, bool, DWORD>> seen;
  for (const Seen& s : gSeen)
    if (s.msg == kOrigin) seen.emplace_back(s.wParam, s.fromOtherProgram, s.otherProgram);
  const DWORD p = otherProcess;
  // Records 1 and 3 came from the other program and name its process. Record 2 was sent by the
  // reporter itself while it handled 1, and 4 and 5 are this program's own, so these three show no
  // foreign origin.
  EXPECT_EQ(seen, (std::vector<std::tuple<WPARAM, bool, DWORD>>{
                      {1, true, p}, {2, false, 0}, {3, true, p}, {4, false, 0}, {5, false, 0}}));
  // Outside of any message the two calls answer no and 0.
  EXPECT_FALSE(InMessageFromOtherProgram());
  EXPECT_EQ(OtherProgramOfMessage(), 0u);
}

TEST_F(DesktopTest, BlockedUserInputReachesNoProgramOfTheDesktop) {
  SetFocus(reporter_);
  ASSERT_TRUE(BlockInput(TRUE));
  // Reads the block back the way any program on the desktop does, from the shared file.
  EXPECT_TRUE(platform::desktop::UserInputBlocked());
  // The peer gives this input while the block set here is in force, which shows that a block
  // reaches beyond the program that set it.
  ASSERT_TRUE(UserInputToPeer(50, 30, 'B'));
  drv::Click(reporter_, 5, 5);
  drv::KeyPress(reporter_, 'B');
  ASSERT_TRUE(BlockInput(FALSE));
  EXPECT_FALSE(platform::desktop::UserInputBlocked());
  ASSERT_TRUE(UserInputToPeer(60, 40, 'C'));
  drv::Click(reporter_, 6, 6);
  drv::KeyPress(reporter_, 'C');
  // MK_LBUTTON is the wParam of a plain left button press.
  ASSERT_TRUE(drv::PumpUntil([] { return Find(WM_KEYDOWN, 'C') && Find(WM_LBUTTONDOWN, MK_LBUTTON); }, kPatienceMs));
  // The first of each is the one given after the block.
  ASSERT_NE(Find(kSeen, WM_LBUTTONDOWN), nullptr);
  // Find returns the earliest record, so a click that slipped through the block would show up here
  // as 50,30.
  EXPECT_EQ(Find(kSeen, WM_LBUTTONDOWN)->lParam, MAKELPARAM(60, 40));
  ASSERT_NE(Find(kSeen, WM_KEYDOWN), nullptr);
  EXPECT_EQ(Find(kSeen, WM_KEYDOWN)->lParam, 'C');
  // Likewise 5,5 would appear if the reporter had got the blocked click.
  EXPECT_EQ(Find(WM_LBUTTONDOWN, MK_LBUTTON)->lParam, MAKELPARAM(6, 6));
  EXPECT_EQ(Find(WM_KEYDOWN, 'B'), nullptr);
}

TEST_F(DesktopTest, InputPlacedOnTheOtherProgramsWindowArrivesThere) {
  // A block holds back the user's input alone; the synthetic input below must still arrive.
  EXPECT_TRUE(BlockInput(TRUE));
  // The click goes to whatever window is on top at that point, so the peer has to be raised first.
  ASSERT_TRUE(BringWindowToTop(peerMain_));
  SetCursorPos(350, 230);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  keybd_event('A', 0, 0, 0);
  keybd_event('A', 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(BlockInput(FALSE));
  ASSERT_TRUE(drv::PumpUntil([] { return Find(kSeen, WM_LBUTTONDOWN) && Find(kSeen, WM_KEYDOWN); }, kPatienceMs));
  // The peer's client area starts at 300,200, so the screen point 350,230 is 50,30 inside it.
  EXPECT_EQ(Find(kSeen, WM_LBUTTONDOWN)->lParam, MAKELPARAM(50, 30));
  // The key carries no position: it follows the click to the peer.
  EXPECT_EQ(Find(kSeen, WM_KEYDOWN)->lParam, 'A');
  EXPECT_EQ(Find(WM_LBUTTONDOWN, MK_LBUTTON), nullptr);

  // A click on our own window takes the input back.
  SetCursorPos(40, 40);
  // The point 40,40 lies in the reporter, which covers 20,20 to 120,100.
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  keybd_event('B', 0, 0, 0);
  keybd_event('B', 0, KEYEVENTF_KEYUP, 0);
  ASSERT_TRUE(drv::PumpUntil([] { return Find(WM_KEYDOWN, 'B') != nullptr; }, kPatienceMs));
  EXPECT_NE(Find(WM_LBUTTONDOWN, MK_LBUTTON), nullptr);
}

TEST_F(DesktopTest, AProgramThatWasKilledIsNoLongerFound) {
  // Looked up while the peer lives, as it cannot be found afterwards.
  HWND order = FindWindowA(nullptr, "委托下单");
  ASSERT_TRUE(Listed(peerMain_));
  // SIGKILL leaves the peer no chance to sign off, so its end has to be noticed from outside.
  Kill();
  EXPECT_EQ(FindWindowA("KxDesktopPeer", nullptr), nullptr);
  EXPECT_FALSE(IsWindow(peerMain_));
  EXPECT_FALSE(IsWindow(order));
  EXPECT_FALSE(Listed(peerMain_));
  // A send to a vanished window answers 0 and returns; it does not wait for a reply.
  EXPECT_EQ(SendMessageA(peerMain_, WM_USER + 5, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(peerMain_, WM_USER + 5, 0, 0));
  // Starts out non-empty, so the check below proves that the call wrote an empty string.
  char text[8] = "x";
  EXPECT_EQ(GetWindowTextA(peerMain_, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(ShowWindow(peerMain_, SW_SHOW));
  // Synthetic input stays with this program.
  SetCursorPos(40, 40);
  // Press and release in one call; with the peer gone the press must land on the reporter at
  // 40,40.
  mouse_event(MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  EXPECT_TRUE(drv::PumpUntil([] { return Find(WM_LBUTTONDOWN, MK_LBUTTON) != nullptr; }, kPatienceMs));
}

TEST(DesktopWire, ACopyDataBlockWhoseLengthDoesNotHoldIsDropped) {
  // declared is the count written into the body, sent the number of bytes that really follow it.
  struct Case {
    const char* name;
    uint32_t declared;
    size_t sent;
    bool accepted;
  } cases[] = {
      {"exact", 5, 5, true},
      {"empty", 0, 0, true},
      {"longer than sent", 6, 5, false},
      {"shorter than sent", 4, 5, false},
      {"beyond the limit", kMaxCopyDataBytes + 1, kMaxCopyDataBytes + 1, false},
      {"at the limit", kMaxCopyDataBytes, kMaxCopyDataBytes, true},
  };
  for (const Case& c : cases) {
    // Written field by field, because EncodeCopyData takes one count for both the field and the
    // bytes and so cannot make them differ.
    platform::desktop::Writer w;
    w.U64(42);
    w.U32(c.declared);
    std::string bytes(c.sent, 'x');
    w.Raw(bytes.data(), bytes.size());
    platform::desktop::Reader r(w.body().data(), w.body().size());
    platform::desktop::CopyData data;
    EXPECT_EQ(platform::desktop::DecodeCopyData(r, &data), c.accepted) << c.name;
    if (c.accepted) EXPECT_EQ(data.bytes.size(), c.sent) << c.name;
  }
  // A header cut short.
  platform::desktop::Writer w;
  // Just the 8 bytes of dwData: reading the count fails before any length is compared.
  w.U64(42);
  platform::desktop::Reader r(w.body().data(), w.body().size());
  platform::desktop::CopyData data;
  EXPECT_FALSE(platform::desktop::DecodeCopyData(r, &data));
}

}  // namespace

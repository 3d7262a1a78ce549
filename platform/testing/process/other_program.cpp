/*
 * Drives a second program through WM_COPYDATA: requests go as blocks to its main window, and its
 * reports come back as messages to a reporter window made here. ReporterProc puts them in
 * file-wide variables, which the methods wait on while pumping messages. Ready must have returned
 * a window before requests are made, since they are sent to main_. The variables are shared by the
 * objects of the process, so reports for two objects alive at once would mix.
 */
#include "platform/testing/build_paths.h"
#include "platform/win/desktop/other_programs_filter.h"
#include "platform/testing/process/other_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/testing/input/driver.h"

namespace platform::testing {
namespace {

// The peer's side of the bargain (win/desktop/tests/fixtures/desktop_peer.cpp).
constexpr UINT kReady = WM_USER + 20;
// What the program passes last to the reporter: the messages before it were handled.
constexpr UINT kHandled = WM_USER + 21;
// Kinds of request, sent as a block's dwData; the peer has to use the same values.
constexpr ULONG_PTR kPostEach = 0x504F5354;
constexpr ULONG_PTR kSendEach = 0x53454E44;
constexpr ULONG_PTR kSweepBlock = 0x53574550;
constexpr UINT kSwept = WM_USER + 22;
constexpr int kEndMs = 10000;

constexpr ULONG_PTR kActs = 0x41435453;
constexpr ULONG_PTR kFlood = 0x464C4F44;
constexpr ULONG_PTR kRead = 0x52454144;
constexpr UINT kFlooded = WM_USER + 23;
// The peer's answer to a block in which a call of its on this program ran out.
constexpr LRESULT kRanOut = -1;
// How long an exchange is tried again while calls run out, and how often.
constexpr int kAnsweredWithinMs = 40000;
constexpr auto kRetryEvery = std::chrono::milliseconds(200);

// Written by ReporterProc while messages are handled. A request that waits for one of these resets
// it, or notes its value, before sending.
HWND gReadyMain = nullptr;
int gHandledMarks = 0;
bool gSwept = false;
OtherProgram::Swept gSweptCounts;
LRESULT gFlooded = -1;
std::string gReadText;
std::vector<std::string> gEchoes;

// Stores what the peer reports. A block marked kRead is the text for ReadText; other blocks are
// collected as echoes in order of arrival.
LRESULT CALLBACK ReporterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // Copied, because the block's memory is valid only while this message is handled.
    std::string bytes(static_cast<const char*>(block->lpData), block->cbData);
    if (block->dwData == kRead)
      gReadText = std::move(bytes);
    else
      gEchoes.push_back(std::move(bytes));
    return 1;
  }
  if (msg == kFlooded) gFlooded = static_cast<LRESULT>(wParam);
  if (msg == kReady) gReadyMain = reinterpret_cast<HWND>(wParam);
  if (msg == kHandled) ++gHandledMarks;
  if (msg == kSwept) {
    gSwept = true;
    gSweptCounts = {wParam, lParam};
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Names the messages that ReporterProc acts on; a new report has to be added in both places.
bool ReporterTakes(HWND, UINT msg, WPARAM) {
  return msg == kReady || msg == kHandled || msg == kSwept || msg == kFlooded || msg == WM_COPYDATA;
}

}  // namespace

OtherProgram::OtherProgram() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ReporterProc;
  wc.lpszClassName = "KxOtherProgramReporter";
  RegisterClassA(&wc);
  SetOtherProgramsFilter(wc.lpszClassName, ReporterTakes);
  reporter_ = CreateWindowExA(0, wc.lpszClassName, "reporter", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  // Cleared before the start, so that Ready cannot take the window of an earlier program for this
  // one's.
  gReadyMain = nullptr;
  gEchoes.clear();
  // The reporter's handle travels as a decimal number on the command line, which tells the peer
  // where to report.
  std::string line = std::string("\"") + kxbuild::kDesktopPeer + "\" other " +
                     std::to_string(reinterpret_cast<uintptr_t>(reporter_));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  started_ = reporter_ &&
             CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_);
}

OtherProgram::~OtherProgram() {
  if (IsWindow(main_)) PostMessageA(main_, WM_CLOSE, 0, 0);
  if (started_) {
    // Pumped: on its way out it may still ask this program something (is the
    // reporter still there?), which a plain wait would leave to run out.
    const HANDLE process = process_.hProcess;
    EXPECT_TRUE(PumpUntil([process] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, kEndMs));
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  // Destroyed after the wait, since the peer may still address the reporter while it closes.
  DestroyWindow(reporter_);
}

// Sends the block once. A reply of 0 can be a real answer or a call that ran out; clearing the
// last error first lets ERROR_TIMEOUT tell them apart.
LRESULT OtherProgram::ExchangeOnce(COPYDATASTRUCT* block) {
  SetLastError(ERROR_SUCCESS);
  const LRESULT reply =
      SendMessageA(main_, WM_COPYDATA, reinterpret_cast<WPARAM>(reporter_), reinterpret_cast<LPARAM>(block));
  return reply == 0 && GetLastError() == ERROR_TIMEOUT ? kRanOut : reply;
}

// Repeats the block while calls run out, at least 200 ms after the last try ended and for about 40
// s, pumping messages in between. The peer may thus get the same block more than once. The result
// is kRanOut if no try was answered.
LRESULT OtherProgram::Exchange(COPYDATASTRUCT* block) {
  LRESULT reply = ExchangeOnce(block);
  if (reply != kRanOut) return reply;
  auto tried = std::chrono::steady_clock::now();
  PumpUntil(
      [&] {
        if (std::chrono::steady_clock::now() - tried < kRetryEvery) return false;
        reply = ExchangeOnce(block);
        tried = std::chrono::steady_clock::now();
        return reply != kRanOut;
      },
      kAnsweredWithinMs);
  return reply;
}

// Waits only until the main window is known; later calls return it at once. After a timeout the
// result is null, and another call waits again.
HWND OtherProgram::Ready(int timeoutMs) {
  if (started_ && !main_ && PumpUntil([] { return gReadyMain != nullptr; }, timeoutMs)) main_ = gReadyMain;
  return main_;
}

// Packs each message into four 64-bit words (window, message, wParam, lParam), so three messages
// make 96 bytes.
LRESULT OtherProgram::Pass(const std::vector<Message>& messages, bool send) {
  std::vector<uint64_t> block;
  for (const Message& m : messages)
    block.insert(block.end(), {reinterpret_cast<uintptr_t>(m.window), m.msg, static_cast<uint64_t>(m.wParam),
                               static_cast<uint64_t>(m.lParam)});
  COPYDATASTRUCT cds{send ? kSendEach : kPostEach, static_cast<DWORD>(block.size() * sizeof(uint64_t)), block.data()};
  return Exchange(&cds);
}

// Adds a mark addressed to the reporter as the last message; its arrival shows that the peer got
// through those before it. The expected reply counts the mark too: two messages need a reply of 3.
bool OtherProgram::PassHandled(std::vector<Message> messages, bool send, int timeoutMs) {
  messages.push_back({reporter_, kHandled, 0, 0});
  // Noted before passing, because the mark may arrive while the call is still waiting for its
  // reply.
  const int marks = gHandledMarks;
  return Pass(messages, send) == static_cast<LRESULT>(messages.size()) &&
         PumpUntil([marks] { return gHandledMarks > marks; }, timeoutMs);
}

}  // namespace platform::testing

namespace platform::testing {

// Lays the block out in 32-bit words: the seed from word 0, then first, last and share in words 2
// to 4, and the `always` entries from word 5. Three such entries make 8 words, or 32 bytes. On
// failure *swept is left as it was.
bool OtherProgram::SweepAll(const Sweep& sweep, int timeoutMs, Swept* swept) {
  std::vector<uint32_t> block(2 + 3 + sweep.always.size());
  std::memcpy(block.data(), &sweep.seed, sizeof sweep.seed);
  block[2] = sweep.first;
  block[3] = sweep.last;
  block[4] = sweep.share;
  std::copy(sweep.always.begin(), sweep.always.end(), block.begin() + 5);
  COPYDATASTRUCT cds{kSweepBlock, static_cast<DWORD>(block.size() * sizeof(uint32_t)), block.data()};
  // Cleared before sending, so a report that comes in during the call is not lost.
  gSwept = false;
  // Sent once without a retry; a reply other than 1 gives false.
  if (SendMessageA(main_, WM_COPYDATA, reinterpret_cast<WPARAM>(reporter_), reinterpret_cast<LPARAM>(&cds)) != 1)
    return false;
  if (!PumpUntil([] { return gSwept; }, timeoutMs)) return false;
  *swept = gSweptCounts;
  return true;
}

}  // namespace platform::testing

namespace platform::testing {

// Packs each act into three 64-bit words (window, operation, argument), so two acts make 48 bytes.
// Returns the peer's reply, or kRanOut.
LRESULT OtherProgram::Do(const std::vector<Act>& acts) {
  std::vector<uint64_t> block;
  for (const Act& a : acts)
    block.insert(block.end(), {reinterpret_cast<uintptr_t>(a.window), static_cast<uint64_t>(a.operation),
                               static_cast<uint64_t>(a.argument)});
  COPYDATASTRUCT cds{kActs, static_cast<DWORD>(block.size() * sizeof(uint64_t)), block.data()};
  return Exchange(&cds);
}

// Fills 24 bytes at fixed offsets: the window at 0, the message at 8, the count at 12 and wParam
// at 16. True means only that the peer replied 1; the outcome is read later through Flooded.
bool OtherProgram::StartFlood(HWND window, UINT msg, uint32_t count, WPARAM wParam) {
  char block[24];
  const uint64_t target = reinterpret_cast<uintptr_t>(window);
  const uint64_t first = wParam;
  std::memcpy(block, &target, 8);
  std::memcpy(block + 8, &msg, 4);
  std::memcpy(block + 12, &count, 4);
  std::memcpy(block + 16, &first, 8);
  COPYDATASTRUCT cds{kFlood, sizeof block, block};
  // Flooded() gives -1 from here until the peer's kFlooded report is handled.
  gFlooded = -1;
  return SendMessageA(main_, WM_COPYDATA, reinterpret_cast<WPARAM>(reporter_), reinterpret_cast<LPARAM>(&cds)) == 1;
}

LRESULT OtherProgram::Flooded() const { return gFlooded; }

// The text does not come in the reply but as a kRead block to the reporter, which must have
// arrived by the time Exchange returns. If the exchange runs out, the test fails and whatever text
// has arrived is returned.
std::string OtherProgram::ReadText(HWND window) {
  const uint64_t target = reinterpret_cast<uintptr_t>(window);
  COPYDATASTRUCT cds{kRead, sizeof target, const_cast<uint64_t*>(&target)};
  gReadText.clear();
  if (Exchange(&cds) == kRanOut)
    ADD_FAILURE() << "the other program's reading ran out, " << kAnsweredWithinMs << " ms long";
  return gReadText;
}

std::vector<std::string> OtherProgram::Echoes() const { return gEchoes; }

}  // namespace platform::testing

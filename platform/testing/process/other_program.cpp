#include "platform/win/desktop/other_programs_filter.h"
#include "platform/testing/process/other_program.h"

#include <gtest/gtest.h>

#include <algorithm>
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
constexpr ULONG_PTR kPostEach = 0x504F5354;
constexpr ULONG_PTR kSendEach = 0x53454E44;
constexpr ULONG_PTR kSweepBlock = 0x53574550;
constexpr UINT kSwept = WM_USER + 22;
constexpr int kEndMs = 10000;

HWND gReadyMain = nullptr;
int gHandledMarks = 0;
bool gSwept = false;
OtherProgram::Swept gSweptCounts;

LRESULT CALLBACK ReporterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kReady) gReadyMain = reinterpret_cast<HWND>(wParam);
  if (msg == kHandled) ++gHandledMarks;
  if (msg == kSwept) {
    gSwept = true;
    gSweptCounts = {wParam, lParam};
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool ReporterTakes(HWND, UINT msg, WPARAM) { return msg == kReady || msg == kHandled || msg == kSwept; }

}  // namespace

OtherProgram::OtherProgram() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ReporterProc;
  wc.lpszClassName = "KxOtherProgramReporter";
  RegisterClassA(&wc);
  SetOtherProgramsFilter(wc.lpszClassName, ReporterTakes);
  reporter_ = CreateWindowExA(0, wc.lpszClassName, "reporter", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  gReadyMain = nullptr;
  std::string line = std::string("\"") + KX_DESKTOP_PEER + "\" other " +
                     std::to_string(reinterpret_cast<uintptr_t>(reporter_));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  started_ = reporter_ &&
             CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_);
}

OtherProgram::~OtherProgram() {
  if (IsWindow(main_)) PostMessageA(main_, WM_CLOSE, 0, 0);
  if (started_) {
    EXPECT_EQ(WaitForSingleObject(process_.hProcess, kEndMs), WAIT_OBJECT_0);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  DestroyWindow(reporter_);
}

HWND OtherProgram::Ready(int timeoutMs) {
  if (started_ && !main_ && PumpUntil([] { return gReadyMain != nullptr; }, timeoutMs)) main_ = gReadyMain;
  return main_;
}

LRESULT OtherProgram::Pass(const std::vector<Message>& messages, bool send) {
  std::vector<uint64_t> block;
  for (const Message& m : messages)
    block.insert(block.end(), {reinterpret_cast<uintptr_t>(m.window), m.msg, static_cast<uint64_t>(m.wParam),
                               static_cast<uint64_t>(m.lParam)});
  COPYDATASTRUCT cds{send ? kSendEach : kPostEach, static_cast<DWORD>(block.size() * sizeof(uint64_t)), block.data()};
  return SendMessageA(main_, WM_COPYDATA, reinterpret_cast<WPARAM>(reporter_), reinterpret_cast<LPARAM>(&cds));
}

bool OtherProgram::PassHandled(std::vector<Message> messages, bool send, int timeoutMs) {
  messages.push_back({reporter_, kHandled, 0, 0});
  const int marks = gHandledMarks;
  return Pass(messages, send) == static_cast<LRESULT>(messages.size()) &&
         PumpUntil([marks] { return gHandledMarks > marks; }, timeoutMs);
}

}  // namespace platform::testing

namespace platform::testing {

bool OtherProgram::SweepAll(const Sweep& sweep, int timeoutMs, Swept* swept) {
  std::vector<uint32_t> block(2 + 3 + sweep.always.size());
  std::memcpy(block.data(), &sweep.seed, sizeof sweep.seed);
  block[2] = sweep.first;
  block[3] = sweep.last;
  block[4] = sweep.share;
  std::copy(sweep.always.begin(), sweep.always.end(), block.begin() + 5);
  COPYDATASTRUCT cds{kSweepBlock, static_cast<DWORD>(block.size() * sizeof(uint32_t)), block.data()};
  gSwept = false;
  if (SendMessageA(main_, WM_COPYDATA, reinterpret_cast<WPARAM>(reporter_), reinterpret_cast<LPARAM>(&cds)) != 1)
    return false;
  if (!PumpUntil([] { return gSwept; }, timeoutMs)) return false;
  *swept = gSweptCounts;
  return true;
}

}  // namespace platform::testing

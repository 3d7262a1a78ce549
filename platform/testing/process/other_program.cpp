#include "platform/testing/process/other_program.h"

#include <gtest/gtest.h>

#include <cstdint>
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
constexpr int kEndMs = 10000;

HWND gReadyMain = nullptr;
int gHandledMarks = 0;

LRESULT CALLBACK ReporterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kReady) gReadyMain = reinterpret_cast<HWND>(wParam);
  if (msg == kHandled) ++gHandledMarks;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

OtherProgram::OtherProgram() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ReporterProc;
  wc.lpszClassName = "KxOtherProgramReporter";
  RegisterClassA(&wc);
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

/*
 * Measures a message's trip to a window of another process and back. A helper program is started
 * with this window's handle, announces its own window with kReady, and answers each kPing with a
 * kPong. BenchProc puts what arrives into globals, and PumpUntil runs the message loop until they
 * show the awaited value.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/testing/build_paths.h"
#include "platform/win/desktop/other_programs_filter.h"
#include "platform/testing/process/application.h"
#include "platform/win/winapi.h"

namespace {

// Both programs have to agree on these numbers.
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kPong = WM_USER + 2;
constexpr UINT kReady = WM_USER + 20;
constexpr DWORD kPatienceMs = 10000;

HWND gPeer = nullptr;
LPARAM gLastPong = -1;

LRESULT CALLBACK BenchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kReady) gPeer = reinterpret_cast<HWND>(wParam);
  if (msg == kPong) gLastPong = lParam;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

bool gOutOfPatience = false;

void CALLBACK OutOfPatience(HWND, UINT, UINT_PTR, DWORD) { gOutOfPatience = true; }

// Runs the loop, waiting for messages, until done() or the patience is spent.
template <class Done>
bool PumpUntil(Done done) {
  gOutOfPatience = false;
  // Without a window the timer gets a new id, which KillTimer needs later. Its message also wakes
  // GetMessageA, so a silent peer cannot block the loop forever.
  UINT_PTR watchdog = SetTimer(nullptr, 0, kPatienceMs, OutOfPatience);
  MSG msg;
  // The condition is asked before waiting; otherwise the loop could sleep after the answer had
  // already been handled. WM_QUIT and an error end it too.
  while (!done() && !gOutOfPatience && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, watchdog);
  return done();
}

// A message posted to another program's window, whose answer is posted back:
// the trip a theme tool's or trading client's notice makes, both ways.
void BM_CrossProcessPostRoundTrip(benchmark::State& state) {
  platform::testing::StartApplication();
  WNDCLASSA wc{};
  wc.lpfnWndProc = BenchProc;
  wc.lpszClassName = "KxBenchDesktop";
  // The function may run several times in one process; later registrations fail and the first
  // class stays in use.
  RegisterClassA(&wc);
  SetOtherProgramsFilter(wc.lpszClassName, [](HWND, UINT msg, WPARAM) { return msg == kReady || msg == kPong; });
  HWND self = CreateWindowExA(0, "KxBenchDesktop", "bench", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                              nullptr);
  // The path is quoted because it may contain spaces, and the handle travels as a decimal number.
  std::string line = std::string("\"") + kxbuild::kDesktopPeer + "\" peer " + std::to_string(reinterpret_cast<uintptr_t>(self));
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION peer{};
  // Cleared so that a window from an earlier run does not count as the new peer.
  gPeer = nullptr;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &peer) ||
      !PumpUntil([] { return gPeer != nullptr; })) {
    state.SkipWithError("the peer program did not start");
    return;
  }
  LPARAM n = 0;
  for (auto _ : state) {
    ++n;
    // The number n travels in lParam, and BenchProc stores the one that comes back.
    PostMessageA(gPeer, kPing, reinterpret_cast<WPARAM>(self), n);
    if (!PumpUntil([n] { return gLastPong == n; })) {
      state.SkipWithError("no answer");
      break;
    }
  }
  PostMessageA(gPeer, WM_CLOSE, 0, 0);
  // Gives the peer time to close by itself. Closing the handles afterwards only releases them and
  // does not end a process.
  WaitForSingleObject(peer.hProcess, kPatienceMs);
  CloseHandle(peer.hProcess);
  CloseHandle(peer.hThread);
  DestroyWindow(self);
}
BENCHMARK(BM_CrossProcessPostRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

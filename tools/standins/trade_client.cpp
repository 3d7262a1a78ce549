// A stand-in for the outside trading client, built on platform/ and on none
// of the program's code. Started with an order command line (its first
// argument, "|1001|...|"), it appends "start <line>" to trade_client.log in
// its working folder. The first instance stays: it shows a main window of
// the styles both client lookups want, with item 1446, and an owned order
// dialog "委托下单" with items 1411 and 1412; it writes its process id to
// trade_client.pid (which the library stand-in reads) and posts
// WM_USER+3001 with its window to the window of field 12 (WM_USER+3002 when
// it ends). It records every click ("click x y", screen position, on a
// caption too), pointer move ("pointer x y") and key ("key down|up vk") that
// reaches its windows. The environment variable
// KX_TRADE_CLIENT may hold "no-dialog" (no order dialog) and "no-report"
// (no window report). Later instances record their start and "end" and stop.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/vcl/vcl.h"
#include "platform/win/desktop/other_programs_filter.h"
#include "platform/win/text/text.h"
#include "platform/win/winapi.h"

namespace {

constexpr char kClass[] = "KxTradeClient";
constexpr char kLog[] = "trade_client.log";
constexpr char kPidFile[] = "trade_client.pid";
constexpr UINT kReportSet = WM_USER + 3001;
constexpr UINT kReportClear = WM_USER + 3002;
constexpr int kFrameField = 12;

HWND gMain = nullptr;
HWND gFrame = nullptr;

void Record(const std::string& line) {
  if (FILE* f = std::fopen(kLog, "ab")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

bool Option(const char* name) {
  const char* options = std::getenv("KX_TRADE_CLIENT");
  return options && std::strstr(options, name);
}

// Field n (1-based) of an order line "|f1|f2|...|".
std::string Field(const std::string& line, int n) {
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    at = line.find('|', at);
    if (at == std::string::npos) return "";
    ++at;
  }
  const size_t end = line.find('|', at);
  return end == std::string::npos ? "" : line.substr(at, end - at);
}

LRESULT CALLBACK ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  char text[64];
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_MOUSEMOVE: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (msg != WM_NCLBUTTONDOWN) ClientToScreen(hwnd, &p);
      std::snprintf(text, sizeof text, "%s %ld %ld", msg == WM_MOUSEMOVE ? "pointer" : "click", static_cast<long>(p.x),
                    static_cast<long>(p.y));
      Record(text);
      break;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      std::snprintf(text, sizeof text, "key %s %u", msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN ? "down" : "up",
                    static_cast<unsigned>(wParam));
      Record(text);
      break;
    case WM_DESTROY:
      if (hwnd == gMain) {
        if (gFrame) PostMessageA(gFrame, kReportClear, 0, 0);
        unlink(kPidFile);
        PostQuitMessage(0);
      }
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  Application->Initialize();
  const std::string line = argc > 0 && argv[0][0] == '|' ? platform::Utf8ToGbk(argv[0]) : std::string();
  Record("start " + line);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ClientProc;
  wc.lpszClassName = kClass;
  if (!RegisterClassA(&wc)) return 3;
  // It stands for an outside client written for another system: it takes
  // every message and operation from other programs.
  SetOtherProgramsFilter(kClass, [](HWND, UINT, WPARAM) { return true; });
  SetOtherProgramsOperations(kClass, [](HWND) -> DWORD { return OTHER_PROGRAM_ALL_OPERATIONS; });
  if (FindWindowA(kClass, nullptr)) {
    Record("end");
    return 0;
  }
  gFrame = reinterpret_cast<HWND>(static_cast<intptr_t>(std::atol(Field(line, kFrameField).c_str())));
  constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                           DS_3DLOOK | DS_SETFONT;
  gMain = CreateWindowExA(WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT, kClass, "交易客户端", kStyle, 100, 100, 480, 360,
                          nullptr, nullptr, nullptr, nullptr);
  if (!gMain) return 4;
  CreateWindowExA(0, kClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 20, gMain, reinterpret_cast<HMENU>(1446),
                  nullptr, nullptr);
  CreateWindowExA(0, kClass, "", WS_CHILD | WS_VISIBLE, 80, 10, 60, 20, gMain, nullptr, nullptr, nullptr);
  if (!Option("no-dialog")) {
    HWND dialog = CreateWindowExA(0, kClass, "委托下单", WS_POPUP | WS_CAPTION | WS_VISIBLE, 600, 100, 460, 200, gMain,
                                  nullptr, nullptr, nullptr);
    CreateWindowExA(0, kClass, "", WS_CHILD | WS_VISIBLE, 60, 40, 80, 20, dialog, reinterpret_cast<HMENU>(1411),
                    nullptr, nullptr);
    CreateWindowExA(0, kClass, "1", WS_CHILD | WS_VISIBLE, 140, 110, 80, 20, dialog, reinterpret_cast<HMENU>(1412),
                    nullptr, nullptr);
  }
  if (FILE* f = std::fopen(kPidFile, "wb")) {
    std::fprintf(f, "%d\n", static_cast<int>(GetCurrentProcessId()));
    std::fclose(f);
  }
  if (gFrame && !Option("no-report")) PostMessageA(gFrame, kReportSet, reinterpret_cast<WPARAM>(gMain), 0);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

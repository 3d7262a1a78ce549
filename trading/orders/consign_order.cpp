/*
 * Writes one order as a line of "|"-ended fields, starts the outside client with it, and finds the
 * window of a client already running. Load() supplies both the program to start and its working
 * folder. Start() rebuilds the line from the order's members on each call, so the setters must
 * come before it.
 */
#include "trading/orders/consign_order.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/files/gbk_text.h"
#include "trading/orders/client_lookup.h"

namespace {

// n of the price: the price plus a millionth, cut toward zero.
long long WholePart(double price) { return static_cast<long long>(price + 0.000001); }

// Appends `field` and "|" while it fits; the line stays terminated.
void AddField(char* line, int size, int& length, const char* field) {
  // snprintf returns the length it wanted, not what it wrote. Once a field is cut, length stays at
  // size - 1 and later fields add nothing.
  const int written = std::snprintf(line + length, size - length, "%s|", field);
  if (written > 0) length = written < size - length ? length + written : size - 1;
}

}  // namespace

bool ConsignClient::Load() {
  // Read into twice the room, so that a value cut by the read is seen as
  // too long rather than taken as a shorter path.
  char exe0[2 * kConsignPathSize] = {};
  const DWORD read = GetPrivateProfileStringA(kConsignSection, "Exe0", "", exe0, sizeof exe0, kTradingIni);
  // Both are cleared before the first return, so a failed load leaves no old path behind.
  exe[0] = folder[0] = 0;
  if (!exe0[0] || read >= kConsignPathSize) return false;
  const DWORD length = GetFullPathNameA(exe0, sizeof exe, exe, nullptr);
  if (length == 0 || length >= sizeof exe) {
    exe[0] = 0;
    return false;
  }
  std::memcpy(folder, exe, sizeof folder);
  // In GBK the second byte of a character can equal a backslash, so a plain byte search could cut
  // a folder name inside a character.
  const size_t slash = FindLastGbkByte(folder, '\\');
  if (slash != std::string_view::npos) folder[slash] = 0;
  return folder[0] != 0;
}

void ConsignOrder::SetCode(const char* code) { std::snprintf(code_, sizeof code_, "%s", code ? code : ""); }

void ConsignOrder::SetClientValue(const char* value) {
  std::snprintf(clientValue_, sizeof clientValue_, "%s", value ? value : "");
}

// The small addition in WholePart() absorbs rounding error: 2.9999995 gives 3 and counts as whole,
// while 3.5 gives 3, is 0.5 away and does not.
bool IsWholePrice(double price) {
  return std::fabs(price - static_cast<double>(WholePart(price))) < 0.00001;
}

int HandOffDecimals(int instrumentDecimals) { return std::clamp(instrumentDecimals, 2, 9); }

int ConsignOrder::BuildCommandLine(HWND frame, int route) {
  char field[64];
  int length = 0;
  line_[0] = 0;
  AddField(line_, kLineSize, length, "");
  std::snprintf(field, sizeof field, "%d", requestCode_);
  AddField(line_, kLineSize, length, field);
  AddField(line_, kLineSize, length, "文华财经");
  AddField(line_, kLineSize, length, clientValue_);
  AddField(line_, kLineSize, length, code_);
  field[0] = 0;
  // An unset value leaves its field empty but still writes the "|", so the fields after it keep
  // their positions.
  if (reserved_ != 0) std::snprintf(field, sizeof field, "%d", reserved_);
  AddField(line_, kLineSize, length, field);
  field[0] = 0;
  if (side_ != -1) std::snprintf(field, sizeof field, "%d", side_ & 1);
  AddField(line_, kLineSize, length, field);
  field[0] = 0;
  if (openClose_ != -1) std::snprintf(field, sizeof field, "%d", openClose_);
  AddField(line_, kLineSize, length, field);
  std::snprintf(field, sizeof field, "%d", option_ == -1 ? 0 : option_ & 1);
  AddField(line_, kLineSize, length, field);
  field[0] = 0;
  // A price of zero or less goes out empty. With two decimals, 3.5 becomes "3" on route 1 and
  // "3.50" on others; 3500 is "3500" on both.
  if (price_ > 0) {
    const long long n = WholePart(price_);
    if (route == 1 || IsWholePrice(price_))
      std::snprintf(field, sizeof field, "%lld", n);
    else
      std::snprintf(field, sizeof field, "%.*f", HandOffDecimals(decimals_), price_);
  }
  AddField(line_, kLineSize, length, field);
  std::snprintf(field, sizeof field, "%d", lots_);
  AddField(line_, kLineSize, length, field);
  AddField(line_, kLineSize, length, direct_ ? "1" : "0");
  std::snprintf(field, sizeof field, "%d", static_cast<int>(reinterpret_cast<intptr_t>(frame)));
  AddField(line_, kLineSize, length, field);
  std::snprintf(field, sizeof field, "%d", kTradeFlagSet);
  AddField(line_, kLineSize, length, field);
  std::snprintf(field, sizeof field, "%d", kTradeFlagClear);
  AddField(line_, kLineSize, length, field);
  length_ = length;
  return length_;
}

bool ConsignOrder::Start(const ConsignClient& client, HWND frame, int route) {
  BuildCommandLine(frame, route);
  STARTUPINFOA startup{};
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(client.exe, line_, nullptr, nullptr, FALSE, 0, nullptr, client.folder, &startup, &info))
    return false;
  // Closing these handles does not end the client; it only gives up this program's hold on them.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

HWND FindConsignClient() {
  ConsignClient client;
  // The result can be ignored: after a failed load exe is empty, and FindClientWindow() answers
  // null for that.
  client.Load();
  HWND window = FindClientWindow(client.exe, [](HWND hwnd) {
    const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    constexpr DWORD kNeeded = WS_POPUP | DS_3DLOOK | DS_SETFONT;
    // One of the overlapped-window bits is enough, but all the bits of kNeeded must be set.
    return (style & WS_OVERLAPPEDWINDOW) != 0 && (style & kNeeded) == kNeeded;
  });
  while (window) {
    HWND parent = GetParent(window);
    if (!parent) break;
    window = parent;
  }
  return window;
}

/*
 * Fills a new view record from the [UI] section of the ini file and reads or writes the navigation
 * position held inside its block ids. The constructor clears the record, then calls both readers,
 * each of which queries the ini file again.
 */
#include "shell/page/view_attr.h"

#include <cstdlib>
#include <cstring>

#include "shell/entry/user_files.h"

namespace {

constexpr char kDefaultDetailItems[] = "31,30,29,28,27,17,18,19,20,21,1,2,3,4,5,6,7,8,9,10,11,12,13,14";
constexpr int kDetailTextSize = 256;

}  // namespace

VIEW_ATTR_12::VIEW_ATTR_12() {
  // Has to come first: it clears the reserved bytes of the file record too, and would wipe the
  // options and items if it ran later.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  displayOptions = ReadDisplayOptions();
  ReadDetailItems(detailItems);
}

int VIEW_ATTR_12::NavigationPosition() const {
  int position;
  // Copied bytewise because the int spans two WORD ids, starting at 92 + 60 * 2 = 212.
  std::memcpy(&position, reinterpret_cast<const BYTE*>(this) + kNavigationPositionAt, sizeof position);
  return position;
}

void VIEW_ATTR_12::SetNavigationPosition(int position) {
  std::memcpy(reinterpret_cast<BYTE*>(this) + kNavigationPositionAt, &position, sizeof position);
}

bool IsViewKind(int kind) {
  switch (kind) {
    case VIEW_KIND_TREND:
    case VIEW_KIND_KLINE:
    case VIEW_KIND_RANKING:
    case VIEW_KIND_REPORT:
    case VIEW_KIND_NEWS:
    case VIEW_KIND_F10:
    case VIEW_KIND_NOTES:
      return true;
    default:
      return false;
  }
}

DWORD ReadDisplayOptions() {
  return static_cast<DWORD>(GetPrivateProfileIntA("UI", "Property", 0, UserFile(kDefUiIni).path));
}

void ReadDetailItems(BYTE (&items)[kDetailItems]) {
  char text[kDetailTextSize];
  GetPrivateProfileStringA("UI", "DetailItem", kDefaultDetailItems, text, sizeof text, UserFile(kDefUiIni).path);
  std::memset(items, 0, sizeof items);
  const char* at = text;
  for (int i = 0; i < kDetailItems; ++i) {
    char* end = nullptr;
    // With base 0, "31,0x1E,x" gives 31 and 30 and stops at x. The default text has 24 numbers, so
    // the last two items stay 0.
    const long value = std::strtol(at, &end, 0);
    if (end == at) break;
    items[i] = static_cast<BYTE>(value);
    at = end;
    if (*at != ',') break;
    ++at;
  }
}

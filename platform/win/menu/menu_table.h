// The records behind menu handles. Internal to platform/; GUI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/menu/menu.h"

namespace platform {

struct MenuItemRecord {
  UINT type = MFT_STRING;  // MFT_SEPARATOR, MFT_RADIOCHECK
  UINT state = 0;          // MFS_CHECKED, MFS_GRAYED, MFS_DEFAULT
  UINT id = 0;
  HMENU submenu = nullptr;
  ULONG_PTR data = 0;
  std::string text;  // GBK
};

struct MenuRecord {
  bool bar = false;
  std::vector<MenuItemRecord> items;
};

// Null for an unknown or destroyed menu.
std::shared_ptr<MenuRecord> FindMenuRecord(HMENU menu);

}  // namespace platform

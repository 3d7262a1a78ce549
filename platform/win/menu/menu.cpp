// Menu handles and their items.
#include "platform/win/menu/menu_table.h"

#include <algorithm>
#include <cstring>

#include "platform/win/process/handle_table.h"
#include "platform/win/process/handles.h"
#include "platform/win/text/whole_gbk.h"

namespace platform {
namespace {

// Menu handle values, apart from every other kind of handle.
constexpr uintptr_t kFirstMenu = 0x6000'0000;
constexpr uintptr_t kLastMenu = 0x6FFF'FFFC;
// A menu text longer than this is cut (at a whole character).
constexpr size_t kMaxItemText = 4096;

// Created on first use and never destroyed, so menu calls made while static objects are torn down
// still find the table.
HandleTable<MenuRecord>& Menus() {
  static auto* table = new HandleTable<MenuRecord>(kFirstMenu, kLastMenu);
  return *table;
}

HMENU NewMenu(bool bar) {
  auto record = std::make_shared<MenuRecord>();
  record->bar = bar;
  uintptr_t value = Menus().Add(std::move(record));
  // A zero value means the table gave out no handle; the caller then gets a null menu with the
  // error set.
  if (!value) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return reinterpret_cast<HMENU>(value);
}

// For calls that must report a bad handle. The shared pointer keeps the record alive for the
// caller even if the menu is destroyed meanwhile.
std::shared_ptr<MenuRecord> MenuOrError(HMENU menu) {
  std::shared_ptr<MenuRecord> record = FindMenuRecord(menu);
  if (!record) SetLastError(ERROR_INVALID_HANDLE);
  return record;
}

// At most `limit` (and kMaxItemText) bytes, never ending inside a double-byte
// character: a lead byte is taken with the byte after it only when that is a
// trail byte, so a stray lead byte never swallows the character after it.
std::string BoundedText(const char* text, size_t limit) {
  if (!text) return {};
  const size_t cap = std::min(limit, kMaxItemText);
  // strnlen stops at the cap, so a text without a terminator is not read beyond it.
  const std::string_view bounded(text, strnlen(text, cap));
  size_t end = 0;
  size_t last = 0;  // where the last character starts
  // Walks whole characters to learn where the last one starts. For the bytes 61 D6 D0 and a limit
  // of 2, the walk ends with the lone lead D6 at 1, which is then dropped, leaving "a". With a
  // limit of 3 both characters stay.
  while (end < bounded.size()) {
    last = end;
    end += GbkCharacterBytes(bounded, end);
  }
  // Cut at the cap, a last lead byte may have lost its trail byte beyond it.
  if (bounded.size() == cap && end - last == 1 && IsLeadOfGbk(static_cast<unsigned char>(bounded[last]))) end = last;
  return std::string(bounded.substr(0, end));
}

// The position of the item with command id `id`, or -1.
int PositionOf(const MenuRecord& menu, UINT id) {
  // Looks in this menu only, not in its submenus. Items that open a submenu are passed over, and
  // of several items with the same id the first wins.
  for (size_t i = 0; i < menu.items.size(); ++i)
    if (!menu.items[i].submenu && menu.items[i].id == id) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Leaves the last error alone, so it also serves as a plain test for existence.
std::shared_ptr<MenuRecord> FindMenuRecord(HMENU menu) { return Menus().Find(reinterpret_cast<uintptr_t>(menu)); }

}  // namespace platform

HMENU CreateMenu() { return platform::NewMenu(true); }
HMENU CreatePopupMenu() { return platform::NewMenu(false); }

BOOL DestroyMenu(HMENU menu) {
  // The record leaves the table before its submenus are destroyed, so the recursion cannot come
  // back to this menu through its handle.
  std::shared_ptr<platform::MenuRecord> record = platform::Menus().Take(reinterpret_cast<uintptr_t>(menu));
  if (!record) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A menu owns its submenus. One that was already destroyed separately just fails the lookup, and
  // that result is ignored.
  for (const platform::MenuItemRecord& item : record->items)
    if (item.submenu) DestroyMenu(item.submenu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return platform::FindMenuRecord(menu) ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  std::shared_ptr<platform::MenuRecord> record = platform::MenuOrError(menu);
  if (!record) return FALSE;
  platform::MenuItemRecord item;
  // Type and state bits share one flags word here, so each field keeps only the bits that belong
  // to it.
  item.type = flags & (MFT_SEPARATOR | MFT_RADIOCHECK);
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
    // Checked before the item is added, so a refused call leaves the menu unchanged. A menu cannot
    // be its own submenu.
    if (!platform::FindMenuRecord(item.submenu) || item.submenu == menu) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  } else {
    item.id = static_cast<UINT>(idOrSubmenu);
  }
  if (!(item.type & MFT_SEPARATOR)) item.text = platform::BoundedText(text, platform::kMaxItemText);
  record->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenuItemA(HMENU menu, UINT position, BOOL byPosition, LPCMENUITEMINFOA info) {
  std::shared_ptr<platform::MenuRecord> record = platform::MenuOrError(menu);
  if (!record) return FALSE;
  if (!info || info->cbSize != sizeof(MENUITEMINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::MenuItemRecord item;
  // Each field is read only when the mask names it; the others keep the record's defaults.
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) item.type = info->fType & (MFT_SEPARATOR | MFT_RADIOCHECK);
  if (info->fMask & MIIM_STATE) item.state = info->fState & (MFS_GRAYED | MFS_CHECKED | MFS_DEFAULT);
  if (info->fMask & MIIM_ID) item.id = info->wID;
  if (info->fMask & MIIM_DATA) item.data = info->dwItemData;
  if (info->fMask & MIIM_SUBMENU) {
    item.submenu = info->hSubMenu;
    // A null submenu is accepted here and means an ordinary item.
    if (item.submenu && (!platform::FindMenuRecord(item.submenu) || item.submenu == menu)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  // MIIM_TYPE covers type and text together, whereas MIIM_FTYPE gives the type alone and needs
  // MIIM_STRING for a text.
  bool hasText = (info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(item.type & MFT_SEPARATOR));
  // cch bounds the text only when the caller gave it.
  if (hasText) item.text = platform::BoundedText(info->dwTypeData, info->cch ? info->cch : platform::kMaxItemText);
  // The end is the fallback: position 7 in a menu of three items is clamped to 3, and an unknown
  // id also appends. A known id puts the new item before the one found.
  size_t at = record->items.size();
  if (byPosition) {
    at = std::min<size_t>(position, record->items.size());
  } else if (int found = platform::PositionOf(*record, position); found >= 0) {
    at = static_cast<size_t>(found);
  }
  record->items.insert(record->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  std::shared_ptr<platform::MenuRecord> record = platform::MenuOrError(menu);
  if (!record) return FALSE;
  // The position is compared while still unsigned, so a huge value becomes -1 and not a negative
  // index that happens to fit.
  int at = (flags & MF_BYPOSITION) ? (item < record->items.size() ? static_cast<int>(item) : -1)
                                   : platform::PositionOf(*record, item);
  if (at < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Read before the erase, which destroys the item holding it. The submenu goes with its item, so
  // its handle is no longer valid afterwards.
  HMENU submenu = record->items[static_cast<size_t>(at)].submenu;
  record->items.erase(record->items.begin() + at);
  if (submenu) DestroyMenu(submenu);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  std::shared_ptr<platform::MenuRecord> record = platform::MenuOrError(menu);
  return record ? static_cast<int>(record->items.size()) : -1;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::shared_ptr<platform::MenuRecord> record = platform::FindMenuRecord(menu);
  // A bad menu, a position out of range and an item without a submenu all give null, and no error
  // is set here.
  if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size()) return nullptr;
  return record->items[static_cast<size_t>(position)].submenu;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::shared_ptr<platform::MenuRecord> record = platform::FindMenuRecord(menu);
  if (!record || position < 0 || static_cast<size_t>(position) >= record->items.size()) return static_cast<UINT>(-1);
  const platform::MenuItemRecord& item = record->items[static_cast<size_t>(position)];
  // An item with a submenu has no command id, so it gives the same -1 as a bad position.
  return item.submenu ? static_cast<UINT>(-1) : item.id;
}

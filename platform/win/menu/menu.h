// Menus: menu handles, their items, popup menus tracked modally, and the menu
// bar of a top-level window. A menu is shown with the host's menu widgets;
// item texts are GBK, with "&" before the mnemonic letter and "\t" before the
// key text shown at the right.
#pragma once

#include "platform/win/types.h"

#define WM_CONTEXTMENU 0x007B

// AppendMenu flags and MENUITEMINFO types and states.
#define MF_STRING 0x00000000
#define MF_BYCOMMAND 0x00000000
#define MF_ENABLED 0x00000000
#define MF_UNCHECKED 0x00000000
#define MF_GRAYED 0x00000001
#define MF_DISABLED 0x00000002
#define MF_CHECKED 0x00000008
#define MF_POPUP 0x00000010
#define MF_BYPOSITION 0x00000400
#define MF_SEPARATOR 0x00000800
#define MF_DEFAULT 0x00001000
#define MFT_STRING MF_STRING
#define MFT_RADIOCHECK 0x00000200
#define MFT_SEPARATOR MF_SEPARATOR
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_GRAYED 0x00000003
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_DEFAULT MF_DEFAULT

// MENUITEMINFO fMask: which fields are given.
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_FTYPE 0x00000100

struct MENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HGDIOBJ hbmpChecked;
  HGDIOBJ hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;  // the text, with MIIM_STRING or an MFT_STRING MIIM_TYPE
  UINT cch;
  HGDIOBJ hbmpItem;
};
using LPMENUITEMINFOA = MENUITEMINFOA*;
using LPCMENUITEMINFOA = const MENUITEMINFOA*;

// TrackPopupMenu flags.
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_TOPALIGN 0x0000
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

// A menu bar (CreateMenu) or a popup menu (CreatePopupMenu), empty.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the submenus its items hold.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// flags: MF_STRING, MF_SEPARATOR or MF_POPUP (idOrSubmenu is then the
// submenu's handle), with MF_CHECKED, MF_GRAYED, MF_DEFAULT.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
// Inserts before the item at position `item` (byPosition) or with command id
// `item`; a position past the end appends.
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
// Removes the item at position `item` (MF_BYPOSITION) or with command id
// `item`, destroying the submenu it holds.
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuItemID(HMENU menu, int position);

// Shows the popup menu at (x, y), screen coordinates, and returns when the
// user chose an item or dismissed the menu; the owner's messages keep
// flowing meanwhile. Before each menu and submenu opens the owner is sent
// WM_INITMENUPOPUP (menu handle, position) unless TPM_NONOTIFY. With
// TPM_RETURNCMD the chosen item's id is returned (0 when none); otherwise
// WM_COMMAND with the id is posted to the owner and TRUE returned.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* reserved2);

// The menu bar of a top-level window: it takes a strip of the window above
// the client area, which becomes that much smaller. Choosing an item posts
// WM_COMMAND (id) to the window; a top-level item with a submenu opens it as
// TrackPopupMenu does. Null removes the bar. The window does not own the menu.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Shows the menu bar's items again after they were changed.
BOOL DrawMenuBar(HWND hwnd);

#define AppendMenu AppendMenuA
#define InsertMenuItem InsertMenuItemA
#define MENUITEMINFO MENUITEMINFOA

// Menus built from data (markets, blocks, settings) before they become menu
// items: captions, tags and nesting.
#pragma once

#include <string>
#include <vector>

struct MenuNode {
  std::string caption;  // GBK; "-" for a separator
  int tag = 0;
  std::vector<MenuNode> items;
  // The caption is a name from a file or the server, shown as it is: never a
  // separator or a mnemonic.
  bool named = false;
  bool IsSeparator() const { return !named && caption == "-"; }
};

// The block menu: one submenu per market ("所有品种", a separator, its
// classes; class tags count on from the number of markets over all markets),
// a separator after markets 2 and 6, then a separator and "系统板块" with the
// preset blocks in use when there are any.
std::vector<MenuNode> BuildBlockMenu();
// "自选板块" with the user's blocks in use; no node (empty caption) when there are none.
MenuNode BuildCustomBlockMenu();

// The web items of ..\CFG\SETTING.INI [WEB] Web1, Web2 ... up to the first
// empty value: "caption:address" gives an item with tag n - 1 (its address
// kept beside); a value without a colon gives none.
struct WebItem {
  std::string caption;
  std::string address;
  int tag;
};
std::vector<WebItem> ReadWebItems();

// The name without a trailing "市场" (only when it ends on a whole character).
std::string WithoutMarketSuffix(const char* name, size_t size);

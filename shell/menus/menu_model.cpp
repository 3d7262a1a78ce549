/*
 * Turns the market and block tables and the web section of the settings file into plain trees of
 * captions and tags, which the frame then makes into menu items. Names from fixed-size fields pass
 * through BoundedText and are marked as named, so a market called "-" stays an item and does not
 * become a separator. A leaf's tag is all its click handler has to go by: a market's index, a
 * running class number, a block id or a web item's index.
 */
#include "shell/menus/menu_model.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/gbk_text.h"
#include "marketdata/blocks/blocks.h"
#include "marketdata/instruments/markets.h"
#include "shell/entry/user_files.h"

namespace {

constexpr char kMarketSuffix[] = "市场";
constexpr size_t kSuffixSize = sizeof kMarketSuffix - 1;
constexpr int kWebValueSize = 512;
// Markets after which the block menu has a separator.
constexpr int kSeparatorAfter[] = {2, 6};

std::string BoundedText(const char* text, size_t size) { return std::string(text, WholeFieldLength(text, size)); }

MenuNode Separator() { return MenuNode{"-", 0, {}}; }

// Blocks in use of the origins, in table order after the category blocks.
std::vector<MenuNode> BlockItems(BYTE lowestOrigin, BYTE highestOrigin) {
  std::vector<MenuNode> items;
  for (int i = 0; i < gBlockCount; ++i) {
    const BLOCKINFO& block = gBlocks[i];
    if (!block.inUse || block.origin < lowestOrigin || block.origin > highestOrigin) continue;
    items.push_back(MenuNode{BoundedText(block.name, sizeof block.name), block.blockId, {}, true});
  }
  return items;
}

}  // namespace

std::string WithoutMarketSuffix(const char* name, size_t size) {
  std::string text = BoundedText(name, size);
  if (text.size() < kSuffixSize || text.compare(text.size() - kSuffixSize, kSuffixSize, kMarketSuffix) != 0)
    return text;
  // The suffix counts only when it starts on a character of its own.
  size_t at = 0;
  // Equal bytes alone are no proof, since the suffix's first byte can be the second half of
  // another character. The walk goes by whole characters: with suffixAt 3 and double-byte text it
  // steps 0, 2, 4, misses 3, and the name stays uncut.
  const size_t suffixAt = text.size() - kSuffixSize;
  while (at < suffixAt) at += GbkCharLength(text, at);
  if (at == suffixAt) text.resize(suffixAt);
  return text;
}

std::vector<MenuNode> BuildBlockMenu() {
  std::vector<MenuNode> menu;
  int classCounter = 0;
  for (int m = 0; m < gMarketCount; ++m) {
    const MKINFO& info = gMarketInfos[m];
    MenuNode market{WithoutMarketSuffix(info.name, sizeof info.name), 0, {}, true};
    market.items.push_back(MenuNode{"所有品种", m, {}});
    market.items.push_back(Separator());
    for (int c = 0; c < info.classCount && c < kMaxClasses; ++c) {
      const MKCLASS& cls = info.classes[c];
      // The counter runs on over all markets: with 3 markets of 2, 1 and 4 classes the tags are
      // 3-4, 5 and 6-9, clear of the market tags 0-2.
      market.items.push_back(MenuNode{BoundedText(cls.name, sizeof cls.name), gMarketCount + classCounter++, {}, true});
    }
    menu.push_back(std::move(market));
    for (int after : kSeparatorAfter)
      if (m == after) menu.push_back(Separator());
  }
  std::vector<MenuNode> preset = BlockItems(kBlockPreset, kBlockPreset);
  if (!preset.empty()) {
    menu.push_back(Separator());
    menu.push_back(MenuNode{"系统板块", 0, std::move(preset)});
  }
  return menu;
}

MenuNode BuildCustomBlockMenu() {
  std::vector<MenuNode> items = BlockItems(kBlockUser, 0xFF);
  if (items.empty()) return MenuNode{};
  return MenuNode{"自选板块", 0, std::move(items)};
}

std::vector<WebItem> ReadWebItems() {
  std::vector<WebItem> items;
  for (int n = 1;; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "Web%d", n);
    char value[kWebValueSize];
    GetPrivateProfileStringA("WEB", key, "", value, sizeof value, kProgramSettingIni);
    if (!value[0]) break;
    const char* colon = std::strchr(value, ':');
    if (!colon) continue;
    // Only the first colon splits, so an address may hold more of them. A skipped value keeps its
    // number: if Web2 has no colon, Web1 and Web3 get tags 0 and 2, and the click reads Web<tag +
    // 1> again.
    items.push_back(WebItem{std::string(value, static_cast<size_t>(colon - value)), colon + 1, n - 1});
  }
  return items;
}

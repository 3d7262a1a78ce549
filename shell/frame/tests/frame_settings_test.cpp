// What the frame builds from markets and settings: the block menu's
// contents, the web items, the remembered window position, rights.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/build_paths.h"
#include "marketdata/cache/data_io.h"
#include "marketdata/cache/tests/installation_tree.h"
#include "shell/entry/block_catalogue.h"
#include "shell/menus/menu_model.h"
#include "shell/entry/user_rights.h"
#include "shell/frame/window/window_position.h"

namespace {

using kxtest::MakeMarket;

// Feeds hand-made markets, ini values and rights bytes to the functions behind the frame's menus,
// window placement and rights, and checks the plain data they return without opening a frame. The
// block menu test goes through LoadMarketsNamed first: it writes the market files, loads them and
// then makes the shared gBlockGroup that TearDown drops again. The web and news tests write their
// ini values before the reader under test runs, through paths relative to the working directory.
class FrameSettingsTest : public kxtest::InstallationTree {
 protected:
  void TearDown() override {
    delete gBlockGroup;
    // Cleared so that a later test that loads no markets deletes a null pointer, which does
    // nothing, and not this group again.
    gBlockGroup = nullptr;
    InstallationTree::TearDown();
  }
  // Markets named "<name>" with the given class counts, one instrument each.
  void LoadMarketsNamed(const std::vector<std::pair<const char*, int>>& markets) {
    std::vector<MKINFO> infos;
    for (size_t m = 0; m < markets.size(); ++m) {
      std::vector<kxtest::ClassLayout> classes(static_cast<size_t>(markets[m].second), {{{540, 900}}, 500});
      MKINFO info = MakeMarket(2, ("m" + std::to_string(m)).c_str(), "dat", 8, 10, classes);
      std::strncpy(info.name, markets[m].first, sizeof info.name);
      // The name carries market and class index, so "c0_2" in a menu is class 2 of market 0.
      for (int c = 0; c < markets[m].second; ++c) std::snprintf(info.classes[c].name, 9, "c%zu_%d", m, c);
      infos.push_back(info);
    }
    kxtest::WriteMkInfo(infos);
    for (const MKINFO& info : infos) kxtest::WriteNameTable(info, {{"a01", "", 0}});
    ASSERT_EQ(::LoadMarkets(true, nullptr), 1);
    gBlockGroup = new TBlockGroup;
  }
  static std::vector<std::string> Captions(const std::vector<MenuNode>& nodes) {
    std::vector<std::string> captions;
    for (const MenuNode& node : nodes) captions.push_back(node.caption);
    return captions;
  }
  // Separators are included, so their tag 0 shows up in the expected lists.
  static std::vector<int> Tags(const MenuNode& node) {
    std::vector<int> tags;
    for (const MenuNode& item : node.items) tags.push_back(item.tag);
    return tags;
  }
};

// A market's first item is tagged with the market's index, and class tags start at the number of
// markets and run on from one market to the next. With 8 markets, the 3 classes of market 0 get 8
// to 10 and those of market 1 start at 8 + 3 = 11. Separators follow the third market and then the
// next four.
TEST_F(FrameSettingsTest, TheBlockMenuDropsTrailingMarketAndCountsClassTagsOverAllMarkets) {
  LoadMarketsNamed({{"上海市场", 3}, {"市场大连", 2}, {"郑州", 1}, {"m3", 1}, {"m4", 1}, {"m5", 1}, {"m6", 1}, {"m7", 1}});
  const std::vector<MenuNode> menu = BuildBlockMenu();
  EXPECT_EQ(Captions(menu), (std::vector<std::string>{"上海", "市场大连", "郑州", "-", "m3", "m4", "m5", "m6", "-",
                                                      "m7"}));
  EXPECT_EQ(Captions(menu[0].items), (std::vector<std::string>{"所有品种", "-", "c0_0", "c0_1", "c0_2"}));
  EXPECT_EQ(Tags(menu[0]), (std::vector<int>{0, 0, 8, 9, 10}));
  EXPECT_EQ(Tags(menu[1]), (std::vector<int>{1, 0, 11, 12}));
  EXPECT_EQ(BuildCustomBlockMenu().caption, "") << "no user blocks";
}

// In GBK the suffix is the bytes CA D0 B3 A1. The fifth name ends in just these, but its
// characters pair up as B0CA, D0B3 and a lone A1, so nothing is cut as a suffix and the half
// character is dropped.
TEST_F(FrameSettingsTest, AMarketSuffixCountsOnlyOnACharacterBoundary) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {{"上海市场", "上海"}, {"市场", ""}, {"a市场", "a"}, {"市场a", "市场a"}, {"\xb0\xca\xd0\xb3\xa1", "\xb0\xca\xd0\xb3"},
               {"\xff市场", "\xff"}};  // 0xFF leads no pair; a lead byte last is half a character, left out
  for (const auto& c : cases) EXPECT_EQ(WithoutMarketSuffix(c.name, 15), c.shown) << c.shown;
}

// Web2 gives no item, and the absent Web3 reads as empty, so the well-formed Web4 is not reached.
// The address has colons of its own, so the caption ends at the first one.
TEST_F(FrameSettingsTest, WebItemsNeedAColonAndEndAtTheFirstEmptyValue) {
  EXPECT_TRUE(WritePrivateProfileStringA("WEB", "Web1", "行情:http://127.0.0.1/a", "..\\CFG\\SETTING.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("WEB", "Web2", "no colon", "..\\CFG\\SETTING.INI"));
  EXPECT_TRUE(WritePrivateProfileStringA("WEB", "Web4", "后:http://127.0.0.1/b", "..\\CFG\\SETTING.INI"));
  const std::vector<WebItem> items = ReadWebItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].caption, "行情");
  EXPECT_EQ(items[0].address, "http://127.0.0.1/a");
  EXPECT_EQ(items[0].tag, 0);
}

// The installed settings name the web menu and give it its items.
TEST_F(FrameSettingsTest, TheInstalledSettingsFillTheWebMenu) {
  std::ifstream installed(std::string(kxbuild::kInstallDir) + "/cfg/setting.ini", std::ios::binary);
  ASSERT_TRUE(installed.good());
  // Copied in binary to keep the bytes as installed; the temporary stream closes at the end of the
  // statement, before the settings are read.
  std::ofstream(root() + "/cfg/setting.ini", std::ios::binary) << installed.rdbuf();
  char menuName[64];
  GetPrivateProfileStringA("WEB", "MenuName", "", menuName, sizeof menuName, "..\\CFG\\SETTING.INI");
  EXPECT_STREQ(menuName, "网站");
  const std::vector<WebItem> items = ReadWebItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].caption, "在线支持");
  EXPECT_EQ(items[0].address, "support.html");
}

// The fields are a state, left, top, width and height: 10,20,800,600 gives right 810 and bottom
// 620. The last row is fitted to the desktop: width 2000 is cut to 1280, left moves to 0 and top
// to 1024 - 600 = 424. A bad number or a size of zero or less falls back to maximised.
TEST_F(FrameSettingsTest, WndPosPlacesANormalWindowInsideTheDesktop) {
  const RECT desktop{0, 0, 1280, 1024};
  const struct {
    const char* text;
    bool maximised;
    RECT bounds;
  } cases[] = {
      {"", true, {}},
      {"2,10,20,800,600", true, {}},
      {"1,10,20,800,600", true, {}},
      {"0,10,20,800,600", false, {10, 20, 810, 620}},
      {"0,x,20,800,600", true, {}},
      {"0,10,20,0,600", true, {}},
      {"0,10,20,800,-5", true, {}},
      {"0,-300,900,2000,600", false, {0, 424, 1280, 1024}},
  };
  for (const auto& c : cases) {
    const FramePlacement placement = ParseWndPos(c.text, desktop);
    EXPECT_EQ(placement.maximised, c.maximised) << c.text;
    if (c.maximised) continue;
    EXPECT_EQ(placement.bounds.left, c.bounds.left) << c.text;
    EXPECT_EQ(placement.bounds.top, c.bounds.top) << c.text;
    EXPECT_EQ(placement.bounds.right, c.bounds.right) << c.text;
    EXPECT_EQ(placement.bounds.bottom, c.bounds.bottom) << c.text;
  }
}

// A market has 16 class bits, so market 47, class 14 is 47 * 16 + 14 = 766: byte 95, seventh bit
// from the top, 0x02. News types count from 1, so type n is bit n - 1, and 0 and 129 lie outside
// the bits set up here.
TEST_F(FrameSettingsTest, RightsBitsRunFromTheTopBitOfEachByte) {
  BYTE market[kMarketRightsSize] = {};
  BYTE news[kNewsRightsSize] = {};
  market[95] = 0x02;  // market 47, class 14: bit 766
  news[0] = 0x80;     // type 1
  news[15] = 0x01;    // type 128
  news[14] = 0x01;    // type 120
  RightsTable rights;
  EXPECT_FALSE(rights.HasMarketRight(47, 14)) << "nothing before the login";
  rights.Grant(market, news);
  EXPECT_TRUE(rights.HasMarketRight(47, 14));
  EXPECT_FALSE(rights.HasMarketRight(48, 0));
  EXPECT_FALSE(rights.HasMarketRight(47, 15));
  EXPECT_TRUE(rights.HasNewsRight(1));
  EXPECT_TRUE(rights.HasNewsRight(128));
  EXPECT_FALSE(rights.HasNewsRight(0));
  EXPECT_FALSE(rights.HasNewsRight(129));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID105", "甲", "..\\CFG\\NewsType.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("NEWSTYPE", "ID120", "乙", "..\\CFG\\NewsType.ini"));
  // Types fill the slots in rising ID order, with gaps closed up. A right by name goes through the
  // ID: 120 was granted above, 105 was not.
  rights.LoadNewsTypes();
  EXPECT_EQ(rights.NewsType(0).id, 105u);
  EXPECT_EQ(rights.NewsType(1).id, 120u);
  EXPECT_TRUE(rights.HasNewsTypeRight("乙"));
  EXPECT_FALSE(rights.HasNewsTypeRight("甲"));
  EXPECT_FALSE(rights.HasNewsTypeRight(""));
}

}  // namespace

/*
 * Checks the text shown for a hot key, and the menu captions and tool hints built from the default
 * key table.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "marketdata/cache/data_paths.h"
#include "marketdata/hotkey_table.h"
#include "platform/testing/process/temp_dir.h"
#include "shell/commands/hotkey_captions.h"

namespace {

std::string Display(const char* key) {
  HOTKEYREC entry{};
  // ParseHotkeyText takes a writable buffer, so it gets a copy and not the literal.
  std::string text = key;
  ParseHotkeyText(entry, text.data());
  char out[kHotKeyFullTextSize];
  GetHotkeyDisplayText(entry, out, sizeof out);
  return out;
}

TEST(HotkeyCaptions, DisplayTextLeavesOutEnter) {
  const std::pair<const char*, const char*> cases[] = {
      {"16+ENTER", "16"}, {"CTRL+F4", "CTRL+F4"}, {"SHIFT+CTRL+S", "CTRL+SHIFT+S"}, {"", ""}, {"0", "0"},
      {"/", "/"},         {"F10", "F10"},
  };
  for (const auto& [key, shown] : cases) EXPECT_EQ(Display(key), shown) << key;
  // Enter is left out even when no key text follows, and no trailing plus remains.
  HOTKEYREC ctrlEnter{};
  ctrlEnter.flags = kKeyCtrl | kKeyEnter;
  char out[kHotKeyFullTextSize];
  GetHotkeyDisplayText(ctrlEnter, out, sizeof out);
  EXPECT_STREQ(out, "CTRL");
}

TEST(HotkeyCaptions, MenuCaptionsAndHints) {
  platform::ScopedTempDir dir;
  gUserDir[0] = 0;
  LoadHotKeys();
  std::map<std::string, std::string> captions, hints;
  // Sorts the reported texts by kind. A component that was never reported reads as an empty string
  // below and fails its comparison.
  FormatHotkeyCaptions([&](const char* component, bool hint, const char* text) {
    (hint ? hints : captions)[component] = text;
  });
  EXPECT_EQ(captions["N161"], "信息地雷      16");
  EXPECT_EQ(captions["MenuItem95"], "全屏显示      CTRL+P");
  EXPECT_EQ(captions["N4"], "全屏显示      CTRL+P");
  // This command has no key, so just the padding follows the name.
  EXPECT_EQ(captions["N31"], "3分钟     ");
  EXPECT_EQ(hints["ToolButton5"], "新闻 F9");
  EXPECT_EQ(hints["LineBtn"], "画线工具 ALT+F12");
}

}  // namespace

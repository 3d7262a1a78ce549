/*
 * Checks how hotkey texts are parsed into flags and key text, printed back in one fixed form,
 * loaded from and saved to HotKey.ini, and matched against pressed keys. The text tests work on a
 * local entry alone. The table tests first write their overrides to the ini file, then call
 * LoadHotKeys to fill gHotKeyTable, and only then look entries up by number or by key.
 */
#include <gtest/gtest.h>

#include <string>

#include "marketdata/instruments/field_text.h"
#include "marketdata/hotkey_table.h"
#include "marketdata/cache/tests/installation_tree.h"

namespace {

struct Parsed {
  DWORD flags;
  std::string keyText;
};

Parsed Parse(const char* text) {
  HOTKEYREC entry{};
  // A writable copy, because ParseHotkeyText changes the text it is given.
  std::string buffer = text;
  ParseHotkeyText(entry, buffer.data());
  return {entry.flags, std::string(entry.keyText, FieldLength(entry.keyText, kHotKeyTextSize))};
}

// Parses a text and prints the entry again, so a text already in the fixed form must come back
// unchanged.
std::string Canonical(const char* text) {
  HOTKEYREC entry{};
  std::string buffer = text;
  ParseHotkeyText(entry, buffer.data());
  char out[kHotKeyFullTextSize];
  GetHotkeyText(entry, out, sizeof out);
  return out;
}

TEST(HotkeyTextTest, ParseTable) {
  struct Case {
    const char* text;
    DWORD flags;
    const char* keyText;
  };
  // Case and blanks do not matter. Without a known key name only the first character counts, so
  // ESC gives E. ENTER stays only after plain key text: after HOME or CTRL+A it is dropped, and
  // after a modifier alone nothing is left. Key text before ENTER is cut to 15 characters.
  const Case cases[] = {
      {"ctrl + a", kKeyCtrl, "A"},
      {"61+ENTER", kKeyEnter, "61"},
      {"CTRL+A+ENTER", kKeyCtrl, "A"},
      {"AB", 0, "A"},
      {"HOME+ENTER", kKeyHome, ""},
      {"CTRL+", 0, ""},
      {"CTRL+ENTER", 0, ""},
      {"SHIFT+ENTER", 0, ""},
      {"ALT+ENTER", 0, ""},
      {"+ENTER", 0, ""},
      {"", 0, ""},
      {"F10", FunctionKeyFlag(10), ""},
      {"F1X", FunctionKeyFlag(1), ""},
      {"SHIFT+CTRL+S", kKeyShift | kKeyCtrl, "S"},
      {"ALT+F12", kKeyAlt | FunctionKeyFlag(12), ""},
      {"ESC", 0, "E"},
      {"PAGEUP", kKeyPageUp, ""},
      {"中文F5", FunctionKeyFlag(5), ""},
      {"1234567890123456789+ENTER", kKeyEnter, "123456789012345"},
      {"0", 0, "0"},
      {"-", 0, "-"},
      {"/", 0, "/"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.text);
    EXPECT_EQ(p.flags, c.flags) << c.text;
    EXPECT_EQ(p.keyText, c.keyText) << c.text;
  }
}

// The caller's buffer itself is rewritten: upper case, no blanks, and the unknown character at the
// end gone.
TEST(HotkeyTextTest, NormalisesTheTextInPlace) {
  HOTKEYREC entry{};
  char text[] = "ctrl + f4 中";
  ParseHotkeyText(entry, text);
  EXPECT_STREQ(text, "CTRL+F4");
}

TEST(HotkeyTextTest, CanonicalTextTable) {
  struct Case {
    DWORD flags;
    const char* keyText;
    const char* text;
  };
  // Modifiers print in the order CTRL, ALT, SHIFT. Before ENTER the key text is printed only when
  // there is no modifier, so 81 stays and X is lost. With both TAB and ESC set, only TAB is
  // printed.
  const Case cases[] = {
      {kKeyCtrl | kKeyAlt | kKeyShift | kKeyEnter, "", "CTRL+ALT+SHIFT+ENTER"},
      {kKeyCtrl | kKeyAlt | kKeyEnter, "", "CTRL+ALT+ENTER"},
      {kKeyCtrl | kKeyShift | kKeyEnter, "", "CTRL+SHIFT+ENTER"},
      {kKeyAlt | kKeyShift | kKeyEnter, "", "ALT+SHIFT+ENTER"},
      {kKeyCtrl | kKeyEnter, "X", "CTRL+ENTER"},
      {kKeyAlt | kKeyEnter, "", "ALT+ENTER"},
      {kKeyShift | kKeyEnter, "", "SHIFT+ENTER"},
      {kKeyEnter, "", "ENTER"},
      {kKeyEnter, "81", "81+ENTER"},
      {kKeyCtrl | kKeyShift, "S", "CTRL+SHIFT+S"},
      {kKeyEsc, "", "ESC"},
      {kKeyShift | FunctionKeyFlag(8), "", "SHIFT+F8"},
      {kKeyTab | kKeyEsc, "", "TAB"},
      {0, "", ""},
  };
  for (const Case& c : cases) {
    HOTKEYREC entry{};
    entry.flags = c.flags;
    // The entry starts zeroed and its last byte is left alone, so the key text ends in a NUL.
    strncpy(entry.keyText, c.keyText, kHotKeyTextSize - 1);
    char out[kHotKeyFullTextSize];
    GetHotkeyText(entry, out, sizeof out);
    EXPECT_STREQ(out, c.text);
  }
}

TEST(HotkeyTextTest, CanonicalTextsParseBackToThemselves) {
  // ESC is not in this list: it can be printed, but parsing reads it as the letter E.
  const char* texts[] = {"CTRL+F4", "CTRL+ALT+SHIFT+Z", "ALT+F12", "SHIFT+F8", "61+ENTER", "M+ENTER", "0",
                         "-",       "/",                "*",       "HOME",     "END",      "F10",     "CTRL+'",
                         "SPACE",   "BACKSPACE",        "DELETE",  "INSERT",   "PAGEDOWN", "RIGHT",   ""};
  for (const char* text : texts) EXPECT_EQ(Canonical(text), text);
  // Other spellings of the same keys must end in the one fixed form.
  EXPECT_EQ(Canonical("shift+ctrl+s"), "CTRL+SHIFT+S");
  EXPECT_EQ(Canonical("ctrl + f4"), "CTRL+F4");
}

class HotKeyTableTest : public kxtest::InstallationTree {
 protected:
  // Hotkey numbers start at 1 and table indexes at 0.
  static const HOTKEYREC& Entry(int number) { return gHotKeyTable[number - 1]; }
};

TEST_F(HotKeyTableTest, DefaultsAndOverridesLoadAndSaveBack) {
  // Overrides must be in the file before LoadHotKeys reads it. Entries 60 and 3 get new keys here;
  // the other entries checked below show their defaults.
  EXPECT_TRUE(WritePrivateProfileStringA("HotKey", "h60", "alt+x", "..\\cfg\\user\\HotKey.ini"));
  EXPECT_TRUE(WritePrivateProfileStringA("HotKey", "h3", "F11", "..\\cfg\\user\\HotKey.ini"));
  LoadHotKeys();
  // The position is separate from the number: entry 82 stands at position 1, right after entry 1.
  EXPECT_EQ(Entry(1).position, 0);
  EXPECT_EQ(Entry(82).position, 1);
  EXPECT_STREQ(Entry(82).caption, "分时图");
  EXPECT_EQ(Entry(82).flags, 0u);
  EXPECT_EQ(Entry(75).flags, kKeyCtrl | kKeyShift);
  EXPECT_EQ(Entry(60).flags, kKeyAlt);
  EXPECT_STREQ(Entry(60).keyText, "X");
  EXPECT_EQ(Entry(3).flags, FunctionKeyFlag(11));
  // The slot after the last hotkey holds number 0.
  EXPECT_EQ(gHotKeyTable[kHotKeyCount].number, 0);

  EXPECT_TRUE(SaveHotKeys());
  char value[64];
  // The default "?" would show up if the key were missing from the file.
  GetPrivateProfileStringA("HotKey", "h75", "?", value, sizeof value, "..\\cfg\\user\\HotKey.ini");
  EXPECT_STREQ(value, "CTRL+SHIFT+S");
  // An entry without a hotkey is saved as an empty value and not left out.
  GetPrivateProfileStringA("HotKey", "h8", "?", value, sizeof value, "..\\cfg\\user\\HotKey.ini");
  EXPECT_STREQ(value, "");

  // Compares the raw bytes of the whole table, so any field that loading the saved file changes
  // makes the test fail.
  HOTKEYREC saved[kHotKeySlots];
  memcpy(saved, gHotKeyTable, sizeof saved);
  LoadHotKeys();
  EXPECT_EQ(memcmp(saved, gHotKeyTable, sizeof saved), 0);
}

TEST_F(HotKeyTableTest, KeysMatchWithExactModifiers) {
  // Gives UP to entry 81, so that the keypad's 8 without NumLock has an entry to find.
  EXPECT_TRUE(WritePrivateProfileStringA("HotKey", "h81", "UP", "..\\cfg\\user\\HotKey.ini"));
  LoadHotKeys();
  struct Case {
    UINT vk;
    DWORD modifiers;
    bool numLock;
    // The expected hotkey number, 0 when no entry matches.
    int number;
  };
  // F4 shows the exact match: alone it gives 34, with CTRL 60, with ALT 76, and with CTRL+SHIFT
  // nothing. The main and keypad keys for slash and for minus lead to the same entry.
  const Case cases[] = {
      {VK_F4, kKeyCtrl, true, 60},
      {VK_F4, 0, true, 34},
      {VK_F4, kKeyCtrl | kKeyShift, true, 0},
      {VK_F4, kKeyAlt, true, 76},
      {VK_F8, kKeyShift, true, 74},
      {'S', kKeyCtrl | kKeyShift, true, 75},
      {'S', kKeyCtrl, true, 61},
      {VK_NUMPAD8, 0, false, 81},  // the keypad's UP
      {VK_NUMPAD5, 0, false, 0},
      {VK_NUMPAD7, 0, false, 78},  // HOME
      {VK_NUMPAD7, 0, true, 0},    // the digit 7 is only typed before ENTER
      {'1', 0, true, 0},
      {VK_OEM_2, 0, true, 77},
      {VK_DIVIDE, 0, true, 77},
      {VK_MULTIPLY, 0, true, 79},
      {VK_SUBTRACT, 0, true, 58},
      {VK_OEM_MINUS, 0, true, 58},
      {VK_END, 0, true, 80},
      {VK_F12, kKeyAlt, true, 69},
      {VK_F12, 0, true, 48},
      {VK_SNAPSHOT, 0, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchHotKeyState(c.vk, c.modifiers, c.numLock), c.number) << c.vk << " " << c.modifiers;
  }
}

TEST_F(HotKeyTableTest, LowerListPositionWinsAndKeyboardStateIsRead) {
  // CTRL+F4 now belongs to two entries, 60 by default and 82 by this override.
  EXPECT_TRUE(WritePrivateProfileStringA("HotKey", "h82", "CTRL+F4", "..\\cfg\\user\\HotKey.ini"));  // position 1
  LoadHotKeys();
  // MatchHotKey is given only the key, so the modifier has to come from the keyboard state, which
  // this simulated press changes.
  keybd_event(VK_CONTROL, 0, 0, 0);
  EXPECT_EQ(MatchHotKey(VK_F4), 82);
  // Without the release CTRL would stay down for the next check, which expects F4 alone to give
  // 34, and for later tests.
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(MatchHotKey(VK_F4), 34);
}

}  // namespace

/*
 * Holds the program-wide hot-key table, fills it from an INI file laid over built-in defaults,
 * writes it back, and finds the hot key for a key press. Loading passes each key text to
 * ParseHotkeyText, and saving turns the entries back into text with GetHotkeyText. A press is
 * first reduced to a named-key flag or a character and then compared with the table entries.
 * LoadHotKeys has to run first: before it each entry has number 0, so matching gives 0 and saving
 * writes nothing.
 */
#include "marketdata/hotkey_table.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "foundation/files/set_aside.h"
#include "marketdata/cache/data_paths.h"
#include "marketdata/instruments/field_text.h"

// The slots after the loaded entries stay zeroed, and their number 0 is what ends the loop in
// SaveHotKeys.
HOTKEYREC gHotKeyTable[kHotKeySlots];

namespace {

constexpr char kHotKeyFile[] = "HotKey.ini";
constexpr char kHotKeySection[] = "HotKey";
// A longer value in the file is cut to 255 characters and a NUL when it is read.
constexpr int kHotKeyValueSize = 256;
// GetKeyState reports a held key in the top bit of its SHORT and a toggled key, such as NumLock,
// in the lowest bit.
constexpr SHORT kKeyHeldBit = static_cast<SHORT>(0x8000);
constexpr SHORT kKeyToggledBit = 0x1;

// The hot-key number is not stored but follows from the row, so inserting or moving a row
// renumbers the keys in users' files. Position is independent of it: the last row is hot key 82
// with position 1, which puts it second in matching order.
struct BuiltInHotKey {
  SHORT position;
  const char* keyText;
  const char* caption;
};

// By hot-key number - 1.
constexpr BuiltInHotKey kBuiltIn[] = {
    {0, "0+ENTER", "闪电图"},         {2, "1+ENTER", "1分钟线"},        {3, "", "3分钟线"},
    {4, "2+ENTER", "5分钟线"},        {5, "3+ENTER", "15分钟线"},       {6, "4+ENTER", "30分钟线"},
    {7, "5+ENTER", "60分钟线"},       {8, "", "120分钟线"},             {9, "", "240分钟线"},
    {10, "6+ENTER", "日线"},          {11, "7+ENTER", "周线"},          {12, "8+ENTER", "月线"},
    {13, "9+ENTER", "季线"},          {14, "M+ENTER", "任意分钟"},      {15, "D+ENTER", "任意天"},
    {16, "1+ENTER", "上证Ａ股"},      {17, "2+ENTER", "上证Ｂ股"},      {18, "5+ENTER", "上证债券"},
    {19, "3+ENTER", "深证Ａ股"},      {20, "4+ENTER", "深证Ｂ股"},      {21, "6+ENTER", "深证债券"},
    {22, "61+ENTER", "上证Ａ股涨幅"}, {23, "62+ENTER", "上证Ｂ股涨幅"}, {24, "65+ENTER", "上证债券涨幅"},
    {25, "63+ENTER", "深证Ａ股涨幅"}, {26, "64+ENTER", "深证Ｂ股涨幅"}, {27, "66+ENTER", "深证债券涨幅"},
    {28, "F1", "成交明细"},           {29, "01+ENTER", "成交明细"},     {30, "F2", "价量分布"},
    {31, "02+ENTER", "价量分布"},     {32, "F3", "上证领先指标"},       {33, "03+ENTER", "上证领先指标"},
    {34, "F4", "深证领先指标"},       {35, "04+ENTER", "深证领先指标"}, {36, "F5", "图形切换"},
    {37, "05+ENTER", "图形切换"},     {38, "F6", "自选品种"},           {39, "06+ENTER", "自选品种"},
    {40, "F7", "窗口缩放"},           {41, "07+ENTER", "窗口缩放"},     {42, "F8", "周期循环"},
    {43, "08+ENTER", "周期循环"},     {45, "F9", "新闻资讯"},           {46, "09+ENTER", "新闻资讯"},
    {47, "F10", "基本面资料"},        {48, "10+ENTER", "基本面资料"},   {49, "F12", "网上交易"},
    {50, "16+ENTER", "信息地雷"},     {51, "71+ENTER", "上交所公告"},   {52, "72+ENTER", "深交所公告"},
    {53, "81+ENTER", "沪Ａ综合排名"}, {54, "82+ENTER", "沪Ｂ综合排名"}, {55, "85+ENTER", "沪债券综合排名"},
    {56, "83+ENTER", "深Ａ综合排名"}, {57, "84+ENTER", "深Ｂ综合排名"}, {58, "86+ENTER", "深债券综合排名"},
    {59, "-", "循环报价"},            {60, "CTRL+P", "全屏"},           {61, "CTRL+F4", "关闭窗口"},
    {62, "CTRL+S", "页面循环"},       {64, "", "数据刷新"},             {65, "CTRL+M", "添加板块"},
    {66, "CTRL+C", "关闭板块"},       {67, "CTRL+Z", "加入自选"},       {68, "CTRL+L", "信息窗口"},
    {69, "CTRL+O", "商品叠加"},       {70, "CTRL+A", "套利分析"},       {71, "ALT+F12", "画线工具"},
    {72, "CTRL+V", "前复权"},         {73, "CTRL+B", "后复权"},         {74, "CTRL+F", "指标管理"},
    {75, "CTRL+R", "坐标反转"},       {44, "SHIFT+F8", "反向周期循环"}, {63, "SHIFT+CTRL+S", "反向页面循环"},
    {81, "ALT+F4", "退出"},           {76, "/", "指标上翻"},            {77, "HOME", "指标上翻"},
    {78, "*", "指标下翻"},            {79, "END", "指标下翻"},          {80, "", "预警设置"},
    {1, "", "分时图"},
};
// LoadHotKeys indexes the list with every number up to kHotKeyCount, so the two sizes must agree.
static_assert(std::size(kBuiltIn) == kHotKeyCount);

// A pressed key: a named-key flag, or a character of a key text.
struct PressedKey {
  // At most one of the two fields is set. Both empty means that the key cannot trigger a hot key.
  DWORD flag = 0;
  char character = '\0';
};

// Indexed by keypad digit, for use while NumLock is off: 7 gives HOME, for example. Digit 5 has no
// navigation key, and its 0 makes the press match nothing.
constexpr DWORD kKeypadNavigation[10] = {kKeyInsert, kKeyEnd,   kKeyDown, kKeyPageDown, kKeyLeft,
                                         0,          kKeyRight, kKeyHome, kKeyUp,       kKeyPageUp};

// Reduces a virtual key to the form that ParseHotkeyText stores. SHIFT is not applied to
// characters: it is compared separately as a modifier, so the "=" key stays '=' with SHIFT held.
PressedKey Classify(UINT vk, bool numLock) {
  PressedKey key;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    const int digit = static_cast<int>(vk - VK_NUMPAD0);
    if (numLock) {
      key.character = static_cast<char>('0' + digit);
    } else {
      key.flag = kKeypadNavigation[digit];
    }
    return key;
  }
  // These virtual-key codes equal the ASCII digits and upper-case letters, which is also the case
  // that parsed key texts have.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    key.character = static_cast<char>(vk);
    return key;
  }
  if (vk >= VK_F1 && vk <= VK_F12) {
    // VK_F5, for example, is VK_F1 + 4, so n is 5 and the flag is kKeyF1 shifted left by 4.
    key.flag = FunctionKeyFlag(static_cast<int>(vk - VK_F1) + 1);
    return key;
  }
  switch (vk) {
    case VK_BACK: key.flag = kKeyBackspace; break;
    case VK_TAB: key.flag = kKeyTab; break;
    case VK_RETURN: key.flag = kKeyEnter; break;
    case VK_ESCAPE: key.flag = kKeyEsc; break;
    case VK_SPACE: key.flag = kKeySpace; break;
    case VK_PRIOR: key.flag = kKeyPageUp; break;
    case VK_NEXT: key.flag = kKeyPageDown; break;
    case VK_END: key.flag = kKeyEnd; break;
    case VK_HOME: key.flag = kKeyHome; break;
    case VK_LEFT: key.flag = kKeyLeft; break;
    case VK_UP: key.flag = kKeyUp; break;
    case VK_RIGHT: key.flag = kKeyRight; break;
    case VK_DOWN: key.flag = kKeyDown; break;
    case VK_INSERT: key.flag = kKeyInsert; break;
    case VK_DELETE: key.flag = kKeyDelete; break;
    case VK_MULTIPLY: key.character = '*'; break;
    case VK_ADD: key.character = '+'; break;
    // Keypad and main-block keys share a character, so a hot key on "-", "." or "/" answers to
    // both.
    case VK_SUBTRACT: case VK_OEM_MINUS: key.character = '-'; break;
    case VK_DECIMAL: case VK_OEM_PERIOD: key.character = '.'; break;
    case VK_DIVIDE: case VK_OEM_2: key.character = '/'; break;
    case VK_OEM_1: key.character = ';'; break;
    // The main-block key counts as its unshifted character, so '+' comes only from the keypad.
    case VK_OEM_PLUS: key.character = '='; break;
    case VK_OEM_COMMA: key.character = ','; break;
    case VK_OEM_3: key.character = '`'; break;
    case VK_OEM_4: key.character = '['; break;
    case VK_OEM_5: key.character = '\\'; break;
    case VK_OEM_6: key.character = ']'; break;
    case VK_OEM_7: key.character = '\''; break;
    default: break;
  }
  return key;
}

// Comparing the first character is enough because MatchHotKeyState has already skipped longer
// texts. It also rejects a press without flag and character, which would otherwise equal the NUL
// of an empty key text.
bool Matches(const HOTKEYREC& entry, const PressedKey& key) {
  if (key.flag) return (entry.flags & key.flag) != 0;
  return entry.keyText[0] == key.character;
}

}  // namespace

void LoadHotKeys() {
  memset(gHotKeyTable, 0, sizeof gHotKeyTable);
  char file[MAX_PATH];
  UserFilePath(kHotKeyFile, file, sizeof file);
  // Keys read from what is no settings file would be saved over it.
  SetAsideUnlessText(file);
  for (int number = 1; number <= kHotKeyCount; ++number) {
    const BuiltInHotKey& builtIn = kBuiltIn[number - 1];
    char key[8];
    snprintf(key, sizeof key, "h%u", static_cast<unsigned>(number));
    char text[kHotKeyValueSize];
    // The default applies only when the key is missing from the file. An empty value, as
    // SaveHotKeys writes for an entry without a key, is read as empty, so a hot key the user has
    // cleared stays cleared.
    GetPrivateProfileStringA(kHotKeySection, key, builtIn.keyText, text, sizeof text, file);
    HOTKEYREC& entry = gHotKeyTable[number - 1];
    entry.position = builtIn.position;
    entry.number = static_cast<WORD>(number);
    // The parser rewrites its input, hence the local buffer instead of the constant default.
    ParseHotkeyText(entry, text);
    // Copies at most 15 bytes. The terminating NUL comes from clearing the table above.
    strncpy(entry.caption, builtIn.caption, kHotKeyCaptionSize - 1);
  }
}

bool SaveHotKeys() {
  char file[MAX_PATH];
  bool written = true;
  UserFilePath(kHotKeyFile, file, sizeof file);
  for (const HOTKEYREC& entry : gHotKeyTable) {
    if (entry.number == 0) break;
    char key[8];
    snprintf(key, sizeof key, "h%u", static_cast<unsigned>(entry.number));
    char text[kHotKeyFullTextSize];
    GetHotkeyText(entry, text, sizeof text);
    // The write stands before the && so that one failure does not keep the remaining keys from
    // being written, while the result stays false.
    written = WritePrivateProfileStringA(kHotKeySection, key, text, file) && written;
  }
  return written;
}

// Scans the whole table and keeps the match with the lowest position, because number order and
// position order differ.
int MatchHotKeyState(UINT vk, DWORD modifiers, bool numLock) {
  const PressedKey key = Classify(vk, numLock);
  if (!key.flag && !key.character) return 0;
  const HOTKEYREC* best = nullptr;
  for (int i = 0; i < kHotKeyCount; ++i) {
    const HOTKEYREC& entry = gHotKeyTable[i];
    // With equal positions the entry found first stays.
    if (entry.number == 0 || (best && entry.position >= best->position)) continue;
    const int length = FieldLength(entry.keyText, kHotKeyTextSize);
    // Skips typed sequences: "61+ENTER" has two characters, and "1+ENTER" has one character with
    // the ENTER flag. A plain "-" or "F1" goes on to the comparison.
    if (length > 1 || (length == 1 && (entry.flags & kKeyEnter))) continue;
    // Modifiers must be equal, not merely included, so F8 and SHIFT+F8 remain two different hot
    // keys. A bit other than the three modifiers in `modifiers` would prevent every match.
    if ((entry.flags & kKeyModifiers) == modifiers && Matches(entry, key)) best = &entry;
  }
  return best ? best->number : 0;
}

// GetKeyState follows the messages the calling thread has taken from its queue, so this belongs in
// the handling of the key message itself.
int MatchHotKey(UINT vk) {
  DWORD modifiers = 0;
  if (GetKeyState(VK_CONTROL) & kKeyHeldBit) modifiers |= kKeyCtrl;
  if (GetKeyState(VK_SHIFT) & kKeyHeldBit) modifiers |= kKeyShift;
  if (GetKeyState(VK_MENU) & kKeyHeldBit) modifiers |= kKeyAlt;
  return MatchHotKeyState(vk, modifiers, (GetKeyState(VK_NUMLOCK) & kKeyToggledBit) != 0);
}

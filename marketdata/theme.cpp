/*
 * Loads a theme's colours and fonts from the user's SETTING.INI into global tables and writes the
 * built-in defaults there. Both loaders share one walk over numbered keys and differ only in what
 * they do with each key. The defaults reach the tables only through the file, so
 * WriteThemeDefaults has to run before the loaders for them to show. The two colour helpers work
 * on their arguments alone.
 */
#include "marketdata/theme.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/files/text_buffer.h"
#include "marketdata/cache/data_paths.h"

// The loaders take the theme as an argument and leave this alone; LoadSettings sets it before
// calling them.
int gCurrentTheme;
COLORREF gColorTable[kThemeColors];
FONTREC gFontTable[kThemeFonts];

namespace {

constexpr char kSettingsFile[] = "SETTING.INI";
constexpr int kSectionSize = 24;
constexpr char kDefaultFont[] = "0,11,宋体";
// Room for 31 bytes and a NUL; a longer setting is cut before it is parsed.
constexpr int kFontTextSize = 32;
constexpr BYTE kBoldFlag = 0x1;
constexpr BYTE kGbkLeadByteFirst = 0x81;

struct DefaultKey {
  const char* section;
  const char* key;
  const char* value;
};

// Written once, when [Parameter] ThemeVer is missing or 0. All other colours and fonts
// come from the copied program-wide file.
constexpr DefaultKey kColorDefaults[] = {
    {"COLOR0", "Color32", "15198183"}, {"COLOR0", "Color56", "8404992"},  {"COLOR0", "Color62", "12615680"},
    {"COLOR0", "Color61", "2631720"},  {"COLOR0", "Color40", "5263440"},  {"COLOR1", "Color32", "16761992"},
    {"COLOR1", "Color56", "16768185"}, {"COLOR1", "Color62", "16772829"}, {"COLOR1", "Color61", "15198183"},
    {"COLOR2", "Color32", "15198183"}, {"COLOR2", "Color56", "8404992"},  {"COLOR2", "Color62", "12615680"},
    {"COLOR2", "Color61", "2631720"},  {"COLOR3", "Color32", "15198183"}, {"COLOR3", "Color56", "8404992"},
    {"COLOR3", "Color62", "12615680"}, {"COLOR3", "Color61", "2631720"},  {"COLOR3", "Color40", "5263440"},
};
constexpr int kFontDefaultThemes = 4;
// The section is null because WriteThemeDefaults writes these same fonts into each of [Font0] to
// [Font3].
constexpr DefaultKey kFontDefaults[] = {
    {nullptr, "Font01", "0,19,黑体"},  {nullptr, "Font08", "0,16,Tahoma"}, {nullptr, "Font09", "0,19,Tahoma"},
    {nullptr, "Font11", "0,32,Tahoma"}, {nullptr, "Font15", "0,15,Tahoma"},
};

// Reads "<int>," at `text`; the position after the comma, or null.
const char* ReadNumberField(const char* text, long& value) {
  char* end = nullptr;
  value = strtol(text, &end, 10);
  // Needs at least one digit and a comma right after the number: "bold," fails on the first and
  // "12" on the second. `value` has been overwritten even then.
  if (end == text || *end != ',') return nullptr;
  return end + 1;
}

// Copies the face into its field: blanks around it removed, cut to 14 bytes
// on a character boundary.
void CopyFace(const char* text, char* face) {
  char trimmed[kFontTextSize];
  AnsiStringToBuffer(text, trimmed, sizeof trimmed);
  TrimSpaces(trimmed);
  int length = 0;
  for (int i = 0; trimmed[i];) {
    // A lead byte takes the next byte with it; a lone one at the end counts as a single byte, so
    // the walk never passes the NUL.
    const int width = static_cast<BYTE>(trimmed[i]) >= kGbkLeadByteFirst && trimmed[i + 1] ? 2 : 1;
    // After 13 letters a double-byte character would reach 15, over the limit of 14, so the face
    // ends at 13.
    if (i + width > kFontFaceSize - 1) break;
    i += width;
    length = i;
  }
  memcpy(face, trimmed, static_cast<size_t>(length));
  face[length] = '\0';
}

// Both numbers are read before `font` is touched, so a false return leaves it as it was.
bool ParseFont(const char* text, FONTREC& font) {
  long flags = 0;
  long height = 0;
  const char* rest = ReadNumberField(text, flags);
  if (rest) rest = ReadNumberField(rest, height);
  if (!rest) return false;
  font.bold = (flags & kBoldFlag) ? 1 : 0;
  font.height = static_cast<LONG>(height);
  CopyFace(rest, font.face);
  return true;
}

// Calls visit(i, section, key, settings) for the numbered keys "<KEY>01" ...
// of section "<Section><theme>" in the user's SETTING.INI.
template <typename Visit>
void ForEachThemeKey(const char* sectionName, const char* keyName, int theme, int count, Visit visit) {
  char settings[MAX_PATH];
  UserFilePath(kSettingsFile, settings, sizeof settings);
  char section[kSectionSize];
  // The longest int takes 11 characters, so "Color" with it still fits kSectionSize.
  snprintf(section, sizeof section, "%s%d", sectionName, theme);
  for (int i = 0; i < count; ++i) {
    char key[16];
    // Keys count from 1 with at least two digits: index 61 of the colours is "COLOR62".
    snprintf(key, sizeof key, "%s%02d", keyName, i + 1);
    visit(i, section, key, settings);
  }
}

}  // namespace

void LoadThemeColors(int theme) {
  ForEachThemeKey("Color", "COLOR", theme, kThemeColors,
                  [](int i, const char* section, const char* key, const char* settings) {
                    gColorTable[i] = GetPrivateProfileIntA(section, key, 0, settings);
                  });
}

void LoadThemeFonts(int theme) {
  ForEachThemeKey("Font", "FONT", theme, kThemeFonts,
                  [](int i, const char* section, const char* key, const char* settings) {
                    char text[kFontTextSize];
                    GetPrivateProfileStringA(section, key, kDefaultFont, text, sizeof text, settings);
                    // Without the second parse, a bad text would leave the entry with the font of
                    // the theme loaded before.
                    if (!ParseFont(text, gFontTable[i])) ParseFont(kDefaultFont, gFontTable[i]);
                  });
}

bool WriteThemeDefaults() {
  char settings[MAX_PATH];
  UserFilePath(kSettingsFile, settings, sizeof settings);
  bool written = true;
  // The write stands left of &&, so one failure does not stop the remaining keys from being
  // written, yet still makes the result false.
  for (const DefaultKey& d : kColorDefaults) written = WritePrivateProfileStringA(d.section, d.key, d.value, settings) && written;
  for (int theme = 0; theme < kFontDefaultThemes; ++theme) {
    char section[kSectionSize];
    snprintf(section, sizeof section, "Font%d", theme);
    for (const DefaultKey& d : kFontDefaults) written = WritePrivateProfileStringA(section, d.key, d.value, settings) && written;
  }
  return written;
}

COLORREF GreyedColor(COLORREF text, COLORREF background) {
  // The sums are taken as int, so two full channels do not overflow a byte; halves round down, 255
  // and 0 giving 127.
  return RGB((GetRValue(text) + GetRValue(background)) / 2, (GetGValue(text) + GetGValue(background)) / 2,
             (GetBValue(text) + GetBValue(background)) / 2);
}

int PriceColorIndex(DWORD value, DWORD reference) {
  // Zero is tested first; otherwise it would show as a fall against any other reference.
  if (value == 0 || value == reference) return kColorPriceLevel;
  return value > reference ? kColorPriceUp : kColorPriceDown;
}

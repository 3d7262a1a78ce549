/*
 * Converts hot keys between their text form and the flags and characters of a HOTKEYREC. Parsing
 * normalises the text, walks it from left to right collecting modifiers, typed characters or one
 * named key, and then drops what does not go together. Writing uses one fixed spelling, so
 * "SHIFT+CTRL+S" comes back as "CTRL+SHIFT+S". Both directions work from tables that are searched
 * in order, and the first fitting entry wins.
 */
#include "marketdata/hotkey_text.h"

#include <cstring>

namespace {

constexpr int kFunctionKeys = 12;

struct NamedKey {
  const char* text;
  DWORD flag;
};

// Parsing order: the two-digit function keys come before "F1", so "F10" is
// never read as "F1" and "0".
constexpr NamedKey kParsedKeys[] = {
    {"TAB", kKeyTab},   {"BACKSPACE", kKeyBackspace},  {"INSERT", kKeyInsert},
    {"DELETE", kKeyDelete}, {"HOME", kKeyHome},       {"END", kKeyEnd},
    {"PAGEUP", kKeyPageUp}, {"PAGEDOWN", kKeyPageDown}, {"UP", kKeyUp},
    {"LEFT", kKeyLeft}, {"DOWN", kKeyDown},            {"RIGHT", kKeyRight},
    {"SPACE", kKeySpace}, {"F12", FunctionKeyFlag(12)}, {"F11", FunctionKeyFlag(11)},
    {"F10", FunctionKeyFlag(10)}, {"F1", FunctionKeyFlag(1)}, {"F2", FunctionKeyFlag(2)},
    {"F3", FunctionKeyFlag(3)}, {"F4", FunctionKeyFlag(4)}, {"F5", FunctionKeyFlag(5)},
    {"F6", FunctionKeyFlag(6)}, {"F7", FunctionKeyFlag(7)}, {"F8", FunctionKeyFlag(8)},
    {"F9", FunctionKeyFlag(9)},
};

// Writing order of the named keys.
constexpr NamedKey kWrittenKeys[] = {
    {"TAB", kKeyTab},     {"BACKSPACE", kKeyBackspace}, {"INSERT", kKeyInsert}, {"DELETE", kKeyDelete},
    {"HOME", kKeyHome},   {"END", kKeyEnd},             {"PAGEUP", kKeyPageUp}, {"PAGEDOWN", kKeyPageDown},
    {"UP", kKeyUp},       {"LEFT", kKeyLeft},           {"DOWN", kKeyDown},     {"RIGHT", kKeyRight},
    {"SPACE", kKeySpace}, {"F1", FunctionKeyFlag(1)},   {"F2", FunctionKeyFlag(2)}, {"F3", FunctionKeyFlag(3)},
    {"F4", FunctionKeyFlag(4)}, {"F5", FunctionKeyFlag(5)}, {"F6", FunctionKeyFlag(6)}, {"F7", FunctionKeyFlag(7)},
    {"F8", FunctionKeyFlag(8)}, {"F9", FunctionKeyFlag(9)}, {"F10", FunctionKeyFlag(10)},
    {"F11", FunctionKeyFlag(11)}, {"F12", FunctionKeyFlag(kFunctionKeys)}, {"ESC", kKeyEsc},
};

bool KeptInKeyText(char c) {
  // strchr also finds the terminating NUL of its string, so '\0' has to be excluded first.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != '\0' && strchr("'*+,-./;=[\\]`", c));
}

// Works in place, which is possible because the write position never passes the read position.
// Dropped characters close up: "ctrl + f4" becomes "CTRL+F4".
void Normalise(char* text) {
  char* out = text;
  for (const char* in = text; *in; ++in) {
    const char c = (*in >= 'a' && *in <= 'z') ? static_cast<char>(*in - 'a' + 'A') : *in;
    if (KeptInKeyText(c)) *out++ = c;
  }
  *out = '\0';
}

bool StartsWith(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

// Appends as much of `piece` as fits in `size` bytes with the NUL.
void Append(char* out, int size, const char* piece) {
  const size_t used = strlen(out);
  // Needs `out` to hold a terminated text shorter than `size`, or the subtraction wraps around.
  // GetHotkeyText ensures this by starting with an empty text in a buffer of at least one byte.
  const size_t room = static_cast<size_t>(size) - used - 1;
  strncat(out, piece, room);
}

}  // namespace

// Changes only flags and key text; number, position and caption stay. "61+ENTER" stores '6' and
// '1', then meets "+ENTER", which sets kKeyEnter and ends the scan. A null or empty text leaves
// the entry without a key.
void ParseHotkeyText(HOTKEYREC& entry, char* text) {
  entry.flags = 0;
  memset(entry.keyText, 0, sizeof entry.keyText);
  if (!text || !*text) return;
  Normalise(text);

  int length = 0;
  DWORD named = 0;
  for (const char* p = text; *p;) {
    struct Modifier {
      const char* withEnter;
      const char* prefix;
      DWORD flag;
    };
    static constexpr Modifier kModifiers[] = {
        {"CTRL+ENTER", "CTRL+", kKeyCtrl}, {"SHIFT+ENTER", "SHIFT+", kKeyShift}, {"ALT+ENTER", "ALT+", kKeyAlt}};
    bool stop = false;
    bool skipped = false;
    for (const Modifier& m : kModifiers) {
      if (StartsWith(p, m.withEnter)) {
        entry.flags |= m.flag | kKeyEnter;
        stop = true;
        break;
      }
      if (StartsWith(p, m.prefix)) {
        entry.flags |= m.flag;
        p += strlen(m.prefix);
        skipped = true;
        break;
      }
    }
    if (stop) break;
    // Starting over after each prefix lets modifiers come in any order.
    if (skipped) continue;
    if (StartsWith(p, "+ENTER")) {
      if (entry.flags || length > 0) entry.flags |= kKeyEnter;
      break;
    }
    // Tried at every position, not just the start, and before the character is stored, so a key
    // name is recognised as a whole.
    for (const NamedKey& key : kParsedKeys) {
      if (StartsWith(p, key.text)) {
        named = key.flag;
        break;
      }
    }
    if (named) break;
    // Characters beyond the fifteenth are dropped, but the scan goes on so that a closing "+ENTER"
    // is still seen.
    if (length < kHotKeyTextSize - 1) entry.keyText[length++] = *p;
    ++p;
  }

  entry.flags |= named;
  // A named key stands alone apart from modifiers: "AF1" first stores 'A', then finds F1 and
  // discards the 'A'.
  if (named) {
    memset(entry.keyText, 0, sizeof entry.keyText);
    entry.flags &= ~kKeyEnter;
    length = 0;
  }
  // A character with a modifier is one key press, not a typed sequence. This must precede the
  // length check: "CTRL+12+ENTER" loses ENTER here and is then cut to CTRL+1.
  if (length > 0 && (entry.flags & kKeyModifiers)) entry.flags &= ~kKeyEnter;
  // Several characters make sense only as a sequence ended by ENTER. Bytes after the new NUL may
  // remain, so readers have to stop at the first NUL.
  if (length > 1 && !(entry.flags & kKeyEnter)) {
    entry.keyText[1] = '\0';
    length = 1;
  }
  // Modifiers without a key, as in "CTRL+", count as no key.
  if (!named && length == 0) entry.flags = 0;
}

void GetHotkeyText(const HOTKEYREC& entry, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = '\0';
  const DWORD f = entry.flags;
  const auto has = [f](DWORD bits) { return (f & bits) == bits; };

  // Ordered from more bits to fewer, since `has` accepts additional bits: with "CTRL+ENTER" first,
  // a set ALT or SHIFT would be lost from the text.
  static constexpr struct {
    DWORD bits;
    const char* text;
  } kEnterCombinations[] = {
      {kKeyCtrl | kKeyAlt | kKeyShift | kKeyEnter, "CTRL+ALT+SHIFT+ENTER"},
      {kKeyCtrl | kKeyAlt | kKeyEnter, "CTRL+ALT+ENTER"},
      {kKeyCtrl | kKeyShift | kKeyEnter, "CTRL+SHIFT+ENTER"},
      {kKeyAlt | kKeyShift | kKeyEnter, "ALT+SHIFT+ENTER"},
      {kKeyCtrl | kKeyEnter, "CTRL+ENTER"},
  };
  for (const auto& combination : kEnterCombinations) {
    if (has(combination.bits)) {
      Append(out, size, combination.text);
      return;
    }
  }

  if (has(kKeyCtrl)) Append(out, size, "CTRL+");
  // CTRL with ENTER has already returned above, so nothing has been written before this text.
  if (has(kKeyAlt | kKeyEnter)) {
    Append(out, size, "ALT+ENTER");
    return;
  }
  if (has(kKeyAlt)) Append(out, size, "ALT+");
  if (has(kKeyShift | kKeyEnter)) {
    Append(out, size, "SHIFT+ENTER");
    return;
  }
  if (has(kKeyShift)) Append(out, size, "SHIFT+");

  // A named key ends the text, and the key text is then ignored.
  for (const NamedKey& key : kWrittenKeys) {
    if (f & key.flag) {
      Append(out, size, key.text);
      return;
    }
  }
  // The field may fill all its bytes, so a terminated copy is appended.
  char keyText[kHotKeyTextSize];
  memcpy(keyText, entry.keyText, sizeof keyText);
  keyText[kHotKeyTextSize - 1] = '\0';
  Append(out, size, keyText);
  // Modifiers with ENTER have returned earlier, so `out` holds just the typed characters here:
  // "61" becomes "61+ENTER".
  if (has(kKeyEnter)) Append(out, size, out[0] == '\0' ? "ENTER" : "+ENTER");
}

// HOTKEYREC, one hot key, and its text form ("CTRL+F4", "SHIFT+CTRL+S",
// "61+ENTER", "0") as %sHotKey.ini and the hot-key editor hold it.
#pragma once

#include "platform/win/winapi.h"

constexpr int kHotKeyTextSize = 16;  // up to 15 characters and a NUL
constexpr int kHotKeyCaptionSize = 16;
// Room for the longest canonical text GetHotkeyText writes.
constexpr int kHotKeyFullTextSize = 40;

// Key flags: modifiers, ENTER ending a typed sequence, and at most one named key.
constexpr DWORD kKeyCtrl = 0x1;
constexpr DWORD kKeyShift = 0x2;
constexpr DWORD kKeyAlt = 0x4;
constexpr DWORD kKeyEnter = 0x8;
constexpr DWORD kKeyTab = 0x10;
constexpr DWORD kKeyBackspace = 0x20;
constexpr DWORD kKeyInsert = 0x40;
constexpr DWORD kKeyDelete = 0x80;
constexpr DWORD kKeyHome = 0x100;
constexpr DWORD kKeyEnd = 0x200;
constexpr DWORD kKeyPageUp = 0x400;
constexpr DWORD kKeyPageDown = 0x800;
constexpr DWORD kKeyUp = 0x1000;
constexpr DWORD kKeyLeft = 0x2000;
constexpr DWORD kKeyDown = 0x4000;
constexpr DWORD kKeyRight = 0x8000;
constexpr DWORD kKeySpace = 0x10000;
constexpr DWORD kKeyF1 = 0x20000;  // F2 to F12 follow, one bit each
constexpr DWORD kKeyEsc = 0x20000000;
constexpr DWORD kKeyModifiers = kKeyCtrl | kKeyShift | kKeyAlt;
// Every named-key bit, TAB to ESC.
constexpr DWORD kKeyNamed = 0x3FFFFFF0;

constexpr DWORD FunctionKeyFlag(int n) { return kKeyF1 << (n - 1); }  // n = 1..12

struct HOTKEYREC {
  SHORT position;  // place in listing and matching order, 0-81
  WORD number;     // hot-key and command number 1-82; 0 = free entry
  DWORD flags;
  char keyText[kHotKeyTextSize];  // the typed characters of the key
  char caption[kHotKeyCaptionSize];
};

// Sets the entry's flags and key text from `text`, which is normalised in
// place (ASCII upper case; only letters, digits and ' * + , - . / ; = [ \ ] `
// kept). A text the key cannot represent gives the nearest key it can ("AB"
// gives "A") or no key.
void ParseHotkeyText(HOTKEYREC& entry, char* text);
// The entry's canonical text, modifiers in the order CTRL, ALT, SHIFT; empty
// for no key. Cut to fit `size` bytes.
void GetHotkeyText(const HOTKEYREC& entry, char* out, int size);

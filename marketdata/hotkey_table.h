// The hot-key table: 82 commands with their keys, from %sHotKey.ini section
// "HotKey" (keys "h1" to "h82") over the built-in defaults.
#pragma once

#include "marketdata/hotkey_text.h"

constexpr int kHotKeySlots = 128;
constexpr int kHotKeyCount = 82;

// Entry i - 1 holds hot key i.
extern HOTKEYREC gHotKeyTable[kHotKeySlots];

// Clears the table and fills entries 0-81 from %sHotKey.ini (a missing key
// takes its default) with the built-in positions and captions.
void LoadHotKeys();
// Writes "h<number>" = the canonical key text of every entry up to the first
// free one. False when the file took not every key.
[[nodiscard]] bool SaveHotKeys();

// The number of the first hot key, in list-position order, whose key and
// modifiers match the key just pressed (keyboard state read now); 0 when none.
// Keys typed as sequences for the keyboard wizard (several characters, or one
// with ENTER) never match.
int MatchHotKey(UINT vk);
// MatchHotKey with the state given: `modifiers` of kKeyCtrl, kKeyShift and
// kKeyAlt held; with NumLock off the keypad digits are navigation keys.
int MatchHotKeyState(UINT vk, DWORD modifiers, bool numLock);

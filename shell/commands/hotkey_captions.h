// The hot keys in the main frame's menu captions and toolbar hints.
#pragma once

#include <functional>

#include "marketdata/hotkey_text.h"

// The key as menus show it: the canonical text without "+ENTER" ("16+ENTER"
// shows as "16", "CTRL+ENTER" as "CTRL"); empty for no key.
void GetHotkeyDisplayText(const HOTKEYREC& entry, char* out, int size);

// Receives one caption (`hint` false: a menu item's caption; true: a toolbar
// button's hint) for the frame's component of that name.
using CaptionSink = std::function<void(const char* component, bool hint, const char* text)>;

// Formats every hot-key caption and hint of the frame from gHotKeyTable.
void FormatHotkeyCaptions(const CaptionSink& sink);

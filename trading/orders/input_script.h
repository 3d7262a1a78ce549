// Synthetic input for the outside trading client: clicks at the pointer and
// key presses, every key-down followed by its key-up so that no key is left
// down in the client.
#pragma once

#include <string>
#include <vector>

#include "platform/win/winapi.h"

// The virtual keys that type `text`: letters as their upper-case keys,
// digits as digit keys, and with `number` a point as VK_DECIMAL; every other
// character is skipped.
std::vector<BYTE> TypedKeys(const std::string& text, bool number);
void PressKey(BYTE key);
void TypeKeys(const std::vector<BYTE>& keys);
// A left-button down and up at the pointer.
void Click();
void DoubleClick();

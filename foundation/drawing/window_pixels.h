// A window's picture for printing: what the window draws, not the screen at
// its place.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/winapi.h"

// The window's pixels as it draws them (0x00RRGGBB, row after row, W x H),
// its child windows included, whatever lies over it on the screen or beyond
// the screen's edge; empty when they cannot be had.
std::vector<uint32_t> CaptureWindowAsDrawn(HWND window, int width, int height);

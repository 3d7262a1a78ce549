/*
 * Turns a saved "state,left,top,width,height" text into a frame placement that fits inside the
 * given desktop. Text that is missing, malformed or marked with state 1 or 2 gives the default
 * placement.
 */
#include "shell/frame/window/window_position.h"

#include <algorithm>
#include <cstdio>

FramePlacement ParseWndPos(const char* text, const RECT& desktop) {
  FramePlacement placement;
  if (!text || !text[0] || text[0] == '1' || text[0] == '2') return placement;
  int state = 0, left = 0, top = 0, width = 0, height = 0;
  if (std::sscanf(text, "%d,%d,%d,%d,%d", &state, &left, &top, &width, &height) != 5) return placement;
  if (width <= 0 || height <= 0) return placement;
  const int deskWidth = desktop.right - desktop.left;
  const int deskHeight = desktop.bottom - desktop.top;
  // Size is cut before position, so the upper clamp limit cannot fall below the lower one. On a
  // desktop from 0 to 1920, left 1500 with width 800 becomes 1120.
  width = std::min(width, deskWidth);
  height = std::min(height, deskHeight);
  left = std::clamp(left, static_cast<int>(desktop.left), static_cast<int>(desktop.right) - width);
  top = std::clamp(top, static_cast<int>(desktop.top), static_cast<int>(desktop.bottom) - height);
  placement.maximised = false;
  placement.bounds = RECT{left, top, left + width, top + height};
  return placement;
}

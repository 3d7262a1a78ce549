// The arithmetic of the chart's keys and mouse gestures, apart from the
// window: scroll steps, the follow window's last start, the zoom level a
// rubber band asks for, the pane borders a press grabs and the time range a
// hover or double click over the marker strips covers.
#pragma once

#include "foundation/files/packtime.h"
#include "platform/win/winapi.h"
#include "techchart/kline/rules/chart_geometry.h"

// Ctrl: m - 5 when m > 6, else 1; Shift alone: m / 2 when m > 2, else 1.
int ScrollStep(int fitting, bool ctrl);
// L: the first slot of the window that follows the newest bars,
// timeCount - trunc(PW x 0.93 / pitch) when that count is below timeCount, else 0.
int FollowStart(const SlotWindow& w);
// The highest zoom level whose pitch fits `pixelsPerSlot`; 0 when none does.
int ZoomForSlotWidth(double pixelsPerSlot);
// Whether y lies in the border zone of pane g of `count` (g is not the first
// pane and y is in its top 2 pixels, or g is not the last and y is on its
// bottom pixel).
bool InBorderZone(const RECT& pane, int g, int count, int y);
// The lower pane of the border a press at y in pane g grabs (never pane 0).
int BorderBelow(const RECT& pane, int g, int y);
// The times a hover or double click at slot covers: the slots within 3
// pixels of it (limited to 0 .. last) and the time since the slot before them.
void HoverInterval(const PACKTIME* times, int slot, int last, double pitch, bool daily, PACKTIME& start,
                   PACKTIME& end);
// year x 10000 + month x 100 + day.
DWORD DateKey(PACKTIME t);

// Screen position of the chart's hover tip of `size` for the mouse at `mouse`
// (screen): 21 pixels below it; above it (22 pixels plus the tip's height
// higher, never above 0) when it would pass the frame's bottom; moved left by
// its width (never left of 0) when it would pass the frame's right edge.
POINT PlaceChartTip(POINT mouse, SIZE size, const RECT& frame);

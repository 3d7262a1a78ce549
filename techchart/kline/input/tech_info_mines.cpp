// Information mines: the newest records of the instrument's dated base index,
// their lookups by date for the marker row and the double click, and the
// hover tips over the marker rows and the drawing lines.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charts/series/series_instrument.h"
#include "feed/requests/request_operations.h"
#include "foundation/windows/etooltip.h"
#include "marketdata/custom_messages.h"
#include "shell/frame/main_frame.h"
#include "techchart/kline/rules/input_rules.h"
#include "techchart/kline/form/tech_form.h"
#include "views/info/info_link_dlg.h"

namespace {

constexpr int kTipCapacity = 1024;
constexpr int kTipRecords = 6;
constexpr size_t kTitleBytes = 63;
constexpr char kMineTipHead[] = "历史信息地雷（双击标记查看）\r\n\r\n";
constexpr char kMineTipMore[] = "\r\n更多内容请双击标记查看。";

// Appends within capacity, never half a double-byte character.
void Append(char* buffer, int capacity, const char* text) {
  // The buffer must already hold a terminated string, since appending starts at its terminator.
  size_t used = std::strlen(buffer);
  for (size_t i = 0; text[i] && used + 1 < static_cast<size_t>(capacity); ++i) {
    const bool lead = static_cast<unsigned char>(text[i]) >= 0x81 && text[i + 1];
    // One byte stays reserved for the terminator: with capacity 10 and 8 bytes used, a single byte
    // still fits but a double-byte pair does not, and the text ends there.
    if (lead && used + 2 >= static_cast<size_t>(capacity)) break;
    buffer[used++] = text[i];
    if (lead) buffer[used++] = text[++i];
  }
  buffer[used] = 0;
}

}  // namespace

bool TTechForm::LoadInfoMines(bool request) {
  mineItems = ReadBaseIndexTail(Attr.instrument, kInfoMineDatedKind, kInfoMineRecords);
  // mineCount mirrors the size of mineItems; the lookups below index by it, so the two must change
  // together.
  mineCount = static_cast<DWORD>(mineItems.size());
  if (request && Attr.instrument.market < 2 && MayRequestBase(Attr.instrument))
    RequestBaseIndex(Attr.instrument.market, Attr.instrument.index, kInfoMineDatedKind, RequestTag);
  return true;
}

// Returns the index of the newest record dated from..to, both ends included, or -1. The records
// must be in ascending date order: with dates 5, 10, 10, 20, the range 8..12 gives index 2, the
// later of the equal dates, and 11..15 gives -1.
int TTechForm::FindInfoMine(DWORD from, DWORD to) const {
  // The count is tested before front() is reached, which must not be called on an empty list.
  if (to < from || mineCount == 0 || to < mineItems.front().date || mineItems[mineCount - 1].date < from) return -1;
  int found = -1;
  for (int i = 0; i < static_cast<int>(mineCount); ++i)
    if (mineItems[static_cast<size_t>(i)].date <= to) found = i;
  return found >= 0 && mineItems[static_cast<size_t>(found)].date >= from ? found : -1;
}

bool TTechForm::InfoMineTipText(char* buffer, int capacity, DWORD from, DWORD to) const {
  if (!buffer || capacity <= 0) return false;
  buffer[0] = 0;
  if (FindInfoMine(from, to) == -1) return false;
  // Both start at impossible values, so a range that matches nothing leaves last below first.
  int first = static_cast<int>(mineCount), last = -1;
  for (int i = 0; i < static_cast<int>(mineCount); ++i) {
    const DWORD date = mineItems[static_cast<size_t>(i)].date;
    if (date >= from && first == static_cast<int>(mineCount)) first = i;
    if (date <= to) last = i;
  }
  if (last < first) return false;
  Append(buffer, capacity, kMineTipHead);
  // Newest first: with first 2 and last 9, records 9 down to 4 are listed and the closing hint
  // stands for the other two.
  for (int i = last; i >= first && last - i < kTipRecords; --i) {
    Append(buffer, capacity, BaseTitle(mineItems[static_cast<size_t>(i)], kTitleBytes).c_str());
    Append(buffer, capacity, "\r\n");
  }
  if (last - first + 1 > kTipRecords) {
    Append(buffer, capacity, kMineTipMore);
  } else {
    const size_t n = std::strlen(buffer);
    // Ending the string at the '\r' drops the whole line break, so the tip has no blank last line.
    if (n >= 2 && buffer[n - 2] == '\r' && buffer[n - 1] == '\n') buffer[n - 2] = 0;
  }
  return true;
}

// The marker rows of the main pane come first, then the drawing lines; if neither gives a tip, one
// still showing is hidden.
void TTechForm::ShowHoverTip(int x, int y) {
  bool shown = false;
  char text[kTipCapacity] = {};
  if (timeCount > 0) {
    const int slot = SlotFromX(x);
    // Right of the last bar SlotFromX can return a slot beyond the time axis.
    if (slot < static_cast<int>(timeCount)) {
      PACKTIME start = 0, end = 0;
      HoverInterval(timeAxis, slot, static_cast<int>(timeCount) - 1, Window().SlotWidth(), IsDailyPeriod(Attr.period),
                    start, end);
      const RECT& main = paneRect[0];
      bool found = false;
      // With main.bottom at 300 this row covers y 292 to 297. The mine row below, top + 15 to top
      // + 22, is the same band ToggleCrossHair tests for the double click, so change both
      // together.
      if (main.bottom - 9 < y && y <= main.bottom - 3) {
        const SeriesInstrument s = DescribeInstrument(Attr.instrument);
        found = WeightTipText(weights.Records(), weights.Count(), start, end, s.divisor ? s.divisor : 1,
                              static_cast<int>(s.decimals), text, sizeof text);
      } else if (main.top + 15 <= y && y < main.top + 23) {
        found = InfoMineTipText(text, sizeof text, DateKey(start), DateKey(end));
      }
      if (found) shown = ShowTip(x, y, text);
    }
  }
  if (!shown && lineMode == 0 && LineTipText(x, y, text, sizeof text)) shown = ShowTip(x, y, text);
  if (!shown && (tipPoint.x != -1 || tipPoint.y != -1)) HideTip();
}

bool TTechForm::ShowTip(int x, int y, const char* text) {
  EToolTip* tip = gMainFrame ? gMainFrame->SharedTip() : nullptr;
  if (!tip || !gMainFrameWnd) return false;
  const SIZE size = tip->CalcSize(text);
  // Kept in the chart's client coordinates, because FormMouseMove hides the tip once the pointer
  // is more than 3 pixels from this point on either axis.
  tipPoint = POINT{x, y};
  POINT mouse{x, y};
  ::ClientToScreen(Handle(), &mouse);
  RECT frame{};
  GetWindowRect(gMainFrameWnd, &frame);
  // Placement works in screen coordinates, the result is then turned into the main frame's client
  // coordinates.
  POINT at = PlaceChartTip(mouse, size, frame);
  ::ScreenToClient(gMainFrameWnd, &at);
  tip->Show(at, text, nullptr);
  return true;
}

void TTechForm::HideTip() {
  // The point (-1, -1) means that no tip is showing; the mouse handlers test for it before hiding.
  tipPoint = POINT{-1, -1};
  if (gMainFrame && gMainFrame->HintTip()) gMainFrame->HintTip()->Hide();
}

// The live redraw: a change of the newest bars that leaves the visible
// window, the panes' ranges and the high and low markers as they were draws
// only the slots from the first changed bar on, the pane titles and the quote
// strip again, in the bitmap and on the window, as a full render would.
#include <algorithm>
#include <climits>
#include <cstring>

#include "formula/language/indicator.h"
#include "formula/paint/pane_view.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "techchart/kline/form/tech_form.h"

namespace {

constexpr int kColorBackground = 0;  // COLOR01
// Columns an output's pixels may reach past its slot or its line's ends,
// besides twice its pen's width: the dots' and the antialiased steps' spread.
constexpr int kInkReach = 3;

template <class T>
void Append(std::vector<BYTE>& key, const T& value) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&value);
  key.insert(key.end(), bytes, bytes + sizeof value);
}

// `area` less `hole`, as up to four rectangles appended to `out`.
void AppendDifference(const RECT& area, const RECT& hole, std::vector<RECT>& out) {
  const RECT cut{std::max(area.left, hole.left), std::max(area.top, hole.top), std::min(area.right, hole.right),
                 std::min(area.bottom, hole.bottom)};
  if (cut.left >= cut.right || cut.top >= cut.bottom) {
    out.push_back(area);
    return;
  }
  const RECT pieces[] = {{area.left, area.top, area.right, cut.top},
                         {area.left, cut.bottom, area.right, area.bottom},
                         {area.left, cut.top, cut.left, cut.bottom},
                         {cut.right, cut.top, area.right, cut.bottom}};
  for (const RECT& piece : pieces)
    if (piece.left < piece.right && piece.top < piece.bottom) out.push_back(piece);
}

bool Named(const CZtIndex* index) { return index && index->name[0]; }

}  // namespace

int TTechForm::LiveRestartBar() const {
  DWORD least = barCount;
  for (int p = 0; p < paneCount; ++p)
    for (const CZtIndex* i = paneIndex[p]; i; i = i->next)
      if (Named(i)) least = std::min(least, i->calculatedBars);
  for (const COverlappedStock* o = overlays; o; o = o->next)
    if (Named(o->index)) least = std::min(least, o->index->calculatedBars);
  return least > 2 ? static_cast<int>(least) - 2 : 0;
}

void TTechForm::KeepLiveBars() {
  if (bars)
    liveBars.assign(bars, bars + barCount);
  else
    liveBars.clear();
}

int TTechForm::FirstChangedBar() const {
  if (liveBars.size() != barCount) return -1;
  DWORD i = 0;
  while (i < barCount && std::memcmp(&liveBars[i], &bars[i], sizeof(BARDATA)) == 0) ++i;
  return static_cast<int>(i);
}

void TTechForm::LiveFrameKey(std::vector<BYTE>& key) const {
  key.clear();
  const SlotWindow w = Window();
  Append(key, chartRect);
  Append(key, paneCount);
  Append(key, Axis());
  Append(key, zoomLevel);
  Append(key, w.First());
  Append(key, w.SlotCount());
  Append(key, timeCount);
  Append(key, pane0Base);
  for (int p = 0; p < paneCount; ++p) {
    Append(key, paneRect[p]);
    Append(key, paneRange[p]);
  }
  std::vector<int64_t> places;
  for (int p = 0; p < paneCount; ++p) {
    const IndexPaneView view = PaneView(p, bars, static_cast<int>(barCount));
    for (const CZtIndex* i = paneIndex[p]; i; i = i->next) {
      AppendHighLowPlaces(*i, view, places);
      places.push_back(-1);
    }
  }
  for (const int64_t place : places) Append(key, place);
}

bool TTechForm::LiveRedrawAllowed() const {
  if ((DrawGrid1 && DrawGrid1->Visible()) || !chartDib.GetBits() || liveKey.empty() || timeCount == 0) return false;
  if (RenderFlags & (kRenderPending | kRenderPrinting)) return false;
  // Overlays and spreads have series and ranges of their own; a drag paints
  // without antialiasing and the split guide lies in the bitmap.
  if (overlays || dragging || splitDrag || zoomBand || loadProgress != 100) return false;
  if (!GetInstrument(Attr.instrument) || !QuoteStripInHeader()) return false;
  for (int p = 0; p < paneCount; ++p)
    for (const CZtIndex* i = paneIndex[p]; i; i = i->next) {
      // Selection marks are spaced from the first visible bar, drawings and
      // the volume histogram reach across the pane.
      if (i->selected || i->DrawCount() > 0) return false;
      for (int v = 0; v < i->VariableCount(); ++v)
        if (i->GetVariable(v)->drawStyle == kStyleSslInternal) return false;
    }
  return true;
}

bool TTechForm::LiveStrip(int first, RECT& strip, int& paintFrom) const {
  const SlotWindow w = Window();
  const int f = w.First();
  const int end = std::min(static_cast<int>(timeCount), f + w.SlotCount());
  const int changed = std::max(first, f);
  if (changed >= end) return false;
  int thickest = 1;
  for (int p = 0; p < paneCount; ++p)
    for (const CZtIndex* i = paneIndex[p]; i; i = i->next)
      for (int v = 0; v < i->VariableCount(); ++v) thickest = std::max(thickest, i->GetVariable(v)->lineThick);
  const int reach = kInkReach + 2 * thickest;
  const PaneMapping map = MakePaneMapping(PaneView(0, bars, static_cast<int>(barCount)), 0, 1, false);
  // The changed slots' pixels start at their first body or at the line
  // joining it to the slot before.
  int left = map.SlotLeft(changed);
  if (changed > f) left = std::min(left, map.CenterX(changed - 1));
  left -= reach;
  // Every slot whose body or line to the next slot reaches that far is painted again.
  int from = changed;
  while (from > f && std::max(map.SlotRight(from - 1) + 1, map.CenterX(from)) + reach >= left) --from;
  strip = RECT{std::max(left, static_cast<int>(chartRect.left)), chartRect.top + kHeaderBand, chartRect.right,
               chartRect.bottom};
  paintFrom = from;
  return strip.left < strip.right;
}

bool TTechForm::RenderLiveSlots(int firstChanged) {
  if (firstChanged < 0 || !LiveRedrawAllowed()) return false;
  std::vector<RECT> areas;
  RECT strip{};
  int from = 0;
  paintedSlots = 0;
  if (LiveStrip(firstChanged, strip, from)) {
    if (!liveDib.Create(chartDib.GetDC(), chartDib.GetWidth(), chartDib.GetHeight())) return false;
    HDC scratch = liveDib.GetDC();
    HBRUSH background = CreateSolidBrush(ChartColor(kColorBackground));
    FillRect(scratch, &strip, background);
    DeleteObject(background);
    // The whole pass, its outputs from `from` on, in the scratch bitmap:
    // only the strip is taken from it, once the pass proves to have drawn
    // the same around it.
    PaintBody(liveDib, from);
    std::vector<BYTE> key;
    LiveFrameKey(key);
    if (key != liveKey) return false;
    // The titles' strips stay: they are redrawn below where they changed.
    std::vector<RECT> pieces{strip}, rest;
    for (int p = 0; p < paneCount; ++p) {
      rest.clear();
      for (const RECT& piece : pieces) AppendDifference(piece, TitleStripRect(p), rest);
      pieces.swap(rest);
    }
    HDC dc = chartDib.GetDC();
    for (const RECT& r : pieces)
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, scratch, r.left, r.top, SRCCOPY);
    areas.push_back(strip);
    const SlotWindow w = Window();
    paintedSlots = std::min(static_cast<int>(timeCount), w.First() + w.SlotCount()) - from;
  }
  cursorBar = -1;
  if (crossOn && IsInPlot(mousePt.x, mousePt.y)) cursorBar = Window().SlotAtX(mousePt.x);
  const RECT quote = DrawQuoteStrip(chartDib.GetDC());
  if (quote.left < quote.right && quote.top < quote.bottom) areas.push_back(quote);
  RedrawTitleStrips(areas);
  UpdateLineContexts();
  if (HandleAllocated()) {
    HDC window = GetDC(Handle());
    ComposeAreas(window, areas);
    ReleaseDC(Handle(), window);
  }
  return true;
}

void TTechForm::ShowLiveChange(int firstChanged) {
  if (RenderLiveSlots(firstChanged)) return;
  RenderChart();
  Refresh(true);
}

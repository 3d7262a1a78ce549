// The pane titles, the quote strip of the header band and the download
// progress: texts that change more often than the bars.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charts/series/series_instrument.h"
#include "foundation/containers/bar_search.h"
#include "foundation/files/count_decimals.h"
#include "foundation/files/gbk_text.h"
#include "marketdata/agents/data_agent.h"
#include "formula/language/indicator.h"
#include "formula/paint/output_painter.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/theme.h"
#include "marketdata/instruments/time_zones.h"
#include "platform/win/text/crt.h"
#include "techchart/kline/form/tech_form.h"
#include "techchart/kline/form/title_spans.h"

namespace {

constexpr int kColorBackground = 0;  // COLOR01
constexpr int kColorName = 12;       // COLOR13
constexpr int kColorLabel = 29;      // COLOR30
constexpr int kColorProgress = 32;   // COLOR33
constexpr int kFontTitle = 9;        // FONT10
constexpr int kFontStrip = 15;       // FONT16
constexpr int kStripLeft = 180;
constexpr int kStripTop = 3;
constexpr int kStripGap = 8;
constexpr int kHeaderGap = 5;
constexpr int kChainGap = 4;
constexpr int kSpreadGap = 10;
constexpr int kSpreadMostDecimals = 4;
// A spread mode that is neither of these two shows the difference alone.
constexpr int kSpreadRatio = 0;
constexpr int kSpreadBoth = 2;
constexpr int kGlyphOverhang = 3;

// Measures in whatever font the DC holds, so the caller must have selected the right one first.
SIZE Extent(HDC dc, const char* text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size;
}

bool Titled(BYTE style) { return !(style >= kStyleKStick && style <= kStylePointFigure) && style < 12; }

// The parameter a name "text_P_..." names (P compared from the last parameter
// to the first), or -1.
int NamedParam(const CZtIndex& index, const char* name) {
  // "_" may be the second byte of a double-byte character of the text.
  const std::string_view text(name);
  const size_t firstAt = FindGbkByte(text, '_');
  if (firstAt == std::string_view::npos) return -1;
  const size_t secondAt = FindGbkByte(text, '_', firstAt + 1);
  if (secondAt == std::string_view::npos) return -1;
  const char* first = name + firstAt;
  const char* second = name + secondAt;
  // For "MA_N1_" the underscores are at 2 and 5, which gives length 2. A parameter must be named
  // exactly "N1", ignoring case, because the length is compared as well as the characters.
  const int length = static_cast<int>(second - first - 1);
  for (int p = index.paramCount - 1; p >= 0; --p)
    if (static_cast<int>(std::strlen(index.params[p].name)) == length &&
        _strnicmp(index.params[p].name, first + 1, static_cast<size_t>(length)) == 0)
      return p;
  return -1;
}

// Outputs drawn as lines or dots title in their own colour, the others in the names' colour.
COLORREF TitleColor(const CZtIndexVariable& out) {
  const bool own = out.drawStyle == kStyleLine || out.drawStyle == kStyleCircleDot || out.drawStyle == kStyleSslInternal;
  return own ? OutputColor(out) : ChartColor(kColorName);
}

const char* SpreadPriceName(DWORD field) {
  switch (field) {
    case 0: return "开盘价";
    case 1: return "最高价";
    case 2: return "最低价";
    default: return "收盘价";
  }
}

// Writes the name followed by the current parameter values, for example "MA(5,10,20)" for three
// parameters and just "MA" for none.
void Header(const CZtIndex& index, char* out, size_t size) {
  // One the store no longer has carries its error ("指标未定义") and nothing else.
  int n = std::snprintf(out, size, index.ErrorMessage()[0] ? "%s %s" : "%s", index.name, index.ErrorMessage());
  // snprintf returns the length it wanted, not what it wrote, so n can pass size. Each further
  // write tests n first, otherwise size - n would wrap to a huge count. The closing bracket needs
  // room for itself and the terminator.
  if (index.paramCount > 0) {
    for (int p = 0; p < index.paramCount && n < static_cast<int>(size); ++p)
      n += std::snprintf(out + n, size - static_cast<size_t>(n), "%c%.0f", p == 0 ? '(' : ',', index.params[p].current);
    if (n < static_cast<int>(size) - 1) std::snprintf(out + n, size - static_cast<size_t>(n), ")");
  }
}

}  // namespace

RECT TTechForm::TitleStripRect(int pane) const {
  const RECT& r = paneRect[pane];
  const AxisOffsets axis = Axis();
  return RECT{r.left + axis.left + 2, r.top + 3, r.right - axis.right - 1, r.top + kTitleStrip};
}

int TTechForm::TitleBar() const { return TitleBarIn(bars, static_cast<int>(barCount)); }

// Turns the cursor's slot on the time axis into an index of the given series by looking up its
// time, since a partner's bars need not line up with the axis. A cursor outside the axis stands
// for the last slot. Returns -1 when there is no axis or no bars.
int TTechForm::TitleBarIn(const BARDATA* series, int count) const {
  if (timeCount == 0 || !series || count <= 0) return -1;
  int c = cursorBar;
  if (c < 0 || c >= static_cast<int>(timeCount)) c = static_cast<int>(timeCount) - 1;
  return FindBarByTime(series, count, timeAxis[c]);
}

// Fills the texts and returns how many: 0 outside spread mode, 1 when the main indicator has no
// output, 2 for a single value, 4 when difference and ratio are both shown. Names and values
// alternate, and LaySpreadTitle relies on that order.
int TTechForm::SpreadCaption(char texts[kSpreadCaptionTexts][kSpreadCaptionSize]) const {
  if (!InSpread() || !paneIndex[0]) return 0;
  const COverlappedStock& leg = *overlays;
  const CZtIndex& main = *paneIndex[0];
  const STKNAME* own = GetInstrument(Attr.instrument);
  const STKNAME* other = GetInstrument(leg.instrument);
  const char* ownName = own ? own->name : "";
  const char* otherName = other ? other->name : "";
  int count = 0;
  const auto* series = static_cast<const BARDATA*>(GetDataAgentSeries(leg.agent, count));
  const int bar = TitleBarIn(series, count);
  // The bar index comes from the partner's series, not from this chart's own bars. A missing
  // output, no bar, or a bar beyond the calculated ones reads as 0.
  const auto valueOf = [&](int output) {
    const CZtIndexVariable* out = main.GetVariable(output);
    return out && bar >= 0 && static_cast<DWORD>(bar) < main.calculatedBars ? out->GetValue(static_cast<DWORD>(bar)) : 0.0;
  };
  int n = 0;
  std::snprintf(texts[n++], kSpreadCaptionSize, "%s(%s) %s%s%s", main.name, SpreadPriceName(leg.priceField), ownName,
                leg.spreadMode == kSpreadRatio ? "/" : "-", otherName);
  if (!main.GetVariable(0)) return n;
  const double value = valueOf(0);
  // A difference shows no more decimals than the finer of the two instruments. With 5 counted
  // decimals and instruments of 2 and 3, the clamp gives 4 and the minimum gives 3. A ratio keeps
  // up to 4.
  int decimals = std::clamp(CountDecimals(value), 0, kSpreadMostDecimals);
  if (leg.spreadMode != kSpreadRatio)
    decimals = std::min(decimals, static_cast<int>(std::max(own ? own->decimals : 0, other ? other->decimals : 0)));
  std::snprintf(texts[n++], kSpreadCaptionSize, "%.*f", decimals, value);
  if (leg.spreadMode != kSpreadBoth || !main.GetVariable(1)) return n;
  std::snprintf(texts[n++], kSpreadCaptionSize, "%s/%s", ownName, otherName);
  // The ratio was rescaled onto the difference's range; its label reads its own.
  const double dmin = spreadRange[0][0], dmax = spreadRange[0][1];
  const double rmin = spreadRange[1][0], rmax = spreadRange[1][1];
  double ratio = valueOf(1);
  // Undoes the rescaling linearly. With a difference range of 10 to 20 and a ratio range of 1 to
  // 3, a plotted 15 reads 1 + 5 / 10 * 2 = 2. A flat difference range would divide by zero, so it
  // yields the lower ratio bound.
  ratio = dmax != dmin ? rmin + (ratio - dmin) / (dmax - dmin) * (rmax - rmin) : rmin;
  std::snprintf(texts[n++], kSpreadCaptionSize, "%.*f", std::clamp(CountDecimals(ratio), 0, kSpreadMostDecimals), ratio);
  return n;
}

// A text appended to the line at x; its extent.
SIZE TTechForm::PutTitle(HDC dc, TitleLine& line, int x, const char* text, COLORREF color) {
  TitleText& t = line.texts.emplace_back();
  t.x = x;
  t.color = color;
  std::snprintf(t.text, sizeof t.text, "%s", text);
  // Measured from the stored copy, which may have been cut to the buffer size, so that the width
  // matches what PaintTitleSpan will draw.
  const SIZE size = Extent(dc, t.text);
  t.width = size.cx;
  return size;
}

// The caption items left to right while the strip has room: names in the
// names' colour, values in their output's; the partner record's hit
// rectangle covers them.
void TTechForm::LaySpreadTitle(HDC dc, TitleLine& line) {
  COverlappedStock& leg = *overlays;
  const RECT& strip = line.strip;
  char texts[kSpreadCaptionTexts][kSpreadCaptionSize];
  const int count = SpreadCaption(texts);
  // Cleared before the loop, so that a caption with no texts leaves no old hit rectangle behind.
  leg.titleRect = RECT{};
  int x = strip.left;
  for (int i = 0; i < count && x < strip.right; ++i) {
    // Odd items are values: item 1 belongs to output 0 and item 3 to output 1. Even items are
    // names and have no output.
    const CZtIndexVariable* out = i % 2 ? paneIndex[0]->GetVariable(i / 2) : nullptr;
    const SIZE size = PutTitle(dc, line, x, texts[i], out ? TitleColor(*out) : ChartColor(kColorName));
    if (i == 0)
      leg.titleRect = RECT{x, strip.top, x + size.cx, strip.top + size.cy};
    else
      leg.titleRect.right = std::max<LONG>(leg.titleRect.right, std::min<LONG>(x + size.cx, strip.right));
    x += size.cx + kSpreadGap;
  }
}

// The main indicator's header with "  叠加 ", then each overlay's instrument
// in the colour of its first output.
void TTechForm::LayOverlayTitle(HDC dc, TitleLine& line) {
  const RECT& strip = line.strip;
  char text[160];
  Header(*paneIndex[0], text, sizeof text);
  // The bound is the space left after the text, less one byte for the terminator that strncat
  // adds.
  std::strncat(text, "  叠加 ", sizeof text - std::strlen(text) - 1);
  int x = strip.left + PutTitle(dc, line, strip.left, text, ChartColor(kColorName)).cx;
  for (COverlappedStock* o = overlays; o; o = o->next) {
    o->titleRect = RECT{};
    const STKNAME* name = GetInstrument(o->instrument);
    // Skips rather than stops, so that the overlays further down the list also have their hit
    // rectangles emptied.
    if (!name || x >= strip.right) continue;
    const CZtIndexVariable* first = o->index ? o->index->GetVariable(0) : nullptr;
    const SIZE size = PutTitle(dc, line, x, name->name, first ? OutputColor(*first) : ChartColor(kColorName));
    o->titleRect = RECT{x, strip.top, x + size.cx, strip.top + size.cy};
    x += size.cx + 7;
  }
}

// Lays out each indicator of the pane's chain in turn: its header, then one text per titled output
// with the value at the given bar. The hit rectangle of each indicator grows to cover all of its
// texts. With bar -1 the values read 0.
void TTechForm::LayTitleChain(HDC dc, CZtIndex* index, int bar, TitleLine& line) {
  const RECT& strip = line.strip;
  int x = strip.left;
  for (CZtIndex* i = index; i; i = i->next) {
    // Once the strip is full, the remaining indicators are still visited to empty their hit
    // rectangles, which would otherwise keep the position of an earlier layout.
    if (x >= strip.right) {
      i->titleRect = RECT{};
      continue;
    }
    // One titled output whose name refers to a parameter is enough to drop the header, because
    // such output texts carry the parameter's value themselves.
    bool headerless = false;
    for (int v = 0; v < i->VariableCount() && !headerless; ++v) {
      const CZtIndexVariable* out = i->GetVariable(v);
      headerless = Titled(out->drawStyle) && out->name[0] && NamedParam(*i, out->name) >= 0;
    }
    char text[160];
    RECT hit{x, strip.top, x, strip.top};
    if (!headerless) {
      Header(*i, text, sizeof text);
      const SIZE size = PutTitle(dc, line, x, text, ChartColor(kColorName));
      hit.right = x + size.cx;
      hit.bottom = strip.top + size.cy;
      x += size.cx + kHeaderGap;
    }
    for (int v = 0; v < i->VariableCount() && x < strip.right; ++v) {
      const CZtIndexVariable* out = i->GetVariable(v);
      if (!(out->flags & kVarShown) || !Titled(out->drawStyle)) continue;
      // With the scheme flag set, the colour field holds a scheme entry, and a text in the
      // background entry could not be seen.
      if ((out->flags & kVarSchemeColor) && out->color == static_cast<COLORREF>(kColorBackground)) continue;
      const double value = bar >= 0 && static_cast<DWORD>(bar) < i->calculatedBars ? out->GetValue(static_cast<DWORD>(bar)) : 0;
      const int decimals = std::clamp(out->precision, 0, 10);
      if (!out->name[0]) {
        std::snprintf(text, sizeof text, "%.*f ", decimals, value);
      } else {
        char shown[64];
        // An output "MA_N1_" whose parameter N1 is 5 shows as "MA5": the bytes before the first
        // underscore, then 5.1 printed without decimals. With a value of 12.34 the full text is
        // "MA5:12.34 ". The trailing blank separates it from the next text and lets TitleInkEnd
        // use the smaller overhang.
        const int p = NamedParam(*i, out->name);
        if (p >= 0)
          std::snprintf(shown, sizeof shown, "%.*s%.0f", static_cast<int>(FindGbkByte(out->name, '_')),
                        out->name, i->params[p].current + 0.1);
        else
          std::snprintf(shown, sizeof shown, "%s", out->name);
        std::snprintf(text, sizeof text, "%s:%.*f ", shown, decimals, value);
      }
      const SIZE size = PutTitle(dc, line, x, text, TitleColor(*out));
      x += size.cx;
      // Only the hit rectangle is cut at the strip's edge. x runs on past it, which ends this loop
      // and makes the rest of the chain count as not fitting.
      hit.right = std::min<LONG>(x, strip.right);
      hit.bottom = std::max<LONG>(hit.bottom, strip.top + size.cy);
    }
    i->titleRect = hit;
    x += kChainGap;
  }
}

// Only measures and records the texts; nothing is painted. The line therefore stays unknown until
// a caller has put its pixels into the bitmap. The DC must already hold the title font, so a
// TitleInk has to be alive on it.
void TTechForm::LayTitleLine(HDC dc, int pane, int bar, TitleLine& line) {
  line.strip = TitleStripRect(pane);
  line.texts.clear();
  line.known = false;
  if (pane == 0 && paneIndex[0] && overlays && !InSpread())
    LayOverlayTitle(dc, line);
  else if (pane == 0 && paneIndex[0] && InSpread())
    LaySpreadTitle(dc, line);
  else
    LayTitleChain(dc, paneIndex[pane], bar, line);
}

// The strip's columns [left, right) filled and drawn exactly as the whole
// strip would draw them: every text that reaches into them, in order, each
// clipped to the strip from its own x on.
void TTechForm::PaintTitleSpan(HDC dc, const TitleLine& line, TitleSpan span, HBRUSH background) {
  const RECT& strip = line.strip;
  const RECT area{std::max<LONG>(span.left, strip.left), strip.top, std::min<LONG>(span.right, strip.right), strip.bottom};
  if (area.right <= area.left || area.bottom <= area.top) return;
  FillRect(dc, &area, background);
  for (const TitleText& t : line.texts) {
    // A neighbour whose ink reaches into the area is drawn again, since the fill has just erased
    // that part. For an area starting at 100, a text at 60 with width 38 and overhang 3 ends at
    // 101 and is included.
    if (t.x >= area.right || TitleInkEnd(line, t) <= area.left) continue;
    const RECT clip{std::max<LONG>(t.x, area.left), area.top, area.right, area.bottom};
    SetTextColor(dc, t.color);
    ExtTextOutA(dc, t.x, strip.top, ETO_CLIPPED, &clip, t.text, static_cast<UINT>(std::strlen(t.text)), nullptr);
  }
}

// The title font, transparent text from the top left, put back as it was.
class TTechForm::TitleInk {
 public:
  explicit TitleInk(HDC dc)
      : dc_(dc),
        font_(SelectObject(dc, SharedChartFont(kFontTitle))),
        mode_(SetBkMode(dc, TRANSPARENT)),
        color_(GetTextColor(dc)),
        align_(SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP)),
        background_(CreateSolidBrush(ChartColor(kColorBackground))) {
    // The metrics are those of the title font, which the initialisers have already selected into
    // the DC.
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Glyphs may reach a little past their advance, italics half their
    // height further; a blank's advance holds what an upright glyph overhangs.
    lean_ = tm.tmItalic ? tm.tmHeight / 2 : 0;
  }
  // Puts back the DC state saved by the constructor. The brush was created here and is deleted
  // here, while the shared font is only deselected.
  ~TitleInk() {
    DeleteObject(background_);
    SetTextAlign(dc_, align_);
    SetTextColor(dc_, color_);
    SetBkMode(dc_, mode_);
    SelectObject(dc_, font_);
  }
  TitleInk(const TitleInk&) = delete;
  TitleInk& operator=(const TitleInk&) = delete;
  HBRUSH Background() const { return background_; }
  // The ink reach of the line's texts in this font.
  void Mark(TitleLine& line) const {
    // An upright font gives 3 and 0. An italic one 20 pixels high leans 10, so both values become
    // 13.
    line.overhang = kGlyphOverhang + lean_;
    line.blankOverhang = lean_ ? kGlyphOverhang + lean_ : 0;
  }

 private:
  HDC dc_;
  HGDIOBJ font_;
  int mode_;
  COLORREF color_;
  UINT align_;
  HBRUSH background_;
  int lean_ = 0;
};

// Paints every pane's whole strip into the given DC, or into the window when it is null. With
// refreshCursor, the cursor tags and the cross hair are handled before the strips are filled and
// once more after them.
void TTechForm::DrawPaneTitles(HDC dc, bool refreshCursor) {
  HDC own = dc ? nullptr : GetDC(Handle());
  if (own) dc = own;
  if (refreshCursor) {
    DrawCursorTags(true, dc);
    if (crossOn) DrawCrossHair(dc);
  }
  {
    // What the bitmap's strips hold is kept for the cursor's partial updates.
    const bool intoBitmap = dc == chartDib.GetDC();
    // Lives only in this inner block, so that the DC has its former font and modes back before the
    // cursor is drawn again or the DC is released.
    TitleInk ink(dc);
    const int bar = TitleBar();
    for (int p = 0; p < paneCount; ++p) {
      // Painting to the window goes through the scratch line, because titleLines must keep
      // describing the bitmap.
      TitleLine& line = intoBitmap ? titleLines[p] : titleScratch;
      LayTitleLine(dc, p, bar, line);
      ink.Mark(line);
      PaintTitleSpan(dc, line, TitleSpan{static_cast<int>(line.strip.left), static_cast<int>(line.strip.right)},
                     ink.Background());
      line.known = intoBitmap;
    }
  }
  if (refreshCursor) {
    DrawCursorTags(false, dc);
    if (crossOn) DrawCrossHair(dc);
  }
  if (own) ReleaseDC(Handle(), own);
}

// The spans are finished in the bitmap and then copied, so the window never shows a filled
// background without its text. Without a bitmap no areas come back and nothing is copied.
void TTechForm::UpdateTitleStrips(HDC window) {
  std::vector<RECT> areas;
  RedrawTitleStrips(areas);
  HDC bitmap = chartDib.GetDC();
  for (const RECT& a : areas)
    BitBlt(window, a.left, a.top, a.right - a.left, a.bottom - a.top, bitmap, a.left, a.top, SRCCOPY);
}

// Lays each pane's new line into the scratch, compares it with the line the bitmap holds, repaints
// only the differing spans and appends their rectangles to areas for the caller to copy.
void TTechForm::RedrawTitleStrips(std::vector<RECT>& areas) {
  HDC bitmap = chartDib.GetDC();
  if (!bitmap) return;
  TitleInk ink(bitmap);
  const int bar = TitleBar();
  constexpr int kSpans = 8;
  TitleSpan spans[kSpans];
  // Measures with the font that ink has selected into the bitmap's DC, so it may be used only
  // while ink is alive.
  const TitleAdvance advance = [bitmap](const char* text, int length) {
    SIZE size{};
    GetTextExtentPoint32A(bitmap, text, length, &size);
    return static_cast<int>(size.cx);
  };
  for (int p = 0; p < paneCount; ++p) {
    LayTitleLine(bitmap, p, bar, titleScratch);
    ink.Mark(titleScratch);
    const int n = ChangedTitleSpans(titleLines[p], titleScratch, advance, spans, kSpans);
    const RECT& strip = titleScratch.strip;
    for (int i = 0; i < n; ++i) {
      PaintTitleSpan(bitmap, titleScratch, spans[i], ink.Background());
      areas.push_back(RECT{spans[i].left, strip.top, spans[i].right, strip.bottom});
    }
    // After the spans are painted, the bitmap shows the new line in full, so it becomes the record
    // for the next comparison. The swap passes the old line's storage to the scratch for reuse.
    titleScratch.known = true;
    std::swap(titleLines[p], titleScratch);
  }
}

// Makes the next ChangedTitleSpans return the whole strip of every pane. Needed whenever the
// bitmap's strips no longer hold the recorded texts.
void TTechForm::ForgetTitleLines() {
  for (TitleLine& line : titleLines) line.known = false;
}

void TTechForm::ShowPaneTitles(HDC window) {
  HDC own = window ? nullptr : GetDC(Handle());
  if (own) window = own;
  // The copied spans overwrite whatever the cursor left on the window, so its tags and cross hair
  // are handled on both sides of the update, in the same order as in DrawPaneTitles.
  DrawCursorTags(true, window);
  if (crossOn) DrawCrossHair(window);
  UpdateTitleStrips(window);
  DrawCursorTags(false, window);
  if (crossOn) DrawCrossHair(window);
  if (own) ReleaseDC(Handle(), own);
}

// True when the strip font, starting at its top offset, ends within the header band. False as well
// when there is no bitmap DC to measure in.
bool TTechForm::QuoteStripInHeader() const {
  HDC dc = chartDib.GetDC();
  if (!dc) return false;
  HGDIOBJ old = SelectObject(dc, SharedChartFont(kFontStrip));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  return kStripTop + tm.tmHeight <= kHeaderBand;
}

// Returns the rectangle it filled, or an empty one when nothing was drawn: while loading, while
// Panel1 is visible, or when the instrument has no table or quote.
RECT TTechForm::DrawQuoteStrip(HDC dc) {
  if (loadProgress != 100 || (Panel1 && Panel1->Visible())) return RECT{};
  const SeriesInstrument s = DescribeInstrument(Attr.instrument);
  if (!s.table || !s.quote) return RECT{};
  HDC own = dc ? nullptr : GetDC(Handle());
  if (own) dc = own;
  RECT clear{chartRect.left + kStripLeft, kStripTop, ClientWidth() - 1, kHeaderBand};
  HBRUSH background = CreateSolidBrush(ChartColor(kColorBackground));
  FillRect(dc, &clear, background);
  DeleteObject(background);
  HFONT font = SharedChartFont(kFontStrip);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = GetTextColor(dc);
  const STKREAL& q = *s.quote;
  const double divisor = s.divisor ? s.divisor : 1;
  const int decimals = static_cast<int>(s.decimals);
  int x = chartRect.left + kStripLeft;
  const auto put = [&](const char* text, COLORREF color, int gap) {
    SetTextColor(dc, color);
    TextOutA(dc, x, kStripTop, text, static_cast<int>(std::strlen(text)));
    x += Extent(dc, text).cx + gap;
  };
  const auto priceColor = [&](DWORD value) { return ChartColor(PriceColorIndex(value, q.prevClose)); };
  char text[96];
  // The time is packed with seconds in bits 0 to 5, minutes in 6 to 11 and the hour in 12 to 16,
  // so 09:30:15 is 38799. Only the hour is adjusted for the zone.
  int hour = static_cast<int>((q.receiveTime >> 12) & 0x1F);
  ShiftHourForZone(gTimeZones, Attr.instrument.market, s.cls, hour);
  std::snprintf(text, sizeof text, "[%02d:%02d:%02u] 最新:", hour, static_cast<int>((q.receiveTime >> 6) & 0x3F),
                q.receiveTime & 0x3F);
  put(text, ChartColor(kColorLabel), 0);
  // Both prices must be non-zero, as the previous close is the divisor. The subtraction is done in
  // double so that a fall comes out negative: 950 against 1000 gives -5.00%.
  if (q.last && q.prevClose)
    std::snprintf(text, sizeof text, "%.*f %+.2f%%", std::clamp(decimals, 0, 10), q.last / divisor,
                  (static_cast<double>(q.last) - q.prevClose) * 100.0 / q.prevClose);
  else
    std::snprintf(text, sizeof text, "---");
  put(text, priceColor(q.last), kStripGap);
  const struct {
    const char* label;
    DWORD value;
  } items[] = {{"今开:", q.open}, {"最高:", q.high}, {"最低:", q.low}, {"昨收:", q.prevClose}};
  for (const auto& item : items) {
    put(item.label, ChartColor(kColorLabel), 0);
    if (item.value)
      FormatFixed(text, sizeof text, item.value / divisor, decimals);
    else
      std::snprintf(text, sizeof text, "---");
    // The previous close is compared with itself here, so its own item takes the flat colour.
    const bool flat = item.value == q.prevClose;
    put(text, flat ? ChartColor(PriceColorIndex(0, 0)) : priceColor(item.value), kStripGap);
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  if (own) ReleaseDC(Handle(), own);
  return clear;
}

// Draws only when the value changes and is not 100. Reaching 100 merely stores it, so the bar
// stays on screen until the area is painted again.
void TTechForm::SetLoadProgress(int percent) {
  const bool changed = percent != loadProgress;
  loadProgress = percent;
  if (changed && percent != 100) DrawLoadProgress(nullptr);
}

void TTechForm::DrawLoadProgress(HDC dc) {
  const int width = chartRect.right - chartRect.left;
  if (loadProgress == 100 || width < 4) return;
  HDC own = dc ? nullptr : GetDC(Handle());
  if (own) dc = own;
  const int percent = std::clamp(loadProgress, 0, 100);
  // Multiplies before dividing, since the integer quotient percent / 100 would be 0 below 100. A
  // width of 300 at 45 percent gives 135. The clamp above keeps the bar inside the chart for
  // out-of-range values.
  RECT bar{chartRect.left, chartRect.top, chartRect.left + width * percent / 100, chartRect.top + kHeaderBand};
  HBRUSH brush = CreateSolidBrush(ChartColor(kColorProgress));
  FillRect(dc, &bar, brush);
  DeleteObject(brush);
  char text[16];
  std::snprintf(text, sizeof text, "%u%%", static_cast<unsigned>(percent));
  HFONT font = SharedChartFont(kFontStrip);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, ChartColor(kColorBackground));
  TextOutA(dc, chartRect.left + 2, chartRect.top + 3, text, static_cast<int>(std::strlen(text)));
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  if (own) ReleaseDC(Handle(), own);
}

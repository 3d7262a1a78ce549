/*
 * Measures the GDI calls that charts and quote lists rely on: a whole chart picture, pen segments,
 * polylines, a cross-hair, a blit and a text measurement. Each GDI benchmark draws into a Target,
 * a memory DC holding one of two bitmap kinds, and creates its pens and fonts outside the timed
 * loop. The chart picture has a QPainter twin that repeats the same seed, coordinates and colours,
 * so a change to Paint must also be made in BM_DirectChartPaint or the two times stop being
 * comparable.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "platform/testing/pictures/direct_painter.h"
#include "platform/testing/pictures/memory_dc.h"
#include "platform/win/gdi/glyph_switch.h"
#include "platform/win/winapi.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kSegments = 2000;
constexpr int kTexts = 200;

// The surfaces a window paints on: the screen-format bitmap that backs a
// window, and the 24-bit bottom-up DIB section charts compose in.
enum Surface { kScreenBitmap, kChartDib };

// A memory DC with a 1000 x 700 bitmap of the chosen kind. The base is built first, so dc() can
// already be used to create the bitmap.
struct Target : platform::testing::MemoryDC {
  explicit Target(Surface surface) {
    if (surface == kScreenBitmap) {
      Adopt(CreateCompatibleBitmap(dc(), kWidth, kHeight));
      return;
    }
    // Zeroing leaves biCompression at BI_RGB, plain uncompressed pixels. A row takes 1000 * 3 =
    // 3000 bytes, already a multiple of 4, so it has no padding.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    // A positive height is what makes the rows run bottom-up.
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    Adopt(CreateDIBSection(dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  }
};

// A chart-like picture: price polylines, grid lines and bars, then labels.
void Paint(HDC dc, HPEN pen, HFONT font, const char (&labels)[kTexts][32]) {
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  unsigned seed = 12345;
  MoveToEx(dc, 0, kHeight / 2, nullptr);
  for (int i = 0; i < kSegments; ++i) {
    seed = seed * 1103515245 + 12345;
    // Two successive segments share a column: i = 6 and i = 7 both give x = 3.
    int x = (i * kWidth) / kSegments;
    int y = static_cast<int>((seed >> 16) % kHeight);
    if (i % 4 == 3) {
      // Grid lines take every fourth step, 500 of the 2000. Each leaves the current position at
      // the bottom edge, so the next price segment starts from there.
      MoveToEx(dc, x, 0, nullptr);  // a grid line
      LineTo(dc, x, kHeight);
    } else {
      LineTo(dc, x, y);
    }
  }
  // The caller deletes the pen and font after its loop, and GDI objects must not be deleted while
  // selected into a DC.
  SelectObject(dc, oldPen);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 0));
  // The strides scatter the labels but keep each start 120 pixels from the right edge and 20 from
  // the bottom: label 10 starts at x = 970 % 880 = 90, y = 370.
  for (int i = 0; i < kTexts; ++i)
    TextOutA(dc, (i * 97) % (kWidth - 120), (i * 37) % (kHeight - 20), labels[i], static_cast<int>(std::strlen(labels[i])));
  SelectObject(dc, oldFont);
}

// A negative height asks for a character height of 12 pixels rather than a cell height. The caller
// owns the font and must delete it.
HFONT ChartFont() { return CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体"); }

const char (&ChartLabels())[kTexts][32] {
  // Static storage keeps the returned reference valid after the call; each call writes the same
  // texts again, label 3 being "铜cu0904 31271.3".
  static char labels[kTexts][32];
  for (int i = 0; i < kTexts; ++i) std::snprintf(labels[i], sizeof labels[i], "铜cu%04d %d.%d", 901 + i, 31250 + i * 7, i % 10);
  return labels;
}

// glyphs 0 draws every text as a whole string through Qt.
void BM_GdiChartPaint(benchmark::State& state) {
  platform::GlyphCacheScope glyphs(state.range(1) != 0);
  Target target(static_cast<Surface>(state.range(0)));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 80, 80));
  HFONT font = ChartFont();
  for (auto _ : state) Paint(target.dc(), pen, font, ChartLabels());
  DeleteObject(pen);
  DeleteObject(font);
}
// The first argument is cast to Surface, so the name chart_dib holds only while kScreenBitmap is 0
// and kChartDib is 1.
BENCHMARK(BM_GdiChartPaint)
    ->ArgNames({"chart_dib", "glyphs"})
    ->Args({kScreenBitmap, 1})
    ->Args({kChartDib, 1})
    ->Args({kScreenBitmap, 0})
    ->Unit(benchmark::kMillisecond);

// The baseline of BM_GdiChartPaint: the same picture drawn straight with
// QPainter on an image of the same size.
void BM_DirectChartPaint(benchmark::State& state) {
  platform::testing::DirectPainter painter(kWidth, kHeight);
  HFONT font = ChartFont();
  painter.SetFont(font);
  int texts[kTexts];
  // Texts are handed over once before the loop, which then draws them by the numbers returned
  // here.
  for (int i = 0; i < kTexts; ++i) texts[i] = painter.AddText(ChartLabels()[i]);
  const COLORREF line = RGB(255, 80, 80);
  for (auto _ : state) {
    painter.Begin();
    painter.Fill(RECT{0, 0, kWidth, kHeight}, RGB(0, 0, 0));
    unsigned seed = 12345;
    // Stands in for the current position a DC keeps, since Line takes both end points.
    POINT at{0, kHeight / 2};
    for (int i = 0; i < kSegments; ++i) {
      seed = seed * 1103515245 + 12345;
      int x = (i * kWidth) / kSegments;
      int y = static_cast<int>((seed >> 16) % kHeight);
      if (i % 4 == 3) {
        painter.Line(POINT{x, 0}, POINT{x, kHeight}, line, 1);
        // Follows Paint, where a grid line leaves the position at the bottom edge.
        at = POINT{x, kHeight};
      } else {
        painter.Line(at, POINT{x, y}, line, 1);
        at = POINT{x, y};
      }
    }
    for (int i = 0; i < kTexts; ++i)
      painter.Text(texts[i], (i * 97) % (kWidth - 120), (i * 37) % (kHeight - 20), RGB(255, 255, 0));
    painter.End();
  }
  DeleteObject(font);
}
BENCHMARK(BM_DirectChartPaint)->Unit(benchmark::kMillisecond);

// Indicator-line segments of a pen `width` pixels wide on a chart image:
// 100 segments three pixels apart rising and falling by up to 60 pixels.
void BM_GdiPenSegment(benchmark::State& state) {
  constexpr int kCount = 100;
  Target target(kChartDib);
  HPEN pen = CreatePen(PS_SOLID, static_cast<int>(state.range(0)), RGB(255, 255, 0));
  HGDIOBJ old = SelectObject(target.dc(), pen);
  POINT points[kCount + 1];
  unsigned seed = 777;
  for (int i = 0; i <= kCount; ++i) {
    seed = seed * 1103515245 + 12345;
    // Heights fall between 240 and 360 and x runs from 100 to 400, so every segment lies inside
    // the image. One point more than kCount is needed to end the last segment.
    points[i] = POINT{100 + 3 * i, 300 + static_cast<int>((seed >> 16) % 121) - 60};
  }
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) {
      MoveToEx(target.dc(), points[i].x, points[i].y, nullptr);
      LineTo(target.dc(), points[i + 1].x, points[i + 1].y);
    }
  }
  // Counts segments, so the reported item rate is per segment and not per pass of 100.
  state.SetItemsProcessed(state.iterations() * kCount);
  SelectObject(target.dc(), old);
  DeleteObject(pen);
}
BENCHMARK(BM_GdiPenSegment)->ArgName("width")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The same segments as one polyline, as indicator panes draw them.
void BM_GdiPenPolyline(benchmark::State& state) {
  constexpr int kCount = 400;
  Target target(kChartDib);
  HPEN pen = CreatePen(PS_SOLID, static_cast<int>(state.range(0)), RGB(255, 255, 0));
  HGDIOBJ old = SelectObject(target.dc(), pen);
  POINT points[kCount];
  unsigned seed = 777;
  for (int i = 0; i < kCount; ++i) {
    seed = seed * 1103515245 + 12345;
    // Spreads 400 points over the full width, 2.5 pixels apart before rounding down: point 3 is at
    // x = 7 and the last at x = 997.
    points[i] = POINT{i * kWidth / kCount, 300 + static_cast<int>((seed >> 16) % 121) - 60};
  }
  for (auto _ : state) Polyline(target.dc(), points, kCount);
  SelectObject(target.dc(), old);
  DeleteObject(pen);
}
BENCHMARK(BM_GdiPenPolyline)->ArgName("width")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The cross-hair of a chart: two XOR lines drawn and drawn again.
void BM_GdiXorCrossHair(benchmark::State& state) {
  Target target(kChartDib);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(target.dc(), pen);
  // With a white pen, XOR inverts every colour bit under the line, so drawing the same line a
  // second time brings the old pixels back.
  SetROP2(target.dc(), R2_XORPEN);
  int x = 0;
  for (auto _ : state) {
    // 7 and 1000 share no factor, so the vertical line visits all 1000 columns before it repeats.
    // The row is the same number wrapped at 700: x = 707 goes with row 7.
    x = (x + 7) % kWidth;
    MoveToEx(target.dc(), 0, x % kHeight, nullptr);
    LineTo(target.dc(), kWidth, x % kHeight);
    MoveToEx(target.dc(), x, 0, nullptr);
    LineTo(target.dc(), x, kHeight);
  }
  SelectObject(target.dc(), old);
  DeleteObject(pen);
}
BENCHMARK(BM_GdiXorCrossHair);

// Composing a chart: the 24-bit chart image onto the screen-format window image.
void BM_GdiComposeChart(benchmark::State& state) {
  Target chart(kChartDib), window(kScreenBitmap);
  for (auto _ : state) BitBlt(window.dc(), 0, 0, kWidth, kHeight, chart.dc(), 0, 0, SRCCOPY);
}
BENCHMARK(BM_GdiComposeChart)->Unit(benchmark::kMillisecond);

// Measuring a quote-list cell, done for every cell of every repaint.
void BM_GdiTextExtent(benchmark::State& state) {
  platform::GlyphCacheScope glyphs(state.range(0) != 0);
  Target target(kScreenBitmap);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(target.dc(), font);
  // The length 14 passed below is a count of bytes, not characters: two Chinese characters of two
  // bytes each in GB2312, then ten ASCII characters.
  const char* text = "沪铜0901 31250";
  SIZE size;
  for (auto _ : state) benchmark::DoNotOptimize(GetTextExtentPoint32A(target.dc(), text, 14, &size));
  SelectObject(target.dc(), old);
  DeleteObject(font);
}
BENCHMARK(BM_GdiTextExtent)->ArgName("glyphs")->Arg(1)->Arg(0);

}  // namespace

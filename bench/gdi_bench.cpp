#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "platform/testing/memory_dc.h"
#include "platform/win/winapi.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;
constexpr int kSegments = 2000;
constexpr int kTexts = 200;

// The surfaces a window paints on: the screen-format bitmap that backs a
// window, and the 24-bit bottom-up DIB section charts compose in.
enum Surface { kScreenBitmap, kChartDib };

struct Target : platform::testing::MemoryDC {
  explicit Target(Surface surface) {
    if (surface == kScreenBitmap) {
      Adopt(CreateCompatibleBitmap(dc(), kWidth, kHeight));
      return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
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
    int x = (i * kWidth) / kSegments;
    int y = static_cast<int>((seed >> 16) % kHeight);
    if (i % 4 == 3) {
      MoveToEx(dc, x, 0, nullptr);  // a grid line
      LineTo(dc, x, kHeight);
    } else {
      LineTo(dc, x, y);
    }
  }
  SelectObject(dc, oldPen);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 0));
  for (int i = 0; i < kTexts; ++i)
    TextOutA(dc, (i * 97) % (kWidth - 120), (i * 37) % (kHeight - 20), labels[i], static_cast<int>(std::strlen(labels[i])));
  SelectObject(dc, oldFont);
}

void BM_GdiChartPaint(benchmark::State& state) {
  Target target(static_cast<Surface>(state.range(0)));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 80, 80));
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  static char labels[kTexts][32];
  for (int i = 0; i < kTexts; ++i) std::snprintf(labels[i], sizeof labels[i], "铜cu%04d %d.%d", 901 + i, 31250 + i * 7, i % 10);
  for (auto _ : state) Paint(target.dc(), pen, font, labels);
  DeleteObject(pen);
  DeleteObject(font);
}
BENCHMARK(BM_GdiChartPaint)->ArgName("chart_dib")->Arg(kScreenBitmap)->Arg(kChartDib)->Unit(benchmark::kMillisecond);

// The cross-hair of a chart: two XOR lines drawn and drawn again.
void BM_GdiXorCrossHair(benchmark::State& state) {
  Target target(kChartDib);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(target.dc(), pen);
  SetROP2(target.dc(), R2_XORPEN);
  int x = 0;
  for (auto _ : state) {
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
  Target target(kScreenBitmap);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(target.dc(), font);
  const char* text = "沪铜0901 31250";
  SIZE size;
  for (auto _ : state) benchmark::DoNotOptimize(GetTextExtentPoint32A(target.dc(), text, 14, &size));
  SelectObject(target.dc(), old);
  DeleteObject(font);
}
BENCHMARK(BM_GdiTextExtent);

}  // namespace

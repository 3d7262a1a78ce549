// The K-line chart on 600 day bars at a zoom that shows about 540 of them,
// 1000 x 700 with K and MA, VOL and MACD: a full render and composition, a
// live tick (update-only calculation, render, composition) and a cross-hair
// move with its tags and bar box, each beside a bare GDI loop drawing the
// same into the same bitmap and window (ratios).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/kline_scene.h"
#include "marketdata/custom_messages.h"
#include "marketdata/agents/data_agent.h"
#include "techchart/kline/form/tech_form.h"

namespace {

void BM_KLineRenderCompose(benchmark::State& state) {
  KLineScene scene;
  for (auto _ : state) {
    scene.view->RenderChart();
    scene.view->Refresh(true);
  }
  state.counters["visible"] = scene.view->VisibleBarCount();
}
BENCHMARK(BM_KLineRenderCompose)->Unit(benchmark::kMicrosecond);

void BM_KLineLiveTick(benchmark::State& state) {
  KLineScene scene;
  CDataAgent* agent = DataAgentAt(scene.view->barAgent);
  auto* series = agent ? static_cast<BARDATA*>(agent->records) : nullptr;
  int n = 0;
  for (auto _ : state) {
    if (series && agent->count > 0) series[agent->count - 1].close = 3000 + static_cast<DWORD>(n++ % 40);
    SendMessageA(scene.view->Handle(), WM_CHART_DATA, kChartDataLiveMerge, scene.view->barAgent);
  }
  state.counters["slots"] = scene.view->paintedSlots;
}
BENCHMARK(BM_KLineLiveTick)->Unit(benchmark::kMicrosecond);

void BM_KLineCrossHairMove(benchmark::State& state) {
  KLineScene scene;
  const RECT plot = scene.view->PlotRect(0);
  const int y = (plot.top + plot.bottom) / 2;
  scene.view->ToggleCrossHair(plot.left + 100, y);
  int n = 0;
  for (auto _ : state) {
    scene.view->TrackMouse(plot.left + 100 + n % 400, y + n % 7);
    ++n;
  }
}
BENCHMARK(BM_KLineCrossHairMove)->Unit(benchmark::kMicrosecond);

// By hand, what the chart's render and composition draw, into the chart's own
// bitmap and out to its window: background, frame lines, 540 candles (a stick
// and a body), 540 volume bars and 540 MACD sticks, the eight line outputs
// (MA1-MA4, MAVOL1-2, DIF, DEA; plain lines, where the chart antialiases its
// thin ones), 50 texts (titles, scale and time labels, quote strip), one copy
// to the window.
void BM_KLineBareGdi(benchmark::State& state) {
  KLineScene scene;
  const int width = 1000, height = 700, count = 540;
  HDC dc = scene.view->chartDib.GetDC();
  HWND window = scene.view->Handle();
  HBRUSH fill = CreateSolidBrush(RGB(0, 0, 0));
  HBRUSH body = CreateSolidBrush(RGB(255, 0, 0));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SetBkMode(dc, TRANSPARENT);
  std::vector<POINT> line(count);
  int n = 0;
  for (auto _ : state) {
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, fill);
    for (int y : {18, 400, 530, 684}) {
      MoveToEx(dc, 0, y, nullptr);
      LineTo(dc, width, y);
    }
    for (int i = 0; i < count; ++i) {
      const int x = 70 + i * 16 / 10;
      const int top = 100 + (i * 37 + n) % 200;
      MoveToEx(dc, x, top - 10, nullptr);
      LineTo(dc, x, top + 30);
      const RECT b{x - 1, top, x + 1, top + 20};
      FillRect(dc, &b, body);
      const RECT v{x - 1, 450 + i % 50, x + 1, 528};
      FillRect(dc, &v, body);
      MoveToEx(dc, x, 610, nullptr);
      LineTo(dc, x, 590 + (i * 7 + n) % 40);
      line[static_cast<size_t>(i)] = POINT{x, top + 10};
    }
    for (int k = 0; k < 8; ++k) Polyline(dc, line.data(), count);
    char text[32];
    for (int i = 0; i < 50; ++i) {
      std::snprintf(text, sizeof text, "MA%d:%d", i, 3000 + n + i);
      TextOutA(dc, 70 + (i % 20) * 45, 20 + (i % 3) * 400 + i / 20 * 12, text, static_cast<int>(std::strlen(text)));
    }
    HDC out = GetDC(window);
    BitBlt(out, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC(window, out);
    ++n;
  }
  SelectObject(dc, oldPen);
  DeleteObject(fill);
  DeleteObject(body);
  DeleteObject(pen);
}
BENCHMARK(BM_KLineBareGdi)->Unit(benchmark::kMicrosecond);

// By hand, what a cross-hair move draws on the window: the two tags copied
// back from the chart's bitmap, the old cross-hair inverted away, the two
// tags drawn (fill, frame, text) and the new cross-hair inverted in.
void BM_KLineBareCrossHair(benchmark::State& state) {
  KLineScene scene;
  const RECT plot = scene.view->PlotRect(0);
  const int y = (plot.top + plot.bottom) / 2;
  HWND window = scene.view->Handle();
  HDC bitmap = scene.view->chartDib.GetDC();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
  HBRUSH fill = CreateSolidBrush(RGB(0, 97, 255));
  HBRUSH frame = CreateSolidBrush(RGB(255, 255, 255));
  HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH, "SimSun");
  RECT valueTag{}, dateTag{};
  POINT old{-1, -1};
  const auto cross = [&](HDC dc, POINT p) {
    if (p.x < 0) return;
    MoveToEx(dc, plot.left, p.y, nullptr);
    LineTo(dc, plot.right, p.y);
    MoveToEx(dc, p.x, 18, nullptr);
    LineTo(dc, p.x, 684);
  };
  const auto copyBack = [&](HDC dc, const RECT& r) {
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, bitmap, r.left, r.top, SRCCOPY);
  };
  const auto tag = [&](HDC dc, RECT& r, int left, int top, const char* text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    r = RECT{left, top, left + size.cx + 4, top + size.cy + 4};
    FillRect(dc, &r, fill);
    FrameRect(dc, &r, frame);
    TextOutA(dc, r.left + 2, r.top + 2, text, static_cast<int>(std::strlen(text)));
  };
  int n = 0;
  char text[32];
  for (auto _ : state) {
    const POINT p{plot.left + 100 + n % 400, y + n % 7};
    HDC dc = GetDC(window);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    copyBack(dc, valueTag);
    copyBack(dc, dateTag);
    SetROP2(dc, R2_XORPEN);
    cross(dc, old);
    SetROP2(dc, R2_COPYPEN);
    std::snprintf(text, sizeof text, "%d", 3000 + n % 200);
    tag(dc, valueTag, plot.right - 60, p.y - 16, text);
    std::snprintf(text, sizeof text, "2026-12-%02d(%s)", 1 + n % 28, "五");
    tag(dc, dateTag, p.x, 684, text);
    SetROP2(dc, R2_XORPEN);
    cross(dc, p);
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    ReleaseDC(window, dc);
    old = p;
    ++n;
  }
  DeleteObject(pen);
  DeleteObject(fill);
  DeleteObject(frame);
  DeleteObject(font);
}
BENCHMARK(BM_KLineBareCrossHair)->Unit(benchmark::kMicrosecond);

}  // namespace

// The Left and Right keys stepping the bar cursor with the cross-hair shown:
// cursor, cross-hair, tags and bar box, beside BM_KLineBareXorTags.
void BM_KLineKeyStep(benchmark::State& state) {
  KLineScene scene;
  WORD key = VK_LEFT;
  scene.view->FormKeyDown(key, 0);
  int n = 0;
  for (auto _ : state) {
    key = (n++ / 50) % 2 ? VK_RIGHT : VK_LEFT;
    scene.view->FormKeyDown(key, 0);
  }
}
BENCHMARK(BM_KLineKeyStep)->Unit(benchmark::kMicrosecond);

namespace {

// The cross-hair's two inverted lines at (x, y) drawn twice on the window and
// its two tags' areas copied back from `memory`.
void XorLinesAndTagCopies(HDC dc, HDC memory, int x, int y) {
  for (int twice = 0; twice < 2; ++twice) {
    MoveToEx(dc, 70, y, nullptr);
    LineTo(dc, 1000, y);
    MoveToEx(dc, x, 18, nullptr);
    LineTo(dc, x, 684);
  }
  BitBlt(dc, 900, y - 16, 70, 16, memory, 900, y - 16, SRCCOPY);
  BitBlt(dc, x, 684, 120, 16, memory, x, 684, SRCCOPY);
}

}  // namespace

// By hand, on the window of the same size: the two inverted cross-hair lines
// drawn twice and the two tags copied back from a bitmap.
void BM_KLineBareXorTags(benchmark::State& state) {
  KLineScene scene;
  HWND window = scene.view->Handle();
  HDC dc = GetDC(window);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 1000, 700);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SetROP2(dc, R2_XORPEN);
  int n = 0;
  for (auto _ : state) {
    const int x = 100 + n % 400, y = 200 + n % 7;
    ++n;
    XorLinesAndTagCopies(dc, memory, x, y);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, dc);
}
BENCHMARK(BM_KLineBareXorTags)->Unit(benchmark::kMicrosecond);

// BM_KLineBareXorTags with the titles a step must redraw at the new bar: the
// ten output values of the three panes, each formatted, drawn over its
// cleared cell in the chart's own bitmap in the title font and that cell
// copied to the window.
void BM_KLineBareXorTagsTitles(benchmark::State& state) {
  KLineScene scene;
  HWND window = scene.view->Handle();
  HDC dc = GetDC(window);
  HDC memory = scene.view->chartDib.GetDC();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldFont = SelectObject(memory, SharedChartFont(9));
  HBRUSH background = CreateSolidBrush(RGB(0, 0, 0));
  const int oldMode = SetBkMode(memory, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(memory, RGB(255, 255, 0));
  SetROP2(dc, R2_XORPEN);
  // Where the values stand: four in the first pane's title, three in each other.
  const POINT cells[] = {{204, 21}, {294, 21}, {384, 21}, {474, 21}, {183, 391}, {295, 391},
                         {407, 391}, {191, 521}, {259, 521}, {333, 521}};
  char text[32];
  int n = 0;
  for (auto _ : state) {
    const int x = 100 + n % 400, y = 200 + n % 7;
    for (int i = 0; i < 10; ++i) {
      std::snprintf(text, sizeof text, "%.4f ", 3000 + (n * 37 + i * 13) % 200 + 0.25);
      const int length = static_cast<int>(std::strlen(text));
      SIZE size{};
      GetTextExtentPoint32A(memory, text, length, &size);
      const RECT cell{cells[i].x, cells[i].y, cells[i].x + size.cx, cells[i].y + 14};
      FillRect(memory, &cell, background);
      TextOutA(memory, cell.left, cell.top, text, length);
      BitBlt(dc, cell.left, cell.top, size.cx, 14, memory, cell.left, cell.top, SRCCOPY);
    }
    ++n;
    XorLinesAndTagCopies(dc, memory, x, y);
  }
  DeleteObject(background);
  SetTextColor(memory, oldColor);
  SetBkMode(memory, oldMode);
  SelectObject(memory, oldFont);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ReleaseDC(window, dc);
}
BENCHMARK(BM_KLineBareXorTagsTitles)->Unit(benchmark::kMicrosecond);

// Dragging the time band one slot at a time (a render without antialiasing
// and a composition per move), beside BM_KLineRenderCompose.
void BM_KLineDragScrollSlot(benchmark::State& state) {
  KLineScene scene;
  TTechForm& view = *scene.view;
  const double pitch = view.Window().SlotWidth();
  const int y = view.chartRect.bottom - kTimeBand / 2;
  int x = view.chartRect.left + 500;
  view.FormMouseDown(mbLeft, 0, x, y);
  // Leave the follow window first so that every move scrolls.
  x += static_cast<int>(2 * pitch) + 1;
  view.FormMouseMove(0, x, y);
  int n = 0;
  for (auto _ : state) {
    const int step = static_cast<int>(pitch) + 1;
    x += (n++ / 20) % 2 ? -step : step;
    view.FormMouseMove(0, x, y);
  }
  view.FormMouseUp(mbLeft, 0, x, y);
  state.counters["first"] = view.firstBar;
}
BENCHMARK(BM_KLineDragScrollSlot)->Unit(benchmark::kMicrosecond);

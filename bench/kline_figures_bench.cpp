// The K-line chart composed with 128 drawing-line figures of mixed tools on
// its price pane (the most a chart holds), beside the same composition
// without figures and a bare GDI loop drawing the same XOR segments and texts
// into the chart's own bitmap and out to its window (ratio).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench/kline_scene.h"
#include "techchart/lines/line.h"

namespace {

// Two-point line, segment, parallels, box, horizontal, vertical, golden
// levels (solid, dotted and labelled) and text: 16 of each.
constexpr int kTools[] = {1, 2, 3, 8, 24, 25, 5, 15};

void PlaceFigures(TTechForm& chart) {
  HDC measure = CreateCompatibleDC(nullptr);
  for (int i = 0; i < kMaxLines; ++i) {
    TLine* line = CreateLineTool(kTools[i % std::size(kTools)]);
    chart.BindLineContext(*line, 0);
    const CLineContext& c = line->context;
    line->state = 1;
    line->colour = RGB(255, 255, 0);
    if (line->toolCode == kToolText) {
      std::snprintf(line->text, sizeof line->text, "压力位%d", i);
      line->MeasureText(measure);
    }
    const double range = c.valueMax - c.valueMin;
    const int slot[2] = {c.firstSlot + 10 + (i * 7) % 400, c.firstSlot + 60 + (i * 7) % 400 + i % 50};
    const double level[2] = {0.1 + (i * 13 % 80) / 100.0, 0.1 + (i * 29 % 80) / 100.0};
    for (int a = 0; a < line->anchorCount; ++a) {
      line->anchors[a].time = c.timeAxis[std::min<int>(slot[a], static_cast<int>(c.timeCount) - 1)];
      line->anchors[a].value = static_cast<float>(c.valueMin + range * level[a]);
      line->anchors[a].state = 1;
    }
    chart.lines[i] = line;
  }
  DeleteDC(measure);
  chart.lineCount = chart.activeLine = kMaxLines;
}

void BM_KLineComposeFigures(benchmark::State& state) {
  KLineScene scene;
  const bool figures = state.range(0) != 0;
  if (figures) PlaceFigures(*scene.view);
  scene.view->RenderChart();
  for (auto _ : state) scene.view->Refresh(true);
  state.counters["figures"] = scene.view->lineCount;
}
BENCHMARK(BM_KLineComposeFigures)->ArgName("figures")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct Segment {
  int x0, y0, x1, y1;
};
struct Text {
  int x, y;
  std::string text;
};

// What the figures draw once placed, read back from their derived points.
void Collect(const TLine& line, std::vector<Segment>& solid, std::vector<Segment>& dotted, std::vector<Text>& texts) {
  const CLineContext& c = line.context;
  const LINEPOINT* d = line.derived;
  const int x1 = line.anchors[0].x, y1 = line.anchors[0].y;
  const auto seg = [](const LINEPOINT& p, const LINEPOINT& q) { return Segment{p.x, p.y, q.x, q.y}; };
  switch (line.toolCode) {
    case 1:
    case 2: solid.push_back(seg(d[0], d[1])); break;
    case 3:
      for (int i = 0; i < 6; i += 2) solid.push_back(seg(d[i], d[i + 1]));
      break;
    case 8:
      if (d[0].x >= c.left && d[0].y >= c.top && d[1].x < c.right && y1 < c.bottom)
        for (int i = 0; i < 4; ++i) solid.push_back(seg(d[i], d[(i + 1) % 4]));
      break;
    case 24:
      if (c.top <= y1 && y1 < c.bottom) solid.push_back(Segment{c.left, y1, c.right, y1});
      break;
    case 25:
      if (c.left <= x1 && x1 < c.right) solid.push_back(Segment{x1, c.top, x1, c.bottom});
      break;
    case 5:
      for (int i = 0; i < 7; ++i) {
        const LINEPOINT& l = d[2 * i];
        if (l.y < c.top || l.y > c.bottom) continue;
        if (i < 2) {
          solid.push_back(seg(l, d[2 * i + 1]));
          continue;
        }
        dotted.push_back(seg(l, d[2 * i + 1]));
        texts.push_back(Text{c.left + 4, l.y, "0.618"});
        char value[32];
        std::snprintf(value, sizeof value, "%.2f", l.value);
        texts.push_back(Text{c.right - 40, l.y, value});
      }
      break;
    case kToolText: texts.push_back(Text{x1, y1, line.text}); break;
    default: break;
  }
}

// By hand: the segments with one solid and one dotted XOR pen and the texts
// with one font, into the chart's bitmap, then one copy to the window.
void BM_KLineFiguresBare(benchmark::State& state) {
  KLineScene scene;
  TTechForm& chart = *scene.view;
  PlaceFigures(chart);
  chart.RenderChart();
  chart.Refresh(true);  // places every figure on screen
  std::vector<Segment> solid, dotted;
  std::vector<Text> texts;
  for (DWORD i = 0; i < chart.lineCount; ++i) Collect(*chart.lines[i], solid, dotted, texts);
  HDC dc = chart.chartDib.GetDC();
  HWND window = chart.Handle();
  const int width = chart.chartRect.right, height = chart.chartRect.bottom;
  HPEN solidPen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
  HPEN dottedPen = CreatePen(PS_DOT, 1, RGB(255, 255, 0));
  HFONT font = CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, FF_SWISS, "Tahoma");
  HGDIOBJ oldPen = SelectObject(dc, solidPen);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 0));
  const int rop = SetROP2(dc, R2_XORPEN);
  for (auto _ : state) {
    SelectObject(dc, solidPen);
    for (const Segment& s : solid) {
      MoveToEx(dc, s.x0, s.y0, nullptr);
      LineTo(dc, s.x1, s.y1);
    }
    SelectObject(dc, dottedPen);
    for (const Segment& s : dotted) {
      MoveToEx(dc, s.x0, s.y0, nullptr);
      LineTo(dc, s.x1, s.y1);
    }
    for (const Text& t : texts) TextOutA(dc, t.x, t.y, t.text.c_str(), static_cast<int>(t.text.size()));
    HDC out = GetDC(window);
    BitBlt(out, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC(window, out);
  }
  SetROP2(dc, rop);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  DeleteObject(solidPen);
  DeleteObject(dottedPen);
  DeleteObject(font);
  state.counters["segments"] = static_cast<double>(solid.size() + dotted.size());
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_KLineFiguresBare)->Unit(benchmark::kMicrosecond);

}  // namespace

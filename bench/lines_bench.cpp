// Dragging a drawing line: each mouse move erases and redraws the figure in
// XOR mode. Beside it, a bare GDI loop drawing the same segments twice with
// one XOR pen, on the same 24-bit DIB.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/drawing/edib_bitmap.h"
#include "marketdata/theme.h"
#include "techchart/lines/line.h"

namespace {

constexpr int kSlots = 200;

struct Scene {
  Scene() {
    gColorTable[0] = RGB(0, 0, 0);
    gColorTable[34] = RGB(255, 255, 255);
    for (int i = 0; i < kSlots; ++i) times[i] = static_cast<PACKTIME>(i + 1);
    surface.Create(nullptr, 1000, 700);
  }
  PACKTIME times[kSlots];
  EDibBitmap surface;
};

std::unique_ptr<TLine> PlacedParallels(Scene& scene) {
  std::unique_ptr<TLine> line(CreateLineTool(3));
  line->context.Bind(0, STKPTR(), scene.times, kSlots, nullptr, 0, 0, kSlots, RECT{40, 20, 960, 680}, 0, 660, 3,
                     1.6);
  HDC dc = scene.surface.GetDC();
  line->Click(200, 400, dc);
  line->Track(600, 300, dc);
  line->Click(600, 300, dc);
  line->current = kLineBody;
  line->Click(400, 350, dc);
  return line;
}

// One mouse step of a whole-figure drag: erase, move, recompute, redraw.
void BM_LineDragStep(benchmark::State& state) {
  Scene scene;
  auto line = PlacedParallels(scene);
  HDC dc = scene.surface.GetDC();
  int step = 0;
  for (auto _ : state) {
    ++step;
    line->Track(400 + (step & 7), 350 + (step & 3), dc);
  }
}
BENCHMARK(BM_LineDragStep);

// The same three lines erased and drawn with one pen selected once.
void BM_LineDragBare(benchmark::State& state) {
  Scene scene;
  auto line = PlacedParallels(scene);
  HDC dc = scene.surface.GetDC();
  const LINEPOINT* d = line->derived;
  SetROP2(dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  for (auto _ : state) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < 6; i += 2) {
        MoveToEx(dc, d[i].x, d[i].y, nullptr);
        LineTo(dc, d[i + 1].x, d[i + 1].y);
      }
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}
BENCHMARK(BM_LineDragBare);

}  // namespace

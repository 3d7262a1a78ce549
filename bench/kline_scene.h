// The K-line chart the K-line benchmarks share: 600 day bars of "a01" at a
// zoom that shows about 540 of them, 1000 x 700 with K and MA, VOL and MACD.
// `instruments` > 1 adds "m01", "y01", ... with day files of their own, for
// overlays.
#pragma once

#include "bench/chart_scene.h"
#include "techchart/kline/form/tech_form.h"

struct KLineScene {
  explicit KLineScene(int instruments = 1);
  ~KLineScene();

  ChartScene scene;
  TTechForm* view = nullptr;
};

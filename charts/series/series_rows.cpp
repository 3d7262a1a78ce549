/*
 * Thins the labels of a time axis and reads a value back from a y between grid rows, working on
 * the caller's arrays alone.
 */
#include "charts/series/series_rows.h"

#include "foundation/files/clamped_integer.h"

void ThinTimeLabels(TimeLabel* labels, int count, int width) {
  if (count <= 0) return;
  int step = 1;
  for (; step < count; ++step) {
    bool apart = true;
    for (int j = 0; j + step < count && apart; j += step)
      apart = labels[j + step].at.x - labels[j].at.x >= width + 5;
    if (apart) break;
  }
  if (step < count && step != 1 && labels[step].minute != labels[0].minute) ++step;
  // When no step keeps the labels apart, step equals count here and label 0 alone shows.
  for (int j = 0; j < count; ++j) labels[j].shown = j % step == 0;
}

int RowsYToValue(const int* ys, const float* values, int count, int y) {
  for (int j = 0; j + 1 < count; ++j) {
    if (ys[j] <= y && y <= ys[j + 1]) {
      const long long span = ys[j + 1] - ys[j];
      const long long low = ClampedInteger<int>(values[j + 1]);
      if (span == 0 || y == ys[j + 1]) return static_cast<int>(low);
      // Rows at y 10 and 30 worth 200 and 100 give 100 + 100 * 15 / 20 = 175 at y 15.
      const long long diff = ClampedInteger<int>(static_cast<double>(values[j]) - values[j + 1]);
      return static_cast<int>(low + diff * (ys[j + 1] - y) / span);
    }
  }
  return -1;
}

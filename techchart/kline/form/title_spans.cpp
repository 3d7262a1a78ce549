/*
 * Works out which columns of a title strip must be repainted when one laid-out line replaces
 * another. Texts are paired by their position in the line, and each differing pair adds a span
 * that ends where the ink of either version ends. The spans are then sorted and close ones merged.
 * Nothing is drawn or kept between calls; widths come from the caller's advance function, which
 * must measure in the font the lines were laid out with.
 */
#include "techchart/kline/form/title_spans.h"

#include <algorithm>
#include <cstring>

namespace {

// Spans this close are copied as one.
constexpr int kJoinGap = 4;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The bytes two texts share from the start, whole characters only (a GBK
// lead byte takes the next byte with it).
int CommonPrefix(const char* a, const char* b) {
  int i = 0;
  while (a[i] && a[i] == b[i]) {
    const bool lead = static_cast<unsigned char>(a[i]) >= 0x81;
    if (!lead) {
      // The test for a following byte keeps a text cut off in the middle of a character from being
      // read past its terminator.
      ++i;
    } else if (a[i + 1] && a[i + 1] == b[i + 1]) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

int TitleInkEnd(const TitleLine& line, const TitleText& t) {
  const size_t n = std::strlen(t.text);
  const bool blank = n > 0 && t.text[n - 1] == ' ';
  return t.x + std::max(t.width, 0) + (blank ? line.blankOverhang : line.overhang);
}

int ChangedTitleSpans(const TitleLine& before, const TitleLine& after, const TitleAdvance& advance, TitleSpan* spans,
                      int capacity) {
  const RECT& strip = after.strip;
  if (capacity <= 0 || strip.right <= strip.left) return 0;
  if (!before.known || !SameRect(before.strip, strip)) {
    spans[0] = TitleSpan{static_cast<int>(strip.left), static_cast<int>(strip.right)};
    return 1;
  }
  int count = 0;
  const auto add = [&](int left, int right) {
    left = std::max<int>(left, strip.left);
    right = std::min<int>(right, strip.right);
    if (right <= left) return;
    if (count < capacity) {
      spans[count++] = TitleSpan{left, right};
    } else {
      // With no slot left, the last span absorbs the new one. It may then overlap earlier spans,
      // which the merge below resolves.
      spans[count - 1].left = std::min(spans[count - 1].left, left);
      spans[count - 1].right = std::max(spans[count - 1].right, right);
    }
  };
  const size_t n = std::max(before.texts.size(), after.texts.size());
  for (size_t i = 0; i < n; ++i) {
    const TitleText* old = i < before.texts.size() ? &before.texts[i] : nullptr;
    const TitleText* now = i < after.texts.size() ? &after.texts[i] : nullptr;
    if (old && now && old->x == now->x && old->color == now->color) {
      if (old->width == now->width && std::strcmp(old->text, now->text) == 0) continue;
      const int shared = CommonPrefix(old->text, now->text);
      // From "MA5:12.34 " to "MA5:12.50 " the first 7 bytes are shared, so the span starts after
      // "MA5:12.".
      add(now->x + (shared > 0 ? advance(now->text, shared) : 0),
          std::max(TitleInkEnd(before, *old), TitleInkEnd(after, *now)));
      continue;
    }
    if (old) add(old->x, TitleInkEnd(before, *old));
    if (now) add(now->x, TitleInkEnd(after, *now));
  }
  std::sort(spans, spans + count, [](const TitleSpan& a, const TitleSpan& b) { return a.left < b.left; });
  int joined = 0;
  for (int i = 0; i < count; ++i) {
    // Sorting by left edge makes one pass enough. [10, 20) and [23, 30) join, as 23 is within 20 +
    // 4.
    if (joined > 0 && spans[i].left <= spans[joined - 1].right + kJoinGap)
      spans[joined - 1].right = std::max(spans[joined - 1].right, spans[i].right);
    else
      spans[joined++] = spans[i];
  }
  return joined;
}

// What a pane's title strip holds, text by text, and the columns that differ
// between two such lines: a cursor move redraws and copies only those.
#pragma once

#include <functional>
#include <vector>

#include "platform/win/winapi.h"

// One text of a title line: where it starts, its advance, colour and bytes.
struct TitleText {
  static constexpr int kSize = 160;
  int x = 0;
  int width = 0;
  COLORREF color = 0;
  char text[kSize] = {};
};

// A title strip and its texts left to right, each drawn clipped to the strip
// from its own x on; `known` false when the strip's pixels are not these.
// A text's ink may reach `overhang` pixels past its advance, `blankOverhang`
// past a trailing blank (none, unless the font leans).
struct TitleLine {
  RECT strip{};
  bool known = false;
  int overhang = 0;
  int blankOverhang = 0;
  std::vector<TitleText> texts;
};

// Columns [left, right) of a strip.
struct TitleSpan {
  int left = 0;
  int right = 0;
};

// Where a text's ink ends in its line.
int TitleInkEnd(const TitleLine& line, const TitleText& t);

// The advance of the first `length` bytes of a text.
using TitleAdvance = std::function<int(const char* text, int length)>;

// The spans of `after`'s strip whose pixels may differ from `before`'s. A text
// that moved or changed colour counts from its x, one whose bytes changed from
// the first character that differs, to where its ink ends in either line;
// spans closer than a few pixels are joined; all within the strip. The whole
// strip when `before` is unknown or another strip. At most `capacity` spans,
// the last one widened to take the rest.
int ChangedTitleSpans(const TitleLine& before, const TitleLine& after, const TitleAdvance& advance, TitleSpan* spans,
                      int capacity);

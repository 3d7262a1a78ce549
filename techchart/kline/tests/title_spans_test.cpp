// The columns of a title strip a cursor move must redraw.
#include "techchart/kline/form/title_spans.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kGlyph = 6;  // every byte advances 6 pixels here

struct Text {
  int x;
  const char* text;
  COLORREF color = 0;
};

TitleLine Line(std::vector<Text> texts, bool known = true, RECT strip = RECT{70, 3, 600, 17}) {
  TitleLine line;
  line.strip = strip;
  line.known = known;
  line.overhang = 3;
  for (const Text& t : texts) {
    TitleText& out = line.texts.emplace_back();
    out.x = t.x;
    out.color = t.color;
    std::snprintf(out.text, sizeof out.text, "%s", t.text);
    out.width = kGlyph * static_cast<int>(std::strlen(t.text));
  }
  return line;
}

std::string Spans(const TitleLine& before, const TitleLine& after, int capacity = 8) {
  const TitleAdvance advance = [](const char*, int length) { return kGlyph * length; };
  TitleSpan spans[8];
  const int n = ChangedTitleSpans(before, after, advance, spans, capacity);
  std::string out;
  for (int i = 0; i < n; ++i) out += std::to_string(spans[i].left) + "-" + std::to_string(spans[i].right) + " ";
  return out;
}

TEST(TitleSpans, OnlyTheChangedCharactersAndTheirInk) {
  const TitleLine header = Line({{70, "MA(5,10)"}, {124, "MA5:3127.50 "}, {196, "MA10:3100.25 "}});
  const struct {
    const char* what;
    TitleLine before, after;
    int capacity;
    const char* spans;
  } cases[] = {
      {"nothing changed", header, header, 8, ""},
      {"nothing known of the strip", Line({{70, "MA(5,10)"}}, false), header, 8, "70-600 "},
      {"another strip", Line({{70, "MA(5,10)"}}, true, RECT{70, 3, 500, 17}), header, 8, "70-600 "},
      // "MA5:3" stays; a trailing blank holds the ink of the last figure.
      {"figures", header, Line({{70, "MA(5,10)"}, {124, "MA5:3086.00 "}, {196, "MA10:3100.25 "}}), 8, "154-196 "},
      {"both values, spans apart",
       header, Line({{70, "MA(5,10)"}, {124, "MA5:3127.51 "}, {196, "MA10:3100.26 "}}), 8, "184-196 262-274 "},
      {"one span when they may not be more",
       header, Line({{70, "MA(5,10)"}, {124, "MA5:3127.51 "}, {196, "MA10:3100.26 "}}), 1, "184-274 "},
      // No blank at the end: the last glyph may overhang.
      {"no trailing blank", Line({{70, "DIF:1.5"}}), Line({{70, "DIF:1.7"}}), 8, "106-115 "},
      {"a colour from the start", header,
       Line({{70, "MA(5,10)"}, {124, "MA5:3127.50 ", RGB(1, 2, 3)}, {196, "MA10:3100.25 "}}), 8, "124-196 "},
      // A longer figure moves the next text: both places of it.
      {"the next text moves", header, Line({{70, "MA(5,10)"}, {124, "MA5:13127.50 "}, {202, "MA10:3100.25 "}}), 8,
       "148-280 "},
      {"a text gone", header, Line({{70, "MA(5,10)"}, {124, "MA5:3127.50 "}}), 8, "196-274 "},
      // Two GBK characters sharing their lead byte differ as whole characters.
      {"double-byte characters", Line({{70, "\xb9\xab\xb8\xe6"}}), Line({{70, "\xb9\xab\xb8\xe7"}}), 8, "82-97 "},
      {"cut at the strip", Line({{560, "VOL:1000 "}}), Line({{560, "VOL:2000 "}}), 8, "584-600 "},
  };
  for (const auto& c : cases) EXPECT_EQ(Spans(c.before, c.after, c.capacity), c.spans) << c.what;
}

}  // namespace

/*
 * Checks text measuring and drawing through the ANSI GDI calls, mostly with GBK strings. Extent
 * supplies measured sizes, and the drawing tests use them to predict where ink may fall. FontScope
 * keeps a font selected while a case runs and is declared after its canvas, so the font is
 * released while the device context still exists. Expectations are relations between measurements
 * rather than fixed pixel sizes, because glyph widths depend on the font.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win/gdi/tests/gdi_canvas.h"

namespace {

// The length passed is in bytes, as the ANSI calls expect, so a GBK Chinese character counts as
// two.
SIZE Extent(HDC dc, const char* text) {
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size));
  return size;
}

// Selects a new font into dc for the life of the object.
struct FontScope {
  FontScope(HDC dc, int height, const char* face) : dc(dc) {
    font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face);
    old = SelectObject(dc, font);
  }
  // The previous font goes back first, so the created one is no longer selected when it is
  // deleted.
  ~FontScope() {
    SelectObject(dc, old);
    DeleteObject(font);
  }
  HDC dc;
  HFONT font;
  HGDIOBJ old;
};

}  // namespace

TEST(GdiText, ExtentOfGbkStrings) {
  Canvas canvas(10, 10);
  for (const char* face : {"宋体", "黑体", "Tahoma", "Courier New", ""}) {
    FontScope font(canvas.dc(), -12, face);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(canvas.dc(), &tm));
    const char* growing[] = {"", "8", "88", "88期", "88期货", "88期货 IF2401"};
    // Below zero, so that the empty string with its width of 0 still passes the strict comparison.
    LONG previous = -1;
    for (const char* text : growing) {
      SIZE size = Extent(canvas.dc(), text);
      EXPECT_GT(size.cx, previous) << face << " \"" << text << "\"";
      EXPECT_EQ(size.cy, tm.tmHeight) << face;
      previous = size.cx;
    }
    EXPECT_GT(Extent(canvas.dc(), "中").cx, Extent(canvas.dc(), "a").cx) << face;
    // Chinese characters share one advance width, so two of them measure exactly twice one, even
    // in the Latin faces.
    EXPECT_EQ(Extent(canvas.dc(), "价格").cx, 2 * Extent(canvas.dc(), "价").cx) << face;
  }
}

TEST(GdiText, HeightFollowsLogicalHeight) {
  Canvas canvas(10, 10);
  LONG previous = 0;
  // A negative height asks for the character height, without internal leading, so the cell may
  // come out taller. For -12 the accepted cell is 12 to 12 * 3 / 2 + 1 = 19.
  for (int height : {-9, -12, -16, -24, -40}) {
    FontScope font(canvas.dc(), height, "宋体");
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc(), &tm);
    EXPECT_GE(tm.tmHeight, -height) << "character height " << -height;
    EXPECT_LE(tm.tmHeight, -height * 3 / 2 + 1) << "character height " << -height;
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmHeight, previous);
    previous = tm.tmHeight;
  }
  // A positive height asks for the whole cell, ascent plus descent, so the result has to match it
  // to within a pixel.
  for (int cell : {12, 20, 32}) {
    FontScope font(canvas.dc(), cell, "Arial");
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc(), &tm);
    EXPECT_NEAR(tm.tmHeight, cell, 1) << "cell height " << cell;
  }
}

// The program's faces have no light weights: a thin weight draws as regular,
// and a point at a small size keeps its ink.
TEST(GdiText, AThinWeightOfAStandInFaceDrawsRegular) {
  for (const char* face : {"Arial", "Tahoma"}) {
    for (const int height : {15, 16, 20}) {
      // Slot 0 takes the ink of weight 100 and slot 1 that of FW_NORMAL; the two have to be the
      // same pixels.
      std::vector<std::pair<int, int>> inked[2];
      int i = 0;
      for (const int weight : {100, FW_NORMAL}) {
        Canvas canvas(60, 30);
        HFONT font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, face);
        HGDIOBJ old = SelectObject(canvas.dc(), font);
        SetBkMode(canvas.dc(), TRANSPARENT);
        TextOutA(canvas.dc(), 2, 2, "1.5", 3);
        SelectObject(canvas.dc(), old);
        DeleteObject(font);
        inked[i++] = canvas.Inked();
      }
      EXPECT_EQ(inked[0], inked[1]) << face << " " << height;
      // A lone point is the smallest glyph to lose: it has to leave at least one pixel at each
      // height.
      Canvas point(20, 30);
      HFONT font = CreateFontA(height, 0, 0, 0, 100, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, face);
      HGDIOBJ old = SelectObject(point.dc(), font);
      TextOutA(point.dc(), 2, 2, ".", 1);
      SelectObject(point.dc(), old);
      DeleteObject(font);
      EXPECT_FALSE(point.Inked().empty()) << face << " " << height;
    }
  }
}

TEST(GdiText, TextStaysInItsCellAndOpaqueFillsIt) {
  struct Case {
    const char* name;
    UINT align;
    int x, y;
  };
  // Each alignment needs its own reference point, chosen so that the whole cell lands on the 80 by
  // 40 canvas.
  const Case cases[] = {{"top left", TA_LEFT | TA_TOP, 5, 6},
                        {"bottom right", TA_RIGHT | TA_BOTTOM, 70, 30},
                        {"baseline centre", TA_CENTER | TA_BASELINE, 40, 20}};
  const char* text = "涨跌 +1.5%";
  for (const Case& c : cases) {
    Canvas canvas(80, 40);
    FontScope font(canvas.dc(), -12, "宋体");
    TEXTMETRICA tm;
    GetTextMetricsA(canvas.dc(), &tm);
    SIZE size = Extent(canvas.dc(), text);
    SetTextAlign(canvas.dc(), c.align);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    SetTextColor(canvas.dc(), RGB(255, 0, 0));
    TextOutA(canvas.dc(), c.x, c.y, text, static_cast<int>(std::strlen(text)));
    int left = c.x;
    // TA_CENTER contains the TA_RIGHT bit, so centring is tested first and by comparing the full
    // mask. A plain bit test would take right-aligned text for centred.
    if ((c.align & TA_CENTER) == TA_CENTER) left -= size.cx / 2;
    else if (c.align & TA_RIGHT) left -= size.cx;
    // TA_BASELINE likewise contains the TA_BOTTOM bit. On the baseline the cell starts one ascent
    // above y; with TA_BOTTOM it starts a full cell height above.
    int top = (c.align & TA_BASELINE) == TA_BASELINE ? c.y - tm.tmAscent : (c.align & TA_BOTTOM) ? c.y - size.cy : c.y;
    RECT cell{left, top, left + size.cx, top + size.cy};
    int background = 0, ink = 0;
    for (auto [x, y] : canvas.Inked()) {
      ASSERT_TRUE(PtInRect(&cell, POINT{x, y})) << c.name << " inked " << x << "," << y;
      COLORREF pixel = GetPixel(canvas.dc(), x, y);
      background += pixel == RGB(0, 0, 255);
      ink += pixel == RGB(255, 0, 0);
    }
    // Every pixel of the cell has to be exactly the background or the text colour. An antialiased
    // pixel would be neither, and an unpainted one would be missing, so either makes the sum fall
    // short.
    EXPECT_EQ(background + ink, size.cx * size.cy) << c.name << ": the cell is filled, with no blending";
    EXPECT_GT(ink, 20) << c.name;
  }
}

TEST(GdiText, UpdateCpAdvancesTheCurrentPosition) {
  Canvas canvas(60, 20);
  SetTextAlign(canvas.dc(), TA_UPDATECP);
  MoveToEx(canvas.dc(), 3, 2, nullptr);
  // With TA_UPDATECP the coordinates passed are ignored: text starts at the current position, 3,
  // 2, and each call moves x on by its width while y stays.
  TextOutA(canvas.dc(), 0, 0, "ab", 2);
  TextOutA(canvas.dc(), 0, 0, "中", 2);
  POINT at;
  GetCurrentPositionEx(canvas.dc(), &at);
  EXPECT_EQ(at.x, 3 + Extent(canvas.dc(), "ab").cx + Extent(canvas.dc(), "中").cx);
  EXPECT_EQ(at.y, 2);
}

TEST(GdiText, DrawTextMeasuresLinesAndPrefixes) {
  Canvas canvas(200, 100);
  FontScope font(canvas.dc(), -12, "宋体");
  HDC dc = canvas.dc();
  LONG line = Extent(dc, "x").cy;
  struct Case {
    const char* name;
    const char* text;
    UINT format;
    LONG width;   // of the rectangle given
    LONG right;   // of the rectangle measured, from the left
    LONG height;  // returned
  };
  // Extent takes an ampersand literally, so "A&B" gives the width expected both for the escaped
  // "&&" and for DT_NOPREFIX.
  LONG file = Extent(dc, "File").cx, ampersand = Extent(dc, "A&B").cx, chinese = Extent(dc, "菜单").cx;
  // The wrapping widths leave a pixel or two beyond one "File" or two Chinese characters, so each
  // text breaks into three lines. Those cases expect the given width back; the others expect the
  // width of their longest line.
  const Case cases[] = {
      {"single line", "File", DT_SINGLELINE, 100, file, line},
      {"prefix removed", "&File", DT_SINGLELINE, 100, file, line},
      {"double ampersand", "A&&B", DT_SINGLELINE, 100, ampersand, line},
      {"no prefix", "A&B", DT_SINGLELINE | DT_NOPREFIX, 100, ampersand, line},
      {"two lines", "File\r\n菜单", 0, 100, std::max(file, chinese), 2 * line},
      {"wrapped at spaces", "File File File", DT_WORDBREAK, file + 2, file + 2, 3 * line},
      {"wrapped between Chinese characters", "菜单菜单菜单", DT_WORDBREAK, chinese + 1, chinese + 1, 3 * line},
  };
  for (const Case& c : cases) {
    // DT_CALCRECT overwrites this rectangle, so each case gets a new one. The offset of 10 shows
    // that the measured size is counted from its left and top.
    RECT r{10, 10, 10 + c.width, 90};
    EXPECT_EQ(DrawTextA(dc, c.text, -1, &r, c.format | DT_CALCRECT), c.height) << c.name;
    EXPECT_EQ(r.right - r.left, c.right) << c.name;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.name;
  }
  EXPECT_TRUE(canvas.Inked().empty()) << "DT_CALCRECT draws nothing";

  RECT box{0, 0, 60, 40};
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, "居中", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  for (auto [x, y] : canvas.Inked()) {
    // The centred text may occupy the middle of the 60 by 40 box, with one extra pixel at the
    // right and bottom for rounding.
    EXPECT_GE(x, (60 - chinese) / 2);
    EXPECT_LT(x, (60 + chinese) / 2 + 1);
    EXPECT_GE(y, (40 - line) / 2);
    EXPECT_LT(y, (40 + line) / 2 + 1);
  }
}

TEST(GdiText, ExtTextOutOpaqueAndClippedRectangles) {
  struct Case {
    const char* name;
    UINT options;
    bool filled;   // the whole rectangle has the background colour or ink
    bool spills;   // ink reaches outside the rectangle
  };
  // The text starts inside the box at x = 12 and is much wider than the 28 pixels left, so it
  // spills unless clipped. ETO_OPAQUE has to fill the box although the background mode is
  // transparent.
  const Case cases[] = {{"plain", 0, false, true},
                        {"opaque", ETO_OPAQUE, true, true},
                        {"clipped", ETO_CLIPPED, false, false},
                        {"both", ETO_OPAQUE | ETO_CLIPPED, true, false}};
  const char* text = "成交量 123456789";
  for (const Case& c : cases) {
    Canvas canvas(120, 30);
    FontScope font(canvas.dc(), -12, "宋体");
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    RECT box{10, 5, 40, 25};
    EXPECT_TRUE(ExtTextOutA(canvas.dc(), 12, 8, c.options, &box, text, static_cast<UINT>(std::strlen(text)), nullptr));
    int inside = 0;
    bool outside = false;
    for (auto [x, y] : canvas.Inked()) {
      if (PtInRect(&box, POINT{x, y})) ++inside;
      else outside = true;
    }
    // The box is 30 by 20, so it counts as filled only when all 600 pixels are marked.
    EXPECT_EQ(inside == 30 * 20, c.filled) << c.name;
    EXPECT_EQ(outside, c.spills) << c.name;
  }
}

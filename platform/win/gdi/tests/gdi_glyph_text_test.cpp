// Text drawn from cached glyphs against the same text drawn whole through Qt.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "platform/win/gdi/tests/gdi_canvas.h"
#include "platform/win/gdi/glyph_switch.h"
#include "platform/win/text/broken_text.h"
#include "platform/win/text/text.h"

namespace {

struct FaceCase {
  const char* name;
  // Negative is the character height, positive the cell height with its internal leading, so -14
  // and 14 give different sizes.
  int height;
  int weight;
  bool italic;
  bool underline;
  int quality;
};

// The faces the program draws with, and the looks the cache must tell apart.
const FaceCase kFaces[] = {
    {"宋体", -12, FW_NORMAL, false, false, DEFAULT_QUALITY},
    {"宋体", -9, FW_NORMAL, false, false, DEFAULT_QUALITY},
    {"宋体", -16, FW_BOLD, false, false, DEFAULT_QUALITY},
    {"宋体", 14, FW_NORMAL, false, false, DEFAULT_QUALITY},
    {"黑体", -14, FW_NORMAL, false, false, DEFAULT_QUALITY},
    {"楷体_GB2312", -12, FW_NORMAL, false, false, DEFAULT_QUALITY},
    {"Tahoma", -11, FW_NORMAL, false, false, DEFAULT_QUALITY},
    {"Tahoma", -13, FW_BOLD, false, false, DEFAULT_QUALITY},
    {"Arial", -12, FW_NORMAL, false, false, DEFAULT_QUALITY},
    {"Arial", -16, FW_BOLD, true, false, DEFAULT_QUALITY},
    {"Courier New", -12, FW_NORMAL, false, false, DEFAULT_QUALITY},
    {"Fixedsys", -12, FW_NORMAL, false, false, DEFAULT_QUALITY},
    {"宋体", -12, FW_NORMAL, false, true, DEFAULT_QUALITY},
    {"宋体", -13, FW_NORMAL, true, false, DEFAULT_QUALITY},
    {"宋体", -14, FW_NORMAL, false, false, ANTIALIASED_QUALITY},
    {"Tahoma", -12, FW_NORMAL, true, false, ANTIALIASED_QUALITY},
};

// ASCII, Chinese, mixed, the GBK extension area, pairs that kerning would
// move, and one long enough to be cut by the clips.
const char* const kTexts[] = {
    "cu0901 31250", "沪铜0901", "涨跌 +1.5% 成交量", "丂丄丅亐乗", "AVAWAT fi Ty", "持仓量 123456789 上海期货交易所 IF2401",
};

// Asks for GB2312_CHARSET even for the Latin faces, so that the double-byte texts are read the
// same way under every face. The caller deletes the font.
HFONT MakeFont(const FaceCase& f) {
  return CreateFontA(f.height, 0, 0, 0, f.weight, f.italic, f.underline, 0, GB2312_CHARSET, 0, 0, f.quality, 0,
                     f.name);
}

bool HasGlyphs(HFONT font) { return platform::DrawsFromGlyphs(font); }

// Encodes by hand, so the test of the table reading doesn't lean on the converter it is compared
// with. A high surrogate takes the next unit as its low half unchecked; one at the very end is
// written as three bytes.
std::string Utf8(const std::u16string& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // For example U+6CAA gives E6 B2 AA: the top 4 bits, then 6, then 6.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

using Draw = std::function<void(HDC dc, const char* text)>;

struct DrawCase {
  const char* name;
  Draw draw;
};

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

// Each entry gets a DC with the font and colours already set, on a fresh 160 x 40 canvas. It may
// leave alignment, background mode or position changed, because DrawWith throws the canvas away,
// but a clip must be removed since the pixels are read afterwards.
const DrawCase kDraws[] = {
    {"transparent, top left",
     [](HDC dc, const char* t) {
       SetBkMode(dc, TRANSPARENT);
       TextOutA(dc, 3, 4, t, Length(t));
     }},
    {"opaque, right bottom",
     [](HDC dc, const char* t) {
       // The point is the lower right corner of the text, which grows left and up from (150, 30).
       // The background mode is still the default OPAQUE, so the text cell is filled too.
       SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
       TextOutA(dc, 150, 30, t, Length(t));
     }},
    {"centre baseline, cut by the canvas",
     [](HDC dc, const char* t) {
       SetBkMode(dc, TRANSPARENT);
       SetTextAlign(dc, TA_CENTER | TA_BASELINE);
       // Centring on x = 20 pushes longer texts past the left edge, so some glyphs are cut and
       // some lie wholly outside.
       TextOutA(dc, 20, 8, t, Length(t));
     }},
    {"update the current position twice",
     [](HDC dc, const char* t) {
       // TextOutA now ignores its x and y and starts at the current position, which it then
       // advances. The second call therefore shows any error in the advance of the first as a
       // shift.
       SetTextAlign(dc, TA_UPDATECP);
       MoveToEx(dc, 2, 10, nullptr);
       TextOutA(dc, 0, 0, t, Length(t));
       // About half, cut between characters.
       int half = Length(t) / 2;
       // Half the bytes may end inside a double-byte character. Five such characters are 10 bytes,
       // so half is 5 and splits the third; dropping one byte leaves two whole characters.
       if (platform::FirstBrokenGbk(std::string_view(t, static_cast<size_t>(half))) != std::string_view::npos) --half;
       TextOutA(dc, 0, 0, t, half);
     }},
    {"clipped and opaque rectangle",
     [](HDC dc, const char* t) {
       RECT r{10, 6, 61, 15};
       // The text starts at x = 5, left of the rectangle's edge at 10, so the clip cuts into it
       // from the left while the rectangle is filled with the background colour.
       ExtTextOutA(dc, 5, 3, ETO_CLIPPED | ETO_OPAQUE, &r, t, static_cast<UINT>(Length(t)), nullptr);
     }},
    {"two-rectangle clip region, viewport moved",
     [](HDC dc, const char* t) {
       HRGN a = CreateRectRgn(0, 0, 40, 40), b = CreateRectRgn(55, 8, 120, 14);
       CombineRgn(a, a, b, RGN_OR);
       // Clip regions are in device units, so moving the viewport afterwards leaves the clip alone
       // and shifts only the text, from (1, 3) to (5, 5). Columns 40 to 54 form a gap that text
       // has to run across.
       SelectClipRgn(dc, a);
       SetViewportOrgEx(dc, 4, 2, nullptr);
       TextOutA(dc, 1, 3, t, Length(t));
       // Pixels() reads through this DC, and GetPixel fails outside the clip.
       SelectClipRgn(dc, nullptr);
       DeleteObject(a);
       DeleteObject(b);
     }},
    {"right and centred in a cell",
     [](HDC dc, const char* t) {
       RECT r{5, 2, 95, 30};
       // DT_VCENTER takes effect only together with DT_SINGLELINE.
       DrawTextA(dc, t, -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
     }},
    {"on a 24-bit chart image",
     [](HDC dc, const char* t) {
       BITMAPINFO info{};
       info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
       info.bmiHeader.biWidth = 160;
       // A positive height makes the rows run bottom-up in memory, and 24 bits give another pixel
       // layout than the canvas, so glyphs must be composed correctly into both.
       info.bmiHeader.biHeight = 40;
       info.bmiHeader.biPlanes = 1;
       info.bmiHeader.biBitCount = 24;
       void* bits = nullptr;
       HDC chart = CreateCompatibleDC(dc);
       HBITMAP image = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
       HGDIOBJ oldImage = SelectObject(chart, image);
       // A font may be selected into two DCs at once, unlike a bitmap.
       HGDIOBJ oldFont = SelectObject(chart, GetCurrentObject(dc, OBJ_FONT));
       SetTextColor(chart, RGB(255, 255, 0));
       SetBkMode(chart, TRANSPARENT);
       TextOutA(chart, 2, 12, t, Length(t));
       BitBlt(dc, 0, 0, 160, 40, chart, 0, 0, SRCCOPY);
       // The image must be out of the DC before it can be deleted.
       SelectObject(chart, oldFont);
       SelectObject(chart, oldImage);
       DeleteObject(image);
       DeleteDC(chart);
     }},
    {"wrapped, centred, ellipsis",
     [](HDC dc, const char* t) {
       RECT r{0, 0, 70, 40};
       DrawTextA(dc, t, -1, &r, DT_CENTER | DT_WORDBREAK);
       RECT e{80, 20, 150, 40};
       DrawTextA(dc, t, -1, &e, DT_END_ELLIPSIS | DT_SINGLELINE);
     }},
};

struct Picture {
  std::vector<COLORREF> pixels;
  SIZE extent{};
};

// Draws and measures one text on a new canvas. The scope object lives until the return, so drawing
// and measuring both happen under the same choice of glyphs or whole strings.
Picture DrawWith(bool glyphs, HFONT font, const DrawCase& draw, const char* text) {
  platform::GlyphCacheScope scope(glyphs);
  Canvas canvas(160, 40);
  HDC dc = canvas.dc();
  RECT band{0, 20, 160, 40};
  // The lower half is black, so transparent text is composed over both a light and a dark ground;
  // an error in blending that one ground hides shows on the other.
  FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, RGB(200, 30, 30));
  SetBkColor(dc, RGB(20, 60, 220));
  draw.draw(dc, text);
  Picture picture;
  GetTextExtentPoint32A(dc, text, Length(text), &picture.extent);
  SelectObject(dc, old);
  picture.pixels = canvas.Pixels();
  return picture;
}

// The largest difference of one colour channel between two pictures.
int LargestStep(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  // The shifts 0, 8 and 16 pick red, green and blue. The second picture must be at least as long
  // as the first, which holds for canvases of one size.
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int shift = 0; shift < 24; shift += 8)
      largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
  return largest;
}

}  // namespace

// Compares 16 faces x 9 ways of drawing x 6 texts, 864 pairs of pictures. One font handle serves
// all the cases of a face, so later cases can meet glyphs kept from earlier ones.
TEST(GdiGlyphText, GlyphsDrawTheSamePixelsAsWholeStrings) {
  std::string fallBack;
  for (const FaceCase& face : kFaces) {
    HFONT font = MakeFont(face);
    std::string label = std::string(face.name) + " " + std::to_string(face.height) + (face.weight > FW_NORMAL ? " bold" : "") +
                        (face.italic ? " italic" : "") + (face.underline ? " underline" : "") +
                        (face.quality ? " antialiased" : "");
    // Such a face is still compared, but both of its pictures then come from whole strings. The
    // list printed at the end shows which comparisons that concerns.
    if (!HasGlyphs(font)) fallBack += label + "; ";
    for (const DrawCase& draw : kDraws) {
      for (const char* text : kTexts) {
        Picture whole = DrawWith(false, font, draw, text), glyphs = DrawWith(true, font, draw, text);
        EXPECT_EQ(glyphs.extent.cx, whole.extent.cx) << label << ", \"" << text << "\"";
        EXPECT_EQ(glyphs.extent.cy, whole.extent.cy) << label;
        if (platform::DrawsSmoothed(font)) {
          // Where smoothed glyphs overlap, one mask per string blends their
          // coverage before composing; glyphs compose one after the other.
          EXPECT_LE(LargestStep(glyphs.pixels, whole.pixels), 1) << label << ", " << draw.name << ", \"" << text << "\"";
        } else {
          EXPECT_TRUE(glyphs.pixels == whole.pixels) << label << ", " << draw.name << ", \"" << text << "\"";
        }
      }
    }
    DeleteObject(font);
  }
  std::cout << "faces drawn as whole strings: " << (fallBack.empty() ? "none" : fallBack) << "\n";
  // The program's Chinese faces are drawn from glyphs. (Latin faces may not
  // be: the installed font that stands in for them may join "fi".)
  for (const FaceCase& face : {kFaces[0], kFaces[1], kFaces[2], kFaces[4]}) {
    // The indexes pick the first three 宋体 entries and 黑体, so reordering kFaces changes what is
    // required here.
    HFONT font = MakeFont(face);
    EXPECT_TRUE(HasGlyphs(font)) << face.name << " " << face.height;
    DeleteObject(font);
  }
}

TEST(GdiGlyphText, TheCacheKeepsToItsBoundOverManyCharacters) {
  Canvas canvas(400, 20);
  HDC dc = canvas.dc();
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(dc, font);
  ASSERT_TRUE(HasGlyphs(font));
  // 20,000 distinct double-byte characters, ten to a call.
  std::string run;
  // The loops could give 126 lead bytes x 190 trail bytes = 23,940 codes; the count stops them at
  // 20,000.
  int drawn = 0;
  for (unsigned lead = 0x81; lead <= 0xFE && drawn < 20000; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE && drawn < 20000; ++trail) {
      // 0x7F is not a trail byte in GBK.
      if (trail == 0x7F) continue;
      run += static_cast<char>(lead);
      run += static_cast<char>(trail);
      // A call gets 20 bytes. As 20,000 is a multiple of ten, no characters are left over in run.
      if (++drawn % 10 == 0) {
        TextOutA(dc, 0, 0, run.data(), static_cast<int>(run.size()));
        run.clear();
      }
    }
  EXPECT_EQ(drawn, 20000);
  EXPECT_LE(platform::GlyphsKept(font), platform::kGlyphsPerFace);
  // The lower bound catches a cache that meets its limit by throwing nearly everything away.
  EXPECT_GE(platform::GlyphsKept(font), platform::kGlyphsPerFace / 2);
  // A character drawn again after it was dropped looks as it did.
  auto picture = [&](bool glyphs) {
    platform::GlyphCacheScope scope(glyphs);
    RECT all{0, 0, 400, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Four double-byte characters and a space make 9 bytes.
    TextOutA(dc, 2, 2, "丂丄 沪铜", 9);
    return canvas.Pixels();
  };
  EXPECT_TRUE(picture(true) == picture(false));
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST(GdiGlyphText, OtherThreadsMeasureTheWholeString) {
  Canvas canvas(10, 10);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  const char* text = "沪铜0901 31250";
  SIZE here{}, there{};
  GetTextExtentPoint32A(canvas.dc(), text, 14, &here);
  // Joining at once keeps the two threads from using the DC at the same time and makes there ready
  // to read.
  std::thread([&] { GetTextExtentPoint32A(canvas.dc(), text, 14, &there); }).join();
  EXPECT_EQ(here.cx, there.cx);
  // Without this, two failed measurements of zero would count as equal.
  EXPECT_GT(here.cx, 0);
  SelectObject(canvas.dc(), old);
  DeleteObject(font);
}

TEST(GdiGlyphText, TableReadingOfGbkMatchesTheConverter) {
  // Every double-byte code in one text, then ASCII, the euro byte, a
  // four-byte code, broken and cut pairs; the UTF-8 reading goes through the
  // converter alone.
  std::string every;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      every += static_cast<char>(lead);
      every += static_cast<char>(trail);
    }
  platform::BrokenTextAllowed crafted;
  // The literals are split before b and c because a hex escape takes in every hex digit that
  // follows it.
  const std::string texts[] = {every, "沪铜0901", "\x80\xFF", "a\x81\x30\x81\x30" "b", "\x81\x7F" "c", "x\xB5"};
  for (const std::string& gbk : texts) {
    // One unit per byte is room enough: a pair becomes one unit and a four-byte code at most two.
    // The returned count then trims the rest, so 沪铜0901 goes from 8 bytes to 6 units.
    std::u16string units(gbk.size(), u'\0');
    units.resize(platform::GbkToUtf16(gbk, units.data()));
    EXPECT_EQ(Utf8(units), platform::GbkToUtf8(gbk)) << gbk.size() << " bytes";
  }
}

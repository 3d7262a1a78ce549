// TReport: printing the view as a black-and-white picture, turned when the
// page lies the other way.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

#include "foundation/drawing/window_pixels.h"
#include "platform/vcl/vcl.h"
#include "views/quotelist/quote_cell.h"
#include "views/quotelist/report.h"

namespace {

// Prints the view by capturing its own drawing, reducing it to black on white in a memory bitmap
// and stretching that onto the page. Print runs the dialog and reports whatever PrintTo throws.
// PrintTo checks the size and captures the pixels before BeginDoc, so a failure there leaves no
// print job open. The picture is turned a quarter when view and page lie in different directions.
constexpr int kMarginDivisor = 20;
constexpr int kHeaderLift = 56;
constexpr int kHeaderHeight = 48;
constexpr int kHeaderWeight = 400;

// The view's pixels as it draws them (children included, whatever lies over
// it on the screen), top row first.
bool ViewPixels(HWND view, int width, int height, std::vector<COLORREF>& pixels) {
  const std::vector<uint32_t> drawn = CaptureWindowAsDrawn(view, width, height);
  if (drawn.empty()) return false;
  pixels.resize(drawn.size());
  // The capture has red in bits 16 to 23, whereas COLORREF keeps red in the lowest byte, so the
  // channels are reordered.
  for (size_t i = 0; i < drawn.size(); ++i)
    pixels[i] = RGB((drawn[i] >> 16) & 0xFF, (drawn[i] >> 8) & 0xFF, drawn[i] & 0xFF);
  return true;
}

}  // namespace

// A clockwise quarter turn: with height 100, the top left pixel (0, 0) goes to (99, 0) and the
// bottom left (0, 99) to (0, 0). The result is as wide as the view was high.
POINT PrintedPixel(int x, int y, int height, bool turned) {
  return turned ? POINT{height - 1 - y, x} : POINT{x, y};
}

void TReport::Print() {
  // The paper is proposed the way the view lies, so that the picture is
  // printed upright across the page; the person may turn it in the dialog.
  Printer()->SetOrientation(Width() > Height() ? poLandscape : poPortrait);
  TPrintDialog dialog(this);
  if (!dialog.Execute()) return;
  try {
    PrintTo(*Printer());
  } catch (const Exception&) {
    // The exception may come before BeginDoc or after PrintTo's own Abort, so only a job still
    // under way is aborted.
    if (Printer()->Printing()) Printer()->Abort();
    MessageBoxA(Handle(), kCannotPrint, "提示", MB_OK | MB_ICONERROR | MB_TOPMOST);
  }
}

void TReport::PrintTo(TPrinter& printer) {
  const int W = Width();
  const int H = Height();
  if (W <= 0 || H <= 0) throw Exception("empty view");
  Update();
  std::vector<COLORREF> pixels;
  if (!ViewPixels(Handle(), W, H, pixels)) throw Exception("no picture");
  printer.BeginDoc();
  const int PW = printer.PageWidth();
  const int PH = printer.PageHeight();
  const int mx = PW / kMarginDivisor, my = PH / kMarginDivisor;
  const int w = PW - 2 * mx, h = PH - 2 * my;
  HDC dc = printer.Handle();
  HFONT font = CreateFontA(kHeaderHeight, 0, 0, 0, kHeaderWeight, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HGDIOBJ oldFont = SelectObject(dc, font);
  char header[64];
  const std::time_t now = std::time(nullptr);
  std::strftime(header, sizeof header, "报价列表  %Y-%m-%d %H:%M", std::localtime(&now));
  TextOutA(dc, mx, my - kHeaderLift, header, static_cast<int>(std::strlen(header)));
  SelectObject(dc, oldFont);
  DeleteObject(font);
  // Turns only when one of the two is wider than high and the other is not; a square one never
  // causes a turn. For a 2000 by 3000 print area and an 800 by 500 view, s = min(3000 / 800, 2000
  // / 500) = 3.75, so pw = 1874 and ph = 2999.
  const bool turned = w != h && W != H && ((w > h) != (H < W));
  const float s = turned ? std::min(static_cast<float>(h) / W, static_cast<float>(w) / H)
                         : std::min(static_cast<float>(w) / W, static_cast<float>(h) / H);
  const int pw = turned ? static_cast<int>(H * s) - 1 : static_cast<int>(W * s) - 1;
  const int ph = turned ? static_cast<int>(W * s) - 1 : static_cast<int>(H * s) - 1;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // The hollow brush leaves the inside of the frame unpainted; the frame runs just outside the
  // area the picture fills.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, mx - 1, my - 1, mx + pw + 2, my + ph + 2);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  // These backgrounds count as paper and every other colour prints black, so a new row background
  // must be added here or it comes out solid.
  const COLORREF white[] = {CLR_INVALID, ListColor(kKeyOddRow), ListColor(kKeyHeaderBack), ListColor(kKeyEvenRow),
                            ListColor(kKeySelectedBack)};
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const int iw = turned ? H : W, ih = turned ? W : H;
  HDC memory = CreateCompatibleDC(dc);
  // The bitmap is made from the printer's DC, because a new memory DC holds a monochrome bitmap
  // and would give another one.
  HBITMAP picture = CreateCompatibleBitmap(dc, iw, ih);
  if (!memory || !picture || pw <= 0 || ph <= 0) {
    if (picture) DeleteObject(picture);
    if (memory) DeleteDC(memory);
    printer.Abort();
    throw Exception("no picture");
  }
  HGDIOBJ oldPicture = SelectObject(memory, picture);
  RECT all{0, 0, iw, ih};
  // A new bitmap's contents are undefined and the loop sets only black pixels, so the white must
  // be laid down first.
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const COLORREF c = pixels[static_cast<size_t>(y) * W + x];
      const bool paper = std::find(std::begin(white), std::end(white), c) != std::end(white) || (turned && c == face);
      if (paper) continue;
      const POINT to = PrintedPixel(x, y, H, turned);
      SetPixel(memory, to.x, to.y, RGB(0, 0, 0));
    }
  StretchBlt(dc, mx, my, pw, ph, memory, 0, 0, iw, ih, SRCCOPY);
  // The bitmap must be out of the DC before it can be deleted.
  SelectObject(memory, oldPicture);
  DeleteObject(picture);
  DeleteDC(memory);
  printer.EndDoc();
}

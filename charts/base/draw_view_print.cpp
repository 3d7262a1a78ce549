// Printing the chart window: repainted for the printer, classified black and
// white, turned when the page lies the other way and stretched into the
// margins.
#include <cstdio>
#include <cstring>
#include <vector>

#include "charts/base/draw_view.h"
#include "charts/base/print_image.h"
#include "marketdata/instruments/instrument_lookup.h"
#include "marketdata/theme.h"

namespace {

// A positive height asks GDI for a character cell of 48 device units, internal leading included.
constexpr int kHeaderHeight = 48;
// Measured up from the top margin: a 48-unit cell that starts 56 units higher ends 8 units above
// the image.
constexpr int kHeaderRise = 56;

void ErrorBox(HWND owner, const char* text) { MessageBoxA(owner, text, "错误", MB_ICONERROR | MB_TOPMOST); }

}  // namespace

void TDrawView::Print() {
  RECT window{};
  GetWindowRect(Handle(), &window);
  // The paper is proposed the way the window lies, so that the picture is
  // printed upright across the page; the person may turn it in the dialog.
  Printer()->SetOrientation(window.right - window.left > window.bottom - window.top ? poLandscape : poPortrait);
  if (!PrintDialog1->Execute()) return;
  // The modal dialog lets messages through, so the window may have changed size meanwhile; W and H
  // must fit the picture captured below.
  GetWindowRect(Handle(), &window);
  const int W = window.right - window.left;
  const int H = window.bottom - window.top;
  // Update paints at once, so the printing flag has to be set before it, and the capture has to
  // come after it.
  RenderFlags = kRenderPrinting | kRenderPending;
  Invalidate();
  Update();
  RenderFlags = kRenderPending;
  try {
    TPrinter* printer = Printer();
    // An empty vector stands for a window without area as well as for a failed capture, and no
    // print job is begun for either.
    const std::vector<uint32_t> pixels = W > 0 && H > 0 ? CaptureWindowAsDrawn(Handle(), W, H) : std::vector<uint32_t>{};
    if (pixels.empty()) {
      ErrorBox(Handle(), "系统资源不足，打印失败。  ");
    } else {
      printer->BeginDoc();
      HDC dc = printer->Handle();
      const PrintPlacement p = PlacePrint(printer->PageWidth(), printer->PageHeight(), W, H);
      SYSTEMTIME now{};
      GetLocalTime(&now);
      char header[64];
      const STKNAME* name = GetInstrument(Attr.instrument);
      std::snprintf(header, sizeof header, "%s(%s)  %d", name ? name->name : "", name ? name->code : "", now.wYear);
      HFONT font = CreateFontA(kHeaderHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "宋体");
      HGDIOBJ oldFont = SelectObject(dc, font);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkMode(dc, TRANSPARENT);
      TextOutA(dc, p.marginX, p.marginY - kHeaderRise, header, static_cast<int>(std::strlen(header)));
      SelectObject(dc, oldFont);
      DeleteObject(font);
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      // Rectangle leaves out its right and bottom edges: with marginX 100 and width 500 the lines
      // fall on columns 99 and 601, around image columns 100 to 599.
      Rectangle(dc, p.marginX - 1, p.marginY - 1, p.marginX + p.width + 2, p.marginY + p.height + 2);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      // CLR_INVALID has its high byte set, while the classifier's colours have it zero, so this
      // entry matches no pixel.
      const std::vector<COLORREF> whites{CLR_INVALID,     gColorTable[0],  gColorTable[16], gColorTable[33],
                                         gColorTable[62], gColorTable[63], GetSysColor(COLOR_BTNFACE)};
      const std::vector<uint8_t> mono = ClassifyForPrint(pixels, W, H, p.rotated, whites);
      const int outW = p.rotated ? H : W;
      const int outH = p.rotated ? W : H;
      std::vector<uint32_t> image(mono.size());
      for (size_t i = 0; i < mono.size(); ++i) image[i] = mono[i] ? 0x000000 : 0xFFFFFF;
      const BITMAPINFO info = TopDownBitmapInfo(outW, outH);
      StretchDIBits(dc, p.marginX, p.marginY, p.width, p.height, 0, 0, outW, outH, image.data(), &info,
                    DIB_RGB_COLORS, SRCCOPY);
      printer->EndDoc();
    }
  } catch (const Exception&) {
    // An exception raised before BeginDoc leaves no job to abort, hence the test.
    if (Printer()->Printing()) Printer()->Abort();
    ErrorBox(Handle(), "准备打印时出现错误。  ");
  }
  // Reached after success and failure alike, so that the printing rendition does not stay on the
  // screen.
  Invalidate();
  Update();
}

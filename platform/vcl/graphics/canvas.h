// TCanvas: drawing with a pen, a brush and a font on a device context. Every
// call selects the current tools first, so a tool changed between calls takes
// effect at the next one. A canvas without a DC asks CreateHandle for one
// (a control's canvas takes the window's DC) and does nothing when none comes.
#pragma once

#include "platform/vcl/graphics/graphics.h"

class TGraphic;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  HDC Handle();
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }

  TPen* Pen() { return &pen_; }
  TBrush* Brush() { return &brush_; }
  TFont* Font() { return &font_; }
  // The raster operation of CopyRect.
  DWORD CopyMode = SRCCOPY;

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  TPoint PenPos();
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int left, int top, int right, int bottom);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  // `count` points.
  void Polygon(const TPoint* points, int count);
  void Polyline(const TPoint* points, int count);
  // With the brush; the pen is not used.
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);

  // A clear brush draws text without background, any other fills the cell
  // with the brush colour.
  void TextOut(int x, int y, const AnsiString& text);
  // Text at (x, y) clipped to r, whose inside is filled first unless the brush is clear.
  void TextRect(const TRect& r, int x, int y, const AnsiString& text);
  SIZE TextExtent(const AnsiString& text);
  int TextWidth(const AnsiString& text) { return TextExtent(text).cx; }
  int TextHeight(const AnsiString& text) { return TextExtent(text).cy; }

  void Draw(int x, int y, TGraphic* graphic);
  void StretchDraw(const TRect& r, TGraphic* graphic);
  // Copies sourceRect of source into dest, scaling as needed, with CopyMode.
  void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);

  TColor Pixels(int x, int y);
  void SetPixels(int x, int y, TColor color);
  // The clip box in logical coordinates.
  TRect ClipRect();

 protected:
  // Called when the canvas needs a DC and has none; sets one with SetHandle.
  virtual void CreateHandle() {}

 private:
  HDC Prepare(bool pen, bool brush, bool font);
  HDC dc_ = nullptr;
  TPen pen_;
  TBrush brush_;
  TFont font_;
};

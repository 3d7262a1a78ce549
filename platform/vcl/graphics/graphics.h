// Colours, points and rectangles, and the drawing tools TFont, TPen and
// TBrush. Each tool makes its GDI object on demand and remakes it after a
// change; OnChange tells the canvas or control that uses it.
#pragma once

#include <cstdint>

#include "platform/vcl/core/ansistring.h"
#include "platform/vcl/core/object.h"
#include "platform/win/winapi.h"

// A COLORREF, or a system colour: kSystemColorFlag | COLOR_* index.
using TColor = int32_t;
constexpr TColor kSystemColorFlag = static_cast<TColor>(0x80000000);
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBackground = kSystemColorFlag | COLOR_BACKGROUND;
constexpr TColor clBtnFace = kSystemColorFlag | COLOR_BTNFACE;
constexpr TColor clWindow = kSystemColorFlag | COLOR_WINDOW;
constexpr TColor clWindowText = kSystemColorFlag | COLOR_WINDOWTEXT;
constexpr TColor clBtnShadow = kSystemColorFlag | COLOR_BTNSHADOW;
constexpr TColor clBtnHighlight = kSystemColorFlag | COLOR_BTNHIGHLIGHT;
constexpr TColor clHighlight = kSystemColorFlag | COLOR_HIGHLIGHT;
constexpr TColor clGrayText = kSystemColorFlag | COLOR_GRAYTEXT;
constexpr TColor clInfoBk = kSystemColorFlag | COLOR_INFOBK;
constexpr TColor cl3DDkShadow = kSystemColorFlag | COLOR_3DDKSHADOW;
COLORREF ColorToRGB(TColor color);

struct TPoint {
  LONG x = 0;
  LONG y = 0;
};
TPoint Point(int x, int y);

struct TRect {
  LONG Left = 0;
  LONG Top = 0;
  LONG Right = 0;
  LONG Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  RECT ToRECT() const { return RECT{Left, Top, Right, Bottom}; }
};
TRect Rect(int left, int top, int right, int bottom);
TRect Bounds(int left, int top, int width, int height);

// Font styles as a bit set.
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

class TGraphicsObject : public TPersistent {
 public:
  ~TGraphicsObject() override;
  TNotifyEvent OnChange;

 protected:
  void Changed();
  // The GDI object, made by Make() when missing.
  HGDIOBJ Object();
  virtual HGDIOBJ Make() const = 0;

 private:
  HGDIOBJ object_ = nullptr;
};

// Height < 0 is the character height in pixels, as LOGFONT counts it; Size is
// in points at PixelsPerInch dots an inch (the screen's 96, or the printer's
// resolution for the printer's canvas).
class TFont : public TGraphicsObject {
 public:
  TFont();
  void Assign(TPersistent* source) override;
  HFONT Handle() { return Object(); }

  AnsiString Name() const { return name_; }
  void SetName(const AnsiString& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  BYTE Charset() const { return charset_; }
  void SetCharset(BYTE charset);
  int PixelsPerInch = 96;

 private:
  HGDIOBJ Make() const override;
  AnsiString name_;
  int height_;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
  BYTE charset_ = GB2312_CHARSET;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// How the pen combines with the pixels already there (SetROP2).
enum TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
                pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };
int PenModeToRop2(TPenMode mode);

class TPen : public TGraphicsObject {
 public:
  void Assign(TPersistent* source) override;
  HPEN Handle() { return Object(); }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode mode);

 private:
  HGDIOBJ Make() const override;
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
 public:
  void Assign(TPersistent* source) override;
  HBRUSH Handle() { return Object(); }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);

 private:
  HGDIOBJ Make() const override;
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

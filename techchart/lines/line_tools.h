// The 26 tool classes: each only configures TLine with its code, anchor
// count and derived-point count; the behaviour lives in TLine.
#pragma once

#include "techchart/lines/line.h"

class DrawDDLINE : public TLine {
 public:
  // Two anchors mean a press and a release: the first click leaves the figure unfinished and the
  // second brings state to 1. One-anchor tools are placed by a single click.
  DrawDDLINE() { Configure(1, 2, 3); }
};
class DrawDOT_DOT : public TLine {
 public:
  DrawDOT_DOT() { Configure(2, 2, 3); }
};
class DrawPLINE : public TLine {
 public:
  // Six derived points are three lines of two ends each: 0-1 and 2-3 the parallels, 4-5 the main
  // line.
  DrawPLINE() { Configure(3, 2, 6); }
};
class DrawSINLINE : public TLine {
 public:
  DrawSINLINE() { Configure(4, 2, 0); }
};
class DrawGOLDLINE : public TLine {
 public:
  // Seven levels with two ends each; level i has its row in derived[2 * i]. Anchors at rows 100
  // and 200 give 100, 200, 138, 150, 161, 261 and 361.
  DrawGOLDLINE() { Configure(5, 2, 14); }
};
class DrawPERLINE : public TLine {
 public:
  // Five levels of two ends: rows 100 and 203 divide into 100, 125, 151, 177 and 203.
  DrawPERLINE() { Configure(6, 2, 10); }
};
class DrawARCLINE : public TLine {
 public:
  DrawARCLINE() { Configure(7, 2, 0); }
};
class DrawRECTANGLE : public TLine {
 public:
  DrawRECTANGLE() { Configure(8, 2, 4); }
};
class DrawGUNSLINE : public TLine {
 public:
  // Nine rays, each a start in derived[2 * i] and an end in the next entry.
  DrawGUNSLINE() { Configure(9, 2, 18); }
};
class DrawFABCYCLELINE : public TLine {
 public:
  DrawFABCYCLELINE() { Configure(10, 1, 0); }
};
class DrawCYCLELINE : public TLine {
 public:
  DrawCYCLELINE() { Configure(11, 2, 0); }
};
class DrawSRLINE : public TLine {
 public:
  DrawSRLINE() { Configure(12, 2, 6); }
};
class DrawLRZONE : public TLine {
 public:
  DrawLRZONE() { Configure(13, 2, 6); }
};
class DrawLRCHANNEL : public TLine {
 public:
  DrawLRCHANNEL() { Configure(14, 2, 9); }
};
class DrawTEXT : public TLine {
 public:
  DrawTEXT() { Configure(15, 1, 0); }
};
class DrawUPARROW : public TLine {
 public:
  DrawUPARROW() { Configure(16, 1, 0); }
};
class DrawDOWNARROW : public TLine {
 public:
  DrawDOWNARROW() { Configure(17, 1, 0); }
};
class DrawTopLeftArrow : public TLine {
 public:
  // Codes 18 and 19 are skipped because CreateLineTool returns null for them.
  DrawTopLeftArrow() { Configure(20, 1, 0); }
};
class DrawTopRightArrow : public TLine {
 public:
  DrawTopRightArrow() { Configure(21, 1, 0); }
};
class DrawBottomLeftArrow : public TLine {
 public:
  DrawBottomLeftArrow() { Configure(22, 1, 0); }
};
class DrawBottomRightArrow : public TLine {
 public:
  DrawBottomRightArrow() { Configure(23, 1, 0); }
};
class HorizontalLine : public TLine {
 public:
  HorizontalLine() { Configure(24, 1, 0); }
};
class VerticalLine : public TLine {
 public:
  VerticalLine() { Configure(25, 1, 0); }
};
class AngularBisectorUp : public TLine {
 public:
  AngularBisectorUp() { Configure(26, 1, 0); }
};
class AngularBisectorDown : public TLine {
 public:
  AngularBisectorDown() { Configure(27, 1, 0); }
};
class DrawCOMPLEXPERLINE : public TLine {
 public:
  DrawCOMPLEXPERLINE() { Configure(29, 2, 22); }
};

// The per-tool figures behind TLine's frame: what each family draws and
// what counts as its body. Internal to the line objects.
#pragma once

#include "techchart/lines/line.h"

// Each Draw* draws the placed figure (XOR mode is set by the caller);
// each Hit* answers the body test (true on a hit).
void DrawStraightFigure(TLine& line, HDC dc);
bool HitStraightFigure(const TLine& line, POINT p);
void DrawLevelFigure(TLine& line, HDC dc);
bool HitLevelFigure(const TLine& line, POINT p);
void DrawFanFigure(TLine& line, HDC dc);
bool HitFanFigure(const TLine& line, POINT p);
void DrawCycleFigure(TLine& line, HDC dc);
bool HitCycleFigure(const TLine& line, POINT p);
void DrawCurveFigure(TLine& line, HDC dc);
bool HitCurveFigure(const TLine& line, POINT p);
void DrawRegressionFigure(TLine& line, HDC dc);
bool HitRegressionFigure(const TLine& line, POINT p);
void DrawMarkFigure(TLine& line, HDC dc);
// The mark's box around anchor 0 (text: its measured size).
bool HitMarkFigure(const TLine& line, POINT p);

// Near the segment a-b (within 3 pixels).
bool NearSegment(POINT p, int ax, int ay, int bx, int by);
bool NearSegment(POINT p, const LINEPOINT& a, const LINEPOINT& b);
// trunc toward zero, kept far inside int.
int TruncPixels(double v);

// Pens and fonts kept for every figure (line_gdi): the caller selects one for a
// drawing call, selects the old object back and never deletes it.
// A pen of width 1.
HPEN LinePen(int style, COLORREF colour);
// The labels' font: "Tahoma" 13, normal weight.
HFONT LabelFont();
// A text's font: height and face, style 1 bold, 2 italic, 4 underline, 8 strike-out.
HFONT LineTextFont(int height, DWORD style, const char* face);
// Levels of a level tool (0 for other tools).
int LevelCount(const TLine& line);
// A level's value printed left-justified in 7 characters with `decimals` decimals.
void FormatLevelValue(char* out, int size, double value, int decimals);
